#include "link/Port.h"

#include "base/LineSettings.h"
#include "link/EventWait.h"
#include "link/PortError.h"
#include "link/PortMap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSerialPort>
#include <QTcpSocket>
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
        if (--m_port.m_pumping == 0 && m_port.m_busy == 0) m_port.applyDeferred();
    }
    Pumping(const Pumping&) = delete;
    Pumping& operator=(const Pumping&) = delete;

private:
    Port& m_port;
};

Port::Port(QObject* parent) : QObject(parent) {
    m_serial = new QSerialPort(this);
    m_serial->setObjectName(QStringLiteral("sioport"));
    m_socket = new QTcpSocket(this);
    m_io = m_serial;
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(DefaultSyncMs);
    // A coarse timer may fire a little early; the delay must last at least its interval.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &Port::Timer1Timer);
    connect(m_serial, &QIODevice::readyRead, this, [this] {
        emit bytesArrived();
        drainReceived();
    });
    connect(m_serial, &QIODevice::aboutToClose, this, &Port::closing);
    connect(m_serial, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
            error == QSerialPort::WriteError)
            deviceError(int(error));
    });
    connect(m_socket, &QIODevice::readyRead, this, [this] {
        emit bytesArrived();
        drainReceived();
    });
    // A connection that never opened was never announced.
    connect(m_socket, &QIODevice::aboutToClose, this, [this] {
        if (!m_connecting) emit closing();
    });
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A blocking wait that runs out reports a timeout; the connection itself is fine.
        if (m_connecting || m_io != m_socket || error == QAbstractSocket::SocketTimeoutError ||
            error == QAbstractSocket::TemporaryError ||
            error == QAbstractSocket::UnfinishedSocketOperationError)
            return;
        deviceError(int(error));
    });
    connect(m_socket, &QAbstractSocket::disconnected, this, [this] {
        if (!m_connecting && m_io == m_socket) deviceError(-1);
    });
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [this] { m_closing = true; });
}

Port::~Port() {
    if (m_serial->isOpen()) m_serial->close();
    if (m_socket->isOpen()) m_socket->abort();
}

void Port::setProgramDir(const QString& dir) {
    m_programDir = dir;
}

QIODevice* Port::io() const {
    return m_io;
}

QString Port::device() const {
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
    m_comPort = position + 1;
    if (!isOpen()) return;
    if (m_pumping > 0) {
        // Called from an event in the middle of a transfer: closing the port now would cut it short.
        m_reopenDeferred = true;
        return;
    }
    close();
    try {
        open();
    } catch (const PortError& e) {
        emit failed(e.message());
    }
}

void Port::setSpeed(int bitsPerSecond) {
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
    // The server on the far side sets the line's speed; TCP has none to set.
    if (m_network) return;
    if (m_serial->setBaudRate(m_baudRate)) return;
    const QString detail = m_serial->errorString();
    m_serial->clearError();
    emit failed(speedRefusedText(labelPort(), m_openDevice, m_baudRate, detail));
}

void Port::applyDeferred() {
    if (!m_reopenDeferred && !m_speedDeferred) return;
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
    if (m_pumping > 0) throw PortError(busyPortText(labelPort(), m_openDevice));
}

void Port::open() {
    if (isOpen()) return;
    if (m_namedDevice.isEmpty() && (m_comPort < 1 || m_comPort > PortMap::Count))
        throw PortError(noPortText());
    const QString dev = device();
    if (PortMap::isSocket(dev)) {
        openSocket(dev);
    } else {
        m_io = m_serial;
        m_network = false;
        openSerial(dev);
    }
    m_openDevice = dev;
    m_lost = false;
    m_pendingLoss.clear();
}

