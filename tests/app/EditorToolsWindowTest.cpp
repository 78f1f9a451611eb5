/*
 * Drives the editor's tool pieces through the whole program: the style table on the syntax page
 * and its cols.dat file, the keyword lists written at exit, the function jump list built when a
 * file opens, the jump table's stored visibility, the recolour requests sent while typing, and the
 * Find and Replace dialogs. The fixture starts the window shown and exposed so that mouse clicks
 * land on laid-out widgets. Its helpers select rows in the type list, click cells in the colour
 * grid and open a fixed source file through a queued file answer. Each test queues its dialog
 * answers on desk before the action that asks, then reads back widget state or the bytes written
 * to the program directory.
 */
#include "ProgramFixture.h"
#include "common/StatusPanels.h"
#include "editor/ColorGrid.h"
#include "editor/EditorPage.h"
#include "editor/FindReplace.h"
#include "editor/SearchDialog.h"
#include "editor/SyntaxCommands.h"
#include "editor/SyntaxPage.h"
#include "editor/TSRichEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace kelvane::common;

using kelvane::editor::SearchDialog;

namespace {

// Collects the row texts in list order, so that comparisons also check order and duplicates; an
// empty list gives an empty QStringList.
QStringList items(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

const QByteArray kSource = "#include <libps.h>\r\n"
                           "\r\n"
                           "static int frames;\r\n"
                           "\r\n"
                           "void tick(void)\r\n"
                           "{\r\n"
                           "    frames = frames + 1;\r\n"
                           "}\r\n"
                           "\r\n"
                           "int main(void)\r\n"
                           "{\r\n"
                           "    while (1) {\r\n"
                           "        tick();\r\n"
                           "    }\r\n"
                           "    return ~0;\r\n"
                           "}\r\n";

} // namespace

class EditorToolsWindow : public ProgramFixture {
protected:
    // Drops the boxes raised while starting, so later size checks count only the boxes caused by
    // the test itself.
    void startShown() {
        start();
        ide().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ide()));
        desk.boxes.clear();
    }
    // Resetting program destroys the running instance before a new one starts. The tests close it
    // with FormClose first, so its files are written before the new instance reads them.
    void restart() {
        program.reset();
        desk.boxes.clear();
        startShown();
    }
    kelvane::editor::SyntaxPage* syntax() { return syntaxPage(); }
    kelvane::editor::TSRichEdit* prgwin() { return editorPage()->prgwin(); }
    // A missing child is reported with its name through a non-fatal check, and null is then
    // returned to the caller.
    template <typename T> T* onSyntaxPage(const char* name) {
        T* found = syntax()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The syntax page is made current so the list is visible and has geometry. Clearing the
    // selection first lets the click through the viewport select the row afresh, as a user's click
    // would.
    void showType(int row) {
        mainPages()->setCurrentWidget(syntax());
        auto* cb = onSyntaxPage<QListWidget>("cb");
        cb->clearSelection();
        const QRect rect = cb->visualItemRect(cb->item(row));
        QTest::mouseClick(cb->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // In these tests a left click sets the foreground index and a right click sets the background
    // index, as the checks after the restart show.
    void clickCell(int cell, Qt::MouseButton button) {
        auto* cg = onSyntaxPage<kelvane::editor::ColorGrid>("cg");
        QTest::mouseClick(cg, button, {}, cg->cellRect(cell).center());
    }
    // The file answer is queued before Open1 fires, so the open dialog returns this path without
    // any user input.
    void openSource() {
        writeBytes(workFile("main.c"), kSource);
        desk.answerFile(workFile("main.c"));
        child<QAction>("Open1")->trigger();
    }
};

// Edits two token types, then compares cols.dat byte for byte. After a restart it checks that the
// loaded scheme encodes back to the same bytes and that the page shows the stored colours and
// flags. Visiting rows without editing them and closing again must leave the file identical.
TEST_F(EditorToolsWindow, StyleTableSurvivesARestartThroughColsDatByteExact) {
    startShown();
    showType(2); // Includes: aqua on navy, bold
    clickCell(14, Qt::LeftButton);
    clickCell(4, Qt::RightButton);
    onSyntaxPage<QCheckBox>("c_bo")->click();
    showType(5); // Keywords 3: italic, underlined, strikeout, yellow on the default black
    clickCell(11, Qt::LeftButton);
    onSyntaxPage<QCheckBox>("c_it")->click();
    onSyntaxPage<QCheckBox>("c_un")->click();
    onSyntaxPage<QCheckBox>("c_st")->click();
    showType(0); // Comments: only shown
    // Closing is what writes cols.dat; if the close does not complete, the byte checks below would
    // be meaningless, so the test stops.
    ASSERT_TRUE(ide().FormClose());

    // The first change starts from the built-in scheme a fresh install shows (comments lime,
    // strings yellow, includes fuchsia, Keywords 1 aqua and bold).
    const QByteArray expected = QByteArray::fromHex("0A000000 0B000000 0E000000 0E000000 0F000000 0B000000"
                                                    "00000000 00000000 04000000 00000000 00000000 00000000"
                                                    "000000000001"   // italic
                                                    "000001010000"   // bold
                                                    "000000000001"   // underline
                                                    "000000000001"); // strikeout
    EXPECT_EQ(readBytes(programFile("cols.dat")), expected);

    restart();
    // Load and save must round-trip: the scheme read at start encodes to exactly the bytes the
    // last close wrote.
    EXPECT_EQ(ide().syntaxScheme().styles().encode(), expected);
    showType(2);
    EXPECT_EQ(onSyntaxPage<kelvane::editor::ColorGrid>("cg")->foregroundIndex(), 14);
    EXPECT_EQ(onSyntaxPage<kelvane::editor::ColorGrid>("cg")->backgroundIndex(), 4);
    EXPECT_TRUE(onSyntaxPage<QCheckBox>("c_bo")->isChecked());
    EXPECT_FALSE(onSyntaxPage<QCheckBox>("c_it")->isChecked());
    // Showing rows 5 and 1 without changing anything must not alter the scheme, which the second
    // close and comparison prove.
    showType(5);
    showType(1);
    ASSERT_TRUE(ide().FormClose());
    EXPECT_EQ(readBytes(programFile("cols.dat")), expected);
}

TEST_F(EditorToolsWindow, ExitWithALineInMemo3ShowsTheNoticeOnceAndWritesKey3) {
    startShown();
    onSyntaxPage<QPlainTextEdit>("Memo3")->setPlainText("GsSortClear");
    // The notice appears during Exit, so its OK answer has to be queued before the action fires.
    desk.answerBox(AnswerOk);
    child<QAction>("Exit1")->trigger();
    // Exactly one box: the notice is shown once, not once for each list or file written.
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].title, "Beta 0.6 Version");
    EXPECT_EQ(readBytes(programFile("key3.dat")), QByteArray("GsSortClear\r\n"));
    // The built-in list 1 the page showed became the user's with the change.
    EXPECT_TRUE(readBytes(programFile("key1.dat")).startsWith("auto\r\nbreak\r\n"));
    // List 2 was never touched, so no file is written for it.
    EXPECT_FALSE(QFile::exists(programFile("key2.dat")));
}

