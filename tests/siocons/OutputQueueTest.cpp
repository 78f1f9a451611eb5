#include "siocons/OutputQueue.h"
#include "QtPrinters.h"
#include "SimulatorProcess.h"

#include <QCoreApplication>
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
    void SetUp() override {
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        ASSERT_EQ(::fcntl(fds[1], F_SETPIPE_SZ, 65536), 65536);
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    }
    void TearDown() override {
        if (fds[0] >= 0) ::close(fds[0]);
        ::close(fds[1]);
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
