/*
 * Checks Bus's static address rules and its RAM: which addresses reach the scratchpad, the text of
 * a fault line, and that bytes written through one window read back the same through the others.
 */
#include "Bus.h"

#include <gtest/gtest.h>

#include <string>

// The bus's rules as a program and the monitor meet them: the scratchpad's windows, a download's
// room, the stop line of an access nothing answers, and RAM seen alike through its three windows.
namespace {

using yarozesim::Bus;

struct ScratchpadCase {
    const char* name;
    std::uint32_t address;
    int size;
    bool inside;
};

class Scratchpad : public ::testing::TestWithParam<ScratchpadCase> {};

TEST_P(Scratchpad, OnlyKusegAndKseg0SeeItsOneKibibyte) {
    const ScratchpadCase& c = GetParam();
    EXPECT_EQ(Bus::inScratchpad(c.address, c.size), c.inside);
}

// The scratchpad spans 1F800000-1F8003FF. A word at 1F8003FE covers 1F8003FE-1F800401, so it
// crosses the end and is refused.
INSTANTIATE_TEST_SUITE_P(Accesses, Scratchpad,
                         ::testing::Values(ScratchpadCase{"first word, kuseg", 0x1F800000u, 4, true},
                                           ScratchpadCase{"last word, kseg0", 0x9F8003FCu, 4, true},
                                           ScratchpadCase{"kseg1 bypasses the cache", 0xBF800000u, 4, false},
                                           ScratchpadCase{"a word across its end", 0x1F8003FEu, 4, false},
                                           ScratchpadCase{"the byte past its end", 0x1F800400u, 1, false}));

struct FaultCase {
    Bus::Access access;
    std::uint32_t address;
    std::uint32_t epc;
    const char* line;
};

class Fault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Fault, ADeviceIsNamedElseItIsABusError) {
    const FaultCase& c = GetParam();
    EXPECT_EQ(Bus::faultText(c.access, c.address, c.epc), c.line);
}

// A known device range is named by its physical bounds, while epc and address keep the program's
// window, as the BFC00000 fetch shows. An address in no named range gives a plain bus error.
INSTANTIATE_TEST_SUITE_P(
    Lines, Fault,
    ::testing::Values(
        FaultCase{
            Bus::Access::Store, 0x1F801810u, 0x80010024u,
            "graphics (GPU) 1F801810-1F801817 is not emulated: store at epc 80010024, address 1F801810"},
        FaultCase{Bus::Access::Load, 0x00400000u, 0x80010000u,
                  "bus error on load at epc 80010000, address 00400000"},
        FaultCase{Bus::Access::Fetch, 0xBFC00000u, 0xBFC00000u,
                  "BIOS ROM 1FC00000-1FC7FFFF is not emulated: instruction fetch at epc BFC00000, address "
                  "BFC00000"}));

TEST(BusRam, ADownloadThroughKseg1IsReadThroughKusegAndKseg0) {
    Bus bus;
    // RAM is 2 MiB. Masked to 001FFFFC, four bytes end exactly at 00200000, while 001FFFFD would
    // need one byte more.
    EXPECT_TRUE(Bus::fits(0xA01FFFFCu, 4));
    EXPECT_FALSE(Bus::fits(0xA01FFFFDu, 4));
    const std::uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04};
    bus.write(0xA0001000u, bytes, sizeof bytes);
    std::uint32_t word = 0;
    ASSERT_TRUE(bus.memory().word(0x80001000u, &word));
    // The order is little-endian: the byte at the lowest address becomes the word's low byte.
    EXPECT_EQ(word, 0x04030201u);
    ASSERT_TRUE(bus.memory().word(0x00001000u, &word));
    EXPECT_EQ(word, 0x04030201u);
    EXPECT_EQ(bus.read(0x00001001u, 2), std::string("\x02\x03"));
}

} // namespace
