/*
 * Checks how the assembler turns received bytes into text lines, with each case run twice: fed
 * whole, and fed one byte at a time. CR, LF and CRLF each end one line, while LF then CR ends two.
 * Escape sequences and control bytes are dropped, a backspace removes the character before it, and
 * bytes are read as Latin-1. Lines longer than WrapAt are split.
 */
#include "link/LineAssembler.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

using kelvane::link::LineAssembler;

namespace {

// lines are the lines a feed completes; partial is the unfinished text left after it.
struct Case {
    const char* name;
    QByteArray bytes;
    QStringList lines;
    QString partial;
};

// Each case is fed whole and then byte by byte: where a piece ends must not matter.
class LineAssemblerCases : public ::testing::TestWithParam<Case> {};

TEST_P(LineAssemblerCases, GivesTheLinesWhateverThePieces) {
    const Case& c = GetParam();
    LineAssembler whole;
    EXPECT_EQ(whole.feed(c.bytes), c.lines);
    EXPECT_EQ(whole.partial(), c.partial);

    LineAssembler pieces;
    QStringList lines;
    // The lines each one-byte feed returns are joined, so they must add up to exactly what the
    // whole feed gave.
    for (char b : c.bytes)
        lines += pieces.feed(QByteArray(1, b));
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(pieces.partial(), c.partial);
}

// The last argument uses each Case's name as the test name.
INSTANTIATE_TEST_SUITE_P(
    Received, LineAssemblerCases,
    ::testing::Values(Case{"CrLf", "dir\r\n>>", {"dir"}, ">>"},
                      Case{"LoneCrAndLoneLf", "one\rtwo\nthree\r\n", {"one", "two", "three"}, ""},
                      Case{"EmptyLines", "a\r\n\r\n\n\rb", {"a", "", "", ""}, "b"},
                      Case{"LfCrIsTwoLineEnds", "a\n\rb", {"a", ""}, "b"},
                      Case{"AnsiColour", "\x1b[1;32mgreen\x1b[0m text\r\n", {"green text"}, ""},
                      Case{"OtherEscapes",
                           "\x1b"
                           "c\x1b[2J\x1b[10;5Hhome",
                           {},
                           "home"},
                      Case{"ControlBytes", QByteArray("x\x07y\x00z\x7f!", 8), {}, "xyz!"},
                      Case{"TabKept", "a\tb", {}, "a\tb"}, Case{"BackspaceTakesBack", "ab\b \bc", {}, "ac"},
                      Case{"Latin1", "caf\xe9\x85", {}, QString::fromLatin1("caf\xe9")},
                      // A sequence ends after 32 parameter bytes: what follows shows as text.
                      Case{"OverlongSequence", "\x1b[" + QByteArray(40, '1') + "m", {}, "11111111m"},
                      Case{"BrokenSequenceKeepsLineEnd", "\x1b[12\r\nnext", {""}, "next"},
                      Case{"LongLineWraps",
                           QByteArray(2 * LineAssembler::WrapAt + 5, 'x'),
                           {QString(LineAssembler::WrapAt, 'x'), QString(LineAssembler::WrapAt, 'x')},
                           "xxxxx"}),
    [](const ::testing::TestParamInfo<Case>& test) { return std::string(test.param.name); });

// After dropPartial, "abc" is gone, so "def" starts a line of its own.
TEST(LineAssembler, DroppedPartialStartsAFreshLine) {
    LineAssembler text;
    text.feed("abc");
    text.dropPartial();
    EXPECT_EQ(text.feed("def\r\n"), QStringList{"def"});
}

// The CR ends "a" at once; the LF opening the next piece finishes that CRLF rather than adding an
// empty line.
TEST(LineAssembler, CrThenLfInALaterPieceIsOneLineEnd) {
    LineAssembler text;
    EXPECT_EQ(text.feed("a\r"), QStringList{"a"});
    EXPECT_EQ(text.feed("\nb\r"), QStringList{"b"});
}

} // namespace