void Port::openSerial(const QString& dev) {
    m_serial->setPortName(dev);
    m_serial->setBaudRate(m_baudRate);
    m_serial->setDataBits(QSerialPort::Data8);
    m_serial->setParity(QSerialPort::NoParity);
    m_serial->setStopBits(QSerialPort::OneStop);
    m_serial->setFlowControl(QSerialPort::NoFlowControl);
    m_serial->setReadBufferSize(QueueSize);
    if (!m_serial->open(QIODevice::ReadWrite)) {
        const QFileInfo info(dev);
        const OpenFailure failure =
            classifyOpenFailure(m_serial->error(), info.exists(), info.isReadable() && info.isWritable());
        const QString detail = m_serial->errorString();
        m_serial->clearError();
        throw PortError(openFailureText(labelPort(), dev, m_baudRate, failure, detail));
    }
    // A pseudo-terminal has no modem lines: refusing DTR and RTS there is no fault.
    m_serial->setDataTerminalReady(true);
    m_serial->setRequestToSend(true);
    m_serial->clearError();
}

void Port::openSocket(const QString& dev) {
    QString host;
    quint16 number = 0;
    const AddressFault fault = PortMap::socketAddress(dev, &host, &number);
    if (fault != AddressFault::None) throw PortError(badAddressText(labelPort(), dev, fault));
    m_io = m_socket;
    m_network = true;
    m_connecting = true;
    if (m_socket->state() != QAbstractSocket::UnconnectedState) m_socket->abort();
    m_socket->setReadBufferSize(QueueSize);
    m_socket->connectToHost(host, number, QIODevice::ReadWrite);
    bool timedOut = false;
    bool woke = true;
    const auto connecting = [this] {
        const auto state = m_socket->state();
        return state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState;
    };
    if (connecting()) {
        EventWait wait(std::max(1, m_connectMs));
        // A host with several addresses is tried address by address: only the end of the
        // attempt, not a failed address, ends the wait.
        const auto settled = [&] {
            if (!connecting()) wait.wake();
        };
        wait.wakeOn(m_socket, &QAbstractSocket::connected);
        wait.on(m_socket, &QAbstractSocket::errorOccurred, settled);
        wait.on(m_socket, &QAbstractSocket::stateChanged, settled);
        const EventWait::End end = runWait(wait);
        timedOut = end == EventWait::End::TimedOut;
        woke = end != EventWait::End::Quit;
    }
    if (m_socket->state() == QAbstractSocket::ConnectedState && m_socket->isOpen()) {
        // The monitor's echoes and acknowledgements are single bytes: none may wait for more.
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_connecting = false;
        return;
    }
    ConnectFailure failure = ConnectFailure::Other;
    QString detail;
    if (timedOut) {
        failure = ConnectFailure::NoAnswer;
    } else if (!woke) {
        // Only the application's end leaves the loop unwoken.
        m_closing = true;
        detail = QStringLiteral("the program is ending");
    } else if (!m_socket->isOpen()) {
        detail = QStringLiteral("the port was closed before the connection was made");
    } else {
        failure = classifyConnectFailure(m_socket->error());
        detail = m_socket->errorString();
    }
    m_socket->abort();
    m_connecting = false;
    throw PortError(connectFailureText(labelPort(), dev, host, (m_connectMs + 999) / 1000, failure, detail));
}

void Port::discardAndClose() {
    if (m_network) {
        m_socket->abort();
        return;
    }
    m_serial->clear(QSerialPort::Output);
    m_serial->close();
}

void Port::close() {
    if (!isOpen()) return;
    QElapsedTimer quiet;
    quiet.start();
    qint64 queued = io()->bytesToWrite();
    while (queued > 0 && isOpen() && !m_lost && quiet.elapsed() < m_stallMs) {
        io()->waitForBytesWritten(int(m_stallMs - quiet.elapsed()));
        const qint64 now = io()->bytesToWrite();
        if (now < queued) quiet.restart();
        queued = now;
    }
    // A connection closed with bytes still queued would go on sending them after the close.
    if (isOpen()) {
        if (m_network && queued > 0)
            discardAndClose();
        else
            io()->close();
    }
    m_lost = false;
}

void Port::closeNow() {
    if (!isOpen()) return;
    if (io()->bytesToWrite() > 0) {
        discardAndClose();
        m_lost = false;
        return;
    }
    close();
}

