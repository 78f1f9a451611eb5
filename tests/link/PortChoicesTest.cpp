#include "PortChoices.h"
#include "PortMap.h"
#include "QtPrinters.h"
#include "TextFile.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelvane::link;

namespace {

TEST(PortChoices, StableByIdPathsComeFirstWithWhatTheLibraryKnows) {
    const QList<SerialDevice> devices = {
        {"/dev/ttyS0", "", "", ""},
        {"/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A900XYZ"},
        {"/dev/ttyACM0", "USB Serial", "USB Serial", ""},
    };
    const QList<DeviceLink> links = {
        {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A900XYZ-if00-port0", "/dev/ttyUSB0"},
        {"/dev/serial/by-id/usb-gone-if00", "/dev/ttyUSB7"}, // a link to nothing listed: left out
    };
    const QList<PortChoice> choices = portChoices(devices, links);
    QStringList texts, paths;
    for (const PortChoice& c : choices) {
        paths << c.path;
        texts << c.text;
    }
    EXPECT_EQ(paths, (QStringList{"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A900XYZ-if00-port0", "/dev/ttyS0",
                                  "/dev/ttyUSB0", "/dev/ttyACM0"}));
    EXPECT_EQ(texts, (QStringList{"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A900XYZ-if00-port0 — FT232R USB UART, "
                                  "FTDI, serial A900XYZ (now /dev/ttyUSB0)",
                                  "/dev/ttyS0", "/dev/ttyUSB0 — FT232R USB UART, FTDI, serial A900XYZ",
                                  "/dev/ttyACM0 — USB Serial"}));
    EXPECT_TRUE(portChoices({}, links).isEmpty());
}

TEST(PortChoices, TheChosenLineIsReplacedTheOthersKeptAndMissingOnesFilled) {
    struct Case {
        QStringList before;
        int comPort;
        QStringList after;
    };
    const QString d1 = PortMap::defaultDevice(1), d2 = PortMap::defaultDevice(2), d3 = PortMap::defaultDevice(3);
    const Case cases[] = {
        {{}, 1, {"/dev/ttyACM0"}},
        {{}, 3, {d1, d2, "/dev/ttyACM0"}},
        {{"/dev/ttyUSB3", "", "/dev/ttyS5", "/dev/ttyS6"}, 2, {"/dev/ttyUSB3", "/dev/ttyACM0", "/dev/ttyS5", "/dev/ttyS6"}},
        // An empty line (the default) before it stays empty; lines past the fourth are kept too.
        {{"", "x"}, 4, {"", "x", d3, "/dev/ttyACM0"}},
        {{"a", "b", "c", "d", "e"}, 4, {"a", "b", "c", "/dev/ttyACM0", "e"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(portsLinesWith(c.before, c.comPort, QStringLiteral("/dev/ttyACM0")), c.after) << c.comPort;
}

TEST(PortChoices, TheChoiceIsWrittenWholeAndAFailedWriteLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("ports.dat"));
    writePortChoice(dir.path(), 2, QStringLiteral("socket://192.168.1.20:4000"));
    EXPECT_EQ(kelvane::common::readTextLines(file),
              (QStringList{PortMap::defaultDevice(1), QStringLiteral("socket://192.168.1.20:4000")}));
    EXPECT_EQ(PortMap::load(dir.path()).device(2), QStringLiteral("socket://192.168.1.20:4000"));

    // A folder the user may not write to: the old file stays, byte for byte.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray before = kelvane::common::readFileBytes(file);
    EXPECT_TRUE(runUnprivileged([&]() -> std::string {
        try {
            writePortChoice(dir.path(), 1, QStringLiteral("/dev/ttyACM0"));
            return "the write went through";
        } catch (const kelvane::common::IoError&) {
            return {};
        }
    }));
    EXPECT_EQ(kelvane::common::readFileBytes(file), before);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
