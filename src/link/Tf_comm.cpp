#include "Tf_comm.h"

#include "Fields.h"
#include "PortMap.h"
#include "Workspace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <utility>

namespace kelvane::link {

namespace {

constexpr int kSpeeds[] = {9600, 14400, 19200, 28800, 33600, 57600, 115200};

// The system's millisecond counter, which the tick arithmetic takes modulo 2^31.
qint64 counterMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() % (qint64(1) << 31);
}

char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// The four bytes of a value as they lie in little-endian memory.
void memoryOrder(std::uint32_t value, char out[4]) {
    for (int i = 0; i < 4; ++i)
        out[i] = char((value >> (8 * i)) & 0xFF);
}

} // namespace

class Tf_comm::Pumping {
public:
    explicit Pumping(Tf_comm& comm) : m_comm(comm) { ++m_comm.m_pumping; }
    ~Pumping() {
        if (--m_comm.m_pumping == 0 && m_comm.m_busy == 0) m_comm.applyDeferred();
    }
    Pumping(const Pumping&) = delete;
    Pumping& operator=(const Pumping&) = delete;

private:
    Tf_comm& m_comm;
};

int Tf_comm::speedAt(int position) {
    return position >= 0 && position < int(std::size(kSpeeds)) ? kSpeeds[position] : 0;
}

Tf_comm::Tf_comm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("f_comm"));
    setWindowTitle(tr("Hidden Comm Unit..."));
    sioport = new QSerialPort(this);
    sioport->setObjectName(QStringLiteral("sioport"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(400);
    // A coarse timer may fire a little early; the delay must last at least its interval.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &Tf_comm::Timer1Timer);
    connect(sioport, &QSerialPort::readyRead, this, &Tf_comm::drainReceived);
    connect(sioport, &QSerialPort::errorOccurred, this, &Tf_comm::portErrorOccurred);
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [this] { m_closing = true; });
}

Tf_comm::~Tf_comm() {
    if (sioport->isOpen()) sioport->close();
}

void Tf_comm::setProgramDir(const QString& dir) {
    m_programDir = dir;
}

void Tf_comm::setWorkspace(kelvane::common::Workspace* ws) {
    m_ws = ws;
}

QByteArray& Tf_comm::iobuf() {
    QByteArray& buffer = m_ws ? m_ws->iobuf : m_iobuf;
    if (buffer.size() < BlockSize) buffer = QByteArray(kelvane::common::Workspace::IoBufSize, '\0');
    return buffer;
}

QString Tf_comm::device() const {
    const QString dir = m_programDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_programDir;
    return PortMap::load(dir).device(m_comPort);
}

bool Tf_comm::isOpen() const {
    return sioport->isOpen();
}

void Tf_comm::setcom(int position) {
    m_comPort = position + 1;
    if (!sioport->isOpen()) return;
    if (m_pumping > 0) {
        // Called from an event in the middle of a transfer: closing the port now would cut it short.
        m_reopenDeferred = true;
        return;
    }
    QPlainTextEdit* log = m_log.view();
    closecom();
    try {
        openport(log);
    } catch (const PortError& e) {
        emit portFailed(e.message());
    }
}

void Tf_comm::setbaud(int position) {
    const int rate = speedAt(position);
    if (rate == 0) return;
    m_baudRate = rate;
    if (!sioport->isOpen()) return;
    if (m_pumping > 0) {
        // Called from an event in the middle of a transfer: the rest of it goes at the old speed.
        m_speedDeferred = true;
        return;
    }
    applyRate();
}

void Tf_comm::applyRate() {
    if (sioport->setBaudRate(m_baudRate)) return;
    const QString detail = sioport->errorString();
    sioport->clearError();
    emit portFailed(speedRefusedText(m_comPort, m_openDevice, m_baudRate, detail));
}

void Tf_comm::applyDeferred() {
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
            else if (speed && sioport->isOpen())
                applyRate();
        },
        Qt::QueuedConnection);
}

void Tf_comm::refuseDuringTransfer() const {
    if (m_pumping > 0) throw PortError(busyPortText(m_comPort, m_openDevice));
}

void Tf_comm::openport(QPlainTextEdit* log) {
    if (sioport->isOpen()) {
        m_log.setView(log);
        return;
    }
    if (m_comPort < 1 || m_comPort > PortMap::Count) throw PortError(noPortText());
    const QString dev = device();
    sioport->setPortName(dev);
    sioport->setBaudRate(m_baudRate);
    sioport->setDataBits(QSerialPort::Data8);
    sioport->setParity(QSerialPort::NoParity);
    sioport->setStopBits(QSerialPort::OneStop);
    sioport->setFlowControl(QSerialPort::NoFlowControl);
    sioport->setReadBufferSize(QueueSize);
    if (!sioport->open(QIODevice::ReadWrite)) {
        const QFileInfo info(dev);
        const OpenFailure failure =
            classifyOpenFailure(sioport->error(), info.exists(), info.isReadable() && info.isWritable());
        const QString detail = sioport->errorString();
        sioport->clearError();
        throw PortError(openFailureText(m_comPort, dev, m_baudRate, failure, detail));
    }
    // A pseudo-terminal has no modem lines: refusing DTR and RTS there is no fault.
    sioport->setDataTerminalReady(true);
    sioport->setRequestToSend(true);
    sioport->clearError();
    m_openDevice = dev;
    m_lost = false;
    m_pendingLoss.clear();
    m_log.setView(log);
}

