#include "SystemCalls.h"
#include "Devices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// The rules behind the simulated console's system calls and its hardware map, in process.
namespace {

using yarozesim::Call;
using yarozesim::ProgramMemory;

// RAM with texts put where the cases point.
class Ram {
public:
    Ram() : m_bytes(ProgramMemory::Size, 0) {}
    void put(std::uint32_t offset, const char* text) {
        std::memcpy(m_bytes.data() + offset, text, std::strlen(text) + 1);
    }
    ProgramMemory memory() const { return ProgramMemory(m_bytes.data()); }

private:
    std::vector<std::uint8_t> m_bytes;
};

struct FormatCase {
    const char* format;
    std::vector<std::uint32_t> arguments;
    const char* expected;
};

class Printf : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Printf, FormatsAsTheConsolesPrintf) {
    const FormatCase& c = GetParam();
    Ram ram;
    ram.put(0x1000, c.format);
    ram.put(0x2000, "ab");
    std::string out;
    std::uint32_t bad = 0;
    auto argument = [&](int i, std::uint32_t* value) {
        if (i >= int(c.arguments.size())) return false;
        *value = c.arguments[std::size_t(i)];
        return true;
    };
    // The format seen through kseg0, as a program passes it.
    ASSERT_TRUE(formatPrintf(ram.memory(), 0x80001000u, argument, &out, &bad)) << c.format;
    EXPECT_EQ(out, c.expected) << c.format;
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, Printf,
    ::testing::Values(FormatCase{"plain text\n", {}, "plain text\n"},
                      FormatCase{"%d %i %d", {42, 7, 0xFFFFFFFEu}, "42 7 -2"},
                      FormatCase{"%u", {0xFFFFFFFFu}, "4294967295"},
                      FormatCase{"%x %X", {0xBEEFu, 0xBEEFu}, "beef BEEF"},
                      FormatCase{"%c%c", {'o', 'k'}, "ok"}, FormatCase{"%s!", {0x80002000u}, "ab!"},
                      FormatCase{"%p", {0x80140000u}, "80140000"}, FormatCase{"100%%", {}, "100%"},
                      // The monitor's own way with addresses: upper case.
                      FormatCase{"%p", {0x801ABCDEu}, "801ABCDE"},
                      // The "0" flag pads numbers only; a string gets spaces.
                      FormatCase{"[%05s][%-05s]", {0x80002000u, 0x80002000u}, "[   ab][ab   ]"},
                      FormatCase{"[%5d][%-5d][%05d]", {42, 42, 42}, "[   42][42   ][00042]"},
                      FormatCase{"[%05d][%5d]", {0xFFFFFFF9u, 0xFFFFFFF9u}, "[-0007][   -7]"},
                      FormatCase{"[%04x][%-4X][%8s][%-3s]",
                                 {0xAu, 0xAu, 0x80002000u, 0x80002000u},
                                 "[000a][A   ][      ab][ab ]"},
                      FormatCase{"[%2d]", {12345}, "[12345]"}, FormatCase{"%ld %hx", {5, 0x1Fu}, "5 1f"},
                      FormatCase{"%q stays", {}, "%q stays"}, FormatCase{"ends with %", {}, "ends with %"},
                      // No floating point: "%f" stands and takes no argument, as the user guide says.
                      FormatCase{"%f then %d", {7}, "%f then 7"}));

TEST(PrintfArguments, AStringOutsideRamNamesItsAddress) {
    Ram ram;
    ram.put(0x1000, "%s");
    std::string out;
    std::uint32_t bad = 0;
    auto argument = [](int, std::uint32_t* value) {
        *value = 0x80400000u;
        return true;
    };
    EXPECT_FALSE(formatPrintf(ram.memory(), 0x80001000u, argument, &out, &bad));
    EXPECT_EQ(bad, 0x80400000u);
}

