#include "base/LineSettings.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace kelvane::base;

namespace {

// Each list position, the speed it stands for and its text; positions off the list have none.
TEST(LineSettings, SpeedsByPositionAndText) {
    const struct {
        int position;
        int speed;
        const char* text;
    } cases[] = {{0, 9600, "9600"},   {1, 14400, "14400"}, {2, 19200, "19200"},   {3, 28800, "28800"},
                 {4, 33600, "33600"}, {5, 57600, "57600"}, {6, 115200, "115200"}, {-1, 0, ""},
                 {7, 0, ""},          {-2, 0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(lineSpeedAt(c.position), c.speed);
        EXPECT_EQ(lineSpeedText(c.speed), QString::fromLatin1(c.text));
        if (c.speed != 0) {
            EXPECT_EQ(lineSpeedPosition(c.speed), c.position);
            EXPECT_TRUE(isLineSpeed(c.speed));
        }
    }
    EXPECT_EQ(lineSpeedTexts(), (QStringList{"9600", "14400", "19200", "28800", "33600", "57600", "115200"}));
    EXPECT_EQ(MonitorSpeed, 9600);
}

// Rates near the seven are no line speed: no position, no text.
TEST(LineSettings, OtherRatesAreNoLineSpeed) {
    for (int rate : {0, -9600, 1200, 9601, 38400, 115201, 230400}) {
        SCOPED_TRACE(rate);
        EXPECT_FALSE(isLineSpeed(rate));
        EXPECT_EQ(lineSpeedPosition(rate), -1);
        EXPECT_EQ(lineSpeedText(rate), QString());
    }
}

// COMM 1 to COMM 4 by I/O base and interrupt, both ways; other numbers and addresses name none.
TEST(LineSettings, CommBases) {
    const struct {
        int comPort;
        int ioBase;
        const char* text;
    } cases[] = {
        {1, 0x02e8, "0x02e8,4"}, {2, 0x02f8, "0x02f8,3"}, {3, 0x03e8, "0x03e8,4"}, {4, 0x03f8, "0x03f8,3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comPort);
        EXPECT_EQ(commBaseText(c.comPort), QString::fromLatin1(c.text));
        EXPECT_EQ(comPortAtIoBase(c.ioBase), c.comPort);
    }
    for (int comPort : {0, 5, -1})
        EXPECT_EQ(commBaseText(comPort), QString()) << comPort;
    for (int address : {0, 0x02e9, 0x03f9, 0x2e8 << 4})
        EXPECT_EQ(comPortAtIoBase(address), 0) << address;
    EXPECT_EQ(commBasesText(), QStringLiteral("0x02e8,4  0x02f8,3  0x03e8,4  0x03f8,3"));
}

} // namespace
