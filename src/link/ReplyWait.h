#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace kelvane::link {

class Port;
class TransferLog;

// Waits (in the link's one nested loop, EventWait) for the target's reply to show in the transfer log. It
// wakes only when bytes arrive, the log changes, the port closes, stop() is called or its quiet timer fires,
// so the window stays live and an idle wait uses no processor time.
class ReplyWait : public QObject {
    Q_OBJECT
public:
    enum class End {
        Answer,     // answered() held
        PortClosed, // the port was closed, or was never open
        Stopped,    // stop() was called, or stopped() held
        Silent,     // quietMs passed without a byte from the target
        Quit        // the application is ending
    };

    ReplyWait(const Port& port, const TransferLog& log, int quietMs, QObject* parent = nullptr);

    // Runs until answered() holds or the wait ends for another reason; both tests run on every wake.
    End run(const std::function<bool()>& answered, const std::function<bool()>& stopped = {});

    // Ends a running wait with Stopped at its next wake, which this call brings about.
    void stop();

    // Why a wait ended, as one line for the transfer log (empty for an answer).
    static QString reason(End end, const QString& what, int quietMs);

signals:
    void woken(QPrivateSignal);

private:
    const Port& m_port;
    const TransferLog& m_log;
    int m_quietMs;
    bool m_stop = false;
};

} // namespace kelvane::link
