#include "CLibrary.h"
#include "SystemCalls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// The simulated console's C library services in process: one call each, with the registers and
// RAM a program would give it, and the console's answers worked out from its documented rules.
namespace {

using yarozesim::CLibrary;
using yarozesim::ProgramMemory;
using yarozesim::Registers;
using yarozesim::ServiceEnd;

constexpr std::uint32_t kText = 0x80100000u;  // where the cases put their first text
constexpr std::uint32_t kOther = 0x80100100u; // and their second
constexpr std::uint32_t kOut = 0x80100200u;   // a word the call writes
constexpr std::uint32_t kReturn = 0x80140123u;

class Library : public ::testing::Test {
protected:
    Library() : ram(ProgramMemory::Size, 0) {}

    void put(std::uint32_t address, const char* text) {
        std::memcpy(ram.data() + (address & 0x1FFFFFFFu), text, std::strlen(text) + 1);
    }
    std::uint32_t word(std::uint32_t address) const {
        std::uint32_t v = 0;
        EXPECT_TRUE(ProgramMemory(ram.data()).word(address, &v));
        return v;
    }
    // A(number) with these arguments; its v0, after checking that it returned to the caller.
    std::uint32_t call(std::uint32_t number, std::uint32_t a0 = 0, std::uint32_t a1 = 0,
                       std::uint32_t a2 = 0) {
        r.gpr[4] = a0;
        r.gpr[5] = a1;
        r.gpr[6] = a2;
        r.gpr[31] = kReturn;
        const ServiceEnd end = library.serve(number, &r, ram.data());
        EXPECT_EQ(end.kind, ServiceEnd::Returned) << end.what;
        EXPECT_EQ(r.pc, kReturn);
        return r.gpr[2];
    }

