/*
 * Tests BracketMatch::find on small texts given as lists of lines. The cases check which bracket
 * beside the caret is taken and where its match lies, also across lines. They check that brackets
 * inside strings, character literals and comments are skipped, and how far down the search looks.
 */
#include "editor/BracketMatch.h"
#include "QtPrinters.h"

#include <QStringList>
#include <gtest/gtest.h>

using kelvane::editor::BracketMatch;
using kelvane::editor::BracketPair;
using kelvane::editor::TextPoint;

namespace {

// The lambda borrows lines, so find must not keep it past this call.
std::optional<BracketPair> findIn(const QStringList& lines, TextPoint caret) {
    return BracketMatch::find([&lines](int n) { return lines.at(n); }, int(lines.size()), caret);
}

} // namespace

TEST(BracketMatch, PairsTheBracketBesideTheCaretWithItsMatch) {
    struct Case {
        const char* what;
        QStringList lines;
        TextPoint caret;
        std::optional<BracketPair> expected;
    };
    // Carets are {line, column} from 0. The bracket at the caret's column is tried before the one
    // just before it: in (x)(y) with the caret at 3, the opener at 3 wins over the closer at 2. In
    // "f(a, b);" with the caret at 7, the closer at 6 is taken and matched to the opener at 1.
    const Case cases[] = {
        {"caret before an opener", {"f(a, b);"}, {0, 1}, BracketPair{{0, 1}, {0, 6}}},
        {"caret after a closer", {"f(a, b);"}, {0, 7}, BracketPair{{0, 6}, {0, 1}}},
        {"the bracket after the caret wins", {"(x)(y)"}, {0, 3}, BracketPair{{0, 3}, {0, 5}}},
        {"nested, outer", {"a[b[c]]"}, {0, 1}, BracketPair{{0, 1}, {0, 6}}},
        {"nested, inner from its closer", {"a[b[c]]"}, {0, 5}, BracketPair{{0, 5}, {0, 3}}},
        {"across lines",
         {"int main(void)", "{", "    if (x) { y(); }", "}"},
         {1, 0},
         BracketPair{{1, 0}, {3, 0}}},
        {"backwards across lines", {"{", "  (", "  )", "}"}, {3, 1}, BracketPair{{3, 0}, {0, 0}}},
        {"other kinds are not counted", {"( ] )"}, {0, 0}, BracketPair{{0, 0}, {0, 4}}},
        {"no bracket beside the caret", {"a (b) c"}, {0, 7}, std::nullopt},
        {"no match", {"(((", ")"}, {0, 0}, std::nullopt},
        {"a bracket in a string is skipped", {"f(\")\", x)"}, {0, 1}, BracketPair{{0, 1}, {0, 8}}},
        {"an escaped quote keeps the string open",
         {R"x(f("\")", x))x"},
         {0, 1},
         BracketPair{{0, 1}, {0, 10}}},
        {"a bracket in a character literal is skipped", {"f(')')"}, {0, 1}, BracketPair{{0, 1}, {0, 5}}},
        {"a bracket after // is skipped", {"f( // )", ")"}, {0, 1}, BracketPair{{0, 1}, {1, 0}}},
        {"a bracket in a one-line /* */ is skipped", {"f( /* ) */ )"}, {0, 1}, BracketPair{{0, 1}, {0, 11}}},
        {"a comment opened and not closed ends the line's code",
         {"f( /* )", ")"},
         {0, 1},
         BracketPair{{0, 1}, {1, 0}}},
        {"the caret's bracket in a string matches nothing", {"x = \"(\"; )"}, {0, 5}, std::nullopt},
        {"the caret's bracket in a comment matches nothing", {"// (", ")"}, {0, 3}, std::nullopt},
        {"caret outside the text", {"()"}, {3, 0}, std::nullopt},
    };
    // A has_value mismatch stops the whole test, since ASSERT returns from it; positions are
    // compared field by field.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto found = findIn(c.lines, c.caret);
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (found) {
            EXPECT_EQ(found->caretSide.line, c.expected->caretSide.line);
            EXPECT_EQ(found->caretSide.column, c.expected->caretSide.column);
            EXPECT_EQ(found->match.line, c.expected->match.line);
            EXPECT_EQ(found->match.column, c.expected->match.column);
        }
    }
}

TEST(BracketMatch, StopsLookingAfterItsLineLimit) {
    QStringList lines{"{"};
    for (int n = 0; n < BracketMatch::ScanLines - 1; ++n)
        lines << QString();
    lines << "}";
    // The closer stands ScanLines lines below: still found.
    ASSERT_TRUE(findIn(lines, {0, 0}).has_value());
    // One more blank line moves the closer to ScanLines + 1 lines below the opener, past the
    // limit.
    lines.insert(1, QString());
    EXPECT_FALSE(findIn(lines, {0, 0}).has_value());
}
