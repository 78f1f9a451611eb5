#include "link/ReplyWait.h"

#include "link/EventWait.h"
#include "link/Port.h"
#include "link/TransferLog.h"

#include <optional>

namespace kelvane::link {

ReplyWait::ReplyWait(const Port& port, const TransferLog& log, int quietMs, QObject* parent)
    : QObject(parent), m_port(port), m_log(log), m_quietMs(quietMs) {}

void ReplyWait::stop() {
    m_stop = true;
    emit woken(QPrivateSignal());
}

ReplyWait::End ReplyWait::run(const std::function<bool()>& answered, const std::function<bool()>& stopped) {
    std::optional<End> end;
    const auto settle = [&] {
        if (end) return;
        if (m_stop || (stopped && stopped()))
            end = End::Stopped;
        else if (answered())
            end = End::Answer;
        else if (!m_port.isOpen())
            end = End::PortClosed;
    };
    settle();
    if (end) return *end;

    // The quiet limit starts again with every byte from the target.
    EventWait wait(m_quietMs);
    const auto check = [&] {
        settle();
        if (end) wait.wake();
    };
    wait.on(&m_port, &Port::bytesArrived, [&] {
        wait.restartLimit();
        check();
    });
    // The port is still open while it announces its close.
    wait.on(&m_port, &Port::closing, [&] {
        if (!end) end = End::PortClosed;
        wait.wake();
    });
    wait.on(&m_log, &TransferLog::changed, check);
    wait.on(this, &ReplyWait::woken, check);
    if (wait.run() == EventWait::End::TimedOut) {
        settle();
        if (!end) end = End::Silent;
    }
    // Only the application's end leaves the wait without a reason.
    return end.value_or(End::Quit);
}

QString ReplyWait::reason(End end, const QString& what, int quietMs) {
    switch (end) {
    case End::Answer:
        return QString();
    case End::PortClosed:
        return tr("%1: ended, the port is closed.").arg(what);
    case End::Stopped:
        return tr("%1: stopped before the target answered.").arg(what);
    case End::Silent:
        return tr("%1: no answer, the target sent nothing for %2 s.").arg(what).arg(double(quietMs) / 1000.0);
    case End::Quit:
        return tr("%1: ended, the program is closing.").arg(what);
    }
    return QString();
}

} // namespace kelvane::link
