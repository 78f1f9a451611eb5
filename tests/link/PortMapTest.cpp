/*
 * Tests how PortMap turns a "ports.dat" file in a directory into four serial device names, and how
 * a failed serial open is classified and described. Each parameterized case writes the file, or
 * leaves it out, then loads the map from the temporary directory and compares devices 1 through
 * Count. A death test reads a sparse one-gigabyte file in a child process whose heap growth is
 * capped, so reading the whole file would end the child with a failure. The last cases pair a
 * QSerialPort error with the device's state and check both the OpenFailure chosen and the words of
 * its message.
 */
#include "link/PortMap.h"
#include "QtPrinters.h"
#include "link/PortError.h"

#include <QDir>
#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace kelvane::link;

namespace {

// One load case. Only a null QByteArray, as in NoFile, leaves the file unwritten; devices holds
// the four expected names, in port order.
struct MapCase {
    const char* name;
    QByteArray file; // empty: no file at all
    QStringList devices;
};

class PortMapCases : public ::testing::TestWithParam<MapCase> {};

TEST_P(PortMapCases, ReadsOneDevicePerLine) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // QByteArray() is null, so NoFile writes nothing and load finds no file; every other case
    // writes its bytes as they stand, with no line-end conversion.
    if (!GetParam().file.isNull()) {
        QFile f(QDir(dir.path()).filePath(QStringLiteral("ports.dat")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(GetParam().file);
    }
    const PortMap map = PortMap::load(dir.path());
    QStringList devices;
    // Ports are numbered from 1; each expected list has four names, so a case only passes while
    // Count is 4.
    for (int n = 1; n <= PortMap::Count; ++n)
        devices << map.device(n);
    EXPECT_EQ(devices, GetParam().devices);
}

INSTANTIATE_TEST_SUITE_P(
    File, PortMapCases,
    ::testing::Values(
        MapCase{"NoFile", QByteArray(), {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyS0", "/dev/ttyS1"}},
        MapCase{
            "AllFour", "/dev/a\r\n/dev/b\r\n/dev/c\r\n/dev/d\r\n", {"/dev/a", "/dev/b", "/dev/c", "/dev/d"}},
        MapCase{"ShortFileAndLfEnds",
                "/dev/ttyACM0\n",
                {"/dev/ttyACM0", "/dev/ttyUSB1", "/dev/ttyS0", "/dev/ttyS1"}},
        MapCase{"EmptyLineKeepsDefault",
                "\r\n  /tmp/sim  \r\n",
                {"/dev/ttyUSB0", "/tmp/sim", "/dev/ttyS0", "/dev/ttyS1"}},
        MapCase{"BareName", "ttyUSB3\r", {"/dev/ttyUSB3", "/dev/ttyUSB1", "/dev/ttyS0", "/dev/ttyS1"}},
        MapCase{"ExtraLinesIgnored", "a\nb\nc\nd\ne\n", {"/dev/a", "/dev/b", "/dev/c", "/dev/d"}},
        MapCase{
            "SocketLinesKeptAsWritten",
            "  socket://192.168.1.20:4000 \r\nSOCKET://Board.local:2001\r\nsocket:/x:1\r\n",
            {"socket://192.168.1.20:4000", "SOCKET://Board.local:2001", "/dev/socket:/x:1", "/dev/ttyS1"}},
        // Paths are the file system's bytes: UTF-8 names come back as the names they are.
        MapCase{"FileSystemBytes",
                "/dev/serial/by-id/usb-Caf\xc3\xa9-if00\r\n\r\n/tmp/\xc3\xa9t\xc3\xa9\r\n",
                {"/dev/serial/by-id/usb-Caf\u00e9-if00", "/dev/ttyUSB1", "/tmp/\u00e9t\u00e9", "/dev/ttyS1"}},
        // A NUL cannot be in a path: the line shows it, and the lines after it still count.
        MapCase{"NulInALineKeepsTheLinesAfterIt",
                QByteArray("/dev/a\n/dev/b\0c\n/dev/c\n/dev/d\n", 30),
                {"/dev/a", "/dev/b\ufffdc", "/dev/c", "/dev/d"}},
        // Only the start is read; what lies far beyond the fourth line changes nothing.
        MapCase{"AHugeFileGivesTheSameDevices",
                QByteArray("/dev/a\n/dev/b\n/dev/c\n/dev/d\n") + QByteArray(8 * 1024 * 1024, '\0'),
                {"/dev/a", "/dev/b", "/dev/c", "/dev/d"}}),
    [](const ::testing::TestParamInfo<MapCase>& test) { return std::string(test.param.name); });

// The heap this process may grow by from now on; what a death test's child sets before it runs.
void limitHeapGrowth(rlim_t bytes) {
    // VmData in /proc/self/status is the process's data size in kB, the base the limit is added
    // to.
    QFile status(QStringLiteral("/proc/self/status"));
    // Exit code 3 is neither the 0 nor the 1 the death test's child uses, so a setup failure
    // cannot pass as a result.
    if (!status.open(QIODevice::ReadOnly)) std::_Exit(3);
    rlim_t dataKiB = 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmData:")) dataKiB = line.mid(7).trimmed().split(' ').first().toULongLong();
    // Soft and hard limits are set alike. With VmData at 20000 kB and 256 MiB allowed: 20480000 +
    // 268435456 = 288915456 bytes.
    const rlimit limit{dataKiB * 1024 + bytes, dataKiB * 1024 + bytes};
    // A zero VmData means the line was missing or unreadable; the limit would then be the growth
    // allowance alone.
    if (dataKiB == 0 || setrlimit(RLIMIT_DATA, &limit) != 0) std::_Exit(3);
}

// Only the start of the file is read, on every port open and every change of the port list: a
// "ports.dat" grown to a gigabyte costs what a small one does. The child that reads it may not
// take the memory the whole file would need.
TEST(PortMapDeathTest, AGigabyteFileIsNotReadWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(QDir(dir.path()).filePath(QStringLiteral("ports.dat")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("/dev/a\n/dev/b\n/dev/c\n/dev/d\n");
    // 1 << 30 is 1073741824 bytes; everything past the four lines reads as zeros.
    ASSERT_TRUE(f.resize(qint64(1) << 30)); // sparse: no room taken on the disk
    f.close();
    // The block runs in a forked child; the test passes only if the child exits with code 0, which
    // it does only when ports 1 and 4 are read correctly under the limit.
    EXPECT_EXIT(
        {
            limitHeapGrowth(rlim_t(256) << 20);
            const PortMap map = PortMap::load(dir.path());
            std::_Exit(
                map.device(1) == QLatin1String("/dev/a") && map.device(4) == QLatin1String("/dev/d") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Only port 1 comes from the given lines, so fromFile tells it apart from a default; numbers
// outside 1 to 4, such as 0 and 5, give an empty name.
TEST(PortMap, OnlyFourPorts) {
    const PortMap map = PortMap::fromLines({"/dev/x"});
    EXPECT_TRUE(map.fromFile(1));
    EXPECT_FALSE(map.fromFile(2));
    EXPECT_EQ(map.device(0), QString());
    EXPECT_EQ(map.device(5), QString());
}

// One open-failure case. error is a QSerialPort error code; exists and readWrite are passed to
// classifyOpenFailure as they stand.
struct FailureCase {
    const char* name;
    int error;
    bool exists;
    bool readWrite;
    OpenFailure failure;
    QStringList words; // the message holds each of them
};

class OpenFailureCases : public ::testing::TestWithParam<FailureCase> {};

TEST_P(OpenFailureCases, NameTheDeviceAndTheCause) {
    const FailureCase& c = GetParam();
    // The table expects PermissionError to split on readWrite: false gives PermissionDenied, true
    // gives Busy.
    const OpenFailure failure = classifyOpenFailure(c.error, c.exists, c.readWrite);
    EXPECT_EQ(failure, c.failure);
    const QString text =
        openFailureText(2, QStringLiteral("/dev/ttyUSB1"), 57600, failure, QStringLiteral("Odd"));
    EXPECT_TRUE(text.contains(QStringLiteral("COMM 2 (/dev/ttyUSB1)"))) << text.toStdString();
    for (const QString& word : c.words)
        EXPECT_TRUE(text.contains(word)) << text.toStdString() << " lacks " << word.toStdString();
}

// Only the Other case expects the rate and the text "Odd" in its message; the others expect their
// own cause and a hint of what to do.
INSTANTIATE_TEST_SUITE_P(Open, OpenFailureCases,
                         ::testing::Values(FailureCase{"Missing",
                                                       QSerialPort::DeviceNotFoundError,
                                                       false,
                                                       false,
                                                       OpenFailure::NoSuchDevice,
                                                       {"no such device", "Device...", "ports.dat"}},
                                           FailureCase{"Refused",
                                                       QSerialPort::PermissionError,
                                                       true,
                                                       false,
                                                       OpenFailure::PermissionDenied,
                                                       {"permission denied", "dialout"}},
                                           FailureCase{"Held",
                                                       QSerialPort::PermissionError,
                                                       true,
                                                       true,
                                                       OpenFailure::Busy,
                                                       {"busy, held by another program"}},
                                           FailureCase{"Other",
                                                       QSerialPort::UnsupportedOperationError,
                                                       true,
                                                       true,
                                                       OpenFailure::Other,
                                                       {"57600 bit/s", "Odd"}}),
                         [](const ::testing::TestParamInfo<FailureCase>& test) {
                             return std::string(test.param.name);
                         });

} // namespace
