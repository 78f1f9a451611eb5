/*
 * Checks the editor window through the whole program: status panels for line, column, line count
 * and the modified state; the enabling of the edit entries in the Edit menu and the popup; edit
 * shortcuts; word wrap; Insert File with its limits; and the colour and font choices with their
 * storage in defs.dat. Fixture helpers load text as a clean file, read defs.dat raw, and close and
 * restart so stored settings are read back by a new instance. Dialog answers are queued on desk
 * before the action that opens the dialog, and desk records each box and dialog setup for later
 * checks.
 */
#include "ProgramFixture.h"

#include "common/StatusPanels.h"
#include "editor/EditorCommands.h"
#include "editor/EditorOptionsPage.h"
#include "editor/EditorPage.h"
#include "editor/TSRichEdit.h"

#include <QAction>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

using kelvane::common::FontChoice;
using kelvane::editor::EditorOptionsPage;
using kelvane::editor::TSRichEdit;

namespace {

// Lines "ab", "", "cde", "f"; in Qt positions the lines start at 0, 3, 4 and 8.
const QString kText = QStringLiteral("ab\n\ncde\nf");

// The two arrays run in parallel: index i names the same command in the Edit menu and in the
// popup, in the order of expected[] in the enabling test.
const char* const kEditEntries[] = {"Cut2", "Copy1", "Paste2", "Undo2"};
const char* const kPopupEntries[] = {"Cut1", "Copy2", "Paste1", "Undo1"};

// Three clipboard states: text to paste, nothing at all, and data that has no text format.
enum class Clip { Text, Empty, NoText };

// Only Clip::Text makes Paste enabled: an empty clipboard and an image-only one both leave nothing
// to paste as text.
void setClipboard(Clip clip) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clip == Clip::Text) {
        clipboard->setText(QStringLiteral("pasted"));
    } else if (clip == Clip::Empty) {
        clipboard->clear();
    } else {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
        // QClipboard::setMimeData takes ownership of the allocated data, so it is not deleted
        // here.
        clipboard->setMimeData(data);
    }
}

} // namespace

class EditorWindow : public ProgramFixture {
protected:
    TSRichEdit* prgwin() { return editorPage()->prgwin(); }
    QString panel(int n) { return sbar()->panelText(n); }
    QAction* action(const char* name) { return child<QAction>(name); }
    QMenu* menu(const char* name) { return child<QMenu>(name); }
    // The Editor options page's buttons and samples, by name.
    QLabel* optionLabel(const char* name) { return editorOptions()->findChild<QLabel*>(name); }
    QPushButton* optionButton(const char* name) { return editorOptions()->findChild<QPushButton*>(name); }

    // A text as a file load leaves it: unmodified, nothing to undo.
    void load(const QString& text) {
        prgwin()->loadText(text);
        prgwin()->setModified(false);
    }
    // FormClose writes defs.dat before the reset, and start then reads that file into the new
    // instance.
    void closeAndRestart() {
        ASSERT_TRUE(ide().FormClose());
        program.reset();
        start();
    }
    QByteArray defs() { return readBytes(programFile("defs.dat")); }
    // Window shortcuts fire only in the active window, so the test waits for activation before
    // giving the editor focus.
    void showActive() {
        ide().show();
        ide().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ide()));
        prgwin()->setFocus();
    }
};

