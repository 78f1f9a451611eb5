/*
 * Tests SyntaxRules, which colours one line of C text into spans (start, length, type) and returns
 * the state the line ends in. A caller feeds each line the previous line's end state. The tests
 * cover keyword lookup across three lists, strings, character literals, line and block comments,
 * include directives and CR LF endings. They then colour a whole text line by line and replace
 * keyword lists.
 */
#include "session/SyntaxRules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using kelvane::session::SyntaxRules;
using Span = SyntaxRules::Span;

namespace kelvane::session {
// Google Test finds PrintTo through argument-dependent lookup in the Span's namespace, so failed
// comparisons print spans as (start,length,type n).
void PrintTo(const SyntaxRules::Span& s, std::ostream* os);
void PrintTo(const SyntaxRules::Span& s, std::ostream* os) {
    *os << "(" << s.start << "," << s.length << ",type " << s.type << ")";
}
} // namespace kelvane::session

namespace {

// Short names for the span types and the two line states used in the case tables.
constexpr int C = SyntaxRules::Comment;
constexpr int S = SyntaxRules::String;
constexpr int I = SyntaxRules::Include;
constexpr int K1 = SyntaxRules::Keyword1;
constexpr int K2 = SyntaxRules::Keyword2;
constexpr int K3 = SyntaxRules::Keyword3;
constexpr int Plain = SyntaxRules::Plain;
constexpr int Open = SyntaxRules::InComment;

// "int" is in lists 1 and 2; "x1f" would match only if a number were taken for a word.
SyntaxRules rules() {
    // List 1 holds " static " with blanks and list 3 holds an empty entry, so padded and empty
    // lines are part of every lookup.
    SyntaxRules r;
    r.setKeywords(1, {QStringLiteral("int"), QStringLiteral(" static "), QStringLiteral("return")});
    r.setKeywords(2, {QStringLiteral("GsOT"), QStringLiteral("int")});
    r.setKeywords(3, {QStringLiteral("frame"), QStringLiteral("x1f"), QString()});
    return r;
}

} // namespace

// Each case colours one line from a given start state. For example, in p = "a\"b"; int the string
// runs from the quote at 4 through the closing quote at 9 (length 6), and the keyword starts at
// 12. An include span stops before any comment that follows it.
TEST(SyntaxRules, OneLineGivesItsSpansAndTheStateItEndsIn) {
    const struct {
        const char* name;
        const char* text;
        int before;
        std::vector<Span> spans;
        int after;
    } cases[] = {
        {"a keyword", "int x;", Plain, {{0, 3, K1}}, Plain},
        {"a keyword inside longer identifiers is none",
         "int integer = print_int + _int;",
         Plain,
         {{0, 3, K1}},
         Plain},
        {"a word in several lists takes the first",
         "int GsOT frame",
         Plain,
         {{0, 3, K1}, {4, 4, K2}, {9, 5, K3}},
         Plain},
        {"blanks around a list's line are no part of the word", "static", Plain, {{0, 6, K1}}, Plain},
        {"a number is no word", "0x1f 1e10", Plain, {}, Plain},
        {"letters beyond ASCII make a longer word", "int\u00e4 x", Plain, {}, Plain},
        {"a comment opener inside a string",
         "s = \"/* not */ a\"; int",
         Plain,
         {{4, 13, S}, {19, 3, K1}},
         Plain},
        {"a string across an escaped quote", "p = \"a\\\"b\"; int", Plain, {{4, 6, S}, {12, 3, K1}}, Plain},
        {"an escaped backslash ends before the quote",
         "p = \"a\\\\\" int",
         Plain,
         {{4, 5, S}, {10, 3, K1}},
         Plain},
        {"character literals", "c = '\\''; d = 'x';", Plain, {{4, 4, S}, {14, 3, S}}, Plain},
        {"a string not closed ends with its line", "s = \"abc", Plain, {{4, 4, S}}, Plain},
        {"// inside /* */", "/* a // b */ int", Plain, {{0, 12, C}, {13, 3, K1}}, Plain},
        {"a line comment to the end", "int a; // int", Plain, {{0, 3, K1}, {7, 6, C}}, Plain},
        {"/* inside a line comment opens nothing", "// a /* b", Plain, {{0, 9, C}}, Plain},
        {"a block comment left open", "x /* start", Plain, {{2, 8, C}}, Open},
        {"a line inside the comment", "still int", Open, {{0, 9, C}}, Open},
        {"an empty line inside the comment", "", Open, {}, Open},
        {"the comment closes", "end */ int", Open, {{0, 6, C}, {7, 3, K1}}, Plain},
        {"it closes and another opens", "*/ int /* x", Open, {{0, 2, C}, {3, 3, K1}, {7, 4, C}}, Open},
        {"an include with a comment after it",
         "#include \"a.h\" // x",
         Plain,
         {{0, 14, I}, {15, 4, C}},
         Plain},
        {"an indented include with blanks after #", "  # include <stdio.h>", Plain, {{2, 19, I}}, Plain},
        {"// in a header name is part of it", "#include <a//b.h>", Plain, {{0, 17, I}}, Plain},
        {"an include opening a comment", "#include <a.h> /* x", Plain, {{0, 14, I}, {15, 4, C}}, Open},
        {"another directive is no include", "#define int", Plain, {{8, 3, K1}}, Plain},
        {"nor is a longer word", "#includes int", Plain, {{10, 3, K1}}, Plain},
        {"an include after a comment's end is not one", "*/ #include <a.h>", Open, {{0, 2, C}}, Plain},
        {"CR LF: the CR is no part of a comment", "int a; // c\r", Plain, {{0, 3, K1}, {7, 4, C}}, Plain},
        {"CR LF: nor of a word", "return\r", Plain, {{0, 6, K1}}, Plain},
        {"CR LF: nor of an open comment", "/* x\r", Plain, {{0, 4, C}}, Open},
    };
    // One const rule set serves every case; each case supplies its own start state in before.
    const SyntaxRules r = rules();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        const SyntaxRules::Line line = r.colour(text, c.before);
        // The spans are copied into a std::vector so they compare against the expected vector and
        // print through PrintTo on failure.
        EXPECT_EQ(std::vector<Span>(line.spans.begin(), line.spans.end()), c.spans);
        EXPECT_EQ(line.endState, c.after);
    }
}

