/*
 * Checks, against a simulated Net Yaroze, how the monitor channel frames a binary write and how
 * its waits read replies. A write goes out as "bwr\r", a nine-byte header, one block for each 2048
 * bytes or fewer, and a closing CR. The tests rebuild those bytes and compare them with what the
 * simulator received (wire()), what it printed (take(), saw()) and its memory (peek(), dump()).
 * Wait tests send text the simulator echoes back, then look at rxtext() to see how far reading
 * went.
 */
#include "LinkFixture.h"
#include "TestBytes.h"

#include <QSerialPort>

#include <QRandomGenerator>

using kelvane::link::Link;

namespace {

using MonitorChannel = LinkFixture;

// Builds the expected block: a 0x02 marker, the data zero-padded to Link::BlockSize, then the
// 8-bit sum of the data, to which the padding adds nothing. With the 2048-byte blocks these wire
// sizes assume, a block is 2050 bytes; 300 bytes of 0x55 sum to 25500, which keeps 0x9C.
QByteArray block(const QByteArray& data) {
    QByteArray b(1, '\x02');
    b += data;
    b += QByteArray(Link::BlockSize - data.size(), '\0');
    quint8 sum = 0;
    for (char c : data)
        sum = quint8(sum + quint8(c));
    b += char(sum);
    return b;
}

TEST_F(MonitorChannel, HeaderOfABinaryWriteIsMostSignificantByteFirst) {
    startSimulator();
    openLink();
    const QByteArray data(300, '\x55');
    comm.channel().binarywrite(0x80140000, data);
    // 4 bytes of "bwr\r", 9 of header, one 2050-byte block for the 300 bytes, and 1 closing CR.
    const QByteArray wire = sim().wire(4 + 9 + 2050 + 1);
    EXPECT_EQ(wire.mid(0, 4), QByteArray("bwr\r"));
    EXPECT_EQ(wire.mid(4, 9), QByteArray::fromHex("01801400000000012c"));
    EXPECT_EQ(wire.mid(13), block(data) + '\r');
    EXPECT_EQ(comm.channel().blockhead().kind, 1);
    // blockhead() keeps the header bytes as they came, so its fields read as native integers show
    // swapped here: 80 14 00 00 reads as 0x00001480, and 00 00 01 2C (300) as 0x2C010000.
    EXPECT_EQ(comm.channel().blockhead().address, 0x00001480u);
    EXPECT_EQ(comm.channel().blockhead().count, 0x2C010000u);
    EXPECT_FALSE(sim().take(QStringLiteral("bwr done 80140000 300")).isEmpty());
}

struct ChecksumCase {
    const char* name;
    QByteArray data;
    quint8 sum;
};

class Checksums : public LinkFixture, public ::testing::WithParamInterface<ChecksumCase> {};

TEST_P(Checksums, AreTheEightBitSumOfTheData) {
    startSimulator();
    openLink();
    comm.channel().binarywrite(0x80100000, GetParam().data);
    const QByteArray wire = sim().wire(4 + 9 + 2050 + 1);
    ASSERT_EQ(wire.size(), 4 + 9 + 2050 + 1);
    // Offset 4 + 9 + 2049 is the last byte of the first block, its sum.
    EXPECT_EQ(quint8(wire.at(4 + 9 + 2049)), GetParam().sum);
    EXPECT_FALSE(sim().take(QStringLiteral("block 1 ok")).isEmpty()) << "the monitor refused the block";
}

// 1+2+3 = 6; 0x80+0x80 = 0x100 wraps to 0; 3×0xFF = 0x2FD keeps 0xFD; 2048×1 = 0x800 keeps 0.
INSTANTIATE_TEST_SUITE_P(Block, Checksums,
                         ::testing::Values(ChecksumCase{"OneTwoThree", QByteArray::fromHex("010203"), 6},
                                           ChecksumCase{"TwoHighBytesWrap", QByteArray::fromHex("8080"), 0},
                                           ChecksumCase{"Carries", QByteArray(3, '\xff'), 0xFD},
                                           ChecksumCase{"FullBlock", QByteArray(2048, '\x01'), 0}),
                         [](const ::testing::TestParamInfo<ChecksumCase>& test) {
                             return std::string(test.param.name);
                         });

TEST_F(MonitorChannel, ACountOfZeroSendsTheHeaderAndTheClosingCrOnly) {
    startSimulator();
    openLink();
    comm.channel().binarywrite(0x80010000, QByteArray());
    // With no data the wire is 14 bytes: the count is zero and no block follows.
    EXPECT_EQ(sim().wire(4 + 9 + 1), QByteArray("bwr\r") + blockHeader(0x80010000, 0) + '\r');
    EXPECT_FALSE(sim().take(QStringLiteral("bwr done 80010000 0")).isEmpty());
    EXPECT_FALSE(sim().saw(QStringLiteral("block")));
}

// 5000 bytes split as 2048 + 2048 + 904; progress reports the running total after each block, so
// the last report is 5000, not 6144.
TEST_F(MonitorChannel, FiveThousandBytesAreThreeBlocksAndLandByteExact) {
    startSimulator();
    openLink();
    QByteArray data(5000, '\0');
    QRandomGenerator random(5000);
    for (char& c : data)
        c = char(random.bounded(256));
    QList<qint64> progress;
    comm.channel().binarywrite(0x80180000, data, [&](qint64 sent) { progress << sent; });
    EXPECT_EQ(progress, (QList<qint64>{2048, 4096, 5000}));

    const QByteArray wire = sim().wire(4 + 9 + 3 * 2050 + 1);
    EXPECT_EQ(wire, QByteArray("bwr\r") + blockHeader(0x80180000, 5000) + block(data.mid(0, 2048)) +
                        block(data.mid(2048, 2048)) + block(data.mid(4096)) + '\r');
    for (const char* line : {"block 1 ok", "block 2 ok", "block 3 ok", "bwr done 80180000 5000"})
        EXPECT_FALSE(sim().take(QString::fromLatin1(line)).isEmpty()) << line;
    EXPECT_EQ(sim().peek(0x80180000, 5000), data);
    // The last block carries 1144 zero bytes of padding, yet memory past the 5000 bytes is left as
    // it was.
    EXPECT_EQ(sim().peek(0x80180000 + 5000, 16), QByteArray(16, '\0')) << "the padding was written";

    QTemporaryDir dir;
    const QString image = QDir(dir.path()).filePath(QStringLiteral("memory.bin"));
    ASSERT_TRUE(sim().dump(image));
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray memory = file.readAll();
    ASSERT_EQ(memory.size(), 2 * 1024 * 1024);
    EXPECT_EQ(memory.mid(0x180000, 5000), data);
}

TEST_F(MonitorChannel, TheMonitorsAnswersGoToRxtextAndTheLog) {
    startSimulator();
    openLink();
    comm.channel().binarywrite(0x80100000, QByteArray(10, 'x'));
    // What the last wait took: the echo of the closing CR and the prompt.
    EXPECT_EQ(comm.rxtext(), QStringLiteral("\r\n>>"));
    EXPECT_EQ(logLines(),
              (QStringList{"bwr", "Yaroze simulator: this is a simulated Net Yaroze on " + sim().device(),
                           "binaryY", ">>"}));
}

TEST_F(MonitorChannel, SendmsgOnAClosedPortWritesNothingAndLeavesTheLog) {
    startSimulator();
    openLink();
    comm.closecom();
    comm.clearlog();
    comm.addlog(QStringLiteral("kept"));
    comm.sendmsg(QStringLiteral("cls\r"));
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("kept")});
    openLink();
    comm.sendmsg(QStringLiteral("Z"));
    EXPECT_EQ(sim().wire(1), QByteArray("Z"));
}

