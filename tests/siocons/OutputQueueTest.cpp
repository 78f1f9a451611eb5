#include "siocons/OutputQueue.h"
#include "QtPrinters.h"
#include "SimulatorProcess.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using kelvane::siocons::OutputQueue;

// The queue in front of standard output, on a real pipe of 64 KiB whose reader takes its bytes only
// when told: what the pipe took, what waits, and what was left out, counted to the byte.
namespace {

class OutputQueueOnAPipe : public ::testing::Test {
protected:
    void SetUp() override { openPipe(); }
    void TearDown() override { closePipe(); }

    void openPipe() {
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        ASSERT_EQ(::fcntl(fds[1], F_SETPIPE_SZ, 65536), 65536);
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    }
    void closePipe() {
        if (fds[0] >= 0) ::close(fds[0]);
        if (fds[1] >= 0) ::close(fds[1]);
        fds[0] = fds[1] = -1;
    }

    // Everything the reader can take now.
    QByteArray read() {
        QByteArray got;
        char buffer[65536];
        ssize_t n;
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
            got += QByteArray(buffer, int(n));
        return got;
    }
    // Bytes numbered by their position, so any gap or reordering shows.
    static QByteArray numbered(int from, int size) {
        QByteArray b(size, '\0');
        for (int i = 0; i < size; ++i)
            b[i] = char((from + i) % 251);
        return b;
    }

    int fds[2] = {-1, -1};
};

TEST_F(OutputQueueOnAPipe, KeepsTheOldestInOrderAndCountsWhatItLeavesOut) {
    OutputQueue out(fds[1], 8192);
    // 100 KiB at once: the pipe takes 64 KiB, the queue the next 8 KiB, 28 KiB are left out.
    out.write(numbered(0, 102400));
    EXPECT_EQ(out.queued(), 8192);
    EXPECT_EQ(out.dropped(), 28672);
    // Full: another 5000 bytes are all left out.
    out.write(numbered(102400, 5000));
    EXPECT_EQ(out.queued(), 8192);
    EXPECT_EQ(out.dropped(), 33672);
    EXPECT_EQ(read(), numbered(0, 65536));
    // The reader has room again: the queue goes out as the event loop sees it.
    EXPECT_TRUE(SimulatorProcess::waitUntil([&] { return out.queued() == 0; }));
    EXPECT_EQ(read(), numbered(65536, 8192));
    out.write(numbered(0, 300));
    EXPECT_EQ(out.queued(), 0);
    EXPECT_EQ(read(), numbered(0, 300));
    EXPECT_EQ(out.dropped(), 33672);
    EXPECT_EQ(out.failure(), QString());
}

// A write into a queue already holding some bytes: what fits is kept, the rest of that write is
// left out, and the count says exactly that many. What the reader finally gets is every byte
// written but the counted ones, in order. The pipe is full first, so everything written waits.
TEST_F(OutputQueueOnAPipe, CountsExactlyWhatItLeavesOut) {
    struct Case {
        const char* what;
        int waiting; // bytes in the queue before the write
        int written;
        qint64 queued; // after the write
        qint64 dropped;
    };
    const Case cases[] = {
        {"room for all of it", 0, 100, 100, 0},
        {"room for all of it, to the last byte", 8191, 1, 8192, 0},
        {"room for part of it", 8000, 500, 8192, 308},
        {"more than the queue at once", 0, 8193, 8192, 1},
        {"far more than the queue at once", 100, 20000, 8192, 11908},
        {"no room", 8192, 1, 8192, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closePipe();
        openPipe();
        OutputQueue out(fds[1], 8192);
        out.write(numbered(0, 65536));
        out.write(numbered(65536, c.waiting));
        ASSERT_EQ(out.queued(), c.waiting);
        ASSERT_EQ(out.dropped(), 0);
        out.write(numbered(65536 + c.waiting, c.written));
        EXPECT_EQ(out.queued(), c.queued);
        EXPECT_EQ(out.dropped(), c.dropped);
        // Read until the queue is out: the kept bytes follow the pipe's, nothing else.
        QByteArray got;
        EXPECT_TRUE(SimulatorProcess::waitUntil([&] {
            got += read();
            return out.queued() == 0;
        }));
        got += read();
        EXPECT_EQ(got, numbered(0, 65536 + int(c.queued)));
        EXPECT_EQ(out.dropped(), c.dropped);
    }
}

TEST_F(OutputQueueOnAPipe, ADrainEndsWhenEmptyOrWhenTheReaderTakesNothing) {
    OutputQueue out(fds[1], 8192);
    out.write(numbered(0, 65536 + 4096));
    ASSERT_EQ(out.queued(), 4096);
    // Nobody reads: the drain gives up, and abandon counts what was still waiting.
    EXPECT_FALSE(out.drain(200));
    EXPECT_EQ(out.queued(), 4096);
    out.abandon();
    EXPECT_EQ(out.queued(), 0);
    EXPECT_EQ(out.dropped(), 4096);
    EXPECT_EQ(read(), numbered(0, 65536));
    // With a reader, everything goes.
    out.write(numbered(0, 65536 + 4096));
    ASSERT_EQ(out.queued(), 4096);
    EXPECT_EQ(read().size(), 65536);
    EXPECT_TRUE(out.drain(200));
    EXPECT_EQ(read(), numbered(65536, 4096));
}

// A slow reader that keeps reading gets everything: the drain waits as long as each stall's time
// sees something go out, although the whole takes longer than one stall. The reader takes a piece
// four times per stall's time, so even late timers read before the stall is looked at.
TEST_F(OutputQueueOnAPipe, ADrainWaitsForASlowReaderThatKeepsReading) {
    constexpr int kStallMs = 400;
    OutputQueue out(fds[1], 65536);
    out.write(numbered(0, 65536 + 32768));
    ASSERT_EQ(out.queued(), 32768);
    QByteArray got;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0) got += QByteArray(buffer, int(n));
    });
    reader.start(kStallMs / 4);
    // Eight pieces of the queue at four a stall: twice a stall's time at the least.
    EXPECT_TRUE(out.drain(kStallMs));
    reader.stop();
    EXPECT_EQ(out.queued(), 0);
    EXPECT_EQ(out.dropped(), 0);
    got += read();
    EXPECT_EQ(got, numbered(0, 65536 + 32768));
}

TEST_F(OutputQueueOnAPipe, AReaderGoneWithSigpipeIgnoredStopsTheOutputAndSaysWhy) {
    struct sigaction ignore = {}, before = {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &before), 0);
    OutputQueue out(fds[1], 8192);
    out.write(numbered(0, 100));
    ::close(fds[0]);
    fds[0] = -1;
    out.write(numbered(100, 200));
    out.write(numbered(300, 50));
    ::sigaction(SIGPIPE, &before, nullptr);
    EXPECT_EQ(out.failure(), QStringLiteral("Broken pipe"));
    EXPECT_EQ(out.queued(), 0);
    EXPECT_EQ(out.dropped(), 250);
}

} // namespace
