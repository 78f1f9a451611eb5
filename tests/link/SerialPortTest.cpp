/*
 * Tests the serial side of Link and its Port, most of them against a simulator on a
 * pseudo-terminal. They cover the state of a fresh Link, the seven accepted line speeds, opening,
 * reopening and failing to open, writes that must wait for room or never finish, a hang-up while
 * idle, and syncDelay together with Timer1. Failures during an explicit open or write are expected
 * as a thrown PortError; a failure the link finds by itself, during setcom or while idle, is
 * expected through the portFailed signal.
 */
#include "LinkFixture.h"

#include <QSignalSpy>
#include <QTimer>

using kelvane::link::Link;
using kelvane::link::PortError;

namespace {

using SerialPort = LinkFixture;

TEST_F(SerialPort, StartsClosedOnNoPortAt115200WithItsTimerStopped) {
    Link fresh;
    EXPECT_FALSE(fresh.isOpen());
    EXPECT_EQ(fresh.comPort(), 0);
    EXPECT_EQ(fresh.baudRate(), 115200);
    EXPECT_FALSE(fresh.Timer1()->isActive());
    EXPECT_EQ(fresh.Timer1()->interval(), 400);
    EXPECT_FALSE(fresh.port().syncflag());
    EXPECT_FALSE(fresh.log().attached()) << "no transfer log before the first open";
    // With no log attached before the first open, addlog is expected to keep nothing.
    fresh.addlog(QStringLiteral("nowhere"));
    EXPECT_EQ(fresh.log().lineCount(), 0);
}

// A list position is no speed (6 is not 115200); nor is a rate outside the seven.
TEST_F(SerialPort, SetSpeedTakesTheSevenLineSpeedsAndKeepsTheSpeedForAnyOtherRate) {
    // The eighth case sets 28800, so every rejected value after it, such as 6 or 115201, is
    // expected to leave the rate at 28800.
    const struct {
        int given;
        int rate;
    } cases[] = {{9600, 9600},   {14400, 14400},   {19200, 19200}, {28800, 28800},  {33600, 33600},
                 {57600, 57600}, {115200, 115200}, {28800, 28800}, {6, 28800},      {0, 28800},
                 {-1, 28800},    {38400, 28800},   {1200, 28800},  {115201, 28800}, {9601, 28800}};
    for (const auto& c : cases) {
        comm.setSpeed(c.given);
        EXPECT_EQ(comm.baudRate(), c.rate) << "given " << c.given;
    }
}

// Each speed is applied while the port is open, and the simulator reports the rate it sees on the
// line.
TEST_F(SerialPort, AllSevenSpeedsReachTheLineOfAnOpenPort) {
    startSimulator();
    openLink();
    const int rates[] = {9600, 14400, 19200, 28800, 33600, 57600, 115200};
    for (int rate : rates) {
        comm.setSpeed(rate);
        EXPECT_TRUE(comm.isOpen());
        EXPECT_EQ(sim().pcRate(), rate);
    }
}

// No setcom call has been made, so openport is expected to throw PortError rather than open
// anything.
TEST_F(SerialPort, NoPortChosenIsAnError) {
    try {
        comm.openport();
        FAIL() << "opened port 0";
    } catch (const PortError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("no COMM port has been chosen")));
    }
}

// A second openport on an open link is expected to leave the log and the port as they are; the "A"
// still reaches the line.
TEST_F(SerialPort, OpenportOnAnOpenPortLeavesPortAndLogAsTheyAre) {
    startSimulator();
    openLink();
    comm.addlog(QStringLiteral("kept"));
    comm.openport();
    EXPECT_TRUE(comm.isOpen());
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("kept")});
    comm.sendmsg(QStringLiteral("A"));
    EXPECT_EQ(sim().wire(1), QByteArray("A"));
}

// setcom takes a zero-based index, while messages number ports from 1: index 1 is the second
// ports.dat line, shown as "COMM 2".
TEST_F(SerialPort, AFailedOpenStartsNoLog) {
    startSimulator();
    writePorts({sim().device(), QStringLiteral("/dev/kelvane-no-such-port")});
    comm.setcom(1);
    try {
        comm.openport();
        FAIL() << "opened a missing device";
    } catch (const PortError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("COMM 2 (/dev/kelvane-no-such-port)")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("no such device")));
    }
    EXPECT_FALSE(comm.isOpen());
    EXPECT_FALSE(comm.log().attached());
}

// The second Link uses the same program directory and index 0, so it tries the device the fixture
// already holds.
TEST_F(SerialPort, APortHeldByAnotherProgramIsBusy) {
    startSimulator();
    openLink();
    Link second;
    second.setProgramDir(programDir());
    second.setcom(0);
    try {
        second.openport();
        FAIL() << "opened a held port";
    } catch (const PortError& e) {
        EXPECT_TRUE(e.message().contains(sim().device())) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("busy, held by another program")));
    }
    EXPECT_TRUE(comm.isOpen());
}

