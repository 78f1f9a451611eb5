/*
 * Puts one Transport, the serial or the TCP line chosen at open from the device name, behind the
 * port's commands. Every event-running wait goes through runWait, so Pumping counts when events
 * run in the middle of an operation. m_busy (Scope) marks an operation, during which arriving
 * bytes are left for waitText. m_pumping marks events inside one, during which writes are refused
 * and a new port or speed is only flagged. When both counters return to zero, flagged changes are
 * applied, a pending loss is reported and what arrived is read. A device error only sets m_lost;
 * the loss is taken on the next event pass or the next checkLink.
 */
#include "link/Port.h"

#include "base/LineSettings.h"
#include "link/EventWait.h"
#include "link/PortError.h"
#include "link/PortMap.h"
#include "link/Transport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIODevice>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <utility>

namespace kelvane::link {

namespace {

// The system's millisecond counter, which the tick arithmetic takes modulo 2^31.
qint64 counterMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() % (qint64(1) << 31);
}

char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

} // namespace

// Marks the time an operation runs events in its middle; see transferRunning.
class Port::Pumping {
public:
    explicit Pumping(Port& port) : m_port(port) { ++m_port.m_pumping; }
    ~Pumping() {
        // Only the outermost Pumping, ending outside any Scope, applies deferred changes.
        if (--m_port.m_pumping == 0 && m_port.m_busy == 0) m_port.applyDeferred();
    }
    Pumping(const Pumping&) = delete;
    Pumping& operator=(const Pumping&) = delete;

private:
    Port& m_port;
};

Port::Port(QObject* parent) : QObject(parent) {
    m_serialLine = new SerialLine(this);
    m_tcpLine = new TcpLine(this);
    m_line = m_serialLine;
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(DefaultSyncMs);
    // A coarse timer may fire a little early; the delay must last at least its interval.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &Port::Timer1Timer);
    for (Transport* line : {static_cast<Transport*>(m_serialLine), static_cast<Transport*>(m_tcpLine)}) {
        // Every arrival emits bytesArrived. drainReceived then reads the bytes only outside an
        // operation.
        connect(line, &Transport::arrived, this, [this] {
            emit bytesArrived();
            drainReceived();
        });
        connect(line, &Transport::closing, this, &Port::closing);
        // Only the line in use can lose the link.
        connect(line, &Transport::lost, this, [this, line] {
            if (line == m_line) deviceError();
        });
    }
    // aboutToQuit sets m_closing, which makes waitText, pumpUntil and syncDelay return early.
    // Without an application object there is no such signal.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [this] { m_closing = true; });
}

Port::~Port() {
    m_serialLine->end();
    m_tcpLine->end();
}

void Port::setProgramDir(const QString& dir) {
    m_programDir = dir;
}

QIODevice* Port::io() const {
    return m_line->io();
}

QSerialPort* Port::serial() const {
    return m_line->serialPort();
}

QString Port::device() const {
    // Precedence: the named device, then the run device for this port number, then ports.dat from
    // the program directory, or the application's directory when none is set.
    const QString dir = m_programDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_programDir;
    if (!m_namedDevice.isEmpty()) return m_namedDevice;
    QString run = m_runDevices.value(m_comPort);
    if (!run.isEmpty()) return run;
    return PortMap::load(dir).device(m_comPort);
}

void Port::setRunDevice(int comPort, const QString& device) {
    if (device.isEmpty())
        m_runDevices.remove(comPort);
    else
        m_runDevices.insert(comPort, device);
}

QString Port::label() const {
    return portLabel(labelPort(), deviceInUse());
}

bool Port::isOpen() const {
    return io()->isOpen();
}

void Port::setcom(int position) {
    // position is zero-based and m_comPort one-based: position 0 is port 1. The number is stored
    // before any deferral, so a deferred reopen uses it.
    m_comPort = position + 1;
    if (!isOpen()) return;
    if (m_pumping > 0) {
        // Called from an event in the middle of a transfer: closing the port now would cut it short.
        m_reopenDeferred = true;
        return;
    }
    close();
    // A failed reopen is reported through failed instead of being thrown.
    try {
        open();
    } catch (const PortError& e) {
        emit failed(e.message());
    }
}

