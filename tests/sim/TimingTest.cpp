#include "Timing.h"

#include <gtest/gtest.h>

// The simulator's timing: a byte's time on the line, the earliest wake, and the program's slices
// with and without a cap on its speed.
namespace {

using yarozesim::CpuSlices;
using yarozesim::Wake;

TEST(LineTiming, AByteIsTenBitsAtTheLinesSpeed) {
    EXPECT_EQ(yarozesim::byteMicros(9600), 1041);
    EXPECT_EQ(yarozesim::byteMicros(115200), 86);
}

TEST(LineTiming, TheLoopWakesAtTheEarliestDueTimeOrWaitsForTheLine) {
    Wake none;
    EXPECT_EQ(none.when(), -1);
    Wake wake;
    wake.at(5000);
    wake.at(3000);
    wake.at(7000);
    EXPECT_EQ(wake.when(), 3000);
}

TEST(CpuSlicing, WithoutACapEverySliceIsDueAtOnceAndUncounted) {
    CpuSlices slices(0);
    std::uint64_t instructions = 99;
    EXPECT_EQ(slices.due(1234), 1234);
    EXPECT_TRUE(slices.take(1234, &instructions));
    EXPECT_EQ(instructions, 0u);
    EXPECT_TRUE(slices.take(1234, &instructions));
}

TEST(CpuSlicing, ACapGivesASlicesWorthOfInstructionsOncePerSlice) {
    CpuSlices slices(33); // 33 MHz: 66,000 instructions in 2 ms
    std::uint64_t instructions = 0;
    ASSERT_TRUE(slices.take(1000, &instructions));
    EXPECT_EQ(instructions, 66000u);
    EXPECT_EQ(slices.due(1000), 3000);
    EXPECT_FALSE(slices.take(2999, &instructions));
    EXPECT_TRUE(slices.take(3000, &instructions));
    EXPECT_EQ(slices.due(3000), 5000);
    // A late slice does not earn the ones it missed: the next is a slice after it.
    EXPECT_TRUE(slices.take(10000, &instructions));
    EXPECT_EQ(slices.due(10000), 12000);
}

} // namespace
