/*
 * Tests the helpers that let the built-in simulator stand in for a serial port. One recognises its
 * name among picker answers, one builds its command line, and one pulls the device it announces
 * out of an output line. The others describe each COMM port's device and locate the simulator
 * program. All but the last test are pure string functions; the last one builds a real file in a
 * temporary folder.
 */
#include "yaroze/SimulatorChoice.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelvane::yaroze;

namespace {

struct ChosenCase {
    const char* chosen;
    bool builtIn;
};

// What the picker hands back: its row's name, or what the user typed.
TEST(SimulatorChoice, TheBuiltInSimulatorIsChosenByItsName) {
    // The name matches after trimming and regardless of case, but only as a whole: "Simulated Net
    // Yaroze" without "(built in)" is not it.
    const ChosenCase cases[] = {
        {"Simulated Net Yaroze (built in)", true}, {"  simulated net yaroze (BUILT IN) ", true},
        {"Simulated Net Yaroze", false},           {"/dev/ttyUSB0", false},
        {"socket://127.0.0.1:4000", false},        {"", false},
    };
    for (const ChosenCase& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(isBuiltInSimulator(QString::fromLatin1(c.chosen)), c.builtIn);
    }
    // The built-in choice uses its name both as the path the picker returns and as the text it
    // shows.
    EXPECT_EQ(builtInSimulatorChoice().path, QStringLiteral("Simulated Net Yaroze (built in)"));
    EXPECT_EQ(builtInSimulatorChoice().text, QStringLiteral("Simulated Net Yaroze (built in)"));
}

TEST(SimulatorChoice, ItStartsAtTheGivenSpeedWithItsDeviceLinked) {
    // The arguments always come in the order --link then the path, then --rate then the speed as
    // decimal text.
    EXPECT_EQ(simulatorArguments(QStringLiteral("/tmp/kelvane-sim-a/simulated-net-yaroze"), 115200),
              (QStringList{"--link", "/tmp/kelvane-sim-a/simulated-net-yaroze", "--rate", "115200"}));
    EXPECT_EQ(simulatorArguments(QStringLiteral("/x"), 9600),
              (QStringList{"--link", "/x", "--rate", "9600"}));
}

struct LineCase {
    const char* line;
    const char* device;
};

TEST(SimulatorChoice, TheLineThatNamesTheDevice) {
    // Only a line beginning with "device " names the device; the rest of the line is taken, with a
    // trailing CR removed. "devices ..." and other keywords give an empty string.
    const LineCase cases[] = {
        {"device /dev/pts/7", "/dev/pts/7"},
        {"device socket://127.0.0.1:40123", "socket://127.0.0.1:40123"},
        {"device /dev/pts/7\r", "/dev/pts/7"},
        {"link /tmp/kelvane-sim-a/simulated-net-yaroze", ""},
        {"rate 9600", ""},
        {"devices /dev/pts/1", ""},
        {"", ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(simulatorDeviceOf(QString::fromLatin1(c.line)), QString::fromLatin1(c.device));
    }
}

struct TipCase {
    int comPort;
    const char* runDevice;
    const char* device;
    bool fromFile;
    const char* linkTarget;
    const char* text;
};

// A device from ports.dat says "set in ports.dat", and without one the default is named as such. A
// link target is added in parentheses. A non-empty run device overrides everything, and the text
// then says ports.dat is untouched.
TEST(SimulatorChoice, HowEachPortsDeviceReads) {
    const TipCase cases[] = {
        {1, "", "/dev/ttyUSB0", false, "", "COMM 1 is /dev/ttyUSB0, the default; set another in ports.dat"},
        {2, "", "/dev/ttyACM0", true, "", "COMM 2 is /dev/ttyACM0, set in ports.dat"},
        {3, "", "/dev/serial/by-id/usb-FTDI-if00", true, "/dev/ttyUSB1",
         "COMM 3 is /dev/serial/by-id/usb-FTDI-if00 (a link to /dev/ttyUSB1), set in ports.dat"},
        {1, "/tmp/kelvane-sim-a/simulated-net-yaroze", "/dev/ttyUSB0", true, "",
         "COMM 1 is the Simulated Net Yaroze (built in) on /tmp/kelvane-sim-a/simulated-net-yaroze, for this "
         "run "
         "only; ports.dat is unchanged"},
    };
    for (const TipCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(portDeviceText(c.comPort, QString::fromLatin1(c.runDevice), QString::fromLatin1(c.device),
                                 c.fromFile, QString::fromLatin1(c.linkTarget)),
                  QString::fromLatin1(c.text));
    }
}

// The one beside kelvane first; a file that is not a program is not one.
TEST(SimulatorChoice, TheSimulatorBesideKelvaneIsTheOneFound) {
    // The script is created without execute permission first.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString beside = QDir(dir.path()).filePath(QStringLiteral("yaroze-sim"));
    QFile file(beside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    // Not executable: whatever the search path holds, this one is not taken.
    EXPECT_NE(findSimulator(dir.path()), beside);
    ASSERT_TRUE(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    // Once the owner may execute it, the copy beside the given folder is the one found.
    EXPECT_EQ(findSimulator(dir.path()), beside);
}

} // namespace
