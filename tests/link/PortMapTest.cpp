#include "PortMap.h"
#include "PortError.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelvane::link;

namespace {

struct MapCase {
    const char* name;
    QByteArray file; // empty: no file at all
    QStringList devices;
};

class PortMapCases : public ::testing::TestWithParam<MapCase> {};

TEST_P(PortMapCases, ReadsOneDevicePerLine) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (!GetParam().file.isNull()) {
        QFile f(QDir(dir.path()).filePath(QStringLiteral("ports.dat")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(GetParam().file);
    }
    const PortMap map = PortMap::load(dir.path());
    QStringList devices;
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
        MapCase{"SocketLinesKeptAsWritten",
                "  socket://192.168.1.20:4000 \r\nSOCKET://Board.local:2001\r\nsocket:/x:1\r\n",
                {"socket://192.168.1.20:4000", "SOCKET://Board.local:2001", "/dev/socket:/x:1", "/dev/ttyS1"}}),
    [](const ::testing::TestParamInfo<MapCase>& info) { return std::string(info.param.name); });

TEST(PortMap, OnlyFourPorts) {
    const PortMap map = PortMap::fromLines({"/dev/x"});
    EXPECT_TRUE(map.fromFile(1));
    EXPECT_FALSE(map.fromFile(2));
    EXPECT_EQ(map.device(0), QString());
    EXPECT_EQ(map.device(5), QString());
}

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
    const OpenFailure failure = classifyOpenFailure(c.error, c.exists, c.readWrite);
    EXPECT_EQ(failure, c.failure);
    const QString text =
        openFailureText(2, QStringLiteral("/dev/ttyUSB1"), 57600, failure, QStringLiteral("Odd"));
    EXPECT_TRUE(text.contains(QStringLiteral("COMM 2 (/dev/ttyUSB1)"))) << text.toStdString();
    for (const QString& word : c.words)
        EXPECT_TRUE(text.contains(word)) << text.toStdString() << " lacks " << word.toStdString();
}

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
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
