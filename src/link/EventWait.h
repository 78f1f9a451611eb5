#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace kelvane::link {

// The link's one nested event loop: every wait that keeps the window alive (a write waiting for
// room, a socket connecting, a text wait with events, the sync delay, a reply from the target) runs
// here, so each wait is bounded by its own limit or its wake signals, and the application's end
// always leaves it.
//
// What may start while a wait runs (the re-entrancy rule): events run, so any command may start.
// While one of the port's own waits runs, the port counts as in a transfer (Port::transferRunning):
// a write refuses with the busy message, and a new port number or speed is kept and takes effect
// once the transfer has ended. A ReplyWait leaves the port free: while it runs, commands may write
// (stopping the audio, another request), and the wait sees the answer or the close they bring.
class EventWait {
public:
    enum class End {
        Woken,    // wake() was called
        TimedOut, // the limit passed first
        Quit      // the application is ending
    };

    // limitMs < 0: no limit, only wake() or the application's end leave; 0: one pass of the events
    // waiting now.
    explicit EventWait(int limitMs = -1);
    EventWait(const EventWait&) = delete;
    EventWait& operator=(const EventWait&) = delete;

    // The wait ends at the signal; the connection lasts as long as the wait.
    template <typename Sender, typename Signal> void wakeOn(const Sender* sender, Signal signal) {
        QObject::connect(sender, signal, &m_loop, [this] { wake(); });
    }
    // Runs then at the signal (then may call wake); the connection lasts as long as the wait.
    template <typename Sender, typename Signal, typename Then>
    void on(const Sender* sender, Signal signal, Then then) {
        QObject::connect(sender, signal, &m_loop, then);
    }
    // Ends the running wait with Woken; called before run, run returns Woken at once.
    void wake();
    // Starts the limit again from now.
    void restartLimit();
    // Runs events until woken, the limit or the application's end.
    End run();

private:
    QEventLoop m_loop;
    QTimer m_limit;
    int m_limitMs;
    bool m_woken = false;
    bool m_timedOut = false;
};

} // namespace kelvane::link