void Port::flush() {
    if (!isOpen()) return;
    if (m_network)
        m_socket->flush();
    else
        m_serial->flush();
}

void Port::write(const QByteArray& bytes) {
    write(bytes.constData(), bytes.size());
}

void Port::write(const char* data, qint64 size) {
    refuseDuringTransfer();
    checkLink();
    if (!isOpen()) throw PortError(closedPortText(labelPort(), device()));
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
        EventWait wait(int(std::max<qint64>(1, m_stallMs - quiet.elapsed())));
        wait.wakeOn(io(), &QIODevice::bytesWritten);
        wait.wakeOn(io(), &QIODevice::aboutToClose);
        wait.wakeOn(m_serial, &QSerialPort::errorOccurred);
        wait.wakeOn(m_socket, &QAbstractSocket::errorOccurred);
        wait.wakeOn(m_socket, &QAbstractSocket::disconnected);
        if (runWait(wait) == EventWait::End::Quit) {
            m_closing = true;
            return;
        }
        checkLink();
        if (!isOpen()) throw PortError(closedPortText(labelPort(), m_openDevice));
        const qint64 now = io()->bytesToWrite();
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
    pumpUntil([this] { return !isOpen() || io()->bytesToWrite() == 0; }, true);
}

bool Port::waitText(const QByteArray& text, int ticks, bool pump, bool ignorecase) {
    if (text.isEmpty()) return true;
    Scope scope(*this);
    checkLink();
    const qint64 start = counterMs() / TickMs;
    const qint64 deadline = start + std::clamp(ticks, 0, MaxTicks);
    const auto nowMs = [start] {
        qint64 ms = counterMs();
        if (ms / TickMs < start) ms += qint64(MaxTicks) * TickMs;
        return ms;
    };
    const char first = ignorecase ? upperAscii(text.at(0)) : text.at(0);
    int matched = 0;
    bool found = false;
    for (;;) {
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
        if (now / TickMs > deadline) break;
        if (pump) {
            EventWait pass(0);
            runWait(pass);
        }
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
    m_timer->stop();
    emit syncReached(QPrivateSignal());
}

void Port::syncAndDrain() {
    syncDelay();
    drain();
}

void Port::drainReceived() {
    if (m_busy > 0 || !isOpen()) return;
    const QByteArray bytes = io()->readAll();
    if (!bytes.isEmpty()) emit received(bytes);
}

void Port::deviceError(int) {
    if (m_lost || !isOpen()) return;
    // Closing here would pull the port from under its own notifier: leave it to the event loop or
    // to the running operation's next step.
    m_lost = true;
    QMetaObject::invokeMethod(this, &Port::takeLoss, Qt::QueuedConnection);
}

void Port::takeLoss() {
    if (!m_lost) return;
    const QString message = closeLostPort();
    if (m_busy > 0)
        m_pendingLoss = message;
    else
        emit failed(message);
}

QString Port::closeLostPort() {
    if (isOpen()) io()->close();
    m_lost = false;
    return lostLinkText(labelPort(), m_openDevice);
}

void Port::checkLink() {
    if (m_lost) throw PortError(closeLostPort());
    if (!m_pendingLoss.isEmpty()) throw PortError(std::exchange(m_pendingLoss, QString()));
}

Port::Scope::Scope(Port& port) : m_port(port) {
    ++m_port.m_busy;
}

Port::Scope::~Scope() {
    if (--m_port.m_busy > 0) return;
    Port* port = &m_port;
    // What came in meanwhile, and a loss no step met, are handled once the operation has ended.
    QMetaObject::invokeMethod(
        port,
        [port] {
            if (port->m_busy > 0) return;
            if (port->m_pumping == 0) port->applyDeferred();
            if (!port->m_pendingLoss.isEmpty())
                emit port->failed(std::exchange(port->m_pendingLoss, QString()));
            port->drainReceived();
        },
        Qt::QueuedConnection);
}

} // namespace kelvane::link
