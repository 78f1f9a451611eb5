/*
 * Tests appendJumps, which appends to a JumpList the line above each top-level brace, stepping
 * over indented parameter lines, with its 0-based line. Table cases pin each part of the rule, two
 * tests build on an existing list as a rebuild does, and a seeded random test compares appendJumps
 * with appendJumpsPlainly, a direct restatement of the rule, on texts drawn from a pool of lines.
 */
#include "editor/JumpRules.h"
#include "QtPrinters.h"

#include <QSet>
#include <gtest/gtest.h>
#include <random>

using kelvane::editor::appendJumps;
using kelvane::editor::JumpList;

namespace {

struct Entry {
    const char* header;
    int line;
};

struct Case {
    const char* name;
    QStringList text;
    std::vector<Entry> expected;
};

JumpList built(const QStringList& text) {
    JumpList list;
    appendJumps(text, list);
    return list;
}

void expectEntries(const JumpList& list, const std::vector<Entry>& expected) {
    // headers and lines are parallel: entry k is headers[k] on line lines[k].
    ASSERT_EQ(list.headers.size(), list.lines.size());
    QStringList headers;
    QList<int> lines;
    for (const Entry& e : expected) {
        headers << QString::fromLatin1(e.header);
        lines << e.line;
    }
    EXPECT_EQ(list.headers, headers);
    EXPECT_EQ(list.lines, lines);
}

// The rule as JumpRules.h states it, done the plain way: each brace line walks back over the
// parameter lines above it.
void appendJumpsPlainly(const QStringList& text, JumpList& list) {
    // A parameter line starts with a space and holds a semicolon; a line starting with a tab is
    // not one, so it stops the walk back.
    const auto isParameterLine = [](const QString& line) {
        return line.startsWith(QLatin1Char(' ')) && line.contains(QLatin1Char(';'));
    };
    QSet<QString> earlier;
    // Every entry already listed but the last counts as earlier; the last may be listed again,
    // which is why a rebuild over the same text repeats only the final entry.
    for (int k = 0; k + 1 < list.headers.size(); ++k)
        earlier.insert(list.headers[k].toCaseFolded());
    int depth = 0;
    bool inBlock = false;
    for (int i = 0; i < text.size(); ++i) {
        // A line raises the depth by one however many { it holds, and a line with any } lowers it
        // by one, so { { { counts once.
        if (text[i].contains(QLatin1Char('{'))) ++depth;
        // Checked on the line that opens a top-level block; a one-line initialiser opens and
        // closes on its own line, so each one is checked.
        if (depth == 1 && !inBlock) {
            int j = i - 1;
            while (j >= 0 && isParameterLine(text[j]))
                --j;
            // No entry when the walk runs off the top, when the line holds typedef, matched with
            // its case, or a tab, or when it equals an earlier header ignoring case.
            if (j >= 0 && !text[j].contains(QLatin1String("typedef")) &&
                !text[j].contains(QLatin1Char('\t')) && !earlier.contains(text[j].toCaseFolded())) {
                if (!list.headers.isEmpty()) earlier.insert(list.headers.last().toCaseFolded());
                list.headers.append(text[j]);
                list.lines.append(j);
            }
        }
        // inBlock stays set until the depth is back to 0, so nested braces such as } else { are
        // never checked.
        if (depth > 0) inBlock = true;
        if (text[i].contains(QLatin1Char('}')) && --depth == 0) inBlock = false;
    }
}

} // namespace