// The start value "MS Sans Serif" is not on Linux: a loaded file shows in an evenly spaced font so
// that indentation lines up, and the stored name is written back unchanged.
TEST_F(EditorWindow, AMissingStoredFontShowsEvenlySpacedAndIsKeptByName) {
    // The test needs the stored family to be absent, so on a system that has it there is nothing
    // to check.
    if (QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif")))
        GTEST_SKIP() << "MS Sans Serif is installed";
    start();
    writeBytes(workFile("main.c"), "int main(void)\r\n{\r\n\treturn 0;\r\n}\r\n");
    desk.answerFile(workFile("main.c"));
    action("Open1")->trigger();
    // Equal widths for narrow and wide letters show the editor fell back to a fixed-pitch font.
    const QFontMetrics m(prgwin()->font());
    EXPECT_EQ(m.horizontalAdvance(QStringLiteral("iiii")), m.horizontalAdvance(QStringLiteral("MMMM")))
        << prgwin()->font().family().toStdString();
    // The options page shows the stored name, not the substituted family.
    EXPECT_EQ(optionLabel("Label7")->text(), QStringLiteral("MS Sans Serif"));
    ASSERT_TRUE(ide().FormClose());
    // Bytes 28 to 40 of defs.dat hold the 13-character name, unchanged by the substitution.
    EXPECT_EQ(defs().mid(28, 13), QByteArray("MS Sans Serif"));
}

TEST_F(EditorWindow, PanelsShowTheLineAndColumnOfTheSelectionStartAndTheLineCount) {
    start();
    load(kText);
    // Starting at the end makes every case a change of position, so the selection handler runs for
    // each one.
    prgwin()->moveCursor(QTextCursor::End);
    struct Case {
        int anchor; // Qt positions
        int position;
        QString line;
        QString column;
    };
    const Case cases[] = {
        {2, 2, "1", "3"}, {0, 0, "1", "1"}, {3, 3, "2", "1"}, {4, 4, "3", "1"}, {7, 7, "3", "4"},
        {8, 8, "4", "1"}, {9, 9, "4", "2"}, {1, 9, "1", "2"}, // forwards over three line breaks
        {9, 1, "1", "2"}, // the same selection made backwards: its lower end
        {7, 4, "3", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.anchor) + ">" + std::to_string(c.position));
        // Panels 0 to 3 are cleared before each case, so only the handler for this selection
        // change can fill them.
        for (int n : {0, 1, 2, 3})
            sbar()->setPanelText(n, QString());
        QTextCursor cursor = prgwin()->textCursor();
        cursor.setPosition(c.anchor);
        cursor.setPosition(c.position, QTextCursor::KeepAnchor);
        prgwin()->setTextCursor(cursor);
        EXPECT_EQ(panel(0), c.line);
        EXPECT_EQ(panel(1), c.column);
        EXPECT_EQ(panel(2), "4");
        // Panel 2 counts four lines, and panel 3 reads Current because load cleared the modified
        // flag.
        EXPECT_EQ(panel(3), "Current");
    }
}

TEST_F(EditorWindow, PanelsFollowTypingAndTheModifiedFlag) {
    start();
    load("ab");
    prgwin()->setSelStart(2);
    EXPECT_EQ(panel(3), "Current");
    QTest::keyClick(prgwin(), Qt::Key_Return);
    EXPECT_EQ(panel(0), "2");
    EXPECT_EQ(panel(1), "1");
    EXPECT_EQ(panel(2), "1") << "a final empty line is not counted";
    EXPECT_EQ(panel(3), "Modified");
    QTest::keyClicks(prgwin(), "xyz");
    // Three characters on the new line put the caret at column 4, and the line now counts because
    // it is no longer empty.
    EXPECT_EQ(panel(1), "4");
    EXPECT_EQ(panel(2), "2");
}

TEST_F(EditorWindow, EditEntriesAreEnabledBySelectionClipboardAndUndoInBothMenus) {
    start();
    struct Case {
        bool selection;
        Clip clip;
        bool undo;
    };
    std::vector<Case> cases;
    // Builds all 12 combinations of selection, clipboard state and undo.
    for (bool selection : {false, true})
        for (Clip clip : {Clip::Text, Clip::Empty, Clip::NoText})
            for (bool undo : {false, true})
                cases.push_back({selection, clip, undo});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "selection " << c.selection << ", clipboard " << int(c.clip) << ", undo " << c.undo);
        load("hello world");
        // Typing one character after the load makes undo available.
        if (c.undo) prgwin()->insertPlainText("!");
        ASSERT_EQ(prgwin()->canUndo(), c.undo);
        // A length of 0 leaves no selection at the caret.
        prgwin()->select(0, c.selection ? 5 : 0);
        setClipboard(c.clip);
        const bool paste = c.clip == Clip::Text;
        const bool expected[] = {c.selection, c.selection, paste, c.undo};
        // Opening either menu must update the entries of both menus, so both arrays are checked
        // after each opening.
        for (QMenu* opened : {menu("Edit2"), pop1()}) {
            SCOPED_TRACE(opened->objectName().toStdString());
            // Every entry the opposite way first, so only the opening can set it right.
            for (int i = 0; i < 4; ++i) {
                // Each entry is first set the opposite of what is expected, so a check passes only
                // if the menu's opening sets it.
                action(kEditEntries[i])->setEnabled(!expected[i]);
                action(kPopupEntries[i])->setEnabled(!expected[i]);
            }
            // The AddKeyword submenus follow the selection alone.
            menu("AddKeyword2")->menuAction()->setEnabled(!c.selection);
            menu("AddKeyword1")->menuAction()->setEnabled(!c.selection);
            emit opened->aboutToShow();
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(action(kEditEntries[i])->isEnabled(), expected[i]) << kEditEntries[i];
                EXPECT_EQ(action(kPopupEntries[i])->isEnabled(), expected[i]) << kPopupEntries[i];
            }
            EXPECT_EQ(menu("AddKeyword2")->menuAction()->isEnabled(), c.selection);
            EXPECT_EQ(menu("AddKeyword1")->menuAction()->isEnabled(), c.selection);
        }
    }
    // The other entries keep what the form gave them.
    EXPECT_FALSE(pop1()->actions().at(0)->isEnabled()); // "Editor Menu"
    // Syntax colouring stays disabled, and the entries listed below stay enabled whatever the case
    // was.
    EXPECT_FALSE(action("ToggleSyntaxColoring1")->isEnabled());
    for (const char* name : {"SelectAll1", "SelectAll2", "InsertFile1", "ToggleWordWrap1", "SaveFile2"})
        EXPECT_TRUE(action(name)->isEnabled()) << name;
}

