#include "editor/LongestLine.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

using kelvane::editor::LongestLine;

// The longest line of a file's text (LF line ends) or of its lines: the first of equally long
// ones, a final line break starting no line of its own.
TEST(EditorLongestLine, IsFoundInATextAndInItsLines) {
    const struct {
        const char* text;
        int line;
        int length;
    } cases[] = {
        {"", 0, 0},          {"abc", 1, 3},   {"abc\n", 1, 3}, {"a\nbcd\nef", 2, 3},  {"ab\ncd\n", 1, 2},
        {"\n\nxyz\n", 3, 3}, {"x\n\n", 1, 1}, {"\n", 1, 0},    {"a\nb\nlast!", 3, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        const LongestLine fromText = LongestLine::of(text);
        EXPECT_EQ(fromText.line, c.line);
        EXPECT_EQ(fromText.length, c.length);
        // The same text as the lines a file is read into.
        QStringList lines = text.split(QLatin1Char('\n'));
        if (lines.last().isEmpty()) lines.removeLast();
        const LongestLine fromLines = LongestLine::of(lines);
        EXPECT_EQ(fromLines.line, c.line);
        EXPECT_EQ(fromLines.length, c.length);
    }
}

TEST(EditorLongestLine, ALineLongerThanTheEditorsTextLimitIsRefusedWithItsNumberAndLength) {
    EXPECT_EQ(LongestLine::Limit, 256000);
    EXPECT_FALSE((LongestLine{1, 256000}).tooLong());
    EXPECT_TRUE((LongestLine{1, 256001}).tooLong());
    EXPECT_EQ(LongestLine::of(QString(256000, QLatin1Char('x')) + QStringLiteral("\nshort")).tooLong(),
              false);
    const LongestLine over = LongestLine::of(QStringLiteral("short\n") + QString(256001, QLatin1Char('x')));
    EXPECT_TRUE(over.tooLong());
    EXPECT_EQ(
        over.message(QStringLiteral("/work/main.c")),
        QStringLiteral("Line 2 of /work/main.c is 256001 characters long, too long for the editor, which "
                       "opens lines of up to 256000 characters.~~The file is left as it is."));
}
