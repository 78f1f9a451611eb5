#include "base/SignalPipe.h"

#include <QSignalSpy>
#include <csignal>
#include <gtest/gtest.h>

using kelvane::base::SignalPipe;

namespace {

volatile sig_atomic_t g_mine = 0;
void mine(int) {
    g_mine = g_mine + 1;
}

void setHandler(int signalNumber, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
}

void (*handlerOf(int signalNumber))(int) {
    struct sigaction now = {};
    ::sigaction(signalNumber, nullptr, &now);
    return now.sa_handler;
}

// A signal comes out of the event loop as arrived, each time it is raised; the handler that was
// there before is back (and runs again) once the pipe is gone.
TEST(SignalPipe, SignalsArriveAsEventsAndThePreviousHandlerComesBack) {
    setHandler(SIGUSR1, mine);
    g_mine = 0;
    {
        SignalPipe pipe({SIGUSR1, SIGUSR2}, SignalPipe::Ignored::Stays);
        ASSERT_TRUE(pipe.isActive());
        EXPECT_TRUE(pipe.holds(SIGUSR1));
        QSignalSpy arrived(&pipe, &SignalPipe::arrived);
        ::raise(SIGUSR1);
        ::raise(SIGUSR2);
        ::raise(SIGUSR1);
        while (arrived.count() < 3)
            ASSERT_TRUE(arrived.wait(5000)) << "only " << arrived.count() << " arrived";
        EXPECT_EQ(arrived.at(0).at(0).toInt(), SIGUSR1);
        EXPECT_EQ(arrived.at(1).at(0).toInt(), SIGUSR2);
        EXPECT_EQ(arrived.at(2).at(0).toInt(), SIGUSR1);
        EXPECT_EQ(g_mine, 0) << "the earlier handler ran while the pipe held the signal";
    }
    EXPECT_EQ(handlerOf(SIGUSR1), &mine);
    EXPECT_EQ(handlerOf(SIGUSR2), SIG_DFL);
    ::raise(SIGUSR1);
    EXPECT_EQ(g_mine, 1);
    setHandler(SIGUSR1, SIG_DFL);
}

// An ignored signal stays ignored unless the pipe is to take it; a signal another pipe holds is
// left to that one.
TEST(SignalPipe, IgnoredSignalsAndSignalsAlreadyHeld) {
    setHandler(SIGUSR2, SIG_IGN);
    {
        SignalPipe staying({SIGUSR2}, SignalPipe::Ignored::Stays);
        EXPECT_FALSE(staying.holds(SIGUSR2));
        EXPECT_EQ(handlerOf(SIGUSR2), SIG_IGN);
    }
    {
        SignalPipe taking({SIGUSR2}, SignalPipe::Ignored::Taken);
        EXPECT_TRUE(taking.holds(SIGUSR2));
        SignalPipe second({SIGUSR2}, SignalPipe::Ignored::Taken);
        EXPECT_FALSE(second.holds(SIGUSR2));
        QSignalSpy first(&taking, &SignalPipe::arrived);
        QSignalSpy other(&second, &SignalPipe::arrived);
        ::raise(SIGUSR2);
        ASSERT_TRUE(first.wait(5000));
        EXPECT_EQ(first.at(0).at(0).toInt(), SIGUSR2);
        EXPECT_EQ(other.count(), 0);
    }
    EXPECT_EQ(handlerOf(SIGUSR2), SIG_IGN);
    setHandler(SIGUSR2, SIG_DFL);
}

} // namespace