// One call's output a piece at a time: each piece as long as the room the line gives, the last one
// what is left, the call's answer once it is all given.
struct PieceCase {
    const char* name;
    bool puts; // else printf
    const char* text;
    std::vector<std::uint32_t> arguments;
    std::size_t room;
    std::vector<std::string> pieces;
    std::uint32_t result;
};

class CallPieces : public ::testing::TestWithParam<PieceCase> {};

TEST_P(CallPieces, EachPieceFillsTheRoomAndTheRestWaits) {
    const PieceCase& c = GetParam();
    Ram ram;
    ram.put(0x1000, c.text);
    ram.put(0x2000, "ab");
    auto argument = [&](int i, std::uint32_t* value) {
        if (i >= int(c.arguments.size())) return false;
        *value = c.arguments[std::size_t(i)];
        return true;
    };
    yarozesim::CallOutput call;
    std::uint32_t bad = 0;
    ASSERT_TRUE(c.puts ? call.startPuts(ram.memory(), 0x80001000u, &bad)
                       : call.startPrintf(ram.memory(), 0x80001000u, &bad));
    std::vector<std::string> pieces;
    for (int i = 0; i < 100 && call.busy(); ++i) {
        std::string piece;
        ASSERT_TRUE(call.more(ram.memory(), argument, &piece, c.room, &bad));
        pieces.push_back(piece);
    }
    EXPECT_EQ(pieces, c.pieces);
    EXPECT_EQ(call.result(), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CallPieces,
    ::testing::Values(
        PieceCase{"puts and its line end", true, "abcdef", {}, 4, {"abcd", "ef\n"}, 1},
        PieceCase{"puts that fits", true, "ab", {}, 4, {"ab\n"}, 1},
        PieceCase{
            "a piece ends inside a conversion", false, "x%-6sy", {0x80002000u}, 3, {"xab", "   ", " y"}, 8},
        PieceCase{"numbers and text", false, "%5d|%s", {42, 0x80002000u}, 4, {"   4", "2|ab"}, 8},
        PieceCase{"an empty format", false, "", {}, 4, {}, 0}));

// The call of the fault found: 10,922 conversions %1024c in one printf, 11,184,128 bytes, given in
// pieces of 256 without ever holding more.
TEST(HugeCall, IsGivenInPiecesOfTheRoom) {
    Ram ram;
    std::string format;
    for (int i = 0; i < 10922; ++i)
        format += "%1024c";
    ram.put(0x1000, format.c_str());
    auto argument = [](int, std::uint32_t* value) {
        *value = 'z';
        return true;
    };
    yarozesim::CallOutput call;
    std::uint32_t bad = 0;
    ASSERT_TRUE(call.startPrintf(ram.memory(), 0x80001000u, &bad));
    std::uint64_t total = 0, pieces = 0;
    std::string piece;
    while (call.busy()) {
        piece.clear();
        ASSERT_TRUE(call.more(ram.memory(), argument, &piece, 256, &bad));
        ASSERT_EQ(piece.size(), 256u) << "piece " << pieces;
        total += piece.size();
        ++pieces;
    }
    EXPECT_EQ(total, 11184128u);
    EXPECT_EQ(pieces, 43688u);
    EXPECT_EQ(piece, std::string(255, ' ') + 'z');
    EXPECT_EQ(call.result(), 11184128u);
}

// A string outside RAM stops the call there: what came before it has been given.
TEST(PrintfArguments, ACallGivesWhatCameBeforeABadString) {
    Ram ram;
    ram.put(0x1000, "ab%sc");
    auto argument = [](int, std::uint32_t* value) {
        *value = 0x80400000u;
        return true;
    };
    yarozesim::CallOutput call;
    std::uint32_t bad = 0;
    ASSERT_TRUE(call.startPrintf(ram.memory(), 0x80001000u, &bad));
    std::string out;
    EXPECT_FALSE(call.more(ram.memory(), argument, &out, 256, &bad));
    EXPECT_EQ(out, "ab");
    EXPECT_EQ(bad, 0x80400000u);
    EXPECT_FALSE(call.busy());
}

struct WindowCase {
    std::uint32_t address;
    bool inRam;
    std::uint32_t offset;
};

class RamWindows : public ::testing::TestWithParam<WindowCase> {};

TEST_P(RamWindows, TheThreeWindowsSeeTheSameRam) {
    std::uint32_t offset = 0xDEADu;
    EXPECT_EQ(ProgramMemory::inRam(GetParam().address, &offset), GetParam().inRam);
    if (GetParam().inRam) {
        EXPECT_EQ(offset, GetParam().offset);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, RamWindows,
    ::testing::Values(WindowCase{0x00000000u, true, 0}, WindowCase{0x001FFFFFu, true, 0x1FFFFF},
                      WindowCase{0x00200000u, false, 0}, WindowCase{0x80140000u, true, 0x140000},
                      WindowCase{0xA01FFFFCu, true, 0x1FFFFC}, WindowCase{0x80200000u, false, 0},
                      WindowCase{0x20000000u, false, 0}, WindowCase{0xC0000000u, false, 0}));

struct CallCase {
    std::uint32_t table, number;
    Call call;
    const char* name;
};

class Calls : public ::testing::TestWithParam<CallCase> {};

TEST_P(Calls, ServedOnesAndTheirNames) {
    EXPECT_EQ(yarozesim::callAt(GetParam().table, GetParam().number), GetParam().call);
    EXPECT_EQ(yarozesim::callName(GetParam().table, GetParam().number), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Table, Calls,
                         ::testing::Values(CallCase{0xA0, 0x3C, Call::PutChar, "A(3Ch)"},
                                           CallCase{0xB0, 0x3D, Call::PutChar, "B(3Dh)"},
                                           CallCase{0xA0, 0x3E, Call::PutString, "A(3Eh)"},
                                           CallCase{0xB0, 0x3F, Call::PutString, "B(3Fh)"},
                                           CallCase{0xA0, 0x3F, Call::Printf, "A(3Fh)"},
                                           CallCase{0xA0, 0x06, Call::Exit, "A(06h)"},
                                           CallCase{0xB0, 0x38, Call::Exit, "B(38h)"},
                                           CallCase{0xB0, 0x3C, Call::None, "B(3Ch)"},
                                           CallCase{0xC0, 0x12, Call::None, "C(12h)"},
                                           CallCase{0xA0, 0x100, Call::None, "A(100h)"}));

struct DeviceCase {
    std::uint32_t address;
    const char* text; // nullptr: no device there
};

class Hardware : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(Hardware, EachAddressNamesItsDevice) {
    const yarozesim::Device* d = yarozesim::deviceAt(GetParam().address);
    if (!GetParam().text) {
        EXPECT_EQ(d, nullptr);
        return;
    }
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(yarozesim::deviceText(*d), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Map, Hardware,
                         ::testing::Values(DeviceCase{0x1F801810u, "graphics (GPU) 1F801810-1F801817"},
                                           DeviceCase{0xBF801814u, "graphics (GPU) 1F801810-1F801817"},
                                           DeviceCase{0x9F801C00u, "sound (SPU) 1F801C00-1F801FFF"},
                                           DeviceCase{0x1F801FFEu, "sound (SPU) 1F801C00-1F801FFF"},
                                           DeviceCase{0x1F801040u,
                                                      "controllers and memory cards 1F801040-1F80104F"},
                                           DeviceCase{0x1F801803u, "CD 1F801800-1F801803"},
                                           DeviceCase{0xBFC00000u, "BIOS ROM 1FC00000-1FC7FFFF"},
                                           DeviceCase{0xFFFE0130u, "cache control FFFE0000-FFFE01FF"},
                                           DeviceCase{0x1F800000u, nullptr}, // the scratchpad is memory
                                           DeviceCase{0x1F801804u, nullptr}, DeviceCase{0x3F801810u, nullptr},
                                           DeviceCase{0x80400000u, nullptr}));

} // namespace