void Tf_comm::closecom() {
    if (!sioport->isOpen()) return;
    QElapsedTimer quiet;
    quiet.start();
    qint64 queued = sioport->bytesToWrite();
    while (queued > 0 && sioport->isOpen() && !m_lost && quiet.elapsed() < m_stallMs) {
        sioport->waitForBytesWritten(int(m_stallMs - quiet.elapsed()));
        const qint64 now = sioport->bytesToWrite();
        if (now < queued) quiet.restart();
        queued = now;
    }
    if (sioport->isOpen()) sioport->close();
    m_lost = false;
}

void Tf_comm::writeByte(std::uint8_t byte) {
    const char c = char(byte);
    writeRaw(&c, 1);
}

void Tf_comm::writeText(const QByteArray& text) {
    writeRaw(text.constData(), text.size());
}

void Tf_comm::writeRaw(const char* data, qint64 size) {
    refuseDuringTransfer();
    checkLink();
    if (!sioport->isOpen()) throw PortError(closedPortText(m_comPort, device()));
    for (qint64 done = 0; done < size;) {
        const qint64 piece = std::min<qint64>(size - done, QueueSize);
        waitForRoom(piece);
        sioport->write(data + done, piece);
        done += piece;
    }
}

void Tf_comm::waitForRoom(qint64 bytes) {
    qint64 queued = sioport->bytesToWrite();
    QElapsedTimer quiet;
    quiet.start();
    while (queued > 0 && queued + bytes > QueueSize) {
        if (m_closing) return;
        bool woke = false;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        const auto wake = [&] {
            woke = true;
            loop.quit();
        };
        connect(sioport, &QSerialPort::bytesWritten, &loop, wake);
        connect(sioport, &QSerialPort::aboutToClose, &loop, wake);
        connect(sioport, &QSerialPort::errorOccurred, &loop, wake);
        connect(&timer, &QTimer::timeout, &loop, wake);
        timer.start(int(std::max<qint64>(1, m_stallMs - quiet.elapsed())));
        {
            Pumping pumping(*this);
            loop.exec();
        }
        if (!woke) {
            // Only the application's end leaves the loop unwoken.
            m_closing = true;
            return;
        }
        checkLink();
        if (!sioport->isOpen()) throw PortError(closedPortText(m_comPort, m_openDevice));
        const qint64 now = sioport->bytesToWrite();
        if (now < queued) {
            quiet.restart();
        } else if (quiet.elapsed() >= m_stallMs) {
            const QString message = stalledText(m_comPort, m_openDevice, (m_stallMs + 999) / 1000);
            sioport->clear(QSerialPort::Output);
            sioport->close();
            throw PortError(message);
        }
        queued = now;
    }
}

