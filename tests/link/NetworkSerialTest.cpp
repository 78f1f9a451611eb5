#include "DownloadExe.h"
#include "LinkFixture.h"
#include "TestBytes.h"
#include "link/PortMap.h"

#include <QAbstractSocket>
#include <QSignalSpy>
#include <QTcpServer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

using namespace kelvane::link;

// A Net Yaroze behind a serial-to-network server: COMM 1 is "socket://127.0.0.1:PORT", the simulated
// monitor serving over TCP, and every byte is checked where it landed.
namespace {

class NetworkSerial : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        comm.download().startBatch(0);
    }

    SimulatorProcess& startOverTcp(const QStringList& more = {}) {
        SimulatorProcess& sim =
            startSimulator(QStringList{QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--rate"),
                                       QStringLiteral("115200")} +
                           more);
        // The tests below rely on a socket device on the loopback address, not a serial line.
        EXPECT_TRUE(sim.device().startsWith(QStringLiteral("socket://127.0.0.1:")))
            << sim.device().toStdString();
        return sim;
    }

    void write(const QString& name, const QByteArray& bytes) {
        QFile file(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Opens COMM 1 on device, which must fail; the message it failed with.
    QString failedOpen(const QString& device) {
        writePorts({device});
        comm.setcom(0);
        try {
            comm.openport();
        } catch (const PortError& e) {
            EXPECT_FALSE(comm.isOpen());
            return e.message();
        }
        // An open that succeeds fails the test and is closed again, so later steps start from a
        // closed port; the empty string returned matches no expected message.
        ADD_FAILURE() << "opened " << device.toStdString();
        comm.closecom();
        return QString();
    }

    // COMM 1 on the simulator again, and a byte through it: the failure before left nothing behind.
    void opensAgainOnTheSimulator() {
        writePorts({sim().device()});
        // Clearing the wire leaves only this byte to compare, not earlier traffic.
        sim().clearWire();
        openLink();
        comm.sendmsg(QStringLiteral("A"));
        EXPECT_EQ(sim().wire(1), QByteArray("A"));
        comm.closecom();
    }

    QTemporaryDir dir;
};

// A port on 127.0.0.1 that nobody listens on.
quint16 unusedPort() {
    // Asking for port 0 lets the system pick a free loopback port; closing the server leaves it
    // with no listener. A 0 return means no port could be had, which the caller asserts against.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// A server that never takes its connections, its queue full: one more connection gets no answer.
class DeafServer {
public:
    // Binds a loopback socket with a listen backlog of 0, then reads back the port the kernel gave
    // it. Any failed call returns early with full() false, and the test then skips.
    DeafServer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listen, 0) != 0 ||
            getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // Connect until one is left hanging: the queue is then full and the kernel drops what comes.
        for (int i = 0; i < 8 && !m_full; ++i) {
            // Each filler connects without blocking; a 300 ms poll for writability that returns 0
            // means that connect got no answer, which ends the loop. At most eight are tried.
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (fd < 0) return;
            m_fillers.push_back(fd);
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            pollfd p{fd, POLLOUT, 0};
            m_full = ::poll(&p, 1, 300) == 0;
        }
    }
    ~DeafServer() {
        for (int fd : m_fillers)
            ::close(fd);
        if (m_listen >= 0) ::close(m_listen);
    }
    // A copy would close the same descriptors twice, so copying is removed.
    DeafServer(const DeafServer&) = delete;
    DeafServer& operator=(const DeafServer&) = delete;

    bool full() const { return m_full; }
    quint16 port() const { return m_port; }

private:
    int m_listen = -1;
    quint16 m_port = 0;
    bool m_full = false;
    std::vector<int> m_fillers;
};