// Calling setcom(1) while open is expected to close the first device and open the second, keeping
// the log attached; comPort then reads 2.
TEST_F(SerialPort, SetcomOnAnOpenPortReopensOnTheNewNumber) {
    startSimulator();
    SimulatorProcess& second = startSimulator();
    openLink();
    comm.setcom(1);
    EXPECT_TRUE(comm.isOpen());
    EXPECT_EQ(comm.comPort(), 2);
    EXPECT_EQ(comm.device(), second.device());
    EXPECT_TRUE(comm.log().attached());
    comm.sendmsg(QStringLiteral("B"));
    EXPECT_EQ(second.wire(1), QByteArray("B"));
}

// A failed reopen is expected to be reported once through portFailed instead of a throw, leaving
// the link closed.
TEST_F(SerialPort, SetcomThatCannotReopenReportsAndStaysClosed) {
    startSimulator();
    writePorts({sim().device(), QStringLiteral("/dev/kelvane-no-such-port")});
    openLink();
    QSignalSpy failed(&comm, &Link::portFailed);
    comm.setcom(1);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.at(0).at(0).toString().contains(QStringLiteral("no such device")));
    EXPECT_FALSE(comm.isOpen());
}

TEST_F(SerialPort, WritingToAClosedPortIsAnError) {
    // Both a QByteArray and a string literal written to a closed port are expected to throw.
    EXPECT_THROW(comm.port().write(QByteArray(1, char(1))), PortError);
    EXPECT_THROW(comm.port().write("x"), PortError);
}

// closecom is expected to send all 3000 queued bytes before the port closes.
TEST_F(SerialPort, ClosingSendsWhatWasQueuedFirst) {
    startSimulator();
    openLink();
    const QByteArray text(3000, 'q');
    comm.port().write(text);
    comm.closecom();
    EXPECT_FALSE(comm.isOpen());
    EXPECT_EQ(sim().wire(text.size()), text);
}

TEST_F(SerialPort, AWriteLargerThanTheQueueWaitsForRoomAndCompletes) {
    startSimulator();
    openLink();
    // More than the line's own buffer and the 4096-byte queue together: the rest has to wait.
    const QByteArray text(24000, 'w');
    comm.port().write(text);
    EXPECT_TRUE(comm.isOpen());
    // The wait for the 24000 bytes is allowed up to 20000 ms.
    EXPECT_EQ(sim().wire(text.size(), 20000).size(), text.size());
}

TEST_F(SerialPort, APortThatTakesNothingEndsTheWriteWithAClearMessage) {
    // --stall-after 0 has the simulator take no bytes, so a write larger than the queue cannot
    // finish.
    startSimulator({QStringLiteral("--rate"), QStringLiteral("115200"), QStringLiteral("--stall-after"),
                    QStringLiteral("0")});
    openLink();
    // The limit is in milliseconds: 1000 appears in the message as "1 seconds".
    comm.port().setStallLimit(1000);
    try {
        comm.port().write(QByteArray(30000, 's'));
        FAIL() << "the write never ended";
    } catch (const PortError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("took no data for 1 seconds")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(sim().device()));
    }
    EXPECT_FALSE(comm.isOpen());
}

// The hang-up is expected to close the port and to emit portFailed exactly once, naming the
// device.
TEST_F(SerialPort, AHangUpWhileIdleClosesThePortAndIsReported) {
    startSimulator();
    openLink();
    QSignalSpy failed(&comm, &Link::portFailed);
    sim().hangUp();
    ASSERT_TRUE(SimulatorProcess::waitUntil([&] { return failed.count() > 0; }));
    EXPECT_TRUE(failed.at(0).at(0).toString().contains(QStringLiteral("hung up or was unplugged")));
    EXPECT_TRUE(failed.at(0).at(0).toString().contains(sim().device()));
    EXPECT_FALSE(comm.isOpen());
    EXPECT_EQ(failed.count(), 1);
}

// With an interval of 0, syncDelay is expected to run one pass of events, enough for the queued
// call, and to leave Timer1 stopped.
TEST_F(SerialPort, SyncDelayOfZeroEndsAfterOnePassOfEvents) {
    comm.Timer1()->setInterval(0);
    bool ran = false;
    QMetaObject::invokeMethod(
        &comm, [&] { ran = true; }, Qt::QueuedConnection);
    comm.port().syncDelay();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(comm.Timer1()->isActive());
}

// The 5 ms single shot fires inside the 60 ms wait; when Timer1 fires, it sets syncflag and stops
// the timer.
TEST_F(SerialPort, SyncDelayRunsEventsUntilTimer1Fires) {
    comm.Timer1()->setInterval(60);
    bool ran = false;
    QTimer::singleShot(5, &comm, [&] { ran = true; });
    comm.port().syncDelay();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(comm.port().syncflag());
    EXPECT_FALSE(comm.Timer1()->isActive());
}

// Calling Timer1Timer directly has the same effect as the timer firing: the flag is set and the
// timer stops.
TEST_F(SerialPort, Timer1TimerSetsTheFlagAndStopsTheTimer) {
    comm.Timer1()->start();
    comm.port().Timer1Timer();
    EXPECT_TRUE(comm.port().syncflag());
    EXPECT_FALSE(comm.Timer1()->isActive());
}

} // namespace