void Port::setSpeed(int bitsPerSecond) {
    // An unsupported speed is ignored. On a closed port the speed is only kept for the next open.
    if (!kelvane::base::isLineSpeed(bitsPerSecond)) return;
    m_baudRate = bitsPerSecond;
    if (!isOpen()) return;
    if (m_pumping > 0) {
        // Called from an event in the middle of a transfer: the rest of it goes at the old speed.
        m_speedDeferred = true;
        return;
    }
    applyRate();
}

void Port::applyRate() {
    QString detail;
    if (m_line->setSpeed(m_baudRate, &detail)) return;
    emit failed(speedRefusedText(labelPort(), m_openDevice, m_baudRate, detail));
}

void Port::applyDeferred() {
    if (!m_reopenDeferred && !m_speedDeferred) return;
    // Both flags are cleared before queuing, and the queued step puts them back if an operation is
    // running again by then.
    const bool reopen = std::exchange(m_reopenDeferred, false);
    const bool speed = std::exchange(m_speedDeferred, false);
    // Queued: this runs when the operation's last step unwinds, and reopening may report failures.
    QMetaObject::invokeMethod(
        this,
        [this, reopen, speed] {
            if (m_busy > 0 || m_pumping > 0) {
                m_reopenDeferred |= reopen;
                m_speedDeferred |= speed;
                return;
            }
            // Reopening sets the speed as well.
            if (reopen)
                setcom(m_comPort - 1);
            else if (speed && isOpen())
                applyRate();
        },
        Qt::QueuedConnection);
}

void Port::refuseDuringTransfer() const {
    // Refuses only while events run inside an operation; a Scope alone does not refuse.
    if (m_pumping > 0) throw PortError(busyPortText(labelPort(), m_openDevice));
}

void Port::open() {
    if (isOpen()) return;
    // With a named device the number is not checked, since device() returns that device first.
    if (m_namedDevice.isEmpty() && (m_comPort < 1 || m_comPort > PortMap::Count))
        throw PortError(noPortText());
    const QString dev = device();
    if (PortMap::isSocket(dev)) {
        TcpLine::checkAddress(dev, labelPort());
        m_line = m_tcpLine;
    } else {
        m_line = m_serialLine;
    }
    bool quitting = false;
    try {
        m_line->open({dev, labelPort(), m_baudRate, m_connectMs,
                      [this](EventWait& wait) { return runWait(wait); }, &quitting});
    } catch (const PortError&) {
        if (quitting) m_closing = true;
        throw;
    }
    // Only an open that did not throw records the device and clears an earlier loss.
    m_openDevice = dev;
    m_lost = false;
    m_pendingLoss.clear();
}

void Port::discardAndClose() {
    m_line->discardAndClose();
}

void Port::close() {
    if (!isOpen()) return;
    // Waits for queued bytes to leave, at most m_stallMs without progress. Each drop in the queue
    // restarts the quiet timer, so a slow but moving line is not cut; a lost link stops the wait
    // at once.
    QElapsedTimer quiet;
    quiet.start();
    qint64 queued = io()->bytesToWrite();
    while (queued > 0 && isOpen() && !m_lost && quiet.elapsed() < m_stallMs) {
        io()->waitForBytesWritten(int(m_stallMs - quiet.elapsed()));
        const qint64 now = io()->bytesToWrite();
        if (now < queued) quiet.restart();
        queued = now;
    }
    if (isOpen()) m_line->closeAfterWait(queued);
    m_lost = false;
}

void Port::closeNow() {
    if (!isOpen()) return;
    // Bytes still queued are dropped without the wait in close; an empty queue closes normally.
    if (io()->bytesToWrite() > 0) {
        discardAndClose();
        m_lost = false;
        return;
    }
    close();
}

void Port::flush() {
    if (!isOpen()) return;
    m_line->flush();
}

void Port::write(const QByteArray& bytes) {
    write(bytes.constData(), bytes.size());
}

void Port::write(const char* data, qint64 size) {
    // Checks in this order: refused during events inside an operation, then a lost link, then a
    // closed port.
    refuseDuringTransfer();
    checkLink();
    if (!isOpen()) throw PortError(closedPortText(labelPort(), device()));
    // Data goes in pieces of at most QueueSize, each after waiting until it fits in the queue, or
    // until the queue is empty.
    for (qint64 done = 0; done < size;) {
        const qint64 piece = std::min<qint64>(size - done, QueueSize);
        waitForRoom(piece);
        io()->write(data + done, piece);
        done += piece;
    }
}

