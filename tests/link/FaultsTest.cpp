#include "LinkFixture.h"
#include "TestBytes.h"

#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

using kelvane::link::Link;
using kelvane::link::PortError;

namespace {

using Faults = LinkFixture;

QStringList options(std::initializer_list<const char*> extra) {
    QStringList list{QStringLiteral("--rate"), QStringLiteral("115200")};
    for (const char* e : extra)
        list << QString::fromLatin1(e);
    return list;
}

TEST_F(Faults, ALateAcknowledgementIsFoundByTheNextWait) {
    startSimulator(options({"--late-ack", "2200"})); // beyond the 34 ticks (1870 ms) of a block at 115200
    openLink();
    kelvane::link::Port::Scope transfer(comm.port());
    comm.sendhead(0x80100000, 2048);
    comm.channel().iobuf().fill('\x11', Link::BlockSize);
    comm.sendblock(Link::BlockSize);
    EXPECT_EQ(comm.rxtext(), QString()) << "the block's own wait ended before its Y";
    EXPECT_TRUE(comm.psxwait(QStringLiteral("Y")));
    EXPECT_EQ(comm.rxtext(), QStringLiteral("Y"));
}

// A send whose blocks were not all acknowledged: each missing "Y" costs its wait and the blocks go
// on, and once every block has gone the send ends saying how many were missed, in the log and in
// its error; a single one is enough. Only three in a row mean a lost target, which ends the send at
// once: the count of those in a row starts again at each "Y", so misses spread over the file do
// not add up to one.
TEST_F(Faults, EachWayOfMissingAcknowledgementsEndsTheSendAsItShould) {
    struct Case {
        const char* what;
        const char* dropped; // the blocks the simulator leaves without their "Y"; "" for none
        int blocks;          // the blocks counted when the send ended
        int missing;
        bool lost;      // stopped as a lost target, else sent to the end
        int blocksSent; // the file's blocks that reached the target's memory
    };
    const Case cases[] = {
        {"every block acknowledged", "", 6, 0, false, 6},
        {"one block", "1", 6, 1, false, 6},
        // Not three in a row: the "Y" of block 2 starts the count again, and two in a row are not lost.
        {"three blocks, two of them in a row", "1,3,4", 6, 3, false, 6},
        {"three in a row", "2,3,4", 4, 3, true, 4},
    };
    QTemporaryDir dir;
    QFile file(QDir(dir.path()).filePath(QStringLiteral("data.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray data = pattern(6 * 2048, 7);
    file.write(data);
    file.close();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sims.clear();
        startSimulator(*c.dropped ? options({"--drop-ack", c.dropped}) : options({}));
        openLink();
        comm.clearlog();
        const QString count =
            QStringLiteral("%1 of %2 blocks were not acknowledged").arg(c.missing).arg(c.blocks);
        QString error;
        try {
            comm.sendfile(QStringLiteral("dload@data.bin@80100000"), dir.path());
        } catch (const PortError& e) {
            error = e.message();
        }
        const QString port = QStringLiteral("COMM 1 (%1): ").arg(sim().device());
        if (c.missing == 0)
            EXPECT_EQ(error, QString());
        else if (c.lost)
            EXPECT_EQ(error,
                      port + QStringLiteral("the Net Yaroze stopped answering: ") + count +
                          QStringLiteral(", the last 3 in a row, so sending was stopped.\nIs it on and "
                                         "at its monitor? Reset it before sending again."));
        else
            EXPECT_EQ(error, port + count +
                                 QStringLiteral(" while data.bin was sent.\nThe Net Yaroze may not hold what "
                                                "was sent: send it again."));
        EXPECT_EQ(logLines().contains(count), c.missing > 0) << logLines().join('|').toStdString();
        EXPECT_EQ(comm.channel().acknowledgements().blocks, c.blocks);
        EXPECT_EQ(comm.channel().acknowledgements().missing, c.missing);
        // The blocks went on after each missing "Y".
        EXPECT_FALSE(sim().take(QStringLiteral("block %1 ").arg(c.blocksSent)).isEmpty())
            << sim().lines().join('\n').toStdString();
        EXPECT_EQ(sim().peek(0x80100000, c.blocksSent * 2048), data.left(c.blocksSent * 2048));
        EXPECT_TRUE(comm.isOpen()) << "a missing Y is no lost line";
        comm.closecom();
    }
}

// Three blocks in a row without their "Y": the target is lost and the send ends there, instead of
// waiting out every block left.
TEST_F(Faults, ATargetThatStopsAcknowledgingIsLostAfterThreeBlocks) {
    struct Case {
        const char* what;
        QStringList simulator;
        int blocksOnTheWire;
        const char* count;
    };
    const Case cases[] = {
        // Silent from inside the third block (13 + 2 * 2050 + 1887 bytes): blocks 3 to 5 unanswered.
        {"falling silent", {QStringLiteral("--silent-after"), QStringLiteral("6000")}, 5, "3 of 5"},
        // Noise where the answers should be: no "binary", no "Y".
        {"noise", {QStringLiteral("--garbage")}, 3, "3 of 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sims.clear();
        startSimulator(options({}) + c.simulator);
        openLink();
        comm.clearlog();
        comm.channel().resetAcknowledgements();
        sim().clearWire();
        try {
            comm.channel().binarywrite(0x80100000, QByteArray(32 * 2048, '\x5a'));
            ADD_FAILURE() << "the write went on";
        } catch (const PortError& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral(
                          "COMM 1 (%1): the Net Yaroze stopped answering: %2 blocks were not acknowledged, "
                          "the last 3 in a row, so sending was stopped.\nIs it on and at its monitor? "
                          "Reset it before sending again.")
                          .arg(sim().device(), QString::fromLatin1(c.count)));
        }
        EXPECT_TRUE(logLines().contains(QString::fromLatin1(c.count) +
                                        QStringLiteral(" blocks were not acknowledged")))
            << logLines().join('|').toStdString();
        QTest::qWait(300);
        EXPECT_EQ(sim().wire().size(), 4 + 9 + c.blocksOnTheWire * 2050) << "blocks went out after the third";
        EXPECT_TRUE(comm.isOpen()) << "a silent target is no lost line";
        comm.closecom();
    }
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

namespace {

// The "Y" is awaited for 30 ticks after the frame can have reached the target at the line's speed
// (10 bits a byte, ticks of 55 ms, rounded up).
TEST(AcknowledgementWait, IsThirtyTicksAfterTheFramesTimeOnTheWire) {
    const struct {
        int bytes;
        int bitsPerSecond;
        int ticks;
    } cases[] = {
        {2050, 115200, 34}, // 178 ms: 4 ticks
        {2050, 57600, 37},  // 356 ms: 7 ticks
        {2050, 9600, 69},   // 2136 ms: 39 ticks
        {2050, 0, 30},      // no speed known
        {0, 9600, 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kelvane::link::MonitorChannel::acknowledgementTicks(c.bytes, c.bitsPerSecond), c.ticks)
            << c.bytes << " bytes at " << c.bitsPerSecond;
}

// At 9600 bit/s a block takes 2.1 s on the wire, longer than the 30 ticks: the pseudo-terminal
// takes it at once, the monitor answers once it has all of it, and that "Y" still counts.
TEST_F(Faults, ABlockAt9600BitsASecondIsAcknowledged) {
    startSimulator(QStringList{QStringLiteral("--rate"), QStringLiteral("9600")});
    openLink(9600);
    const QByteArray data(2048, '\x5a');
    comm.channel().binarywrite(0x80100000, data);
    EXPECT_FALSE(sim().take(QStringLiteral("block 1 ok")).isEmpty());
    EXPECT_EQ(comm.channel().acknowledgements().blocks, 1);
    EXPECT_EQ(comm.channel().acknowledgements().missing, 0);
    EXPECT_EQ(sim().peek(0x80100000, 2048), data);
}

} // namespace
