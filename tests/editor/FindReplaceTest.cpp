/*
 * Tests the Find and Replace dialogs through the fixture's window, whose editor is filled with
 * kText before each test. Each dialog is opened by triggering its menu entry and driven by setting
 * its line edits and clicking its buttons. Results are checked through the editor's selection,
 * findReplace's state and the message boxes that desk records, with answers queued on desk
 * beforehand. Editor offsets count two characters per line break, which offsetOf reproduces.
 */
#include "ToolsFixture.h"
#include "editor/SearchDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

using namespace kelvane::common;

using kelvane::editor::SearchDialog;

namespace {

// abc twice in line 3 and once in line 7.
const QStringList kText = {"int a;",       "", "/* start */", "abc = abc + 1;", "x", "Abc", "",
                           "  call(abc);", "}"};

// The offset of line L, column c (1-based): the lengths before it, two per line break, c - 1.
int offsetOf(const QStringList& lines, int line, int column) {
    int offset = 0;
    for (int i = 0; i < line; ++i)
        offset += int(lines[i].size()) + 2;
    return offset + column - 1;
}

} // namespace

class FindReplaceTest : public ToolsFixture {
protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        show();
        setText(kText);
    }
    // Both dialogs are found by object name among the window's descendants.
    SearchDialog* findDialog() const { return window->findChild<SearchDialog*>("FindDialog1"); }
    SearchDialog* replaceDialog() const { return window->findChild<SearchDialog*>("ReplaceDialog1"); }
    void findNextIn(SearchDialog* dialog, const QString& text) {
        dialog->findChild<QLineEdit*>("findEdit")->setText(text);
        QTest::mouseClick(dialog->findChild<QPushButton*>("findNextButton"), Qt::LeftButton);
    }
    void replaceIn(bool all, const QString& text, const QString& with) {
        replaceDialog()->findChild<QLineEdit*>("findEdit")->setText(text);
        replaceDialog()->findChild<QLineEdit*>("replaceEdit")->setText(with);
        QTest::mouseClick(all ? replaceDialog()->findChild<QPushButton*>("replaceAllButton")
                              : replaceDialog()->findChild<QPushButton*>("replaceButton"),
                          Qt::LeftButton);
    }
    void expectSelection(int line, int column, int length) {
        EXPECT_EQ(prgwin()->selStart(), offsetOf(kText, line, column));
        EXPECT_EQ(prgwin()->selLength(), length);
    }
};

TEST_F(FindReplaceTest, DialogsAreModelessWithTheDirectionHiddenAndDisabled) {
    const struct {
        const char* name;
        const char* entry;
        QKeySequence shortcut;
        bool replace;
    } cases[] = {{"FindDialog1", "Find1", QKeySequence(Qt::CTRL | Qt::Key_F), false},
                 {"ReplaceDialog1", "Replace1", QKeySequence(Qt::CTRL | Qt::Key_S), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* dialog = window->findChild<SearchDialog*>(QString::fromLatin1(c.name));
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->isVisible());
        entry(c.entry)->trigger();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->isModal());
        EXPECT_TRUE(dialog->findChild<QGroupBox*>("direction")->isHidden());
        EXPECT_FALSE(dialog->findChild<QGroupBox*>("direction")->isEnabled());
        EXPECT_TRUE(dialog->findChild<QRadioButton*>("down")->isChecked());
        EXPECT_FALSE(dialog->findChild<QCheckBox*>("matchCase")->isHidden());
        EXPECT_FALSE(dialog->findChild<QCheckBox*>("wholeWord")->isHidden());
        EXPECT_EQ(dialog->findChild<QLineEdit*>("replaceEdit") != nullptr, c.replace);
        EXPECT_EQ(dialog->findChild<QPushButton*>("replaceAllButton") != nullptr, c.replace);
        EXPECT_EQ(entry(c.entry)->shortcut(), c.shortcut);
        // An empty find text disables Find Next; any text enables it again.
        dialog->findChild<QLineEdit*>("findEdit")->clear();
        EXPECT_FALSE(dialog->findChild<QPushButton*>("findNextButton")->isEnabled());
        dialog->findChild<QLineEdit*>("findEdit")->setText("x");
        EXPECT_TRUE(dialog->findChild<QPushButton*>("findNextButton")->isEnabled());
        // Escape hides the modeless dialog, which leaves it ready for the next case.
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
    }
    EXPECT_EQ(entry("FindAgain1")->shortcut(), QKeySequence(Qt::Key_F3));
}

TEST_F(FindReplaceTest, FindNextSelectsEachLinesFirstHitAndWrapsToTheTop) {
    entry("Find1")->trigger();
    const struct { int line, column; } hits[] = {{3, 1}, {7, 8}, {3, 1}};
    for (const auto& h : hits) {
        findNextIn(findDialog(), "abc");
        expectSelection(h.line, h.column, 3);
    }
    EXPECT_FALSE(prgwin()->modified());
}

TEST_F(FindReplaceTest, FindNextFromTheReplaceDialogSearchesItsOwnText) {
    entry("Replace1")->trigger();
    findNextIn(replaceDialog(), "start");
    expectSelection(2, 4, 5);
}

TEST_F(FindReplaceTest, NothingFoundChangesNothingAndShowsNothing) {
    entry("Find1")->trigger();
    prgwin()->select(2, 1);
    findNextIn(findDialog(), "zzz");
    // The selection set above is left as it was: start 2, length 1.
    EXPECT_EQ(prgwin()->selStart(), 2);
    EXPECT_EQ(prgwin()->selLength(), 1);
    EXPECT_EQ(findReplace->state().nextLine, 0);
    EXPECT_TRUE(desk.boxes.isEmpty());
}