TEST_F(EditorToolsWindow, AddKeywordFromTheEditMenuReachesKey1AtClose) {
    startShown();
    prgwin()->loadText("int main(void)\nGsInitGraph();");
    // Offsets count each line break as two characters: the 14 characters of the first line plus 2
    // reach the first letter of the second line, and 11 characters span the word.
    prgwin()->select(16, 11);
    // Both entries add the selected word to list 1. The memo ends with the word twice, so a
    // repeated word is kept rather than dropped.
    child<QAction>("List__1")->trigger();
    child<QAction>("List_1")->trigger();
    // Added after the built-in list the page shows, C's keywords.
    const QString shown = onSyntaxPage<QPlainTextEdit>("Memo1")->toPlainText();
    EXPECT_TRUE(shown.startsWith("auto\nbreak\n")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("\nwhile\nGsInitGraph\nGsInitGraph")) << shown.toStdString();
    ASSERT_TRUE(ide().FormClose());
    const QByteArray key1 = readBytes(programFile("key1.dat"));
    EXPECT_TRUE(key1.startsWith("auto\r\n")) << key1.toStdString();
    EXPECT_TRUE(key1.endsWith("\r\nwhile\r\nGsInitGraph\r\nGsInitGraph\r\n")) << key1.toStdString();
}

TEST_F(EditorToolsWindow, OpeningAFileListsItsFunctionsAndACancelledOpenListsTheLastTwice) {
    startShown();
    openSource();
    EXPECT_EQ(items(editorPage()->findChild<QListWidget*>(QStringLiteral("funcs"))),
              QStringList({"void tick(void)", "int main(void)"}));
    // The jump list holds the zero-based lines of the two headers in kSource, in file order.
    EXPECT_EQ(ide().jumpList().lines(), QList<int>({4, 9}));
    // The line numbers are numbers behind the list, never a list of their own.
    EXPECT_EQ(ide().findChild<QListWidget*>(QStringLiteral("numbox")), nullptr);

    // Rebuilding replaces the list rather than appending, so the same two entries remain.
    child<QAction>("RebuildJumpTable1")->trigger();
    EXPECT_EQ(items(editorPage()->findChild<QListWidget*>(QStringLiteral("funcs"))),
              QStringList({"void tick(void)", "int main(void)"}));

    // With the open dialog cancelled, the last function is listed again, so both the names and the
    // line numbers grow to three entries.
    desk.cancelDialog();
    child<QAction>("Open1")->trigger();
    EXPECT_EQ(items(editorPage()->findChild<QListWidget*>(QStringLiteral("funcs"))),
              QStringList({"void tick(void)", "int main(void)", "int main(void)"}));
    EXPECT_EQ(ide().jumpList().lines(), QList<int>({4, 9, 9}));
}

