/*
 * Tests SyntaxScheme, the editable copy of the colouring settings. It holds a StyleTable of colour
 * indexes and four flags for six span types, plus three keyword lists kept as LF-separated text. A
 * scheme whose stored table is the default and whose lists are empty shows a built-in scheme
 * instead, and its first real change copies that built-in scheme into storage. keywordsChanged
 * carries the list number and whether text was appended; stylesChanged has no arguments. Most
 * tests store a user's table first to keep the built-in case out of the way.
 */
#include "session/SyntaxScheme.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using kelvane::session::StyleTable;
using kelvane::session::SyntaxScheme;

namespace {
// A table the user has changed (Keywords 3 in aqua): the scheme shows itself, not the built-in one.
StyleTable usersTable() {
    // fgindex[5] = 14 makes the table differ from a default StyleTable, so the scheme counts as
    // the user's.
    StyleTable t;
    t.fgindex[5] = 14;
    return t;
}
} // namespace

TEST(SyntaxScheme, AddKeywordPutsTheTextOnANewLastLine) {
    const struct {
        const char* name;
        const char* before;
        const char* text;
        const char* after;
    } cases[] = {
        {"an empty list takes the text as it is", "", "GsInitGraph", "GsInitGraph"},
        {"after a line without a break", "PadRead", "GsInitGraph", "PadRead\nGsInitGraph"},
        {"after a final line break", "PadRead\n", "GsInitGraph", "PadRead\nGsInitGraph"},
        {"the same word twice", "GsInitGraph", "GsInitGraph", "GsInitGraph\nGsInitGraph"},
        {"CR LF in the text is one break", "end", "GsInitGraph();\r\nint x", "end\nGsInitGraph();\nint x"},
        {"blanks and tabs kept", "", " \tx = 1", " \tx = 1"},
        {"an empty selection still ends the last line", "a", "", "a\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SyntaxScheme scheme;
        // With the user's table stored, addKeyword edits list 2 alone, and lists 1 and 3 stay
        // empty instead of taking the built-in words.
        scheme.setStyles(usersTable());
        scheme.setKeywords(2, QString::fromLatin1(c.before));
        std::vector<std::pair<int, bool>> changes;
        QObject::connect(&scheme, &SyntaxScheme::keywordsChanged,
                         [&changes](int n, bool appended) { changes.emplace_back(n, appended); });
        // addKeyword starts a new line unless the list is empty, turns CR LF into LF, and keeps
        // the text even when it is empty or already present. For example, "PadRead" plus
        // "GsInitGraph" gives "PadRead\nGsInitGraph", and "a" plus "" gives "a\n".
        scheme.addKeyword(2, QString::fromLatin1(c.text));
        EXPECT_EQ(scheme.keywords(2), QString::fromLatin1(c.after));
        EXPECT_EQ(scheme.keywords(1), "");
        EXPECT_EQ(scheme.keywords(3), "");
        // Every case here changes the text, so each expects exactly one report: list 2 with
        // appended true.
        const bool changed = QByteArray(c.before) != QByteArray(c.after);
        using Changes = std::vector<std::pair<int, bool>>;
        EXPECT_EQ(changes, (changed ? Changes{{2, true}} : Changes{}));
    }
}

TEST(SyntaxScheme, OnlyListsOneToThreeExist) {
    SyntaxScheme scheme;
    int changes = 0;
    QObject::connect(&scheme, &SyntaxScheme::keywordsChanged, [&changes] { ++changes; });
    // Lists 0, 4 and -1 do not exist: setting and adding are ignored, and they read back as empty.
    for (const int n : {0, 4, -1}) {
        scheme.setKeywords(n, QStringLiteral("x"));
        scheme.addKeyword(n, QStringLiteral("y"));
        EXPECT_EQ(scheme.keywords(n), "") << n;
    }
    // No keywordsChanged fired at all, and keywordLineCount stays 0.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(scheme.keywordLineCount(), 0);
}

TEST(SyntaxScheme, SettingTheSameTextReportsNothing) {
    SyntaxScheme scheme;
    scheme.setStyles(usersTable());
    std::vector<std::pair<int, bool>> changes;
    QObject::connect(&scheme, &SyntaxScheme::keywordsChanged,
                     [&changes](int n, bool appended) { changes.emplace_back(n, appended); });
    scheme.setKeywords(3, QStringLiteral("a"));
    // The same text again is no change and reports nothing.
    scheme.setKeywords(3, QStringLiteral("a"));
    // setKeywordLines joins the lines with LF and reports as a plain set, with appended false.
    scheme.setKeywordLines(1, {QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{3, false}, {1, false}}));
    EXPECT_EQ(scheme.keywords(1), "b\nc");
}