TEST_F(FindReplaceTest, TheMatchCaseAndWholeWordOptionsAreNotRead) {
    setText({"int Main(void)", "domain", "main"});
    for (const bool matchCase : {false, true}) {
        for (const bool wholeWord : {false, true}) {
            SCOPED_TRACE(testing::Message() << matchCase << wholeWord);
            entry("Find1")->trigger();
            findDialog()->findChild<QCheckBox*>("matchCase")->setChecked(matchCase);
            findDialog()->findChild<QCheckBox*>("wholeWord")->setChecked(wholeWord);
            findNextIn(findDialog(), "main");
            EXPECT_EQ(prgwin()->selStart(), 16 + 2); // "domain", column 3
        }
    }
}

TEST_F(FindReplaceTest, FindAgainShowsTheLastTextAndContinuesBelowTheLastHit) {
    entry("Find1")->trigger();
    findNextIn(findDialog(), "abc");
    // F3 must bring back the last searched text, not this one.
    findDialog()->findChild<QLineEdit*>("findEdit")->setText("typed but not searched");
    findDialog()->hide();
    QTest::keyClick(window.get(), Qt::Key_F3);
    EXPECT_TRUE(findDialog()->isVisible());
    EXPECT_EQ(findDialog()->findText(), "abc");
    QTest::mouseClick(findDialog()->findChild<QPushButton*>("findNextButton"), Qt::LeftButton);
    expectSelection(7, 8, 3);

    entry("FindAgain1")->trigger(); // nothing below line 7: no wrap
    QTest::mouseClick(findDialog()->findChild<QPushButton*>("findNextButton"), Qt::LeftButton);
    expectSelection(7, 8, 3);
    EXPECT_EQ(findReplace->state().nextLine, 0);
    QTest::mouseClick(findDialog()->findChild<QPushButton*>("findNextButton"), Qt::LeftButton);
    expectSelection(3, 1, 3);
}

TEST_F(FindReplaceTest, FindNextAfterTheTextChangedUnderAHitEndsAfterOneRestart) {
    entry("Find1")->trigger();
    findNextIn(findDialog(), "abc");
    // The text under the kept hit is replaced; the next search restarts once from the top, finds
    // nothing and stops without showing a box.
    setText({"nothing", "here"});
    findNextIn(findDialog(), "abc");
    EXPECT_EQ(findReplace->state().nextLine, 0);
    EXPECT_TRUE(desk.boxes.isEmpty());
}

TEST_F(FindReplaceTest, ReplaceAsksWithTheLineAndReplacesTheFirstOccurrenceOnYes) {
    setText({"a", "b", "x = old;", "c", "old = old;"});
    entry("Replace1")->trigger();
    // The caret sits at offset 1 with nothing selected, and the editor is expected to return it
    // there once the replace ends.
    prgwin()->select(1, 0);
    // Answers are consumed in order: No for the first line asked about, Yes for the second.
    desk.answerBox(AnswerNo);
    desk.answerBox(AnswerYes);
    replaceIn(false, "old", "new");
    ASSERT_EQ(desk.boxes.size(), 2);
    // The question and the line are joined with ~~, which tildeToLineBreaks turns into line
    // breaks.
    EXPECT_EQ(desk.boxes[0].text, "Do you want to replace this instance?~~x = old;");
    EXPECT_EQ(desk.boxes[1].text, "Do you want to replace this instance?~~old = old;");
    for (const auto& box : desk.boxes) {
        EXPECT_EQ(box.title, "Replace");
        EXPECT_EQ(box.icon, IconQuestion);
        EXPECT_EQ(box.buttons, ButtonsYesNo);
    }
    EXPECT_EQ(prgwin()->lines(), QStringList({"a", "b", "x = old;", "c", "new = old;"}));
    EXPECT_TRUE(prgwin()->modified());
    EXPECT_EQ(prgwin()->selStart(), 1);
    EXPECT_EQ(prgwin()->selLength(), 0);
    // The line after the replaced one.
    EXPECT_EQ(findReplace->state().nextLine, 5);
}

TEST_F(FindReplaceTest, ReplaceAllAsksAgainAboutTheSameLineAfterEveryYes) {
    setText({"v = x;", "y", "x"});
    entry("Replace1")->trigger();
    for (const int answer : {AnswerYes, AnswerYes, AnswerNo, AnswerNo})
        desk.answerBox(answer);
    replaceIn(true, "x", "(x)");
    QStringList asked;
    for (const auto& box : desk.boxes)
        asked << box.text.mid(QStringLiteral("Do you want to replace this instance?~~").size());
    EXPECT_EQ(asked, QStringList({"v = x;", "v = (x);", "v = ((x));", "x"}));
    EXPECT_EQ(prgwin()->lines(), QStringList({"v = ((x));", "y", "x"}));
    EXPECT_EQ(findReplace->state().nextLine, 0);
    EXPECT_FALSE(findReplace->state().found);
}

TEST_F(FindReplaceTest, ALineWithTildesIsShownWithLineBreaksAndKeptAsItIs) {
    setText({"mask = ~flags & ~1;"});
    entry("Replace1")->trigger();
    desk.answerBox(AnswerNo);
    replaceIn(false, "flags", "bits");
    ASSERT_EQ(desk.boxes.size(), 1);
    // Each ~ in the code line becomes a line break as well, so the shown line splits at its two
    // tildes; after the No, the line itself is unchanged.
    EXPECT_EQ(tildeToLineBreaks(desk.boxes[0].text).split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))),
              QStringList({"Do you want to replace this instance?", "", "mask = ", "flags & ", "1;"}));
    EXPECT_EQ(prgwin()->lines(), QStringList({"mask = ~flags & ~1;"}));
    EXPECT_FALSE(prgwin()->modified());
}
