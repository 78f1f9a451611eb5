/*
 * Drives the syntax colouring page inside the ToolsFixture window with real mouse and key clicks,
 * then checks both what the page shows and what reaches the scheme's style table. Each
 * SyntaxCommandsTest stores sampleTable and shows the page before it starts. Stored tables are
 * compared through encode(), so a stray change to any field or type fails the check. Further tests
 * cover the colour grid on its own, the mapping from entry names to keyword lists, the Add Keyword
 * entries that append the editor's selection to a memo, and the recolour requests sent on key
 * presses.
 */
#include "ToolsFixture.h"
#include "editor/ColorGrid.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>

using kelvane::editor::ColorGrid;
using kelvane::editor::SyntaxCommands;
using kelvane::session::StyleTable;

namespace {

// Two types with everything different, the rest at the defaults.
StyleTable sampleTable() {
    StyleTable t;
    // Each array holds one entry per type, indexed like the rows of the type list. Types 0 and 1
    // differ in every field, so showing one after the other proves that no value carries over from
    // the previous type.
    t.fgindex = {1, 9, 15, 3, 4, 5};
    t.bgindex = {0, 12, 7, 8, 2, 6};
    t.italic = {true, false, false, false, false, false};
    t.bold = {false, true, false, true, false, false};
    t.underline = {true, false, true, false, false, false};
    t.strikeout = {false, true, false, false, false, true};
    return t;
}

// What the page shows for the selected type: the grid's foreground and background indices and the
// four style boxes, in the order of the StyleTable fields.
struct Shown {
    int fg, bg;
    bool it, bo, un, st;
};

} // namespace

class SyntaxCommandsTest : public ToolsFixture {
protected:
    // ToolsFixture::SetUp has to run first, because it creates pages and syntax; until then both
    // are null.
    void SetUp() override {
        ToolsFixture::SetUp();
        scheme.setStyles(sampleTable());
        pages->setCurrentWidget(syntax);
        show();
    }

