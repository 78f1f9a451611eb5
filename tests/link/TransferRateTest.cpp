#include "link/TransferRate.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace kelvane::link;

namespace {

TEST(TransferRate, RatesAndTimesAsPeopleReadThem) {
    struct Case {
        double bytesPerSecond;
        const char* text;
    };
    for (const Case& c : {Case{0, "0 B/s"}, Case{640, "640 B/s"}, Case{1023.4, "1023 B/s"},
                          Case{11468.8, "11.2 KiB/s"}, Case{3 * 1024 * 1024, "3.0 MiB/s"},
                          // Each unit from its first whole step.
                          Case{1024, "1.0 KiB/s"}, Case{1024 * 1024, "1.0 MiB/s"}})
        EXPECT_EQ(rateText(c.bytesPerSecond), QString::fromLatin1(c.text)) << c.bytesPerSecond;
    struct Time {
        double seconds;
        const char* text;
    };
    // Rounded up: a transfer with a fraction of a second left is not done.
    for (const Time& t : {Time{0, "0:00"}, Time{2.1, "0:03"}, Time{59.5, "1:00"}, Time{760, "12:40"},
                          Time{3725, "1:02:05"}, Time{-4, "0:00"},
                          // Hours from the first whole one.
                          Time{3599, "59:59"}, Time{3599.5, "1:00:00"}, Time{3600, "1:00:00"}})
        EXPECT_EQ(durationText(t.seconds), QString::fromLatin1(t.text)) << t.seconds;
}

TEST(TransferRate, EstimatesFromWhatHasGoneSoFar) {
    const TransferEstimate half = estimateTransfer(500, 1000, 2);
    EXPECT_DOUBLE_EQ(half.bytesPerSecond, 250);
    EXPECT_DOUBLE_EQ(half.secondsLeft, 2);
    // Nothing gone yet, or no time: nothing known.
    EXPECT_EQ(estimateTransfer(0, 1000, 3).bytesPerSecond, 0);
    EXPECT_EQ(estimateTransfer(0, 1000, 3).secondsLeft, -1);
    EXPECT_EQ(estimateTransfer(100, 1000, 0).secondsLeft, -1);
    // Done, or past the end (zeros after a short file): no time left.
    EXPECT_DOUBLE_EQ(estimateTransfer(1200, 1000, 1).secondsLeft, 0);
}

} // namespace