// sendmsg empties the log only when it holds more than 50 lines; both sends still reach the wire.
TEST_F(MonitorChannel, SendmsgEmptiesTheLogAt51LinesNotAt50) {
    startSimulator();
    openLink();
    for (const int lines : {50, 51}) {
        comm.clearlog();
        for (int i = 0; i < lines; ++i)
            comm.addlog(QStringLiteral("line %1").arg(i));
        comm.sendmsg(QStringLiteral("cb\r"));
        EXPECT_EQ(comm.log().lineCount(), lines == 50 ? 50 : 0) << lines << " lines";
    }
    EXPECT_EQ(sim().wire(6), QByteArray("cb\rcb\r"));
}

// The match ignores case and reading stops right after it, leaving "xyz" for the next wait; rxtext
// keeps what both waits read.
TEST_F(MonitorChannel, AWaitFindsItsTextInsideOtherTextWhateverTheCase) {
    startSimulator();
    openLink();
    comm.sendmsg(QStringLiteral("abcHeLLoxyz"));
    EXPECT_TRUE(comm.psxwait(QStringLiteral("hello")));
    EXPECT_EQ(comm.rxtext(), QStringLiteral("abcHeLLo"));
    EXPECT_TRUE(comm.psxwait(QStringLiteral("XYZ")));
    EXPECT_EQ(comm.rxtext(), QStringLiteral("abcHeLLoxyz"));
}