    std::vector<std::uint8_t> ram;
    Registers r;
    CLibrary library;
};

struct NumberCase {
    std::uint32_t number; // strtoul 0C, strtol 0D, atoi 10
    const char* text;
    std::uint32_t base;
    std::int32_t value;
    std::uint32_t stop; // where *end points, from the text's start (strtol and strtoul)
};

class Numbers : public Library, public ::testing::WithParamInterface<NumberCase> {};

// The console's number reading, its quirks included: the prefix decides the base whatever base
// was asked, "+" is no sign, atoi reads a leading 0 as octal, no overflow check.
TEST_P(Numbers, ReadAsTheConsoleReadsThem) {
    const NumberCase& c = GetParam();
    put(kText, c.text);
    EXPECT_EQ(std::int32_t(call(c.number, kText, c.number == 0x10 ? 0 : kOut, c.base)), c.value) << c.text;
    if (c.number != 0x10) {
        EXPECT_EQ(word(kOut), kText + c.stop) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Numbers,
    ::testing::Values(NumberCase{0x0D, "123abc", 10, 123, 3}, NumberCase{0x0D, " \t\n-42", 10, -42, 6},
                      NumberCase{0x0D, "+5", 10, 0, 0}, NumberCase{0x0D, "ff", 16, 255, 2},
                      NumberCase{0x0D, "0x1F", 10, 31, 4}, NumberCase{0x0D, "0b11", 16, 3, 4},
                      NumberCase{0x0D, "o17", 10, 15, 3}, NumberCase{0x0D, "z", 36, 35, 1},
                      NumberCase{0x0D, "77", 99, 77, 2}, NumberCase{0x0D, "4294967297", 10, 1, 10},
                      NumberCase{0x0C, "-1", 10, 0, 0}, NumberCase{0x10, "010", 0, 8, 0},
                      NumberCase{0x10, "0x10", 0, 16, 0}, NumberCase{0x10, "-250x", 0, -250, 0}));

// Strings and memory, NULL refusals and memset's 0 for an empty fill included.
TEST_F(Library, StringAndMemoryCalls) {
    put(kText, "a/b/c");
    put(kOther, "abd");
    EXPECT_EQ(call(0x1B, kText), 5u);             // strlen
    EXPECT_EQ(call(0x1B, 0), 0u);                 // strlen(NULL)
    EXPECT_EQ(call(0x1E, kText, '/'), kText + 1); // strchr
    EXPECT_EQ(call(0x1F, kText, '/'), kText + 3); // strrchr
    EXPECT_EQ(call(0x1E, kText, 0), kText + 5);   // strchr of the 0 byte: the text's end
    EXPECT_EQ(call(0x1E, kText, 'x'), 0u);
    EXPECT_EQ(call(0x19, kOut, kText), kOut);  // strcpy
    EXPECT_EQ(call(0x15, kOut, kOther), kOut); // strcat
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ram.data() + (kOut & 0x1FFFFFFFu))), "a/b/cabd");
    EXPECT_EQ(call(0x17, kOther, kText), 51u); // strcmp "abd" "a/b/c": 'b' - '/'
    put(kOther, "a/b/d");
    EXPECT_EQ(call(0x17, kText, kOther), 0xFFFFFFFFu); // 'c' - 'd'
    EXPECT_EQ(call(0x18, kText, kOther, 4), 0u);       // strncmp of the first 4
    put(kOther, "a\x90");
    EXPECT_EQ(call(0x17, kText, kOther), std::uint32_t('/' + 0x70)); // signed bytes: '/' - (-0x70)
    EXPECT_EQ(call(0x17, 0, kText), 0xFFFFFFFFu);                    // strcmp(NULL, text)
    EXPECT_EQ(call(0x1A, kOut, kText, 8), kOut);                     // strncpy pads with zeros
    EXPECT_EQ(word(kOut + 4), 0x63u);                                // "c", 0, 0, 0
    EXPECT_EQ(call(0x2B, kOut, 'x', 0), 0u);                         // memset of nothing answers 0
    EXPECT_EQ(call(0x2B, kOut, 'x', 2), kOut);
    EXPECT_EQ(call(0x2E, kOut, 'x', 8), kOut); // memchr
    EXPECT_EQ(call(0x2E, kOut, 'c', 2), 0u);
    EXPECT_EQ(call(0x2A, kOut, kText, 3), kOut);    // memcpy
    EXPECT_EQ(word(kOut), 0x2F622F61u);             // "a/b" over "xx", then the rest of "a/b/c"
    EXPECT_EQ(call(0x25, 'q'), std::uint32_t('Q')); // toupper
    EXPECT_EQ(call(0x25, 0xFFFFFFFFu), 0xFFu);      // toupper(EOF): c & 0xFF
    EXPECT_EQ(call(0x26, 'Q'), std::uint32_t('q'));
    EXPECT_EQ(call(0x0E, 0xFFFFFFF4u), 12u); // abs
}

// rand: x = x * 0x41C64E6D + 0x3039, then (x >> 16) & 0x7FFF; from 1 until srand.
TEST_F(Library, RandIsTheConsolesSequence) {
    EXPECT_EQ(call(0x2F), 16838u);
    EXPECT_EQ(call(0x2F), 5758u);
    call(0x30, 1);
    EXPECT_EQ(call(0x2F), 16838u);
    call(0x30, 2026);
    EXPECT_EQ(call(0x2F), 2920u);
    EXPECT_EQ(call(0x2F), 11958u);
}

