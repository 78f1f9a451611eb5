#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QEventLoop;
class QSocketNotifier;

namespace kelvane::siocons {

// Standard output or error that never holds up the program: bytes wait in a queue of at most
// limit bytes and go out as the reader takes them, a piece at a time and only when the descriptor
// has room (a piece of PIPE_BUF bytes or less never blocks on a pipe that polls writable), so a
// full pipe nobody reads stops neither the signals nor the waits. The descriptor's own flags are
// left alone: a pipe or terminal shared with other programs is not made non-blocking under them.
//
// What is kept when the reader falls behind: the bytes already queued, in order; newer bytes that
// do not fit are left out and counted. When the output fails (the reader gone with SIGPIPE
// ignored, a full disk), everything after is left out and counted too.
class OutputQueue : public QObject {
    Q_OBJECT
public:
    OutputQueue(int fd, qint64 limit, QObject* parent = nullptr);
    ~OutputQueue() override;

    void write(const QByteArray& bytes);

    qint64 queued() const { return m_queue.size() - m_head; }
    // Bytes left out: no room in the queue, the output failed, or given up at the end.
    qint64 dropped() const { return m_dropped; }
    // Why the output stopped taking bytes (the system's text); empty while it works.
    QString failure() const { return m_failure; }

    // Runs events until the queue is empty, or nothing went out for stallMs, or abandon(); true
    // when everything went out. With stallMs 0 it only writes what there is room for now.
    bool drain(int stallMs);
    // Drops what is queued (counted) and ends a drain at once.
    void abandon();

private:
    // Writes while there is room; arms the notifier for the rest.
    void pump();

    int m_fd;
    qint64 m_limit;
    QByteArray m_queue;
    qint64 m_head = 0; // the bytes before it went out
    qint64 m_dropped = 0;
    QString m_failure;
    QSocketNotifier* m_notifier = nullptr;
    QEventLoop* m_drain = nullptr;
    bool m_progress = false;
};

} // namespace kelvane::siocons