// After a mismatch the character is tested against the first pattern character only, with no
// back-off: in "aaab" for "aab", a and a match, the third a fails against b and counts as a new
// first, then b fails against the second a, so the wait ends false with all four bytes read.
TEST_F(MonitorChannel, AWaitWithoutBackOffMissesAabInAaab) {
    startSimulator();
    openLink();
    comm.sendmsg(QStringLiteral("aaab"));
    EXPECT_FALSE(comm.psxwait(QStringLiteral("aab")));
    EXPECT_EQ(comm.rxtext(), QStringLiteral("aaab"));
}

// The second a fails against b but counts as a new first character, and b completes "ab".
TEST_F(MonitorChannel, AMismatchOnTheFirstCharacterStartsTheMatchAgainAtOne) {
    startSimulator();
    openLink();
    comm.sendmsg(QStringLiteral("aab"));
    EXPECT_TRUE(comm.psxwait(QStringLiteral("ab")));
    EXPECT_EQ(comm.rxtext(), QStringLiteral("aab"));
}

// Each CR draws a four-byte reply "\r\n>>". The first wait stops at the first prompt; clearRx
// empties rxtext but not the port's queue, so the next wait ends on the queued prompt with nothing
// new sent.
TEST_F(MonitorChannel, APromptLeftFromAnEarlierReplyEndsTheNextWaitAtOnce) {
    startSimulator();
    openLink();
    kelvane::link::Port::Scope quiet(comm.port());
    comm.sendmsg(QStringLiteral("\r\r"));
    EXPECT_TRUE(comm.psxwait(QStringLiteral(">>")));
    // The second reply lies unread in the queue; nothing more is sent.
    ASSERT_TRUE(SimulatorProcess::waitUntil([&] { return comm.port().io()->bytesAvailable() >= 4; }));
    comm.clearRx();
    EXPECT_TRUE(comm.psxwait(QStringLiteral(">>")));
    EXPECT_EQ(comm.rxtext(), QStringLiteral("\r\n>>"));
}

// No port is open: an empty text counts as found at once, while a non-empty one returns false when
// its limit runs out.
TEST_F(MonitorChannel, AnEmptyTextIsFoundAtOnceAndAClosedPortJustWaits) {
    EXPECT_TRUE(comm.port().waitText(QByteArray(), 30, false, true));
    EXPECT_FALSE(comm.port().waitText("x", 1, false, true));
    EXPECT_FALSE(comm.port().waitText("x", 1, true, false));
}

// With case matched, the lowercase y is read past and only Y ends the wait.
TEST_F(MonitorChannel, APumpingWaitMatchesCaseWhenAsked) {
    startSimulator();
    openLink();
    comm.sendmsg(QStringLiteral("yY"));
    EXPECT_TRUE(comm.port().waitText("Y", 30, true, false));
    EXPECT_EQ(comm.rxtext(), QStringLiteral("yY"));
}

} // namespace