bool Tf_comm::waitText(const QByteArray& text, int ticks, bool pump, bool ignorecase) {
    if (text.isEmpty()) return true;
    TransferScope scope(*this);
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
        if (sioport->isOpen() && sioport->bytesAvailable() > 0 && sioport->getChar(&byte)) {
            took = true;
            sioportWaitChar(byte);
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
            Pumping pumping(*this);
            QCoreApplication::processEvents();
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

void Tf_comm::waitForBytes(int ms, bool pump) {
    if (ms <= 0) return;
    if (pump) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(sioport, &QSerialPort::readyRead, &loop, &QEventLoop::quit);
        timer.start(ms);
        Pumping pumping(*this);
        loop.exec();
    } else if (sioport->isOpen()) {
        sioport->waitForReadyRead(ms);
    } else {
        // Nothing can arrive on a closed port: the wait just takes its time.
        QThread::msleep(ulong(ms));
    }
}

void Tf_comm::sioportWaitChar(char byte) {
    rxtext += QChar(uchar(byte));
    m_waitLog += byte;
}

void Tf_comm::flushWaitLog() {
    if (m_waitLog.isEmpty()) return;
    m_log.received(m_waitLog);
    m_waitLog.clear();
}

void Tf_comm::syncDelay() {
    if (m_closing) return;
    Pumping pumping(*this);
    if (Timer1->interval() <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    syncflag = false;
    Timer1->start();
    QEventLoop loop;
    connect(this, &Tf_comm::syncReached, &loop, &QEventLoop::quit);
    while (!syncflag) {
        loop.exec();
        if (!syncflag) {
            // Only the application's end leaves the loop before the timer.
            m_closing = true;
            Timer1->stop();
            return;
        }
    }
}

void Tf_comm::Timer1Timer() {
    syncflag = true;
    Timer1->stop();
    emit syncReached(QPrivateSignal());
}

void Tf_comm::sendmsg(const QString& text) {
    checkLink();
    if (!sioport->isOpen()) return;
    writeText(text.toLatin1());
    sioport->flush();
    if (m_log.lineCount() > LogLimit) clearlog();
}

bool Tf_comm::psxwait(const QString& text) {
    return waitText(text.toLatin1(), PromptTicks, false, true);
}

void Tf_comm::sendhead(std::uint32_t address, std::uint32_t count) {
    checkLink();
    if (!sioport->isOpen()) return;
    TransferScope scope(*this);
    rxtext.clear();
    sendmsg(QStringLiteral("bwr\r"));
    syncDelay();
    psxwait(QStringLiteral("binary"));
    blockhead.kind = 1;
    blockhead.address = kelvane::common::swap32(address);
    blockhead.count = kelvane::common::swap32(count);
    char bytes[9];
    bytes[0] = char(blockhead.kind);
    memoryOrder(blockhead.address, bytes + 1);
    memoryOrder(blockhead.count, bytes + 5);
    for (const char b : bytes)
        writeByte(std::uint8_t(b));
    if (sioport->isOpen()) sioport->flush();
    syncDelay();
}

void Tf_comm::sendblock(int length) {
    checkLink();
    if (!sioport->isOpen()) return;
    TransferScope scope(*this);
    rxtext.clear();
    const QByteArray& buffer = iobuf();
    length = std::clamp(length, 0, int(buffer.size()));
    writeByte(0x02);
    std::uint8_t sum = 0;
    for (int i = 0; i < length; ++i) {
        const auto byte = std::uint8_t(buffer.at(i));
        writeByte(byte);
        sum = std::uint8_t(sum + byte);
        Pumping pumping(*this);
        QCoreApplication::processEvents();
    }
    writeByte(sum);
    if (sioport->isOpen()) sioport->flush();
    syncDelay();
    psxwait(QStringLiteral("Y"));
}

void Tf_comm::binarywrite(std::uint32_t address, const QByteArray& data,
                          const std::function<void(qint64)>& progress) {
    TransferScope scope(*this);
    const qint64 size = data.size();
    sendhead(address, std::uint32_t(size));
    for (qint64 offset = 0; offset < size && sioport->isOpen(); offset += BlockSize) {
        QByteArray& buffer = iobuf();
        const qint64 part = std::min<qint64>(BlockSize, size - offset);
        std::memset(buffer.data(), 0, BlockSize);
        std::memcpy(buffer.data(), data.constData() + offset, size_t(part));
        sendblock(BlockSize);
        if (progress) progress(offset + part);
    }
    rxtext.clear();
    sendmsg(QStringLiteral("\r"));
    psxwait(QStringLiteral(">>"));
}

void Tf_comm::addlog(const QString& line) {
    m_log.addLine(line);
}

void Tf_comm::clearlog() {
    m_log.clear();
}

void Tf_comm::drainReceived() {
    if (m_busy > 0 || !sioport->isOpen()) return;
    const QByteArray bytes = sioport->readAll();
    if (!bytes.isEmpty()) m_log.received(bytes);
}

void Tf_comm::portErrorOccurred(QSerialPort::SerialPortError error) {
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError &&
        error != QSerialPort::WriteError)
        return;
    if (m_lost || !sioport->isOpen()) return;
    // Closing here would pull the port from under its own notifier: leave it to the event loop or
    // to the running operation's next step.
    m_lost = true;
    QMetaObject::invokeMethod(this, &Tf_comm::takeLoss, Qt::QueuedConnection);
}

void Tf_comm::takeLoss() {
    if (!m_lost) return;
    const QString message = closeLostPort();
    if (m_busy > 0)
        m_pendingLoss = message;
    else
        emit portFailed(message);
}

QString Tf_comm::closeLostPort() {
    if (sioport->isOpen()) sioport->close();
    m_lost = false;
    return lostLinkText(m_comPort, m_openDevice);
}

void Tf_comm::checkLink() {
    if (m_lost) throw PortError(closeLostPort());
    if (!m_pendingLoss.isEmpty()) throw PortError(std::exchange(m_pendingLoss, QString()));
}

Tf_comm::TransferScope::TransferScope(Tf_comm& comm) : m_comm(comm) {
    ++m_comm.m_busy;
}

Tf_comm::TransferScope::~TransferScope() {
    if (--m_comm.m_busy > 0) return;
    Tf_comm* comm = &m_comm;
    // What came in meanwhile, and a loss no step met, are handled once the operation has ended.
    QMetaObject::invokeMethod(
        comm,
        [comm] {
            if (comm->m_busy > 0) return;
            if (comm->m_pumping == 0) comm->applyDeferred();
            if (!comm->m_pendingLoss.isEmpty())
                emit comm->portFailed(std::exchange(comm->m_pendingLoss, QString()));
            comm->drainReceived();
        },
        Qt::QueuedConnection);
}

} // namespace kelvane::link
