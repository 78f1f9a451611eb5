#include "siocons/OutputQueue.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <climits>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace kelvane::siocons {

namespace {

bool hasRoom(int fd) {
    pollfd p = {fd, POLLOUT, 0};
    int n;
    do
        n = ::poll(&p, 1, 0);
    while (n < 0 && errno == EINTR);
    // An error or hang-up is let through: the write says what it is.
    return n > 0;
}

} // namespace

OutputQueue::OutputQueue(int fd, qint64 limit, QObject* parent) : QObject(parent), m_fd(fd), m_limit(limit) {}

OutputQueue::~OutputQueue() = default;

void OutputQueue::write(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    if (!m_failure.isEmpty()) {
        m_dropped += bytes.size();
        return;
    }
    m_queue.append(bytes);
    pump();
    // What the descriptor took at once is not held against the limit; the newest beyond it goes.
    if (queued() > m_limit) {
        m_dropped += queued() - m_limit;
        m_queue.truncate(m_head + m_limit);
    }
}

void OutputQueue::pump() {
    while (queued() > 0 && m_failure.isEmpty() && hasRoom(m_fd)) {
        const size_t piece = size_t(std::min<qint64>(queued(), PIPE_BUF));
        const ssize_t done = ::write(m_fd, m_queue.constData() + m_head, piece);
        if (done > 0) {
            m_head += done;
            m_progress = true;
            continue;
        }
        if (done < 0 && errno == EINTR) continue;
        // Already non-blocking when it came: wait for room like any other time.
        if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        m_failure = QString::fromLocal8Bit(std::strerror(done < 0 ? errno : EIO));
        m_dropped += queued();
        m_head = m_queue.size();
    }
    if (queued() == 0) {
        m_queue.clear();
        m_head = 0;
    } else if (m_head > m_limit) {
        // Keep the buffer from growing with what already went out.
        m_queue.remove(0, m_head);
        m_head = 0;
    }
    const bool waiting = queued() > 0;
    if (waiting && !m_notifier) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &OutputQueue::pump);
    }
    if (m_notifier) m_notifier->setEnabled(waiting);
    if (!waiting && m_drain) m_drain->quit();
}

bool OutputQueue::drain(int stallMs) {
    pump();
    if (queued() == 0 || stallMs <= 0 || m_drain) return queued() == 0;
    QEventLoop loop;
    QTimer stall;
    stall.setInterval(stallMs);
    connect(&stall, &QTimer::timeout, &loop, [this, &loop, &stall] {
        // The reader took something within the last stallMs: it may take the rest.
        if (m_progress) {
            m_progress = false;
            stall.start();
            return;
        }
        loop.quit();
    });
    m_progress = false;
    stall.start();
    m_drain = &loop;
    loop.exec();
    m_drain = nullptr;
    return queued() == 0;
}

void OutputQueue::abandon() {
    m_dropped += queued();
    m_queue.clear();
    m_head = 0;
    if (m_notifier) m_notifier->setEnabled(false);
    if (m_drain) m_drain->quit();
}

} // namespace kelvane::siocons
