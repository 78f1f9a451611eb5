#include "link/EventWait.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>

using kelvane::link::EventWait;

namespace {

// A sender to wake a wait with, from an event that runs inside it: each new name rings it.
class Bell : public QObject {
public:
    void ring() { setObjectName(objectName() + QLatin1Char('x')); }
};

const char* endName(EventWait::End end) {
    switch (end) {
    case EventWait::End::Woken:
        return "Woken";
    case EventWait::End::TimedOut:
        return "TimedOut";
    case EventWait::End::Quit:
        return "Quit";
    }
    return "?";
}

// How each wait ends: by its wake signal, by a wake from a handler, by its limit, and the one pass
// of a zero limit, which still runs the events already waiting.
TEST(EventWait, EndsForItsReasonAndRunsTheEventsWaiting) {
    struct Case {
        const char* what;
        int limitMs;
        bool ring;      // the bell rings from a queued event
        bool wakeFirst; // wake() before run
        EventWait::End end;
        bool ranQueued; // the queued event ran before the wait returned
    };
    for (const Case& c : {Case{"the wake signal", -1, true, false, EventWait::End::Woken, true},
                          Case{"woken before it ran", -1, false, true, EventWait::End::Woken, false},
                          Case{"the limit", 1, false, false, EventWait::End::TimedOut, true},
                          Case{"one pass", 0, false, false, EventWait::End::TimedOut, true},
                          Case{"a wake inside the pass", 0, true, false, EventWait::End::Woken, true}}) {
        Bell bell;
        bool ran = false;
        EventWait wait(c.limitMs);
        wait.wakeOn(&bell, &QObject::objectNameChanged);
        QMetaObject::invokeMethod(
            &bell,
            [&] {
                ran = true;
                if (c.ring) bell.ring();
            },
            Qt::QueuedConnection);
        if (c.wakeFirst) wait.wake();
        EXPECT_STREQ(endName(wait.run()), endName(c.end)) << c.what;
        EXPECT_EQ(ran, c.ranQueued) << c.what;
        // What did not run in the wait runs now, so the next case starts clean.
        QCoreApplication::sendPostedEvents();
    }
}

TEST(EventWait, AHandlerMayDecideToWake) {
    Bell bell;
    int rings = 0;
    EventWait wait;
    // The second ring, not the first, ends the wait.
    wait.on(&bell, &QObject::objectNameChanged, [&] {
        if (++rings == 2) wait.wake();
    });
    QTimer::singleShot(0, &bell, [&] {
        bell.ring();
        QTimer::singleShot(0, &bell, [&] { bell.ring(); });
    });
    EXPECT_STREQ(endName(wait.run()), "Woken");
    EXPECT_EQ(rings, 2);
}

} // namespace
