#include "link/EventWait.h"

namespace kelvane::link {

EventWait::EventWait(int limitMs) : m_limitMs(limitMs) {
    m_limit.setSingleShot(true);
    QObject::connect(&m_limit, &QTimer::timeout, &m_loop, [this] {
        if (m_woken) return;
        m_timedOut = true;
        m_loop.quit();
    });
}

void EventWait::wake() {
    if (m_woken || m_timedOut) return;
    m_woken = true;
    m_loop.quit();
}

void EventWait::restartLimit() {
    if (m_limitMs > 0) m_limit.start(m_limitMs);
}

EventWait::End EventWait::run() {
    if (m_limitMs == 0) {
        // One pass: the quit is posted behind the events waiting now, and the pass it ends still
        // looks at the devices and timers without blocking.
        QMetaObject::invokeMethod(
            &m_loop,
            [this] {
                if (!m_woken) m_timedOut = true;
                m_loop.quit();
            },
            Qt::QueuedConnection);
    } else if (m_limitMs > 0) {
        m_limit.start(m_limitMs);
    }
    if (!m_woken) m_loop.exec();
    m_limit.stop();
    if (m_woken) return End::Woken;
    if (m_timedOut) return End::TimedOut;
    return End::Quit;
}

} // namespace kelvane::link
