/*
 * Tests LineChoice, which holds a port position, a line speed and a sync delay and starts at port
 * 0, speed 9600 and delay 100. Each setter is checked for the values it accepts, its own signal
 * and the shared changed signal. The counts come from QSignalSpy on a fresh object for each case.
 */
#include "session/LineChoice.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using kelvane::session::LineChoice;

// Each change is said once, by its own signal and by changed; a value the line cannot take, or
// the one it has, says nothing and leaves the line as it was.
TEST(LineChoice, EachChangeIsSaidOnceAndOnlyAChange) {
    // Each case gives the expected port, speed and delay after the action, then how many times
    // each of the four signals fired.
    const struct {
        const char* name;
        std::function<void(LineChoice&)> act;
        int port, speed, syncDelay;
        int portSignals, speedSignals, syncSignals, changedSignals;
    } cases[] = {
        {"as made", [](LineChoice&) {}, 0, 9600, 100, 0, 0, 0, 0},
        {"COMM 3", [](LineChoice& l) { l.setPort(2); }, 2, 9600, 100, 1, 0, 0, 1},
        {"COMM 4, the last", [](LineChoice& l) { l.setPort(3); }, 3, 9600, 100, 1, 0, 0, 1},
        {"no COMM 5", [](LineChoice& l) { l.setPort(4); }, 0, 9600, 100, 0, 0, 0, 0},
        {"no position -1", [](LineChoice& l) { l.setPort(-1); }, 0, 9600, 100, 0, 0, 0, 0},
        {"the same port", [](LineChoice& l) { l.setPort(0); }, 0, 9600, 100, 0, 0, 0, 0},
        {"115200", [](LineChoice& l) { l.setSpeed(115200); }, 0, 115200, 100, 0, 1, 0, 1},
        {"57600", [](LineChoice& l) { l.setSpeed(57600); }, 0, 57600, 100, 0, 1, 0, 1},
        {"not a line speed", [](LineChoice& l) { l.setSpeed(38400); }, 0, 9600, 100, 0, 0, 0, 0},
        {"a list position is not a speed", [](LineChoice& l) { l.setSpeed(6); }, 0, 9600, 100, 0, 0, 0, 0},
        {"the same speed", [](LineChoice& l) { l.setSpeed(9600); }, 0, 9600, 100, 0, 0, 0, 0},
        {"sync delay", [](LineChoice& l) { l.setSyncDelay(250); }, 0, 9600, 250, 0, 0, 1, 1},
        {"the same sync delay", [](LineChoice& l) { l.setSyncDelay(100); }, 0, 9600, 100, 0, 0, 0, 0},
        {"all three",
         [](LineChoice& l) {
             // Three separate changes give three changed signals, one per setter, not one for the
             // batch.
             l.setPort(1);
             l.setSpeed(19200);
             l.setSyncDelay(0);
         },
         1, 19200, 0, 1, 1, 1, 3},
    };
    // Accepted here: ports 0 to 3; speeds 19200, 28800, 57600 and 115200 besides 9600; delays
    // including 0 and 250. Refused: port 4, port -1, speed 38400 and speed 6.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineChoice line;
        // The spies are attached right after construction, so only the action's signals are
        // counted.
        QSignalSpy ports(&line, &LineChoice::portChanged);
        QSignalSpy speeds(&line, &LineChoice::speedChanged);
        QSignalSpy syncs(&line, &LineChoice::syncDelayChanged);
        QSignalSpy changes(&line, &LineChoice::changed);
        c.act(line);
        EXPECT_EQ(line.port(), c.port);
        EXPECT_EQ(line.speed(), c.speed);
        EXPECT_EQ(line.syncDelay(), c.syncDelay);
        EXPECT_EQ(ports.count(), c.portSignals);
        EXPECT_EQ(speeds.count(), c.speedSignals);
        EXPECT_EQ(syncs.count(), c.syncSignals);
        EXPECT_EQ(changes.count(), c.changedSignals);
    }
}

// The signals carry the new value: a speed in bits per second, never a list position.
TEST(LineChoice, SignalsCarryTheNewValue) {
    LineChoice line;
    QSignalSpy speeds(&line, &LineChoice::speedChanged);
    QSignalSpy ports(&line, &LineChoice::portChanged);
    // 28800 and port 3 both differ from the defaults, so each spy gets exactly one emission to
    // inspect.
    line.setSpeed(28800);
    line.setPort(3);
    ASSERT_EQ(speeds.count(), 1);
    // The first argument of the first emission is the speed itself, 28800.
    EXPECT_EQ(speeds.at(0).at(0).toInt(), 28800);
    ASSERT_EQ(ports.count(), 1);
    EXPECT_EQ(ports.at(0).at(0).toInt(), 3);
}