TEST_F(EditorToolsWindow, TogglingTheJumpTableIsStoredAtClose) {
    startShown();
    child<QAction>("ToggleJumpTable1")->trigger();
    EXPECT_TRUE(editorPage()->findChild<QTabWidget*>(QStringLiteral("jumps"))->isHidden());
    ASSERT_TRUE(ide().FormClose());
    // After a close and restart the hidden state is read back, and Panel1 is hidden along with the
    // tabs.
    restart();
    EXPECT_TRUE(editorPage()->findChild<QTabWidget*>(QStringLiteral("jumps"))->isHidden());
    EXPECT_TRUE(editorPage()->findChild<QFrame*>(QStringLiteral("Panel1"))->isHidden());
    // A second toggle shows both widgets again.
    child<QAction>("ToggleJumpTable1")->trigger();
    EXPECT_FALSE(editorPage()->findChild<QTabWidget*>(QStringLiteral("jumps"))->isHidden());
    EXPECT_FALSE(editorPage()->findChild<QFrame*>(QStringLiteral("Panel1"))->isHidden());
}

TEST_F(EditorToolsWindow, TypingAsksForTheCaretLineAndNothingIsColoured) {
    startShown();
    openSource();
    std::vector<std::pair<int, int>> requests;
    // Records every recolour range the syntax commands ask for while the key is typed.
    QObject::connect(syntaxCommands(), &kelvane::editor::SyntaxCommands::recolourRequested,
                     [&](int first, int last) { requests.emplace_back(first, last); });
    prgwin()->setFocus();
    prgwin()->setSelStart(prgwin()->lineIndex(6));
    QTest::keyClicks(prgwin(), "x");
    // One typed character produces exactly two requests.
    ASSERT_EQ(requests.size(), 2u);
    bool shown = false;
    const int panel = sbar()->panelText(0).toInt(&shown);
    const int caret = shown ? panel - 1 : 0;
    EXPECT_EQ(requests[0], std::make_pair(caret, caret));
    EXPECT_EQ(requests[1], std::make_pair(caret, caret));
    // The requests are still sent, but syntax colouring stays off both in the status bar and in
    // the stored settings.
    EXPECT_EQ(sbar()->panelText(5), "Syntax OFF");
    EXPECT_FALSE(ide().workspace().settings().syntaxon);
}

TEST_F(EditorToolsWindow, SearchMenuFindsAndReplacesInTheLoadedFile) {
    startShown();
    openSource();
    // The dialogs are found by object name under the main window, so they exist before they are
    // first shown.
    auto* find = ide().findChild<SearchDialog*>("FindDialog1");
    auto* replace = ide().findChild<SearchDialog*>("ReplaceDialog1");
    ASSERT_NE(find, nullptr);
    ASSERT_NE(replace, nullptr);

    prgwin()->setFocus();
    QTest::keyClick(prgwin(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(find->isVisible());
    find->findChild<QLineEdit*>("findEdit")->setText("frames");
    // Return in the find field runs the search, which selects the first match in the file.
    QTest::keyClick(find->findChild<QLineEdit*>("findEdit"), Qt::Key_Return);
    EXPECT_EQ(prgwin()->selText(), "frames");
    EXPECT_EQ(prgwin()->selStart(), prgwin()->lineIndex(2) + 11);
    find->hide();

    child<QAction>("Replace1")->trigger();
    ASSERT_TRUE(replace->isVisible());
    replace->findChild<QLineEdit*>("findEdit")->setText("~0");
    replace->findChild<QLineEdit*>("replaceEdit")->setText("0");
    // The confirmation box appears during the click, so its Yes answer is queued first.
    desk.answerBox(AnswerYes);
    QTest::mouseClick(replace->findChild<QPushButton*>("replaceButton"), Qt::LeftButton);
    ASSERT_EQ(desk.boxes.size(), 1);
    // The prompt carries the matching line after the "~~" separator, so the user sees which
    // instance is meant.
    EXPECT_EQ(desk.boxes[0].text, "Do you want to replace this instance?~~    return ~0;");
    EXPECT_EQ(prgwin()->line(14), "    return 0;");
    // A replace marks the editor modified, like any other edit.
    EXPECT_TRUE(prgwin()->modified());
}