    // Selects a type afresh, so that it is shown even when it was already selected.
    void clickType(int row) {
        cb()->clearSelection();
        const QRect rect = cb()->visualItemRect(cb()->item(row));
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the list itself.
        QTest::mouseClick(cb()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void clickCell(int cell, Qt::MouseButton button) {
        // cellRect is in the grid's own coordinates, so its centre is a point inside that cell.
        QTest::mouseClick(cg(), button, {}, cg()->cellRect(cell).center());
    }
    Shown shown() const {
        return {cg()->foregroundIndex(),  cg()->backgroundIndex(),  box("c_it")->isChecked(),
                box("c_bo")->isChecked(), box("c_un")->isChecked(), box("c_st")->isChecked()};
    }
    void expectShown(const Shown& e) const {
        const Shown s = shown();
        EXPECT_EQ(s.fg, e.fg);
        EXPECT_EQ(s.bg, e.bg);
        EXPECT_EQ(s.it, e.it);
        EXPECT_EQ(s.bo, e.bo);
        EXPECT_EQ(s.un, e.un);
        EXPECT_EQ(s.st, e.st);
    }
};

// With no type selected, the grid shows foreground 15 on background 0 and every box is unchecked.
// The type rows follow the table's index order.
TEST_F(SyntaxCommandsTest, PageStartsWithNoTypeSelectedAndTheGridAtWhiteOnBlack) {
    EXPECT_EQ(syntax->selectedType(), -1);
    expectShown({15, 0, false, false, false, false});
    QStringList types;
    for (int i = 0; i < cb()->count(); ++i)
        types << cb()->item(i)->text();
    EXPECT_EQ(types,
              QStringList({"Comments", "Strings", "Includes", "Keywords 1", "Keywords 2", "Keywords 3"}));
    EXPECT_EQ(box("c_it")->text(), "Italic");
    EXPECT_EQ(box("c_bo")->text(), "Bold");
    EXPECT_EQ(box("c_un")->text(), "Underline");
    EXPECT_EQ(box("c_st")->text(), "Strikeout");
}

TEST_F(SyntaxCommandsTest, ShowingATypeShowsItsEntryAndNeverChangesTheTable) {
    // Each pair runs in both directions, so the check holds whether the shown type sits above or
    // below the one shown before it.
    const struct {
        const char* name;
        int from, to;
    } cases[] = {{"Strings after Comments", 0, 1},
                 {"Comments after Strings", 1, 0},
                 {"Keywords 3 after Includes", 2, 5},
                 {"Includes after Keywords 3", 5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The encoded table must match this snapshot after both clicks: showing a type stores
        // nothing.
        const QByteArray before = scheme.styles().encode();
        clickType(c.from);
        clickType(c.to);
        const StyleTable& t = scheme.styles();
        expectShown({t.fgindex[c.to], t.bgindex[c.to], t.italic[c.to], t.bold[c.to], t.underline[c.to],
                     t.strikeout[c.to]});
        EXPECT_EQ(scheme.styles().encode(), before);
    }
}

TEST_F(SyntaxCommandsTest, KeyboardMovesInTheListShowTheTypeToo) {
    cb()->setFocus();
    clickType(0);
    QTest::keyClick(cb(), Qt::Key_Down);
    EXPECT_EQ(syntax->selectedType(), 1);
    // These are type 1's values from sampleTable, so the Down key moved the selection and showed
    // the type without a click.
    expectShown({9, 12, false, true, false, true});
}

TEST_F(SyntaxCommandsTest, EachStyleBoxChangesOnlyItsFlagOfTheSelectedType) {
    const struct {
        const char* box;
        int type;
        // A pointer to the StyleTable array that the box edits, so one loop body can flip the
        // matching entry in the expected table.
        std::array<bool, 6> StyleTable::*flags;
    } cases[] = {{"c_bo", 2, &StyleTable::bold},
                 {"c_it", 2, &StyleTable::italic},
                 {"c_un", 0, &StyleTable::underline},
                 {"c_st", 5, &StyleTable::strikeout}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        scheme.setStyles(sampleTable());
        clickType(c.type);
        StyleTable expected = sampleTable();
        (expected.*c.flags)[c.type] = !(expected.*c.flags)[c.type];
        auto* box = syntax->findChild<QCheckBox*>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr);
        // x = 8 is near the box's left edge, where the check indicator sits, so the click toggles
        // the box.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        EXPECT_EQ(scheme.styles().encode(), expected.encode());
        box->setFocus();
        // Space toggles the box back, so the stored table must equal sampleTable again, which also
        // shows the keyboard path stores the flag.
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_EQ(scheme.styles().encode(), sampleTable().encode());
    }
}

TEST_F(SyntaxCommandsTest, LeftButtonPicksTheForegroundAnyOtherTheBackground) {
    const struct {
        Qt::MouseButton button;
        int cell;
        int fg, bg;
    } cases[] = {{Qt::LeftButton, 9, 9, 7}, {Qt::RightButton, 12, 15, 12}, {Qt::MiddleButton, 0, 15, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        scheme.setStyles(sampleTable());
        clickType(2);
        clickCell(c.cell, c.button);
        StyleTable expected = sampleTable();
        expected.fgindex[2] = c.fg;
        expected.bgindex[2] = c.bg;
        EXPECT_EQ(scheme.styles().encode(), expected.encode());
        EXPECT_EQ(cg()->foregroundIndex(), c.fg);
        EXPECT_EQ(cg()->backgroundIndex(), c.bg);
    }
}

TEST_F(SyntaxCommandsTest, WhileNoTypeIsSelectedTheGridAndBoxesStoreNothing) {
    const QByteArray before = scheme.styles().encode();
    // The grid still moves its selections (9 and 3 below), but with selectedType() at -1 nothing
    // is written to the table.
    clickCell(9, Qt::LeftButton);
    clickCell(3, Qt::RightButton);
    for (QCheckBox* box : {box("c_it"), box("c_bo"), box("c_un"), box("c_st")})
        box->click();
    EXPECT_EQ(cg()->foregroundIndex(), 9);
    EXPECT_EQ(cg()->backgroundIndex(), 3);
    EXPECT_EQ(scheme.styles().encode(), before);
}

TEST_F(SyntaxCommandsTest, GridIsUsableFromTheKeyboard) {
    // Space stores the focused cell as the foreground (7). After Left, Shift+Return stores the
    // focused cell as the background (6) and leaves the foreground at 7.
    clickType(3); // fg 3, bg 8
    cg()->setFocus();
    QTest::keyClick(cg(), Qt::Key_Right); // from the foreground cell 3 the cursor stays in its row
    QTest::keyClick(cg(), Qt::Key_Down);
    QTest::keyClick(cg(), Qt::Key_Space);
    EXPECT_EQ(scheme.styles().fgindex[3], 7);
    QTest::keyClick(cg(), Qt::Key_Left);
    QTest::keyClick(cg(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(scheme.styles().bgindex[3], 6);
    EXPECT_EQ(scheme.styles().fgindex[3], 7);
}

TEST_F(SyntaxCommandsTest, AStoredIndexOutsideTheGridIsShownAndKeptAsItIs) {
    StyleTable outside = scheme.styles();
    // Indices outside the grid's cells; showing type 4 must neither clamp them on screen nor write
    // a clamped value back.
    outside.fgindex[4] = 40;
    outside.bgindex[4] = -2;
    scheme.setStyles(outside);
    const QByteArray before = scheme.styles().encode();
    clickType(0);
    clickType(4);
    EXPECT_EQ(cg()->foregroundIndex(), 40);
    EXPECT_EQ(scheme.styles().encode(), before);
}

TEST(SyntaxColorGrid, OffersTheSixteenBasicColoursInIndexOrder) {
    const QRgb expected[] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                             0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int i = 0; i < ColorGrid::Cells; ++i)
        EXPECT_EQ(ColorGrid::cellColor(i).rgb() & 0xFFFFFF, expected[i]) << i;
    ColorGrid grid;
    grid.resize(grid.sizeHint());
    for (int i = 0; i < ColorGrid::Cells; ++i)
        EXPECT_EQ(grid.cellAt(grid.cellRect(i).center()), i);
    EXPECT_EQ(grid.cellAt(QPoint(-1, 3)), -1);
}

TEST(SyntaxColorGrid, ReportsEveryChangeOfEitherSelectionOnce) {
    ColorGrid grid;
    int changes = 0;
    QObject::connect(&grid, &ColorGrid::change, [&] { ++changes; });
    // A fresh grid's foreground is already 15, so only the two calls that change a value emit
    // change, giving 2.
    grid.setForegroundIndex(15); // unchanged
    grid.setBackgroundIndex(4);
    grid.setForegroundIndex(2);
    grid.setBackgroundIndex(4); // unchanged
    EXPECT_EQ(changes, 2);
}

TEST(SyntaxKeywordLists, EntryNamesPickTheListByTheirFirstDigitOfOneTwoThree) {
    const struct {
        const char* name;
        int list;
    } cases[] = {{"List__1", 1}, {"List__2", 2}, {"List__3", 3}, {"List_1", 1}, {"List_2", 2},
                 {"List_3", 3},  {"List_32", 2}, {"List_4", 0},  {"Other", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SyntaxCommands::keywordListOf(QString::fromLatin1(c.name)), c.list) << c.name;
}

class SyntaxKeywordTest : public ToolsFixture {};

TEST_F(SyntaxKeywordTest, AddKeywordAppendsTheSelectionAsNewLastLines) {
    const struct {
        const char* name;
        const char* entry;
        int list;
        const char* before;
        int start, length;
        const char* after;
    } cases[] = {
        {"to an empty list", "List__1", 1, "", 4, 11, "GsInitGraph"},
        {"after a line", "List_1", 1, "PadRead", 4, 11, "PadRead\nGsInitGraph"},
        {"after a final line break", "List__2", 2, "PadRead\n", 4, 11, "PadRead\nGsInitGraph"},
        {"the same word twice", "List_3", 3, "GsInitGraph", 4, 11, "GsInitGraph\nGsInitGraph"},
        {"a selection over several lines", "List__3", 3, "end", 4, 21, "end\nGsInitGraph();\r\nint x"},
        {"blanks and tabs kept", "List_2", 2, "", 29, 7, " \tx = 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setText({"    GsInitGraph();", "int x;", "  \tx = 1;"});
        for (int n = 1; n <= 3; ++n)
            memo(n)->setPlainText(n == c.list ? QString::fromLatin1(c.before) : QString());
        prgwin()->select(c.start, c.length);
        entry(c.entry)->trigger();
        QString expected = QString::fromLatin1(c.after);
        // The memo holds plain "\n" line breaks, so the expected text's CR LF is turned into "\n"
        // before comparing.
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(memo(c.list)->toPlainText(), expected);
        for (int n = 1; n <= 3; ++n) {
            if (n != c.list) {
                EXPECT_EQ(memo(n)->toPlainText(), "") << n;
            }
        }
    }
}

class SyntaxRecolourTest : public ToolsFixture {};

TEST_F(SyntaxRecolourTest, EveryKeyAsksForTheCaretLineOfPanelZeroAndChangesNothing) {
    show();
    setText({"int a;", "int b;", "int c;", "int d;"});
    prgwin()->setFocus();
    const struct {
        const char* panel;
        int line;
    } cases[] = {{"", 0}, {"1", 0}, {"3", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        sbar->setPanelText(0, QString::fromLatin1(c.panel));
        requests.clear();
        QTest::keyClick(prgwin(), Qt::Key_Shift);
        EXPECT_EQ(requests, (std::vector<std::pair<int, int>>{{c.line, c.line}, {c.line, c.line}}));
    }
    const QString text = prgwin()->toPlainText();
    prgwin()->select(1, 4);
    const int scroll = prgwin()->verticalScrollBar()->value();
    // pntprg must leave the text, the selection (offset 1, length 4), the scroll position, the
    // modified flag and syntaxon exactly as they were.
    syntaxCommands->pntprg(0, 3);
    EXPECT_EQ(prgwin()->toPlainText(), text);
    EXPECT_EQ(prgwin()->selStart(), 1);
    EXPECT_EQ(prgwin()->selLength(), 4);
    EXPECT_EQ(prgwin()->verticalScrollBar()->value(), scroll);
    EXPECT_FALSE(prgwin()->modified());
    EXPECT_FALSE(ws.settings().syntaxon);
}