TEST_F(NetworkSerial, ADataFileAndAnExecutableLandByteForByteAndGoStartsAtTheEntry) {
    startOverTcp();
    openLink();
    EXPECT_TRUE(comm.port().isNetwork());
    EXPECT_EQ(comm.sioport(), nullptr) << "no serial port behind a socket device";
    sim().clearWire();

    const QByteArray data = pattern(5000, 1);
    write(QStringLiteral("pic.tim"), data);
    // "dload@FILE@ADDRESS" sends a data file to that address; 5000 bytes make one binary write of
    // three blocks.
    comm.sendfile(QStringLiteral("dload@pic.tim@80180000"), dir.path());
    const QByteArray wire = sim().wire(4 + 9 + 3 * 2050 + 1);
    EXPECT_EQ(wire.left(4), QByteArray("bwr\r"));
    EXPECT_EQ(wire.mid(4, 9), blockHeader(0x80180000, 5000));
    EXPECT_EQ(sim().peek(0x80180000, 5000), data);

    // A two-section executable: "load@" places each section at its own address, and "go" later
    // starts at the entry.
    DownloadExe exe;
    exe.sectionCount = 2;
    exe.entry = 0x8014ABC0;
    exe.sections = {{QStringLiteral(".text"), 0x80140000, pattern(3000, 2)},
                    {QStringLiteral(".data"), 0x80150000, pattern(100, 3)}};
    write(QStringLiteral("main.exe"), exe.bytes());
    comm.sendfile(QStringLiteral("load@main.exe"), dir.path());
    EXPECT_EQ(sim().peek(0x80140000, 3000), pattern(3000, 2));
    EXPECT_EQ(sim().peek(0x80150000, 100), pattern(100, 3));
    sim().clearWire();
    comm.sendfile(QStringLiteral("go"), dir.path());
    // 19 bytes: "sr epc 8014ABC0\r" is 16 and "go\r" is 3, so the program counter is set before
    // go.
    EXPECT_EQ(sim().wire(19), QByteArray("sr epc 8014ABC0\rgo\r"));
    EXPECT_FALSE(sim().take(QStringLiteral("go 8014ABC0")).isEmpty())
        << sim().lines().join('\n').toStdString();
    // No refusal was raised and the port stayed open through all three commands.
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(comm.isOpen());
}

// A connection that cannot be made says why, starts no transfer log and leaves the port fit for the
// next open.
TEST_F(NetworkSerial, AConnectionThatCannotBeMadeSaysWhy) {
    startOverTcp();
    const quint16 port = unusedPort();
    ASSERT_NE(port, 0);
    const struct {
        QString device;
        QString message;
    } cases[] = {
        {QStringLiteral("socket://127.0.0.1:%1").arg(port),
         QStringLiteral("Cannot open COMM 1 (socket://127.0.0.1:%1): the connection was refused.\n"
                        "Is the serial-to-network server running and listening on that port?")
             .arg(port)},
        {QStringLiteral("socket://no-such-host.invalid:4000"),
         QStringLiteral(
             "Cannot open COMM 1 (socket://no-such-host.invalid:4000): the host no-such-host.invalid "
             "is not known.\n"
             "Check its name, or give its address in numbers (socket://192.168.1.20:4000).")},
    };
    // Nobody listens on the first port and the ".invalid" name cannot resolve. Only the refused
    // case checks the transfer log; after each case the simulator's device is written back and
    // opened.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device.toStdString());
        EXPECT_EQ(failedOpen(c.device), c.message);
        if (&c == &cases[0]) {
            EXPECT_FALSE(comm.log().attached()) << "a failed open starts no transfer log";
        }
        opensAgainOnTheSimulator();
    }
}

TEST_F(NetworkSerial, AServerThatNeverAnswersEndsAtTheConnectLimit) {
    DeafServer deaf;
    // If the kernel still answers once the queue is full, no connect hangs and the limit is never
    // reached, so the test skips.
    if (!deaf.full()) GTEST_SKIP() << "this kernel answers connections beyond the listen queue";
    startOverTcp();
    // A 1000 ms limit, given in the message in whole seconds as "1 seconds".
    comm.port().setConnectLimit(1000);
    const QString device = QStringLiteral("socket://127.0.0.1:%1").arg(deaf.port());
    const QString message = failedOpen(device);
    EXPECT_EQ(message,
              QStringLiteral("Cannot open COMM 1 (%1): no answer from 127.0.0.1 within 1 seconds.\n"
                             "Is that machine switched on and on the network, and is the address right?")
                  .arg(device));
    opensAgainOnTheSimulator();
}

struct AddressCase {
    const char* device;
    AddressFault fault;
    // fault is what the parser must return; says is the part of the message that names it.
    const char* says; // what the message says of the address, between the port and the form
};

