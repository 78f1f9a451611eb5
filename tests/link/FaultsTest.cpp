#include "LinkFixture.h"

#include <QSerialPort>
#include <QTemporaryDir>

using kelvane::link::PortError;
using kelvane::link::Link;

namespace {

using Faults = LinkFixture;

QStringList options(std::initializer_list<const char*> extra) {
    QStringList list{QStringLiteral("--rate"), QStringLiteral("115200")};
    for (const char* e : extra)
        list << QString::fromLatin1(e);
    return list;
}

TEST_F(Faults, ALateAcknowledgementIsFoundByTheNextWait) {
    startSimulator(options({"--late-ack", "1800"}));
    openLink();
    kelvane::link::Port::Scope transfer(comm.port());
    comm.sendhead(0x80100000, 2048);
    comm.channel().iobuf().fill('\x11', Link::BlockSize);
    comm.sendblock(Link::BlockSize);
    EXPECT_EQ(comm.rxtext(), QString()) << "the block's own wait ended before its Y";
    EXPECT_TRUE(comm.psxwait(QStringLiteral("Y")));
    EXPECT_EQ(comm.rxtext(), QStringLiteral("Y"));
}

TEST_F(Faults, AMissingAcknowledgementCostsItsWaitAndTheWriteGoesOn) {
    startSimulator(options({"--drop-ack", "1"}));
    openLink();
    const QByteArray data(4096, '\x22');
    comm.channel().binarywrite(0x80100000, data);
    EXPECT_FALSE(sim().take(QStringLiteral("block 1 ack-dropped")).isEmpty());
    EXPECT_FALSE(sim().take(QStringLiteral("block 2 ok")).isEmpty());
    EXPECT_FALSE(sim().take(QStringLiteral("bwr done 80100000 4096")).isEmpty());
    EXPECT_EQ(sim().peek(0x80100000, 4096), data);
    EXPECT_EQ(comm.rxtext(), QStringLiteral("\r\n>>"));
}

TEST_F(Faults, ATargetFallingSilentMidTransferEndsItPacedWithoutError) {
    startSimulator(options({"--silent-after", "2200"}));
    openLink();
    const QByteArray data(4096, '\x33');
    comm.channel().binarywrite(0x80100000, data);
    EXPECT_TRUE(comm.isOpen());
    EXPECT_FALSE(sim().take(QStringLiteral("silent")).isEmpty());
    EXPECT_EQ(sim().wire(4 + 9 + 2 * 2050 + 1).size(), 4 + 9 + 2 * 2050 + 1) << "every block went out";
    EXPECT_EQ(sim().peek(0x80100000, 2048), data.left(2048));
    EXPECT_EQ(sim().peek(0x80100800, 2048), QByteArray(2048, '\0'));
    EXPECT_EQ(comm.rxtext(), QString()) << "the prompt never came";
}

TEST_F(Faults, AHangUpMidTransferEndsItWithAClearMessageAndClosesThePort) {
    startSimulator(options({"--hangup-after", "3000"}));
    openLink();
    try {
        comm.channel().binarywrite(0x80100000, QByteArray(8192, '\x44'));
        FAIL() << "the transfer went on over a dead line";
    } catch (const PortError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("hung up or was unplugged")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("COMM 1 (") + sim().device() + QLatin1Char(')')));
    }
    EXPECT_FALSE(comm.isOpen());
    EXPECT_FALSE(sim().take(QStringLiteral("hangup")).isEmpty());
    // The link is usable again once the line is back.
    SimulatorProcess& fresh = startSimulator();
    writePorts({fresh.device()});
    comm.openport();
    comm.sendmsg(QStringLiteral("R"));
    EXPECT_EQ(fresh.wire(1), QByteArray("R"));
}

TEST_F(Faults, ClosingThePortBetweenBlocksStopsTheWrite) {
    startSimulator();
    openLink();
    int blocks = 0;
    comm.channel().binarywrite(0x80100000, QByteArray(3 * 2048, '\x55'), [&](qint64) {
        if (++blocks == 1) comm.closecom();
    });
    EXPECT_EQ(blocks, 1);
    EXPECT_FALSE(comm.isOpen());
}

// The loop a download runs: a port closed while a block's exchange runs events (a Force
// Disconnect) ends the transfer after that block; nothing more goes out and nothing hangs.
TEST_F(Faults, ClosingThePortDuringABlockStopsTheDownloadsLoop) {
    startSimulator();
    openLink();
    QTemporaryDir dir;
    QFile file(QDir(dir.path()).filePath(QStringLiteral("big.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(3 * 2048, '\x66'));
    file.close();
    qint64 written = 0;
    QObject::connect(comm.port().io(), &QIODevice::bytesWritten, [&](qint64 bytes) { written += bytes; });
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (written > 4 + 9 + 500) comm.closecom();
    });
    closer.start(1);
    sim().clearWire();
    comm.sendfile(QStringLiteral("dload@big.bin@80100000"), dir.path());
    EXPECT_FALSE(comm.isOpen());
    // The transfer's closing waits ran on the closed port: whatever was sent has long arrived.
    EXPECT_EQ(sim().wire().size(), 4 + 9 + 2050) << "blocks went out after the port closed";
    EXPECT_EQ(cfile.value(), 33) << "the gauge counts blocks that never went out";
    EXPECT_EQ(comm.download().batchSent(), 2048);
}

} // namespace
