#include "session/SyntaxScheme.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using kelvane::session::StyleTable;
using kelvane::session::SyntaxScheme;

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
        scheme.setKeywords(2, QString::fromLatin1(c.before));
        std::vector<std::pair<int, bool>> changes;
        QObject::connect(&scheme, &SyntaxScheme::keywordsChanged,
                         [&changes](int n, bool appended) { changes.emplace_back(n, appended); });
        scheme.addKeyword(2, QString::fromLatin1(c.text));
        EXPECT_EQ(scheme.keywords(2), QString::fromLatin1(c.after));
        EXPECT_EQ(scheme.keywords(1), "");
        EXPECT_EQ(scheme.keywords(3), "");
        const bool changed = QByteArray(c.before) != QByteArray(c.after);
        using Changes = std::vector<std::pair<int, bool>>;
        EXPECT_EQ(changes, (changed ? Changes{{2, true}} : Changes{}));
    }
}

TEST(SyntaxScheme, OnlyListsOneToThreeExist) {
    SyntaxScheme scheme;
    int changes = 0;
    QObject::connect(&scheme, &SyntaxScheme::keywordsChanged, [&changes] { ++changes; });
    for (const int n : {0, 4, -1}) {
        scheme.setKeywords(n, QStringLiteral("x"));
        scheme.addKeyword(n, QStringLiteral("y"));
        EXPECT_EQ(scheme.keywords(n), "") << n;
    }
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(scheme.keywordLineCount(), 0);
}

TEST(SyntaxScheme, SettingTheSameTextReportsNothing) {
    SyntaxScheme scheme;
    std::vector<std::pair<int, bool>> changes;
    QObject::connect(&scheme, &SyntaxScheme::keywordsChanged,
                     [&changes](int n, bool appended) { changes.emplace_back(n, appended); });
    scheme.setKeywords(3, QStringLiteral("a"));
    scheme.setKeywords(3, QStringLiteral("a"));
    scheme.setKeywordLines(1, {QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{3, false}, {1, false}}));
    EXPECT_EQ(scheme.keywords(1), "b\nc");
}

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
        scheme.setKeywords(1, QString::fromLatin1(c.text));
        EXPECT_EQ(scheme.keywordLines(1), c.lines) << c.text;
    }
    SyntaxScheme scheme;
    scheme.setKeywords(1, QStringLiteral("a\nb"));
    scheme.setKeywords(3, QStringLiteral("c\n"));
    EXPECT_EQ(scheme.keywordLineCount(), 3);
}

TEST(SyntaxScheme, StyleEditsChangeOneEntryOfOneType) {
    using Flag = SyntaxScheme::Flag;
    const struct {
        const char* name;
        int type;
        Flag flag;
        std::array<bool, 6> StyleTable::*flags;
    } cases[] = {{"italic of Comments", 0, Flag::Italic, &StyleTable::italic},
                 {"bold of Includes", 2, Flag::Bold, &StyleTable::bold},
                 {"underline of Keywords 1", 3, Flag::Underline, &StyleTable::underline},
                 {"strikeout of Keywords 3", 5, Flag::Strikeout, &StyleTable::strikeout}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SyntaxScheme scheme;
        int changes = 0;
        QObject::connect(&scheme, &SyntaxScheme::stylesChanged, [&changes] { ++changes; });
        scheme.setFlag(c.flag, c.type, true);
        StyleTable expected;
        (expected.*c.flags)[std::size_t(c.type)] = true;
        EXPECT_EQ(scheme.styles().encode(), expected.encode());
        EXPECT_TRUE(scheme.flag(c.flag, c.type));
        scheme.setColours(c.type, 9, 4);
        expected.fgindex[std::size_t(c.type)] = 9;
        expected.bgindex[std::size_t(c.type)] = 4;
        EXPECT_EQ(scheme.styles().encode(), expected.encode());
        EXPECT_EQ(changes, 2);
    }
}

TEST(SyntaxScheme, EditsOfNoTypeChangeNothing) {
    SyntaxScheme scheme;
    int changes = 0;
    QObject::connect(&scheme, &SyntaxScheme::stylesChanged, [&changes] { ++changes; });
    for (const int type : {-1, 6}) {
        scheme.setColours(type, 1, 2);
        scheme.setFlag(SyntaxScheme::Flag::Bold, type, true);
        EXPECT_FALSE(scheme.flag(SyntaxScheme::Flag::Bold, type));
    }
    EXPECT_EQ(scheme.styles().encode(), StyleTable().encode());
    EXPECT_EQ(changes, 0);
}