class MalformedAddresses : public NetworkSerial, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(MalformedAddresses, AreRefusedBeforeAnyConnection) {
    startOverTcp();
    const QString device = QString::fromLatin1(GetParam().device);
    const QString message = failedOpen(device);
    EXPECT_EQ(message, QStringLiteral("Cannot open COMM 1 (%1): %2\n"
                                      "Write it as socket://HOST:PORT, such as socket://192.168.1.20:4000.")
                           .arg(device, QString::fromLatin1(GetParam().says)));
    // Checked against both the literal text and badAddressText for COMM 1, so the two stay the
    // same.
    EXPECT_EQ(message, badAddressText(1, device, GetParam().fault));
    opensAgainOnTheSimulator();
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedAddresses,
    ::testing::Values(
        AddressCase{"socket://127.0.0.1", AddressFault::NoPort, "the address has no port number."},
        AddressCase{"SOCKET://127.0.0.1:", AddressFault::NoPort, "the address has no port number."},
        AddressCase{"socket://:4000", AddressFault::NoHost, "the address names no host."},
        AddressCase{"socket://", AddressFault::NoHost, "the address names no host."},
        // The bracket never closes: what follows it is no host name.
        AddressCase{"socket://[::1:4000", AddressFault::NoHost, "the address names no host."},
        AddressCase{"socket://127.0.0.1:0", AddressFault::BadPort,
                    "the port number must be a number from 1 to 65535."},
        AddressCase{"socket://127.0.0.1:65536", AddressFault::BadPort,
                    "the port number must be a number from 1 to 65535."},
        AddressCase{"socket://127.0.0.1:+4000", AddressFault::BadPort,
                    "the port number must be a number from 1 to 65535."},
        AddressCase{"socket://127.0.0.1:40a0", AddressFault::BadPort,
                    "the port number must be a number from 1 to 65535."},
        AddressCase{"socket://[::1]x4000", AddressFault::BadPort,
                    "the port number must be a number from 1 to 65535."}));

// The scheme matches in any case, an IPv6 host loses its brackets, and 1 and 65535 are accepted as
// the port's bounds.
TEST(NetworkAddress, HostAndPortComeOutOfTheDevice) {
    const struct {
        const char* device;
        const char* host;
        quint16 port;
    } cases[] = {{"socket://192.168.1.20:4000", "192.168.1.20", 4000},
                 {"Socket://board.local:1", "board.local", 1},
                 {"socket://[::1]:65535", "::1", 65535}};
    for (const auto& c : cases) {
        QString host;
        quint16 port = 0;
        EXPECT_EQ(PortMap::socketAddress(QString::fromLatin1(c.device), &host, &port), AddressFault::None)
            << c.device;
        EXPECT_EQ(host, QString::fromLatin1(c.host)) << c.device;
        EXPECT_EQ(port, c.port) << c.device;
    }
}

TEST(NetworkAddress, SocketErrorsClassify) {
    const struct {
        QAbstractSocket::SocketError error;
        ConnectFailure failure;
    } cases[] = {{QAbstractSocket::ConnectionRefusedError, ConnectFailure::Refused},
                 {QAbstractSocket::HostNotFoundError, ConnectFailure::UnknownHost},
                 {QAbstractSocket::SocketTimeoutError, ConnectFailure::NoAnswer},
                 {QAbstractSocket::NetworkError, ConnectFailure::Other}};
    // An error with no case of its own, such as NetworkError, becomes Other.
    for (const auto& c : cases)
        EXPECT_EQ(classifyConnectFailure(c.error), c.failure) << int(c.error);
    // An Other failure's text is the opening, the system's own reason and a full stop; neither "h"
    // nor 5 appears in it.
    EXPECT_EQ(connectFailureText(2, QStringLiteral("socket://h:1"), QStringLiteral("h"), 5,
                                 ConnectFailure::Other, QStringLiteral("Network unreachable")),
              QStringLiteral("Cannot open COMM 2 (socket://h:1): Network unreachable."));
}

