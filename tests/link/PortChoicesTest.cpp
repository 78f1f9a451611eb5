#include "link/PortChoices.h"
#include "QtPrinters.h"
#include "Unprivileged.h"
#include "base/TextFile.h"
#include "link/PortMap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelvane::link;

namespace {

// The bytes of a literal that may hold NUL bytes.
template <size_t N> QByteArray raw(const char (&text)[N]) {
    return QByteArray(text, N - 1);
}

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
    EXPECT_EQ(paths, (QStringList{"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A900XYZ-if00-port0",
                                  "/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyACM0"}));
    EXPECT_EQ(texts,
              (QStringList{"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A900XYZ-if00-port0 — FT232R USB UART, "
                           "FTDI, serial A900XYZ (now /dev/ttyUSB0)",
                           "/dev/ttyS0", "/dev/ttyUSB0 — FT232R USB UART, FTDI, serial A900XYZ",
                           "/dev/ttyACM0 — USB Serial"}));
    EXPECT_TRUE(portChoices({}, links).isEmpty());
}

TEST(PortChoices, TheChosenLineIsReplacedTheOthersKeptByteForByteAndMissingOnesFilled) {
    struct Case {
        QByteArray before;
        int comPort;
        QString device;
        QByteArray after;
    };
    const QString acm = QStringLiteral("/dev/ttyACM0");
    const Case cases[] = {
        {"", 1, acm, "/dev/ttyACM0\n"},
        {"", 3, acm, "/dev/ttyUSB0\n/dev/ttyUSB1\n/dev/ttyACM0\n"},
        {"/dev/ttyUSB3\n\n/dev/ttyS5\n/dev/ttyS6\n", 2, acm,
         "/dev/ttyUSB3\n/dev/ttyACM0\n/dev/ttyS5\n/dev/ttyS6\n"},
        // An empty line (the default) before it stays empty; lines past the fourth are kept too.
        {"\nx\n", 4, acm, "\nx\n/dev/ttyS0\n/dev/ttyACM0\n"},
        {"a\nb\nc\nd\ne\n", 4, acm, "a\nb\nc\n/dev/ttyACM0\ne\n"},
        // Each line keeps its own end; new ones take the file's first.
        {"a\r\nb", 4, acm, "a\r\nb\r\n/dev/ttyS0\r\n/dev/ttyACM0\r\n"},
        {"a\rb\r", 3, acm, "a\rb\r/dev/ttyACM0\r"},
        {"a\nb", 2, acm, "a\n/dev/ttyACM0\n"},
        {"a\nb", 1, acm, "/dev/ttyACM0\nb"},
        {" /dev/x \r\n\r\n", 1, acm, "/dev/ttyACM0\r\n\r\n"},
        // Lines in Latin-1 and in UTF-8 stay as they were, and so do lines after a NUL byte.
        {"/dev/old\r\ncaf\xe9\r\ncaf\xc3\xa9\n\xff\n", 1, acm,
         "/dev/ttyACM0\r\ncaf\xe9\r\ncaf\xc3\xa9\n\xff\n"},
        {raw("a\nx\0y\nc\nd\n"), 1, acm, raw("/dev/ttyACM0\nx\0y\nc\nd\n")},
        {raw("a\nx\0y\nc\nd\n"), 4, acm, raw("a\nx\0y\nc\n/dev/ttyACM0\n")},
        // The device goes in as the file system spells its name.
        {"/dev/ttyS9\n", 2, QString::fromUtf8("/dev/serial/by-id/usb-Caf\xc3\xa9-if00"),
         "/dev/ttyS9\n/dev/serial/by-id/usb-Caf\xc3\xa9-if00\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(portsFileWith(c.before, c.comPort, c.device), c.after)
            << c.before.toPercentEncoding().toStdString() << " COMM " << c.comPort;
}

// What the picker writes is what the port then opens, and the lines it did not choose are
// left alone, whatever their bytes.
TEST(PortChoices, AChosenPathComesBackAsTheSameNameAndOtherLinesKeepTheirBytes) {
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("ports.dat"));
    const QByteArray before = raw("/dev/ttyUSB0\r\ncaf\xe9\0z\r\n/tmp/\xc3\xa9\r\n");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(before), before.size());
    }
    const QString chosen = QString::fromUtf8("/tmp/tty-\xc3\xa9t\xc3\xa9");
    writePortChoice(dir.path(), 4, chosen);
    EXPECT_EQ(kelvane::base::readFileBytes(file),
              raw("/dev/ttyUSB0\r\ncaf\xe9\0z\r\n/tmp/\xc3\xa9\r\n/tmp/tty-\xc3\xa9t\xc3\xa9\r\n"));
    const PortMap map = PortMap::load(dir.path());
    EXPECT_EQ(map.device(4), chosen);
    EXPECT_EQ(map.device(3), QString::fromUtf8("/tmp/\xc3\xa9"));
    // No path holds a NUL: that line cannot open a device whose name is cut short at it.
    EXPECT_EQ(map.device(2), QString::fromUtf8("/dev/caf\xef\xbf\xbd\xef\xbf\xbdz"));
}

TEST(PortChoices, TheChoiceIsWrittenWholeAndAFailedWriteLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("ports.dat"));
    writePortChoice(dir.path(), 2, QStringLiteral("socket://192.168.1.20:4000"));
    EXPECT_EQ(kelvane::base::readTextLines(file),
              (QStringList{PortMap::defaultDevice(1), QStringLiteral("socket://192.168.1.20:4000")}));
    EXPECT_EQ(PortMap::load(dir.path()).device(2), QStringLiteral("socket://192.168.1.20:4000"));

    // A folder the user may not write to: the old file stays, byte for byte.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray before = kelvane::base::readFileBytes(file);
    EXPECT_TRUE(runUnprivileged([&]() -> std::string {
        try {
            writePortChoice(dir.path(), 1, QStringLiteral("/dev/ttyACM0"));
            return "the write went through";
        } catch (const kelvane::base::IoError&) {
            return {};
        }
    }));
    EXPECT_EQ(kelvane::base::readFileBytes(file), before);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