TEST_F(EditorWindow, EditShortcutsActOnTheEditorEvenWhereItHasKeysOfItsOwn) {
    start();
    showActive();
    load("hello world");
    prgwin()->select(0, 5);
    QTest::keyClick(prgwin(), Qt::Key_Delete, Qt::ControlModifier); // Cut, not "delete word"
    EXPECT_EQ(prgwin()->toPlainText(), " world");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "hello");
    QTest::keyClick(prgwin(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(prgwin()->toPlainText(), "hello world");
    // A start of 6 and a length of 5 select "world".
    prgwin()->select(6, 5);
    QTest::keyClick(prgwin(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "world");
    prgwin()->setSelStart(0);
    // Shift+Insert pastes at the caret, which was moved to the start.
    QTest::keyClick(prgwin(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(prgwin()->toPlainText(), "worldhello world");
}

TEST_F(EditorWindow, MenuEntriesRunTheEditorCommands) {
    start();
    load("one two");
    action("SelectAll2")->trigger();
    EXPECT_EQ(prgwin()->selText(), "one two");
    // Selects "two", which starts at offset 4.
    prgwin()->select(4, 3);
    action("Copy2")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "two");
    action("Cut1")->trigger();
    EXPECT_EQ(prgwin()->toPlainText(), "one ");
    // One paste from the popup and one from the Edit menu each insert "two".
    action("Paste1")->trigger();
    action("Paste2")->trigger();
    EXPECT_EQ(prgwin()->toPlainText(), "one twotwo");
    // Undo reverts only the last paste.
    action("Undo1")->trigger();
    EXPECT_EQ(prgwin()->toPlainText(), "one two");
}

TEST_F(EditorWindow, WordWrapTwiceReturnsToTheStartAndIsStoredAtClose) {
    start();
    EXPECT_EQ(panel(6), "Wrap OFF");
    const std::pair<QString, QPlainTextEdit::LineWrapMode> expected[] = {
        {"Wrap ON", QPlainTextEdit::WidgetWidth}, {"Wrap OFF", QPlainTextEdit::NoWrap}};
    // Two toggles cycle from off to on and back to off, with the panel, the editor's wrap mode and
    // the settings changing together.
    for (const auto& [text, mode] : expected) {
        action("ToggleWordWrap1")->trigger();
        EXPECT_EQ(panel(6), text);
        EXPECT_EQ(prgwin()->lineWrapMode(), mode);
        EXPECT_EQ(ide().workspace().settings().wrapon, mode == QPlainTextEdit::WidgetWidth);
    }
    // A third toggle leaves wrap on for the restart, which must restore it from byte 26 of
    // defs.dat.
    action("ToggleWordWrap1")->trigger();
    closeAndRestart();
    EXPECT_EQ(defs().at(26), '\x01');
    EXPECT_EQ(panel(6), "Wrap ON");
    EXPECT_EQ(prgwin()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // Turning wrap off and closing writes 0 back to the same byte.
    action("ToggleWordWrap1")->trigger();
    ASSERT_TRUE(ide().FormClose());
    EXPECT_EQ(defs().at(26), '\x00');
}

TEST_F(EditorWindow, InsertFilePutsTheFileBeforeTheCaretLine) {
    start();
    writeBytes(workFile("part.c"), "x\r\ny\r\n");
    writeBytes(workFile("empty.c"), "");
    struct Case {
        const char* file;
        int caretLine; // 0-based; -1 for a panel still empty
        QString expected;
    };
    const Case cases[] = {
        {"part.c", 0, "x\ny\na\nb\nc"}, {"part.c", 1, "a\nx\ny\nb\nc"},
        {"part.c", 2, "a\nb\nx\ny\nc"}, {"part.c", -1, "x\ny\na\nb\nc"}, // before the first selection change
        {"empty.c", 1, "a\nb\nc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " @" + std::to_string(c.caretLine));
        load("a\nb\nc");
        if (c.caretLine >= 0)
            prgwin()->setSelStart(prgwin()->lineIndex(c.caretLine) + 1);
        else
            sbar()->setPanelText(0, QString());
        desk.answerFile(workFile(c.file));
        action("InsertFile1")->trigger();
        EXPECT_EQ(prgwin()->toPlainText(), c.expected);
        // Only a non-empty insert sets the modified flag.
        EXPECT_EQ(prgwin()->modified(), QString(c.file) != "empty.c");
    }
    // The last file dialog's setup holds the title and the filter as description|pattern pairs.
    const auto& setup = desk.fileDialogs.last();
    EXPECT_EQ(setup.title, "Insert File");
    EXPECT_EQ(setup.filter,
              "C Code (*.C)|*.C|Code Warrior (*.CWP)|*.CWP|Header File (*.H)|*.H|All Files (*.*)|*.*");
    EXPECT_TRUE(desk.boxes.isEmpty());
}

TEST_F(EditorWindow, InsertFileIsOneUndoStepAndCancelOrAMissingFileChangesNothing) {
    start();
    // The file uses bare LF breaks, and the insert must place the same lines.
    writeBytes(workFile("part.c"), "x\ny\n");
    load("a\nb");
    prgwin()->setSelStart(3);
    desk.answerFile(workFile("part.c"));
    action("InsertFile1")->trigger();
    EXPECT_EQ(prgwin()->toPlainText(), "a\nx\ny\nb");
    // One undo removes the whole inserted file.
    prgwin()->undo();
    EXPECT_EQ(prgwin()->toPlainText(), "a\nb");

    // The cancelled dialog and the missing file each run Insert File; only the missing file raises
    // an error box.
    desk.cancelDialog();
    action("InsertFile1")->trigger();
    desk.answerFile(workFile("missing.c"));
    desk.answerError();
    action("InsertFile1")->trigger();
    EXPECT_EQ(prgwin()->toPlainText(), "a\nb");
    // A single box: the cancel raised none.
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_TRUE(desk.boxes[0].error);
    EXPECT_TRUE(desk.boxes[0].text.startsWith("File not found"));
}

// A file with a line longer than the editor lays out in good time (one line of 10 MB held the window
// for minutes) is refused by Open and by Insert File with the line, its length and the limit; the
// editor keeps its text and the file stays as it is. A line of exactly the limit opens.
TEST_F(EditorWindow, AFileWithALineTooLongIsRefusedWholeByOpenAndInsertFile) {
    start();
    const QByteArray over = "int a;\r\n" + QByteArray(256001, 'x') + "\r\n";
    // A first line of exactly the limit must be accepted.
    const QByteArray atLimit = QByteArray(256000, 'y') + "\r\nint b;\r\n";
    writeBytes(workFile("over.c"), over);
    writeBytes(workFile("limit.c"), atLimit);
    const QString refused =
        QStringLiteral("Line 2 of %1 is 256001 characters long, too long for the editor, which "
                       "opens lines of up to 256000 characters.~~The file is left as it is.")
            .arg(workFile("over.c"));
    for (const char* entry : {"Open1", "InsertFile1"}) {
        SCOPED_TRACE(entry);
        load(QStringLiteral("kept\ntext"));
        desk.boxes.clear();
        desk.answerFile(workFile("over.c"));
        // The refusal box is answered with the default button before the entry fires.
        desk.answerBox();
        action(entry)->trigger();
        ASSERT_EQ(desk.boxes.size(), 1);
        // The refusal is a plain box with its own title, not an error box.
        EXPECT_FALSE(desk.boxes[0].error);
        EXPECT_EQ(desk.boxes[0].title, QStringLiteral("Line Too Long"));
        EXPECT_EQ(desk.boxes[0].text, refused);
        EXPECT_EQ(prgwin()->toPlainText(), QStringLiteral("kept\ntext"));
        EXPECT_FALSE(prgwin()->modified());
        EXPECT_EQ(readBytes(workFile("over.c")), over);
    }
    desk.boxes.clear();
    desk.answerFile(workFile("limit.c"));
    action("Open1")->trigger();
    EXPECT_TRUE(desk.boxes.isEmpty());
    // The trailing break adds no third line.
    EXPECT_EQ(prgwin()->lineCount(), 2);
    EXPECT_EQ(prgwin()->line(0).size(), 256000);
}

TEST_F(EditorWindow, InsertFileStopsAtTheTextLimitKeepsWhatFitsAndSaysSo) {
    start();
    writeBytes(workFile("long.c"), "1234\r\n5678\r\n9abc\r\n");
    load("a\nb");               // 4 characters of offsets: "a", a break, "b"
    prgwin()->setTextLimit(17); // room for two lines of 6
    prgwin()->setSelStart(0);
    desk.answerFile(workFile("long.c"));
    // The error box about the cut-short insert is answered in advance.
    desk.answerError();
    action("InsertFile1")->trigger();
    // Each file line costs 6 offsets with its CRLF break. 4 used plus two lines makes 16, while a
    // third would make 22, over 17, so only two lines go in.
    EXPECT_EQ(prgwin()->toPlainText(), "1234\n5678\na\nb");
    EXPECT_LE(prgwin()->textLength(), 17);
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_TRUE(desk.boxes[0].error);
    EXPECT_TRUE(
        desk.boxes[0].text.startsWith("The editor holds at most 17 characters: 2 of the 3 lines of "));
}

TEST_F(EditorWindow, BackgroundColorReachesEditorSamplesAndSettingsAndSurvivesARestart) {
    start();
    const QColor chosen(0x12, 0x34, 0x56);
    desk.answerColor(chosen);
    // SpeedButton1 opens the colour dialog, which returns the queued colour.
    optionButton("SpeedButton1")->click();
    EXPECT_EQ(prgwin()->palette().color(QPalette::Base), chosen);
    // The background reaches all three option samples as well as the editor.
    for (const QLabel* label : {optionLabel("Label3"), optionLabel("Label4"), optionLabel("Label12")})
        EXPECT_EQ(EditorOptionsPage::labelBackground(label), chosen) << label->objectName().toStdString();
    // Label4's text stays white.
    EXPECT_EQ(EditorOptionsPage::labelTextColor(optionLabel("Label4")), QColor(Qt::white));
    closeAndRestart();
    // The first four bytes store red, green and blue followed by a zero byte.
    EXPECT_EQ(defs().left(4), QByteArray("\x12\x34\x56\x00", 4));
    EXPECT_EQ(prgwin()->palette().color(QPalette::Base), chosen);
    EXPECT_EQ(EditorOptionsPage::labelBackground(optionLabel("Label4")), chosen);
}

TEST_F(EditorWindow, FontColorAloneChangesTheEditorAndSamplesButNotTheSettings) {
    start();
    const QByteArray before = defs();
    const QColor red(200, 0, 0);
    desk.answerColor(red);
    // SpeedButton2 sets only the text colour of the editor and the samples.
    optionButton("SpeedButton2")->click();
    EXPECT_EQ(prgwin()->fontColor(), red);
    EXPECT_EQ(EditorOptionsPage::labelTextColor(optionLabel("Label4")), red);
    EXPECT_EQ(EditorOptionsPage::labelTextColor(optionLabel("Label12")), red);
    // Label12 keeps a black background while its text turns red.
    EXPECT_EQ(EditorOptionsPage::labelBackground(optionLabel("Label12")), QColor(Qt::black));
    closeAndRestart();
    // The font colour alone is not stored: defs.dat is byte-identical after the close, and the
    // restart brings the sample text back to white.
    EXPECT_EQ(defs(), before);
    EXPECT_EQ(EditorOptionsPage::labelTextColor(optionLabel("Label4")), QColor(Qt::white));
}

TEST_F(EditorWindow, FontSelectedStoresNameCutTo50SizeStyleBitsAndTheSampleColour) {
    start();
    const QColor red(200, 0, 0);
    desk.answerColor(red);
    optionButton("SpeedButton2")->click(); // the font dialog opens with this colour
    // 18 characters of prefix plus 42 letters make a 60-character name, ten more than storage
    // keeps.
    const QString longName = QStringLiteral("Kelvane Test Face ") + QString(42, QLatin1Char('W'));
    QFont font(longName, 14);
    font.setBold(true);
    font.setUnderline(true);
    font.setStrikeOut(true);
    const QColor blue(0, 0, 180);
    // The dialog's returned colour becomes the editor's font colour and Label12's text colour.
    desk.answerFont(FontChoice{font, blue});
    optionButton("SpeedButton3")->click();

    ASSERT_EQ(desk.fontDialogs.size(), 1);
    // The font dialog receives the colour chosen before it, not blue.
    EXPECT_EQ(desk.fontDialogs[0].color, red);
    // During the session the full 60-character name is shown and used; only the stored copy is
    // cut.
    EXPECT_EQ(optionLabel("Label7")->text(), longName);
    EXPECT_EQ(optionLabel("Label12")->font().family(), longName);
    EXPECT_EQ(EditorOptionsPage::labelTextColor(optionLabel("Label12")), blue);
    EXPECT_EQ(prgwin()->font().family(), longName);
    EXPECT_EQ(prgwin()->fontColor(), blue);
    EXPECT_EQ(EditorOptionsPage::labelTextColor(optionLabel("Label4")), red)
        << "the Sample label keeps its colour";

    closeAndRestart();
    const QByteArray rec = defs();
    // Size 14 is stored as 0x0E.
    EXPECT_EQ(rec.mid(4, 4), QByteArray("\x0E\x00\x00\x00", 4)); // fontsize
    // Blue 180 is 0xB4, the third byte, in the same red, green, blue order as the background.
    EXPECT_EQ(rec.mid(8, 4), QByteArray("\x00\x00\xB4\x00", 4)); // fontcolor
    EXPECT_EQ(quint8(rec.at(27)), 50);                           // name length
    EXPECT_EQ(rec.mid(28, 50), longName.left(50).toLatin1());
    // The style bits combine to 13.
    EXPECT_EQ(quint8(rec.at(78)), 1 | 4 | 8); // bold, underline, strikeout
    EXPECT_EQ(optionLabel("Label7")->text(), longName.left(50));
    // After the restart Label4's text takes the stored font colour, blue, not the red it had
    // before.
    EXPECT_EQ(EditorOptionsPage::labelTextColor(optionLabel("Label4")), blue);
}

TEST_F(EditorWindow, CancelledDialogsChangeNothing) {
    start();
    load("text");
    const QByteArray before = ide().workspace().settings().encode();
    const QPalette editorPalette = prgwin()->palette();
    const QFont editorFont = prgwin()->font();
    for (QPushButton* button :
         {optionButton("SpeedButton1"), optionButton("SpeedButton2"), optionButton("SpeedButton3")}) {
        // A cancel is queued before each click, so each of the three dialogs returns nothing.
        desk.cancelDialog();
        button->click();
    }
    EXPECT_EQ(ide().workspace().settings().encode(), before);
    EXPECT_EQ(prgwin()->palette(), editorPalette);
    EXPECT_EQ(prgwin()->font(), editorFont);
    // The font name shown is still the start value.
    EXPECT_EQ(optionLabel("Label7")->text(), "MS Sans Serif");
}

TEST_F(EditorWindow, CaretLineIsReadFromPanelZeroAndIsLineZeroWhileItIsEmpty) {
    start();
    // Panel 0 holds a one-based line: "7" gives 6 and "1" gives 0. Empty text or text that is not
    // a number also gives 0.
    const std::pair<QString, int> cases[] = {{"", 0}, {"1", 0}, {"7", 6}, {"x", 0}};
    for (const auto& [text, line] : cases) {
        sbar()->setPanelText(0, text);
        EXPECT_EQ(kelvane::editor::EditorCommands::caretLine(*sbar()), line) << text.toStdString();
    }
}