// keywordLines splits on LF and drops only the empty piece after a trailing break. So "a\n\nb"
// gives three lines and "\n" gives one empty line.
TEST(SyntaxScheme, KeywordLinesAreTheLinesAFileWouldHold) {
    const struct {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"sprite", {"sprite"}},
        {"sprite\nGsOT", {"sprite", "GsOT"}},
        {"sprite\nGsOT\n", {"sprite", "GsOT"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\n", {""}},
    };
    for (const auto& c : cases) {
        SyntaxScheme scheme;
        scheme.setStyles(usersTable());
        scheme.setKeywords(1, QString::fromLatin1(c.text));
        EXPECT_EQ(scheme.keywordLines(1), c.lines) << c.text;
    }
    SyntaxScheme scheme;
    scheme.setStyles(usersTable());
    scheme.setKeywords(1, QStringLiteral("a\nb"));
    scheme.setKeywords(3, QStringLiteral("c\n"));
    // keywordLineCount sums over the lists: two lines in list 1 plus one in list 3 make 3.
    EXPECT_EQ(scheme.keywordLineCount(), 3);
}

TEST(SyntaxScheme, StyleEditsChangeOneEntryOfOneType) {
    using Flag = SyntaxScheme::Flag;
    const struct {
        const char* name;
        int type;
        Flag flag;
        // A pointer to the StyleTable member that holds this flag's six-entry array, so the
        // expected table can be edited the same way the scheme is.
        std::array<bool, 6> StyleTable::*flags;
    } cases[] = {{"italic of Comments", 0, Flag::Italic, &StyleTable::italic},
                 {"bold of Includes", 2, Flag::Bold, &StyleTable::bold},
                 {"underline of Keywords 1", 3, Flag::Underline, &StyleTable::underline},
                 {"strikeout of Keywords 3", 5, Flag::Strikeout, &StyleTable::strikeout}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SyntaxScheme scheme;
        scheme.setStyles(usersTable());
        int changes = 0;
        QObject::connect(&scheme, &SyntaxScheme::stylesChanged, [&changes] { ++changes; });
        // Only this type's entry of the chosen flag changes. Comparing the encoded tables checks
        // every other field too.
        scheme.setFlag(c.flag, c.type, true);
        StyleTable expected = usersTable();
        (expected.*c.flags)[std::size_t(c.type)] = true;
        EXPECT_EQ(scheme.styles().encode(), expected.encode());
        EXPECT_TRUE(scheme.flag(c.flag, c.type));
        // setColours takes the type, then the foreground index, then the background index.
        scheme.setColours(c.type, 9, 4);
        expected.fgindex[std::size_t(c.type)] = 9;
        expected.bgindex[std::size_t(c.type)] = 4;
        EXPECT_EQ(scheme.styles().encode(), expected.encode());
        // One stylesChanged per edit: one for the flag, one for the colours.
        EXPECT_EQ(changes, 2);
    }
}

TEST(SyntaxScheme, EditsOfNoTypeChangeNothing) {
    SyntaxScheme scheme;
    int changes = 0;
    QObject::connect(&scheme, &SyntaxScheme::stylesChanged, [&changes] { ++changes; });
    // Types -1 and 6 fall outside the six entries, so colours and flags stay untouched and flag
    // reads false.
    for (const int type : {-1, 6}) {
        scheme.setColours(type, 1, 2);
        scheme.setFlag(SyntaxScheme::Flag::Bold, type, true);
        EXPECT_FALSE(scheme.flag(SyntaxScheme::Flag::Bold, type));
    }
    // The stored table is still the default one, and no stylesChanged fired.
    EXPECT_EQ(scheme.styles().encode(), StyleTable().encode());
    EXPECT_EQ(changes, 0);
}

// A fresh install's scheme (every type white on black, no keyword) shows the built-in one and
// keeps what its files hold; the first change on the page makes the built-in scheme the user's.
TEST(SyntaxScheme, TheUntouchedSchemeShowsTheBuiltInOneUntilItIsChanged) {
    // Comments lime, strings yellow, includes fuchsia, Keywords 1 aqua and bold, all on black.
    StyleTable builtIn;
    // Foreground indexes per type, in the order comments, strings, includes, then Keywords 1, 2
    // and 3.
    builtIn.fgindex = {10, 11, 13, 14, 15, 15};
    builtIn.bold = {false, false, false, true, false, false};
    // The words of the built-in list 1, which a fresh scheme shows as its keyword list 1.
    const QStringList cKeywords = {
        "auto",   "break",  "case",     "char",   "const",    "continue", "default",  "do",
        "double", "else",   "enum",     "extern", "float",    "for",      "goto",     "if",
        "int",    "long",   "register", "return", "short",    "signed",   "sizeof",   "static",
        "struct", "switch", "typedef",  "union",  "unsigned", "void",     "volatile", "while"};
    using Flag = SyntaxScheme::Flag;
    const struct {
        const char* name;
        std::function<void(SyntaxScheme&)> change; // empty: no change
        bool builtInAfter;                         // still the untouched scheme
        StyleTable stored;                         // what cols.dat would get
        QStringList list1, list2;                  // what the key files would get
    } cases[] = {
        {"nothing", {}, true, StyleTable{}, {}, {}},
        {"the shown colours set again",
         [](SyntaxScheme& s) { s.setColours(0, 10, 0); },
         true,
         StyleTable{},
         {},
         {}},
        {"the shown flag set again",
         [](SyntaxScheme& s) { s.setFlag(Flag::Bold, 3, true); },
         true,
         StyleTable{},
         {},
         {}},
        {"the shown list set again",
         [&](SyntaxScheme& s) { s.setKeywords(1, cKeywords.join('\n')); },
         true,
         StyleTable{},
         {},
         {}},
        {"a colour changed",
         [](SyntaxScheme& s) { s.setColours(1, 9, 0); },
         false,
         [&] {
             StyleTable t = builtIn;
             t.fgindex[1] = 9;
             return t;
         }(),
         cKeywords,
         {}},
        {"a flag changed",
         [](SyntaxScheme& s) { s.setFlag(Flag::Italic, 0, true); },
         false,
         [&] {
             StyleTable t = builtIn;
             t.italic[0] = true;
             return t;
         }(),
         cKeywords,
         {}},
        {"a word added to list 2",
         [](SyntaxScheme& s) { s.addKeyword(2, "GsOT"); },
         false,
         builtIn,
         cKeywords,
         {"GsOT"}},
        {"list 1 emptied", [](SyntaxScheme& s) { s.setKeywords(1, ""); }, false, builtIn, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SyntaxScheme scheme;
        // A fresh scheme shows the built-in table and list 1 and leaves list 2 empty. flag reads
        // the shown table, so Bold of Keywords 1 is true though nothing is stored.
        EXPECT_TRUE(scheme.showsBuiltIn());
        EXPECT_EQ(scheme.shownStyles(), builtIn);
        EXPECT_EQ(scheme.shownKeywordLines(1), cKeywords);
        EXPECT_EQ(scheme.shownKeywords(2), "");
        EXPECT_TRUE(scheme.flag(Flag::Bold, 3));
        // Setting a value equal to what is shown, such as fg 10 on black for comments, keeps the
        // scheme untouched. Any other change first copies the built-in table and list 1 into
        // storage, then applies itself.
        if (c.change) c.change(scheme);
        EXPECT_EQ(scheme.showsBuiltIn(), c.builtInAfter);
        // While the scheme is untouched, storage keeps the default table and empty lists.
        EXPECT_EQ(scheme.styles().encode(), c.stored.encode());
        EXPECT_EQ(scheme.keywordLines(1), c.list1);
        EXPECT_EQ(scheme.keywordLines(2), c.list2);
        // Once changed, what is shown is what is stored.
        if (!c.builtInAfter) {
            EXPECT_EQ(scheme.shownStyles(), c.stored);
        }
    }
}

// What the files hold decides: a changed table or a keyword file read at start shows as it is, and
// the page and the colouring hear that everything shown changed.
TEST(SyntaxScheme, AUsersTableOrKeywordFileShowsAsItIs) {
    {
        SyntaxScheme scheme;
        std::vector<std::pair<int, bool>> lists;
        int styles = 0;
        QObject::connect(&scheme, &SyntaxScheme::keywordsChanged,
                         [&lists](int n, bool appended) { lists.emplace_back(n, appended); });
        QObject::connect(&scheme, &SyntaxScheme::stylesChanged, [&styles] { ++styles; });
        // A keyword list loaded into a fresh scheme makes it the user's with nothing copied from
        // the built-in scheme. All three lists are reported with appended false, and styles are
        // reported once.
        scheme.setKeywordLines(2, {"PadRead"});
        EXPECT_FALSE(scheme.showsBuiltIn());
        EXPECT_EQ(scheme.shownStyles(), StyleTable{});
        EXPECT_EQ(scheme.shownKeywords(1), "");
        EXPECT_EQ(scheme.shownKeywords(2), "PadRead");
        EXPECT_EQ(lists, (std::vector<std::pair<int, bool>>{{1, false}, {2, false}, {3, false}}));
        EXPECT_EQ(styles, 1);
        // List 1 stays empty rather than receiving the built-in words.
        EXPECT_EQ(scheme.keywordLines(1), QStringList());
    }
    {
        SyntaxScheme scheme;
        // A changed table alone also makes the scheme the user's, shown exactly as stored.
        scheme.setStyles(usersTable());
        EXPECT_FALSE(scheme.showsBuiltIn());
        EXPECT_EQ(scheme.shownStyles(), usersTable());
        EXPECT_EQ(scheme.shownKeywords(1), "");
        // Back to the untouched table: the built-in scheme shows again.
        scheme.setStyles(StyleTable{});
        EXPECT_TRUE(scheme.showsBuiltIn());
    }
}