// The heap over the place InitHeap gives: words, first fit, a freed block used again, realloc
// copying the new size's bytes from the old block, calloc's zeros, nothing when full.
TEST_F(Library, HeapInTheProgramsRam) {
    EXPECT_EQ(call(0x33, 16), 0u) << "no heap before InitHeap";
    call(0x39, 0x80100002u, 0x40);
    EXPECT_EQ(call(0x33, 5), 0x80100004u);
    EXPECT_EQ(call(0x33, 8), 0x8010000Cu);
    EXPECT_EQ(call(0x33, 0x40), 0u) << "more than is left";
    call(0x34, 0x80100004u);
    EXPECT_EQ(call(0x33, 8), 0x80100004u) << "the first gap that fits";
    put(0x80100004u, "abcdefg");
    put(0x8010000Cu, "hij");
    EXPECT_EQ(call(0x38, 0x80100004u, 12), 0x80100014u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ram.data() + 0x100014), 12),
              std::string("abcdefg\0hij\0", 12))
        << "12 bytes copied from the old block of 8";
    std::memset(ram.data() + 0x100004, 0x5A, 8);
    EXPECT_EQ(call(0x37, 2, 4), 0x80100004u); // calloc
    EXPECT_EQ(word(0x80100004u) | word(0x80100008u), 0u);
    call(0x39, 0x80100000u, 0x40);
    EXPECT_TRUE(library.blocks().empty()) << "InitHeap frees every block";
    EXPECT_EQ(call(0x38, 0, 4), 0x80100000u) << "realloc of NULL allocates";
    EXPECT_EQ(call(0x38, 0x80100000u, 0), 0u) << "realloc to 0 frees";
    EXPECT_TRUE(library.blocks().empty());
}

// A free of what the heap never gave stops the program, naming it, instead of writing below it.
TEST_F(Library, FreeOfANonBlockStops) {
    call(0x39, 0x80100000u, 0x100);
    r.gpr[4] = 0x80100010u;
    r.gpr[31] = kReturn;
    const ServiceEnd end = library.serve(0x34, &r, ram.data());
    EXPECT_EQ(end.kind, ServiceEnd::Stopped);
    EXPECT_EQ(end.what, "free of 80100010, which is no block of the heap, in system call A(34h), return "
                        "address 80140123");
}

// setjmp keeps ra, sp, fp, s0-s7 and gp in the buffer; longjmp puts them back and returns there
// with its value, 0 as well.
TEST_F(Library, SetjmpAndLongjmp) {
    for (int i = 16; i <= 23; ++i)
        r.gpr[i] = 0x1000u + std::uint32_t(i);
    r.gpr[28] = 0x801F0000u;
    r.gpr[29] = 0x801FFF00u;
    r.gpr[30] = 0x801FFF10u;
    EXPECT_EQ(call(0x13, kOut), 0u);
    EXPECT_EQ(word(kOut), kReturn);
    EXPECT_EQ(word(kOut + 4), 0x801FFF00u);
    EXPECT_EQ(word(kOut + 8), 0x801FFF10u);
    EXPECT_EQ(word(kOut + 12), 0x1010u);
    EXPECT_EQ(word(kOut + 44), 0x801F0000u);
    Registers saved = r;
    for (int i = 16; i <= 31; ++i)
        r.gpr[i] = 0;
    r.gpr[4] = kOut;
    r.gpr[5] = 0;
    r.gpr[31] = 0x80150000u;
    ASSERT_EQ(library.serve(0x14, &r, ram.data()).kind, ServiceEnd::Returned);
    EXPECT_EQ(r.pc, kReturn);
    EXPECT_EQ(r.gpr[2], 0u);
    for (int i : {16, 17, 18, 19, 20, 21, 22, 23, 28, 29, 30})
        EXPECT_EQ(r.gpr[i], saved.gpr[i]) << i;
}

// An address outside RAM stops the call with a bus error naming it; numbers the library does not
// serve are left to the stop for calls not served.
TEST_F(Library, BadAddressesAndUnservedNumbers) {
    r.gpr[4] = 0x1F000000u;
    r.gpr[31] = kReturn;
    const ServiceEnd end = library.serve(0x1B, &r, ram.data());
    EXPECT_EQ(end.kind, ServiceEnd::Stopped);
    EXPECT_EQ(end.what, "bus error on load in system call A(1Bh), address 1F000000, return address 80140123");
    EXPECT_EQ(end.cause, 7u);
    for (std::uint32_t number : {0x00u, 0x0Bu, 0x24u, 0x31u, 0x3Fu, 0x40u})
        EXPECT_EQ(library.serve(number, &r, ram.data()).kind, ServiceEnd::NotServed) << number;
}

} // namespace
