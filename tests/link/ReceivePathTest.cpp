/*
 * Tests the receive path from the simulated target to the transfer log. Each test starts a
 * simulator at 115200 with --no-pace, opens the link, and then compares the log's lines with what
 * a user should see. The tests cover line ends, wrapping of long unended lines, the unfinished
 * last line growing in place, the program's own lines being placed above it, clearing the log, and
 * holding back received bytes during a transfer.
 */
#include "LinkFixture.h"

using kelvane::link::LineAssembler;
using kelvane::link::Link;

namespace {

class ReceivePath : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        startSimulator({QStringLiteral("--rate"), QStringLiteral("115200"), QStringLiteral("--no-pace")});
        openLink();
    }
    // Polls until the log matches or timeoutMs runs out, then compares once more so that a
    // mismatch reports both lists; the result says whether the match was reached in time.
    bool logShows(const QStringList& lines, int timeoutMs = 5000) {
        const bool shown = SimulatorProcess::waitUntil([&] { return logLines() == lines; }, timeoutMs);
        EXPECT_EQ(logLines(), lines);
        return shown;
    }
};

TEST_F(ReceivePath, AMultiLineReplyShowsLineByLineWithTheUnfinishedLineLast) {
    // CR LF, a lone CR and a lone LF each end a line, the colour escape sequences around "yellow"
    // are expected to be dropped, and ">>" stays as the unfinished last line.
    sim().send("first\r\nsecond\rthird\n\x1b[1;33myellow\x1b[0m\r\n>>");
    logShows({"first", "second", "third", "yellow", ">>"});
}

TEST_F(ReceivePath, ALineWithoutAnEndIsWrappedAtAFixedLength) {
    sim().send(QByteArray(100000, 'x'));
    // 100000 characters with no line end give this many full lines of WrapAt characters, and then
    // a last line holding the remainder.
    const int whole = 100000 / LineAssembler::WrapAt;
    QStringList expected;
    for (int i = 0; i < whole; ++i)
        expected << QString(LineAssembler::WrapAt, 'x');
    expected << QString(100000 - whole * LineAssembler::WrapAt, 'x');
    logShows(expected, 20000);
}

TEST_F(ReceivePath, TheUnfinishedLineGrowsInPlace) {
    sim().send("abc");
    logShows({"abc"});
    sim().send("def\r\nghi");
    logShows({"abcdef", "ghi"});
}

TEST_F(ReceivePath, TheProgramsOwnLinesGoAboveTheLineBeingReceived) {
    sim().send("part");
    logShows({"part"});
    comm.addlog(QStringLiteral("Sending file : a.tim"));
    EXPECT_EQ(logLines(), (QStringList{"Sending file : a.tim", "part"}));
    sim().send("ial\r\n");
    logShows({"Sending file : a.tim", "partial"});
    comm.addlog(QStringLiteral("done"));
    EXPECT_EQ(logLines(), (QStringList{"Sending file : a.tim", "partial", "done"}));
}

TEST_F(ReceivePath, AfterTheLogIsClearedTheNextTextStartsAFreshLog) {
    sim().send("old line\r\n>>");
    logShows({"old line", ">>"});
    comm.clearlog();
    sim().send("dir\r\n");
    logShows({"dir"});
}

TEST_F(ReceivePath, EchoedCommandsAndTheirAnswersReachTheLog) {
    comm.sendmsg(QStringLiteral("cd\r"));
    logShows(
        {"cd", "Yaroze simulator: this is a simulated Net Yaroze on " + sim().device(), "cdrom:\\", ">>"});
}

TEST_F(ReceivePath, DuringATransferOnlyTheWaitsTakeBytes) {
    {
        // While the Scope is held, event passes leave the received bytes unread, so only psxwait
        // takes them; when it ends, at the closing brace, the queued bytes reach the log.
        kelvane::link::Port::Scope transfer(comm.port());
        sim().send("hello");
        comm.Timer1()->setInterval(50);
        comm.port().syncDelay();
        EXPECT_EQ(logLines(), QStringList()) << "an event pass took the bytes";
        // The wait is expected to find "HELLO" in the received "hello", whatever the case.
        EXPECT_TRUE(comm.psxwait(QStringLiteral("HELLO")));
        EXPECT_EQ(comm.rxtext(), QStringLiteral("hello"));
        EXPECT_EQ(logLines(), QStringList{"hello"});
        sim().send(" world\r\n");
        comm.port().syncDelay();
        // " world\r\n" stays queued, so the log still shows only "hello" until the transfer scope
        // ends.
        EXPECT_EQ(logLines(), QStringList{"hello"});
    }
    // Left in the queue until the transfer ended.
    logShows({"hello world"});
}

} // namespace