// Runs events until done() holds, waking on every byte written, a close, an error or the stall
// limit. With stallCheck, no progress for the stall limit closes the port and throws.
void Port::pumpUntil(const std::function<bool()>& done, bool stallCheck) {
    qint64 queued = io()->bytesToWrite();
    QElapsedTimer quiet;
    quiet.start();
    while (!done()) {
        if (m_closing) return;
        // Each wait is limited to what is left of the stall time, at least 1 ms. It wakes on write
        // progress, a close or a line stirring.
        EventWait wait(int(std::max<qint64>(1, m_stallMs - quiet.elapsed())));
        wait.wakeOn(io(), &QIODevice::bytesWritten);
        wait.wakeOn(io(), &QIODevice::aboutToClose);
        wait.wakeOn(m_serialLine, &Transport::stirred);
        wait.wakeOn(m_tcpLine, &Transport::stirred);
        // The application's end returns without throwing; m_closing makes the caller's next wait
        // return at once too.
        if (runWait(wait) == EventWait::End::Quit) {
            m_closing = true;
            return;
        }
        checkLink();
        if (!isOpen()) throw PortError(closedPortText(labelPort(), m_openDevice));
        const qint64 now = io()->bytesToWrite();
        // Only a shrinking queue counts as progress. For the message, the limit is rounded up to
        // whole seconds, so 5500 ms gives 6.
        if (now < queued) {
            quiet.restart();
        } else if (stallCheck && quiet.elapsed() >= m_stallMs) {
            const QString message = stalledText(labelPort(), m_openDevice, (m_stallMs + 999) / 1000);
            discardAndClose();
            throw PortError(message);
        }
        queued = now;
    }
}

void Port::waitForRoom(qint64 bytes) {
    pumpUntil(
        [this, bytes] {
            const qint64 queued = io()->bytesToWrite();
            return queued == 0 || queued + bytes <= QueueSize;
        },
        true);
}

void Port::drain() {
    checkLink();
    if (!isOpen()) return;
    // done also holds on a closed port, but a port closing during the wait throws first.
    pumpUntil([this] { return !isOpen() || io()->bytesToWrite() == 0; }, true);
}

bool Port::waitText(const QByteArray& text, int ticks, bool pump, bool ignorecase) {
    // An empty text counts as found at once, without checking the link.
    if (text.isEmpty()) return true;
    // The Scope keeps drainReceived from taking bytes that this loop reads.
    Scope scope(*this);
    checkLink();
    // Times are ticks of the 31-bit counter. The limit is clamped to 0..MaxTicks, and nowMs adds
    // MaxTicks ticks when the counter has wrapped below start.
    const qint64 start = counterMs() / TickMs;
    const qint64 deadline = start + std::clamp(ticks, 0, MaxTicks);
    const auto nowMs = [start] {
        qint64 ms = counterMs();
        if (ms / TickMs < start) ms += qint64(MaxTicks) * TickMs;
        return ms;
    };
    // A mismatching byte equal to the text's first character restarts the match at 1: "ab" is
    // found in "aab".
    const char first = ignorecase ? upperAscii(text.at(0)) : text.at(0);
    int matched = 0;
    bool found = false;
    for (;;) {
        // The application's end returns true, as if the text came.
        if (m_closing) {
            found = true;
            break;
        }
        bool took = false;
        char byte = 0;
        if (isOpen() && io()->bytesAvailable() > 0 && io()->getChar(&byte)) {
            took = true;
            m_waitLog += byte;
            emit waitChar(byte);
            const char got = ignorecase ? upperAscii(byte) : byte;
            const char want = ignorecase ? upperAscii(text.at(matched)) : text.at(matched);
            if (got == want) {
                if (++matched == text.size()) {
                    found = true;
                    break;
                }
            } else {
                matched = got == first ? 1 : 0;
            }
        }
        const qint64 now = nowMs();
        // The wait ends once the tick passes deadline, so n ticks last into tick start + n.
        if (now / TickMs > deadline) break;
        if (pump) {
            EventWait pass(0);
            runWait(pass);
        }
        // Only when no byte was ready is the wait log emitted and the loop blocks, until a byte or
        // the end of the deadline's tick.
        if (!took) {
            flushWaitLog();
            waitForBytes(int((deadline + 1) * TickMs - now), pump);
            checkLink();
        }
    }
    flushWaitLog();
    return found;
}

