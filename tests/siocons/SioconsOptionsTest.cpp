#include "siocons/SioconsOptions.h"
#include "QtPrinters.h"
#include "siocons/ProgressText.h"

#include <gtest/gtest.h>

using namespace kelvane::siocons;

namespace {

QStringList words(const char* line) {
    return QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Every command line Run and Launch SIOCONS write: each COMM port's text, each speed, the wait after
// a failure, with and without the load file (Run with an empty load file leaves a trailing space).
TEST(SioconsOptions, TheLinesKelvaneWritesForEveryPortAndSpeed) {
    const char* const ports[] = {"0x02e8,4 ", "0x02f8,3 ", "0x03e8,4 ", "0x03f8,3 "};
    for (int port = 0; port < 4; ++port)
        for (int rate : {9600, 14400, 19200, 28800, 33600, 57600, 115200})
            for (const char* load : {"", " auto", " "}) {
                const QString line = QStringLiteral("-p%1-B%2 --wait-on-error%3")
                                         .arg(QLatin1String(ports[port]))
                                         .arg(rate)
                                         .arg(QLatin1String(load));
                SCOPED_TRACE(line.toStdString());
                const SioconsOptions o =
                    parseSioconsOptions(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
                EXPECT_EQ(o.error, QString());
                EXPECT_EQ(o.comPort, port + 1);
                EXPECT_EQ(o.baud, rate);
                EXPECT_EQ(o.script, QString::fromLatin1(load).trimmed());
                EXPECT_TRUE(o.device.isEmpty());
                EXPECT_TRUE(o.waitOnError);
            }
}

struct OptionCase {
    const char* line;
    int comPort;
    const char* device;
    int baud;
    const char* script;
    bool batch;
    int watch;
    const char* error; // a part of the message; "" when none
    bool breakFirst = false;
    bool waitOnError = false;
};

class Options : public ::testing::TestWithParam<OptionCase> {};

TEST_P(Options, ParseAsTheyShould) {
    const OptionCase& c = GetParam();
    const SioconsOptions o = parseSioconsOptions(words(c.line));
    if (*c.error) {
        EXPECT_TRUE(o.error.contains(QString::fromUtf8(c.error))) << o.error.toStdString();
        return;
    }
    EXPECT_EQ(o.error, QString());
    EXPECT_EQ(o.comPort, c.comPort);
    EXPECT_EQ(o.device, QString::fromLatin1(c.device));
    EXPECT_EQ(o.baud, c.baud);
    EXPECT_EQ(o.script, QString::fromLatin1(c.script));
    EXPECT_EQ(o.batch, c.batch);
    EXPECT_EQ(o.watchSeconds, c.watch);
    EXPECT_EQ(o.breakFirst, c.breakFirst);
    EXPECT_EQ(o.waitOnError, c.waitOnError);
}

INSTANTIATE_TEST_SUITE_P(
    SioconsOptions, Options,
    ::testing::Values(
        // Defaults: COMM 1 at the monitor's own 9600 bit/s.
        OptionCase{"", 1, "", 9600, "", false, 0, ""}, OptionCase{"auto", 1, "", 9600, "auto", false, 0, ""},
        // The DOS form in other spellings: without 0x, capitals, the value as the next word.
        OptionCase{"-p2f8,3 -B57600", 2, "", 57600, "", false, 0, ""},
        OptionCase{"-p0X03F8 -b19200 batch1", 4, "", 19200, "batch1", false, 0, ""},
        OptionCase{"-p 0x03e8,4 -B 14400", 3, "", 14400, "", false, 0, ""},
        // The Linux forms.
        OptionCase{"--device /dev/ttyACM0 --baud 115200 auto", 1, "/dev/ttyACM0", 115200, "auto", false, 0,
                   ""},
        OptionCase{"--device=/dev/serial/by-id/usb-FTDI --baud=33600 --batch --watch 5 auto", 1,
                   "/dev/serial/by-id/usb-FTDI", 33600, "auto", true, 5, ""},
        OptionCase{"--watch=0 --batch", 1, "", 9600, "", true, 0, ""},
        // The longest watch, a day; leading zeros are still a number.
        OptionCase{"--watch 86400", 1, "", 9600, "", false, 86400, ""},
        OptionCase{"-p02e8,04 --watch 007", 1, "", 9600, "", false, 7, ""},
        // The break before the script, in both forms Kelvane's Run and a makefile write.
        OptionCase{"--device /tmp/kelvane-sim-x/simulated-net-yaroze -B9600 --break auto", 1,
                   "/tmp/kelvane-sim-x/simulated-net-yaroze", 9600, "auto", false, 0, "", true},
        OptionCase{"-p0x02f8,3 -B115200 --break --batch auto", 2, "", 115200, "auto", true, 0, "", true},
        // The wait after a failure that Kelvane's launches add, anywhere on the line.
        OptionCase{"--device /tmp/kelvane-sim-x/simulated-net-yaroze -B9600 --break --wait-on-error auto", 1,
                   "/tmp/kelvane-sim-x/simulated-net-yaroze", 9600, "auto", false, 0, "", true, true},
        OptionCase{"--wait-on-error -p0x03e8,4", 3, "", 9600, "", false, 0, "", false, true},
        OptionCase{"--wait-on-error=1", 0, "", 0, "", false, 0, "--wait-on-error=1: unknown option"},
        // Refused, with the reason.
        OptionCase{"-p0x03f9,4", 0, "", 0, "", false, 0, "not a port address of COMM 1 to COMM 4"},
        OptionCase{"-p0x02e8,x", 0, "", 0, "", false, 0, "not a port address"},
        OptionCase{"-p", 0, "", 0, "", false, 0, "not a port address"},
        OptionCase{"-B1200", 0, "", 0, "", false, 0, "not one of the speeds"},
        OptionCase{"--baud 115201", 0, "", 0, "", false, 0, "not one of the speeds"},
        OptionCase{"-B", 0, "", 0, "", false, 0, "not one of the speeds"},
        OptionCase{"--baud", 0, "", 0, "", false, 0, "--baud: needs a value"},
        OptionCase{"--device", 0, "", 0, "", false, 0, "--device: needs a value"},
        // An empty device is no device, not COMM 1.
        OptionCase{"--device=", 0, "", 0, "", false, 0,
                   "--device: needs a device path or socket://HOST:PORT"},
        OptionCase{"--device= auto", 0, "", 0, "", false, 0,
                   "--device: needs a device path or socket://HOST:PORT"},
        OptionCase{"--watch -3", 0, "", 0, "", false, 0, "give a number of seconds"},
        OptionCase{"--watch soon", 0, "", 0, "", false, 0, "give a number of seconds"},
        // Beyond a day, and where the timer's milliseconds would overflow an int (2,147,484 s).
        OptionCase{"--watch 86401", 0, "", 0, "", false, 0,
                   "--watch 86401: give a number of seconds from 0 to 86400"},
        OptionCase{"--watch 2147484", 0, "", 0, "", false, 0, "--watch 2147484: give a number of seconds"},
        OptionCase{"--watch 4294967297", 0, "", 0, "", false, 0,
                   "--watch 4294967297: give a number of seconds"},
        // A sign is not part of a number here.
        OptionCase{"--watch +5", 0, "", 0, "", false, 0, "--watch +5: give a number of seconds"},
        OptionCase{"--watch=+0", 0, "", 0, "", false, 0, "--watch +0: give a number of seconds"},
        OptionCase{"-B+9600", 0, "", 0, "", false, 0, "-B+9600: not one of the speeds"},
        OptionCase{"--baud +115200", 0, "", 0, "", false, 0, "--baud +115200: not one of the speeds"},
        OptionCase{"-p0x02e8,+4", 0, "", 0, "", false, 0, "-p0x02e8,+4: not a port address"},
        OptionCase{"-p+2e8,4", 0, "", 0, "", false, 0, "-p+2e8,4: not a port address"},
        OptionCase{"-p0x+2e8,4", 0, "", 0, "", false, 0, "-p0x+2e8,4: not a port address"},
        OptionCase{"-p0x02e8,4 --device /dev/ttyUSB1", 0, "", 0, "", false, 0, "give one of them"},
        OptionCase{"--speed 9600", 0, "", 0, "", false, 0, "--speed: unknown option"},
        OptionCase{"auto batch2", 0, "", 0, "", false, 0, "only one script"}));

TEST(SioconsOptions, HelpAndVersion) {
    EXPECT_TRUE(parseSioconsOptions(words("--help")).help);
    EXPECT_TRUE(parseSioconsOptions(words("-h")).help);
    EXPECT_TRUE(parseSioconsOptions(words("--version")).version);
    // The help names every option and key it documents.
    for (const char* shown : {"-pADDR,IRQ", "--device", "-BRATE", "--baud", "--break", "--batch", "--watch",
                              "--wait-on-error", "Ctrl+C", "Ctrl+]", "Ctrl+T", "Exit status"})
        EXPECT_TRUE(sioconsUsage().contains(QLatin1String(shown))) << shown;
}

// The speeds and the COMM bases as the help and the refusals spell them out, whole.
TEST(SioconsOptions, TheSpeedsAndPortAddressesInWords) {
    const QString usage = sioconsUsage();
    EXPECT_TRUE(usage.contains(QLatin1String(
        "  -pADDR,IRQ      COMM 1 to 4 by I/O base: 0x02e8,4  0x02f8,3  0x03e8,4  0x03f8,3;\n")))
        << usage.toStdString();
    EXPECT_TRUE(usage.contains(QLatin1String(
        "                  9600 (default), 14400, 19200, 28800, 33600, 57600 or 115200 bit/s\n")))
        << usage.toStdString();
    EXPECT_EQ(
        parseSioconsOptions(words("-B1200")).error,
        QStringLiteral("-B1200: not one of the speeds 9600, 14400, 19200, 28800, 33600, 57600, 115200"));
    EXPECT_EQ(parseSioconsOptions(words("--baud 38400")).error,
              QStringLiteral("--baud 38400: not one of the speeds 9600, 14400, 19200, 28800, 33600, 57600, "
                             "115200"));
    EXPECT_EQ(parseSioconsOptions(words("-p0x03f9,4")).error,
              QStringLiteral("-p0x03f9,4: not a port address of COMM 1 to COMM 4 "
                             "(0x02e8,4  0x02f8,3  0x03e8,4  0x03f8,3)"));
}

struct BarCase {
    const char* name;
    qint64 done, total;
    double seconds;
    int width;
    const char* expected;
};

class Bar : public ::testing::TestWithParam<BarCase> {};

TEST_P(Bar, FitsItsWidthAndSaysWhatIsLeft) {
    const BarCase& c = GetParam();
    const QString bar = progressBar(QString::fromLatin1(c.name), c.done, c.total, c.seconds, c.width);
    EXPECT_EQ(bar, QString::fromUtf8(c.expected));
    EXPECT_LE(bar.size(), c.width);
}

INSTANTIATE_TEST_SUITE_P(
    SioconsProgress, Bar,
    ::testing::Values(
        // As it starts: no rate yet.
        BarCase{"main", 0, 1000, 0, 40, "main  [                          ]    0%"},
        // Half-way after 2 s: 250 B/s, 2 s left.
        BarCase{"main", 500, 1000, 2, 60, "main  [###########           ]   50%      250 B/s  0:02 left"},
        // Done: no time left shown.
        BarCase{"tim.tim", 2048, 2048, 1, 50, "tim.tim  [####################]  100%    2.0 KiB/s"},
        // An empty file is done at once.
        BarCase{"empty", 0, 0, 0, 30, "empty  [###############]  100%"},
        // A long name gives way to the bar.
        BarCase{"a_very_long_file_name_indeed.tim", 1, 4, 0, 40,
                "…ile_name_indeed.tim  [##        ]   25%"}));

TEST(SioconsProgress, TheLineAFileEndsWith) {
    EXPECT_EQ(doneLine(QStringLiteral("main"), 432, 0.5),
              QStringLiteral("siocons: sent main: 432 bytes in 0.5 s (864 B/s)"));
    EXPECT_EQ(startLine(QStringLiteral("sending"), QStringLiteral("pic.tim"), 5000),
              QStringLiteral("siocons: sending pic.tim (5000 bytes)"));
}

} // namespace
