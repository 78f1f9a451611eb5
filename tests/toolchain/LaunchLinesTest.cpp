#include "toolchain/LaunchLines.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace kelvane::toolchain;

namespace {

TEST(BuildBat, LinesWithAndWithoutPause) {
    EXPECT_EQ(buildBatLines("main.c", false), (QStringList{"L", "make -f main.mak", "exit"}));
    EXPECT_EQ(buildBatLines("main.c", true), (QStringList{"L", "make -f main.mak", "pause", "exit"}));
}

TEST(BuildBat, MakefileNameReplacesOnlyTheLastExtension) {
    EXPECT_EQ(buildBatLines("pad.h", false).at(1), QStringLiteral("make -f pad.mak"));
    EXPECT_EQ(buildBatLines("my.prog.c", false).at(1), QStringLiteral("make -f my.prog.mak"));
    EXPECT_EQ(buildBatLines("noext", false).at(1), QStringLiteral("make -f noext.mak"));
}

const char* const kPorts[] = {"0x02e8,4 ", "0x02f8,3 ", "0x03e8,4 ", "0x03f8,3 "};
const int kSpeeds[] = {9600, 14400, 19200, 28800, 33600, 57600, 115200};

// Every line starts the console program so that a failed run waits for a key before its terminal
// window closes.
TEST(SioconsLine, EveryPortAndSpeed) {
    for (int port = 0; port < 4; ++port)
        for (int speed : kSpeeds) {
            const QString expected = QStringLiteral("siocons --wait-on-error -p%1-B%2")
                                         .arg(QLatin1String(kPorts[port]))
                                         .arg(speed);
            EXPECT_EQ(sioconsCommandLine(port, speed), expected);
            EXPECT_EQ(runCommandLine(port, speed, "auto"), expected + QStringLiteral(" auto"));
        }
}

TEST(SioconsLine, ExamplesAsWritten) {
    EXPECT_EQ(runCommandLine(0, 115200, "auto"),
              QStringLiteral("siocons --wait-on-error -p0x02e8,4 -B115200 auto"));
    EXPECT_EQ(sioconsCommandLine(1, 57600), QStringLiteral("siocons --wait-on-error -p0x02f8,3 -B57600"));
}

TEST(SioconsLine, EmptyLoadFileKeepsTheSpaceAndNoPortGivesNoPortText) {
    EXPECT_EQ(runCommandLine(3, 9600, ""), QStringLiteral("siocons --wait-on-error -p0x03f8,3 -B9600 "));
    EXPECT_EQ(sioconsCommandLine(-1, 9600), QStringLiteral("siocons --wait-on-error -p-B9600"));
    EXPECT_EQ(portText(4), QString());
    EXPECT_EQ(portText(-1), QString());
}

// No speed chosen in the list (or a rate that is none of the seven): nothing after -B.
TEST(SioconsLine, NoLineSpeedLeavesTheSpeedEmpty) {
    EXPECT_EQ(sioconsCommandLine(0, 0), QStringLiteral("siocons --wait-on-error -p0x02e8,4 -B"));
    EXPECT_EQ(runCommandLine(1, 38400, "auto"), QStringLiteral("siocons --wait-on-error -p0x02f8,3 -B auto"));
    EXPECT_EQ(sioconsDeviceLine("/dev/ttyUSB0", 0),
              QStringLiteral("siocons --wait-on-error --device /dev/ttyUSB0 -B"));
}

struct DeviceLineCase {
    const char* device;
    int speed;
    const char* siocons; // Launch SIOCONS
    const char* run;     // Run with the load file "auto"
};

// COMM n on the built-in simulator: the device named outright, quoted where the shell would split
// it; Run stops a program still looping first.
TEST(SioconsLine, ADeviceThatPortsDatDoesNotHold) {
    const DeviceLineCase cases[] = {
        {"/tmp/kelvane-sim-Ab12/simulated-net-yaroze", 115200,
         "siocons --wait-on-error --device /tmp/kelvane-sim-Ab12/simulated-net-yaroze -B115200",
         "siocons --wait-on-error --device /tmp/kelvane-sim-Ab12/simulated-net-yaroze -B115200 --break auto"},
        {"/tmp/my sims/simulated-net-yaroze", 9600,
         "siocons --wait-on-error --device '/tmp/my sims/simulated-net-yaroze' -B9600",
         "siocons --wait-on-error --device '/tmp/my sims/simulated-net-yaroze' -B9600 --break auto"},
    };
    for (const DeviceLineCase& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(sioconsDeviceLine(c.device, c.speed), QString::fromLatin1(c.siocons));
        EXPECT_EQ(runDeviceLine(c.device, c.speed, "auto"), QString::fromLatin1(c.run));
    }
}

} // namespace