TEST(JumpRules, ListsTheHeaderAboveEachTopLevelBrace) {
    const Case cases[] = {
        {"brace on the first line lists nothing",
         {"{", "  int x;", "}", "int f(void)", "{", "}"},
         {{"int f(void)", 3}}},
        {"header with its brace on the first line lists nothing", {"int main(void) {", "}"}, {}},
        {"indented old-style parameters are stepped over",
         {"int f(a, b)", " int a;", " char *b;", "{", "  return a;", "}"},
         {{"int f(a, b)", 0}}},
        {"a parameter line indented by a tab is the header, and has a tab",
         {"int f(a)", "\tint a;", "{", "}"},
         {}},
        {"indented lines with \";\" up to the top list nothing", {" int a;", " int b;", "{", "}"}, {}},
        {"typedef anywhere in the header line", {"typedef struct", "{", "  int x;", "} POINT;"}, {}},
        {"typedef is matched with its case", {"TYPEDEF_LIKE(x)", "{", "}"}, {{"TYPEDEF_LIKE(x)", 0}}},
        {"a tab anywhere in the header", {"int\tmain(void)", "{", "}", "void f(void)\t", "{", "}"}, {}},
        {"identical headers in a row are both listed, a third and a later one are not",
         {"void f(void)", "{", "}", "void f(void)", "{", "}", "void f(void)", "{", "}", "int g(void)", "{",
          "}", "VOID F(VOID)", "{", "}"},
         {{"void f(void)", 0}, {"void f(void)", 3}, {"int g(void)", 9}}},
        {"header with its brace under an empty line lists the empty line",
         {"", "int main(void) {", "  return 0;", "}"},
         {{"", 0}}},
        {"a one-line initialiser lists the line above it",
         {"/* table */", "int v[] = {1, 2};", "int main(void)", "{", "}"},
         {{"/* table */", 0}, {"int main(void)", 2}}},
        {"nested braces and } else { inside a function list nothing",
         {"int main(void)", "{", "  if (a) {", "    b();", "  } else {", "    c();", "  }", "}",
          "void d(void)", "{", "}"},
         {{"int main(void)", 0}, {"void d(void)", 8}}},
        {"several braces on a line count once",
         {"int a(void)", "{ { {", "}", "int b(void)", "{", "}"},
         {{"int a(void)", 0}, {"int b(void)", 3}}},
        {"blanks around the header are kept",
         {"  static int s(void)  ", "{", "}"},
         {{"  static int s(void)  ", 0}}},
        {"one-line initialisers under a header list it twice, as identical headers in a row",
         {"int t(void)", "  {1, 2};", "  {3, 4};", "  {5, 6};", "int u(void)", "{", "}"},
         {{"int t(void)", 0}, {"int t(void)", 0}, {"int u(void)", 4}}},
        {"one-line initialisers list the header above their run, each run its own",
         {"int a;", " int b;", "  {1};", "x", " y;", "  {2};", " z;", "  {3};"},
         {{"int a;", 0}, {"x", 3}, {"x", 3}}},
        {"one-line initialisers under a typedef list nothing",
         {"typedef int T;", "  {1};", "  {2};", "  {3};"},
         {}},
        {"a line indented by a tab ends a run of parameter lines",
         {"int f(a)", " int a;", "\t{1};", " int b;", "{", "}"},
         {{"int f(a)", 0}}},
        {"no braces, no entries", {"int x;", "int y;"}, {}},
        {"empty text", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectEntries(built(c.text), c.expected);
    }
}

TEST(JumpRules, BuildingOnTopListsOnlyTheLastEntryAgain) {
    const QStringList text = {"int f(void)", "{", "}", "int g(void)", "{", "}"};
    JumpList list = built(text);
    // A second pass over the same text: earlier holds only int f, so f is skipped and g, equal to
    // the last entry, is added again.
    appendJumps(text, list);
    expectEntries(list, {{"int f(void)", 0}, {"int g(void)", 3}, {"int g(void)", 3}});
}

TEST(JumpRules, BuildingOnTopOfChangedTextAddsWhatIsNotListed) {
    // h is new; g, equal to the last entry until h comes, is then equal to an earlier one.
    JumpList list = built({"int f(void)", "{", "}", "int g(void)", "{", "}"});
    appendJumps(
        {"int f(void)", "{", "}", "int h(void)", "{", "}", "int g(void)", "{", "}", "int k(void)", "{", "}"},
        list);
    expectEntries(list, {{"int f(void)", 0}, {"int g(void)", 3}, {"int h(void)", 3}, {"int k(void)", 9}});
}

TEST(JumpRules, ListsWhatThePlainRuleLists) {
    // Texts drawn from lines that exercise every part of the rule, built on top of a list from
    // another text as a rebuild does.
    const QStringList pool = {"int f(void)",
                              "INT F(VOID)",
                              "int g(void)",
                              "  {1, 2};",
                              " int a;",
                              " {",
                              "{",
                              "}",
                              "{ {",
                              "} }",
                              "typedef struct",
                              "\tint x;",
                              "",
                              " ",
                              "x } y {",
                              "  };",
                              " ;",
                              " {;}",
                              " typedef;",
                              "static int v[] = {1};",
                              "int h(void) {",
                              "/* c */"};
    // A fixed seed draws the same text pairs every run; a failure prints both texts joined by /,
    // with | between them.
    std::mt19937 random(20261212);
    const auto draw = [&] {
        QStringList text;
        const int size = int(random() % 24);
        for (int k = 0; k < size; ++k)
            text << pool[int(random() % pool.size())];
        return text;
    };
    for (int round = 0; round < 3000; ++round) {
        const QStringList before = draw();
        const QStringList text = draw();
        JumpList expected;
        appendJumpsPlainly(before, expected);
        // Both sides start from the list built from before, as a rebuild does.
        JumpList actual = expected;
        appendJumpsPlainly(text, expected);
        appendJumps(text, actual);
        const std::string texts = (before + QStringList{"|"} + text).join('/').toStdString();
        ASSERT_EQ(actual.headers, expected.headers) << texts;
        ASSERT_EQ(actual.lines, expected.lines) << texts;
    }
}

TEST(JumpRules, ALongRunOfInitialisersListsAsAShortOneDoes) {
    QStringList text{"int table(void)"};
    for (int k = 0; k < 20000; ++k)
        text << QStringLiteral("  {%1, %2};").arg(k).arg(k * 2);
    text << "int main(void)"
         << "{"
         << "}";
    expectEntries(built(text), {{"int table(void)", 0}, {"int table(void)", 0}, {"int main(void)", 20001}});
}
