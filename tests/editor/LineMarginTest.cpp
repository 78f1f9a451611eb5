#include "editor/LineMargin.h"
#include "QtPrinters.h"
#include "editor/MarginRules.h"
#include "editor/TSRichEdit.h"

#include <QTextBlock>
#include <gtest/gtest.h>

using kelvane::editor::TSRichEdit;

// The caret line and the brackets beside the caret, as the editor marks them while the caret moves.
TEST(EditorCaretMarks, TheCaretLineAndTheMatchingBracketsAreMarked) {
    TSRichEdit edit;
    edit.resize(400, 300);
    // Lines "int f(int a[2])", "{", "    return a[0];", "}" start at Qt positions 0, 16, 18, 35.
    edit.loadText(QStringLiteral("int f(int a[2])\n{\n    return a[0];\n}\n"));
    struct Case {
        const char* what;
        int position; // Qt position of the caret
        int caretLine;
        std::pair<int, int> brackets; // Qt positions: the one beside the caret, its match
    };
    const Case cases[] = {
        {"before '(': its ')' at the end", 5, 0, {5, 14}},
        {"before ')': the bracket after the caret wins", 14, 0, {14, 5}},
        {"before ']': its '['", 13, 0, {13, 11}},
        {"before '{': the '}' three lines down", 16, 1, {16, 35}},
        {"after '}': the '{'", 36, 3, {35, 16}},
        {"beside no bracket", 20, 2, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTextCursor caret = edit.textCursor();
        caret.setPosition(c.position);
        edit.setTextCursor(caret);
        EXPECT_EQ(edit.matchedBrackets(), c.brackets);
        const QList<QTextEdit::ExtraSelection> marks = edit.extraSelections();
        ASSERT_EQ(marks.size(), c.brackets.first < 0 ? 1 : 3);
        EXPECT_TRUE(marks.at(0).format.property(QTextFormat::FullWidthSelection).toBool());
        EXPECT_EQ(marks.at(0).cursor.blockNumber(), c.caretLine);
        if (c.brackets.first >= 0) {
            EXPECT_EQ(marks.at(1).cursor.selectionStart(), c.brackets.first);
            EXPECT_EQ(marks.at(1).cursor.selectedText().size(), 1);
            EXPECT_EQ(marks.at(2).cursor.selectionStart(), c.brackets.second);
        }
    }
}

TEST(EditorCaretMarks, TheMarksTakeTheirColoursBetweenBackgroundAndText) {
    TSRichEdit edit;
    edit.loadText(QStringLiteral("()"));
    edit.setBackgroundColor(QColor(0, 0, 0));
    edit.setFontColor(QColor(200, 100, 0));
    // 14 % of the way to the text for the caret line, 40 % for the brackets.
    const QList<QTextEdit::ExtraSelection> marks = edit.extraSelections();
    ASSERT_EQ(marks.size(), 3);
    EXPECT_EQ(marks.at(0).format.background().color(), QColor(28, 14, 0));
    EXPECT_EQ(marks.at(1).format.background().color(), QColor(80, 40, 0));
}

TEST(EditorLineNumbers, TheMarginShowsWhileLineNumbersAreOnAndGrowsWithTheDigits) {
    TSRichEdit edit;
    edit.resize(400, 300);
    edit.show();
    edit.loadText(QStringLiteral("a\nb\n"));
    kelvane::editor::LineMargin* margin = edit.margin();
    ASSERT_NE(margin, nullptr);
    EXPECT_TRUE(margin->isHidden());
    EXPECT_EQ(edit.viewport()->geometry().left(), edit.contentsRect().left());

    edit.setLineNumbers(true);
    EXPECT_FALSE(margin->isHidden());
    const int three = margin->width();
    const int nine = edit.fontMetrics().horizontalAdvance(QLatin1Char('9'));
    EXPECT_EQ(three, 3 * nine + 8) << "three digits and a little room";
    EXPECT_EQ(edit.viewport()->geometry().left(), edit.contentsRect().left() + three)
        << "the text starts right of the margin";

    QString many;
    for (int n = 0; n < 1200; ++n)
        many += QStringLiteral("x\n");
    edit.loadText(many);
    EXPECT_EQ(margin->width(), 4 * nine + 8) << "1201 lines take four digits";

    edit.setLineNumbers(false);
    EXPECT_TRUE(margin->isHidden());
    EXPECT_EQ(edit.viewport()->geometry().left(), edit.contentsRect().left());
}

// The margin's rules apart from its pixels: the numbers' column, the marks' column, a line's number
// and where its mark goes.
TEST(EditorMarginRules, TheNumbersColumnHoldsTheLastLinesNumberAndAtLeastThreeDigits) {
    namespace rules = kelvane::editor::MarginRules;
    const struct {
        int lines;
        int digits;
    } cases[] = {{0, 3}, {1, 3}, {999, 3}, {1000, 4}, {1001, 4}, {9999, 4}, {10000, 5}, {100000, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(rules::numberDigits(c.lines), c.digits);
    }
}

TEST(EditorMarginRules, LinesCountFromOneAndEachColumnKeepsItsPadding) {
    namespace rules = kelvane::editor::MarginRules;
    const struct {
        int line;
        const char* number;
    } numbers[] = {{0, "1"}, {1, "2"}, {999, "1000"}};
    for (const auto& c : numbers)
        EXPECT_EQ(rules::numberText(c.line), QString::fromLatin1(c.number)) << c.line;

    // Three digits of 7 pixels and 4 each side; a mark of 16 and 4 after it.
    EXPECT_EQ(rules::numbersWidth(3, 7), 29);
    EXPECT_EQ(rules::numbersWidth(5, 9), 53);
    EXPECT_EQ(rules::marksWidth(16), 20);
    EXPECT_EQ(rules::marksWidth(12), 16);
    // The mark 2 pixels right of the numbers, as high as it is wide, at the line's top.
    EXPECT_EQ(rules::markRect(29, 40, 16), QRect(31, 40, 16, 16));
    EXPECT_EQ(rules::markRect(0, 0, 12), QRect(2, 0, 12, 12));
    EXPECT_EQ(rules::toolTip({QStringLiteral("warning: a"), QStringLiteral("error: b")}),
              QStringLiteral("warning: a\nerror: b"));
}
