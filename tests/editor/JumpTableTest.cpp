/*
 * Drives the jump table through the fixture's editor: building lists one entry per function header
 * with its 0-based line, a double click or Return on an entry scrolls that line to the top without
 * moving the selection, the rebuild command builds on top of the existing list, and the toggle
 * command shows or hides the pane with its splitter and stores the choice in the settings. The
 * tests read the funcs list inside the jumps tabs, the fixture's jumps lines and the visible-line
 * ranges recorded in requests.
 */
#include "ToolsFixture.h"

#include <QListWidget>
#include <QScrollBar>
#include <QTabWidget>

#include <vector>

namespace {

// n functions of five lines each: header, brace, body, brace, empty line.
QStringList functions(int n) {
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << QStringLiteral("int f%1(void)").arg(i) << "{"
              << "    return 0;"
              << "}"
              << "";
    return lines;
}

} // namespace

class JumpTableTest : public ToolsFixture {
protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        editor->findChild<QTabWidget*>(QStringLiteral("jumps"))
            ->setCurrentWidget(editor->findChild<QListWidget*>(QStringLiteral("funcs")));
        show();
    }
    // As a std::vector: Qt 6.4 compares two empty integer lists with memcmp on a null pointer.
    std::vector<int> numbers() const {
        const QList<int> lines = jumps.lines();
        return {lines.begin(), lines.end()};
    }
    void doubleClickEntry(int row) {
        QListWidget* funcs = editor->findChild<QListWidget*>(QStringLiteral("funcs"));
        // The single click on the row's centre selects it first; a double click with nothing
        // selected does nothing.
        const QPoint at = funcs->visualItemRect(funcs->item(row)).center();
        QTest::mouseClick(funcs->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(funcs->viewport(), Qt::LeftButton, {}, at);
    }
};

TEST_F(JumpTableTest, BuildListsHeadersWithLineNumbersPutsTheCaretAtTheStartAndAsksForTheVisibleLines) {
    setText(functions(3));
    prgwin()->select(20, 3);
    requests.clear();
    jumpTable->buildjumps();
    EXPECT_EQ(itemTexts(editor->findChild<QListWidget*>(QStringLiteral("funcs"))),
              QStringList({"int f0(void)", "int f1(void)", "int f2(void)"}));
    EXPECT_EQ(numbers(), std::vector<int>({0, 5, 10}));
    // The selection made before building is dropped: the caret goes to 0 with nothing selected.
    EXPECT_EQ(prgwin()->selStart(), 0);
    EXPECT_EQ(prgwin()->selLength(), 0);
    const int first = prgwin()->firstVisibleLine();
    ASSERT_EQ(requests.size(), 1u);
    // Building asks once, for the range from the first visible line to that line plus the visible
    // count.
    EXPECT_EQ(requests[0], std::make_pair(first, first + prgwin()->visibleLineCount()));
}

TEST_F(JumpTableTest, DoubleClickScrollsTheFunctionToTheTopAndLeavesTheCaret) {
    setText(functions(60)); // 300 lines
    jumpTable->buildjumps();
    prgwin()->select(42, 5);
    const struct {
        int row;
        int line;
    } cases[] = {{8, 40}, {2, 10}, {30, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        requests.clear();
        doubleClickEntry(c.row);
        EXPECT_EQ(prgwin()->firstVisibleLine(), c.line);
        // The selection at 42 of length 5 survives every jump.
        EXPECT_EQ(prgwin()->selStart(), 42);
        EXPECT_EQ(prgwin()->selLength(), 5);
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back(), std::make_pair(c.line, c.line + prgwin()->visibleLineCount()));
    }
}

TEST_F(JumpTableTest, DoubleClickInTheLastScreenfulScrollsAsFarAsTheTextAllows) {
    setText(functions(60));
    jumpTable->buildjumps();
    doubleClickEntry(59); // line 295
    EXPECT_LT(prgwin()->firstVisibleLine(), 295);
    EXPECT_EQ(prgwin()->verticalScrollBar()->value(), prgwin()->verticalScrollBar()->maximum());
}

TEST_F(JumpTableTest, DoubleClickWithNoEntrySelectedDoesNothing) {
    setText(functions(60));
    jumpTable->buildjumps();
    prgwin()->scrollToLine(20);
    editor->findChild<QListWidget*>(QStringLiteral("funcs"))->clearSelection();
    requests.clear();
    jumpTable->funcsDblClick();
    EXPECT_EQ(prgwin()->firstVisibleLine(), 20);
    EXPECT_TRUE(requests.empty());

    // With the jump lines cleared, a double click in the list leaves the view as well.
    jumps.clear();
    QTest::mouseDClick(editor->findChild<QListWidget*>(QStringLiteral("funcs"))->viewport(), Qt::LeftButton,
                       {}, QPoint(10, 10));
    EXPECT_EQ(prgwin()->firstVisibleLine(), 20);
    EXPECT_TRUE(requests.empty());
}

TEST_F(JumpTableTest, ReturnOnAnEntryJumpsLikeADoubleClick) {
    setText(functions(60));
    jumpTable->buildjumps();
    editor->findChild<QListWidget*>(QStringLiteral("funcs"))->setFocus();
    editor->findChild<QListWidget*>(QStringLiteral("funcs"))->setCurrentRow(12);
    QTest::keyClick(editor->findChild<QListWidget*>(QStringLiteral("funcs")), Qt::Key_Return);
    EXPECT_EQ(prgwin()->firstVisibleLine(), 60);
}

TEST_F(JumpTableTest, RebuildBuildsOnTopAndDropsTheLastEntry) {
    const struct {
        const char* name;
        QStringList loaded;
        QStringList edited;
        QStringList entries;
        std::vector<int> lineNumbers;
    } cases[] = {
        {"unchanged text changes nothing",
         functions(3),
         functions(3),
         {"int f0(void)", "int f1(void)", "int f2(void)"},
         {0, 5, 10}},
        {"a function added at the end shows the last one twice and drops the new one",
         functions(2),
         functions(3),
         {"int f0(void)", "int f1(void)", "int f1(void)"},
         {0, 5, 5}},
        {"a function removed keeps the old entries",
         functions(3),
         functions(1),
         {"int f0(void)", "int f1(void)"},
         {0, 5}},
        {"empty lists and text without functions stay empty", {}, {"int x;"}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One fixture serves every case, so the jump lines are emptied first.
        jumps.clear();
        setText(c.loaded);
        jumpTable->buildjumps();
        setText(c.edited);
        entry("RebuildJumpTable1")->trigger();
        EXPECT_EQ(itemTexts(editor->findChild<QListWidget*>(QStringLiteral("funcs"))), c.entries);
        EXPECT_EQ(numbers(), c.lineNumbers);
    }
}

TEST_F(JumpTableTest, ToggleHidesAndShowsThePaneWithItsSplitter) {
    // The pane starts shown, so three toggles hide, show and hide it.
    for (const bool visible : {false, true, false}) {
        entry("ToggleJumpTable1")->trigger();
        EXPECT_EQ(editor->findChild<QTabWidget*>(QStringLiteral("jumps"))->isHidden(), !visible);
        EXPECT_EQ(editor->findChild<QFrame*>(QStringLiteral("Panel1"))->isHidden(), !visible);
        EXPECT_EQ(ws.settings().jumpvis, visible);
    }
}