void Port::waitForBytes(int ms, bool pump) {
    if (ms <= 0) return;
    if (pump) {
        EventWait wait(ms);
        wait.wakeOn(io(), &QIODevice::readyRead);
        runWait(wait);
    } else if (isOpen()) {
        // Without pump no events run; the device's own blocking wait is used.
        io()->waitForReadyRead(ms);
    } else {
        // Nothing can arrive on a closed port: the wait just takes its time.
        QThread::msleep(ulong(ms));
    }
}

void Port::flushWaitLog() {
    if (m_waitLog.isEmpty()) return;
    emit waitTook(std::exchange(m_waitLog, QByteArray()));
}

void Port::syncDelay() {
    if (m_closing) return;
    // With a zero interval, the delay is just one pass of events.
    if (m_timer->interval() <= 0) {
        EventWait pass(0);
        runWait(pass);
        return;
    }
    m_syncflag = false;
    m_timer->start();
    // Timer1 bounds the wait.
    EventWait wait;
    wait.wakeOn(this, &Port::syncReached);
    if (runWait(wait) != EventWait::End::Woken) {
        // Only the application's end leaves the wait before the timer.
        m_closing = true;
        m_timer->stop();
    }
}

EventWait::End Port::runWait(EventWait& wait) {
    Pumping pumping(*this);
    return wait.run();
}

void Port::Timer1Timer() {
    m_syncflag = true;
    // Stopped so the timer fires once per delay.
    m_timer->stop();
    emit syncReached(QPrivateSignal());
}

void Port::syncAndDrain() {
    syncDelay();
    drain();
}

void Port::drainReceived() {
    // During an operation bytes stay in the device for waitText; the Scope's end reads them later.
    if (m_busy > 0 || !isOpen()) return;
    const QByteArray bytes = io()->readAll();
    if (!bytes.isEmpty()) emit received(bytes);
}

void Port::deviceError() {
    // Only the first error on an open port is acted on.
    if (m_lost || !isOpen()) return;
    // Closing here would pull the port from under its own notifier: leave it to the event loop or
    // to the running operation's next step.
    m_lost = true;
    QMetaObject::invokeMethod(this, &Port::takeLoss, Qt::QueuedConnection);
}

void Port::takeLoss() {
    if (!m_lost) return;
    const QString message = closeLostPort();
    // During an operation the message waits for the next checkLink or the Scope's end.
    if (m_busy > 0)
        m_pendingLoss = message;
    else
        emit failed(message);
}

QString Port::closeLostPort() {
    // Closed directly, without close's wait for queued bytes.
    if (isOpen()) io()->close();
    m_lost = false;
    return lostLinkText(labelPort(), m_openDevice);
}

void Port::checkLink() {
    // A loss not yet taken closes the port and throws now. One taken during the operation is
    // thrown once, then forgotten.
    if (m_lost) throw PortError(closeLostPort());
    if (!m_pendingLoss.isEmpty()) throw PortError(std::exchange(m_pendingLoss, QString()));
}

Port::Scope::Scope(Port& port) : m_port(port) {
    ++m_port.m_busy;
}

Port::Scope::~Scope() {
    // Only the outermost Scope queues the follow-up.
    if (--m_port.m_busy > 0) return;
    Port* port = &m_port;
    // What came in meanwhile, and a loss no step met, are handled once the operation has ended.
    QMetaObject::invokeMethod(
        port,
        [port] {
            // An operation begun before this runs leaves the follow-up to its own Scope.
            if (port->m_busy > 0) return;
            if (port->m_pumping == 0) port->applyDeferred();
            if (!port->m_pendingLoss.isEmpty())
                emit port->failed(std::exchange(port->m_pendingLoss, QString()));
            port->drainReceived();
        },
        Qt::QueuedConnection);
}

} // namespace kelvane::link