// A whole text line by line, each line starting in the state the one before ended in.
TEST(SyntaxRules, ACommentCarriesOverLinesToTheEndOfTheText) {
    // Tags a span with the index of the line it came from, so the spans of the whole text compare
    // as one list.
    struct At {
        int line;
        Span span;
        bool operator==(const At& o) const { return line == o.line && span == o.span; }
    };
    const struct {
        const char* name;
        const char* text;
        std::vector<At> spans;
        int after;
    } cases[] = {
        {"unterminated to the end of the file",
         "int a;\n/* open\nint b;\n",
         {{0, {0, 3, K1}}, {1, {0, 7, C}}, {2, {0, 6, C}}},
         Open},
        {"CR LF text",
         "/* a\r\nb */ int\r\n\"s\" int\r\n",
         {{0, {0, 4, C}}, {1, {0, 4, C}}, {1, {5, 3, K1}}, {2, {0, 3, S}}, {2, {4, 3, K1}}},
         Plain},
    };
    const SyntaxRules r = rules();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<At> got;
        int state = Plain;
        // Splitting on LF alone leaves each CR at the end of its line and turns a final line break
        // into a last, empty line. Both are part of what is tested.
        const QStringList lines = QString::fromUtf8(c.text).split(QLatin1Char('\n'));
        for (int n = 0; n < lines.size(); ++n) {
            // Each line starts in the state the previous one ended in; the first line starts
            // Plain.
            const SyntaxRules::Line line = r.colour(lines[n], state);
            for (const Span& s : line.spans)
                got.push_back({n, s});
            state = line.endState;
        }
        // Compares the whole ordered list, so a missing, extra or moved span fails.
        EXPECT_TRUE(got == c.spans);
        // The trailing empty line starts inside the open comment and stays there, so the first
        // case ends InComment.
        EXPECT_EQ(state, c.after);
    }
}

// keywordType looks a word up across the lists and returns the first matching list's type, or -1
// when no list holds the word.
TEST(SyntaxRules, KeywordListsChangeWhatIsAWord) {
    SyntaxRules r = rules();
    EXPECT_EQ(r.keywordType(u"int"), K1);
    EXPECT_EQ(r.keywordType(u"GsOT"), K2);
    EXPECT_EQ(r.keywordType(u"PadRead"), -1);
    // A list replaced: int now comes from list 2 alone.
    r.setKeywords(1, {QStringLiteral("PadRead")});
    EXPECT_EQ(r.keywordType(u"int"), K2);
    EXPECT_EQ(r.keywordType(u"PadRead"), K1);
    // " static " went with the old list 1, so static is no longer a keyword.
    EXPECT_EQ(r.keywordType(u"static"), -1);
    // Only lists 1 to 3 exist, so setting list 4 changes no lookup.
    r.setKeywords(4, {QStringLiteral("ignored")});
    EXPECT_EQ(r.keywordType(u"ignored"), -1);
}
