#include "JumpRules.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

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