TEST_F(NetworkSerial, AConnectionDroppedWhileIdleIsTheLostLinkAndClosesThePort) {
    startOverTcp();
    openLink();
    QSignalSpy failed(&comm, &Link::portFailed);
    QSignalSpy closing(&comm.port(), &Port::closing);
    // The simulator closes the connection while nothing is being sent.
    sim().hangUp();
    ASSERT_TRUE(SimulatorProcess::waitUntil([&] { return failed.count() > 0; }));
    // The loss is told once through portFailed, and the port's closing signal fires once.
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(),
              QStringLiteral("The link on COMM 1 (%1) was lost: the connection was closed or dropped.\n"
                             "The port has been closed.")
                  .arg(sim().device()));
    EXPECT_FALSE(comm.isOpen());
    EXPECT_EQ(closing.count(), 1);
    try {
        // Writing after the loss throws a PortError naming the closed port.
        comm.port().write(QByteArray("A"));
        FAIL() << "sent on a closed port";
    } catch (const PortError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Cannot send on COMM 1 (%1): the port is closed.").arg(sim().device()));
    }
    // The server goes on listening: the port connects again.
    opensAgainOnTheSimulator();
}

TEST_F(NetworkSerial, AConnectionDroppedInTheMiddleOfADownloadEndsItWithTheLostLink) {
    // The simulator hangs up partway; the 20000-byte file needs ten blocks, so the drop lands
    // mid-download.
    startOverTcp({QStringLiteral("--hangup-after"), QStringLiteral("2000")});
    openLink();
    QSignalSpy failed(&comm, &Link::portFailed);
    write(QStringLiteral("big.bin"), pattern(20000, 4));
    try {
        comm.sendfile(QStringLiteral("dload@big.bin@80140000"), dir.path());
        FAIL() << "the download went on after the hang-up";
    } catch (const PortError& e) {
        // The loss reaches the caller as the PortError thrown out of sendfile.
        EXPECT_EQ(e.message(),
                  QStringLiteral("The link on COMM 1 (%1) was lost: the connection was closed or "
                                 "dropped.\nThe port has been closed.")
                      .arg(sim().device()));
    }
    EXPECT_FALSE(sim().take(QStringLiteral("hangup")).isEmpty());
    EXPECT_FALSE(comm.isOpen());
    // Lets any queued portFailed arrive before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(failed.count(), 0) << "the loss is told once, by the operation it ended";
}

TEST_F(NetworkSerial, SpeedChangesOnAnOpenSocketPortDoNotFailAndTheLinkGoesOn) {
    startOverTcp();
    openLink();
    QSignalSpy failed(&comm, &Link::portFailed);
    const int rates[] = {9600, 14400, 19200, 28800, 33600, 57600, 115200};
    for (int rate : rates) {
        // On a socket port each rate is stored and reported back by baudRate, and none closes the
        // port or raises portFailed.
        comm.setSpeed(rate);
        EXPECT_EQ(comm.baudRate(), rate);
        EXPECT_TRUE(comm.isOpen());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(failed.count(), 0) << (failed.isEmpty() ? "" : failed.at(0).at(0).toString().toStdString());
    sim().clearWire();
    comm.sendmsg(QStringLiteral("AB"));
    // Bytes still arrive unchanged after all the speed changes.
    EXPECT_EQ(sim().wire(2), QByteArray("AB"));
    EXPECT_EQ(sim().pcRate(), 0) << "TCP carries no line speed";
}

TEST_F(NetworkSerial, TheSerialPortComesBackWhenTheDeviceIsASerialLineAgain) {
    startOverTcp();
    SimulatorProcess& pty = startSimulator();
    // COMM 1 is the TCP simulator and COMM 2 a second simulator on a serial line; setcom(1) picks
    // COMM 2, as setcom(0) picks COMM 1.
    writePorts({sim().device(), pty.device()});
    openLink();
    EXPECT_EQ(comm.sioport(), nullptr);
    comm.closecom();
    comm.setcom(1);
    comm.openport();
    ASSERT_TRUE(comm.isOpen());
    EXPECT_FALSE(comm.port().isNetwork());
    // Opening a serial device after a socket one brings a serial port back behind the link.
    ASSERT_NE(comm.sioport(), nullptr);
    pty.clearWire();
    comm.sendmsg(QStringLiteral("Z"));
    EXPECT_EQ(pty.wire(1), QByteArray("Z"));
}

} // namespace
