/*
 * Opens, closes and watches the two lines a port can run on, a serial port and a TCP connection,
 * each wrapping its QIODevice and turning the device's signals into arrived, closing, lost and
 * stirred. open configures and opens the device, or throws PortError with a classified cause. On
 * the TCP line, m_connecting stays raised for the whole of open, so the attempt's errors, closes
 * and disconnections are not reported as a loss or a close. It is lowered on success and on every
 * failure before the throw.
 */
#include "link/Transport.h"

#include "link/Port.h"
#include "link/PortError.h"
#include "link/PortMap.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QTcpSocket>

#include <algorithm>

namespace kelvane::link {

namespace {
// Both lines bound their device's read buffer to the port's queue size.
constexpr int QueueSize = Port::QueueSize;
} // namespace

SerialLine::SerialLine(QObject* parent) : Transport(parent) {
    m_serial = new QSerialPort(this);
    m_serial->setObjectName(QStringLiteral("sioport"));
    setIo(m_serial);
    connect(m_serial, &QIODevice::readyRead, this, &Transport::arrived);
    connect(m_serial, &QIODevice::aboutToClose, this, &Transport::closing);
    // Only resource, read and write errors lose the link; every error stirs any wait.
    connect(m_serial, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
            error == QSerialPort::WriteError)
            emit lost();
        emit stirred();
    });
}

void SerialLine::open(const Opening& opening) {
    const QString& dev = opening.device;
    m_serial->setPortName(dev);
    m_serial->setBaudRate(opening.bitsPerSecond);
    m_serial->setDataBits(QSerialPort::Data8);
    m_serial->setParity(QSerialPort::NoParity);
    m_serial->setStopBits(QSerialPort::OneStop);
    m_serial->setFlowControl(QSerialPort::NoFlowControl);
    m_serial->setReadBufferSize(QueueSize);
    // On failure the cause is classified from the port's error and from whether the device file
    // exists and allows reading and writing; the error text is taken before clearError resets it.
    if (!m_serial->open(QIODevice::ReadWrite)) {
        const QFileInfo info(dev);
        const OpenFailure failure =
            classifyOpenFailure(m_serial->error(), info.exists(), info.isReadable() && info.isWritable());
        const QString detail = m_serial->errorString();
        m_serial->clearError();
        throw PortError(openFailureText(opening.labelPort, dev, opening.bitsPerSecond, failure, detail));
    }
    // A pseudo-terminal has no modem lines: refusing DTR and RTS there is no fault.
    m_serial->setDataTerminalReady(true);
    m_serial->setRequestToSend(true);
    m_serial->clearError();
}

bool SerialLine::setSpeed(int bitsPerSecond, QString* detail) {
    if (m_serial->setBaudRate(bitsPerSecond)) return true;
    *detail = m_serial->errorString();
    m_serial->clearError();
    return false;
}

void SerialLine::discardAndClose() {
    m_serial->clear(QSerialPort::Output);
    m_serial->close();
}

// The serial line closes the same way whatever is still queued.
void SerialLine::closeAfterWait(qint64) {
    m_serial->close();
}

void SerialLine::flush() {
    m_serial->flush();
}

void SerialLine::end() {
    if (m_serial->isOpen()) m_serial->close();
}

TcpLine::TcpLine(QObject* parent) : Transport(parent) {
    m_socket = new QTcpSocket(this);
    setIo(m_socket);
    connect(m_socket, &QIODevice::readyRead, this, &Transport::arrived);
    // A connection that never opened was never announced.
    connect(m_socket, &QIODevice::aboutToClose, this, [this] {
        if (!m_connecting) emit closing();
    });
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A blocking wait that runs out reports a timeout; the connection itself is fine.
        if (!m_connecting && error != QAbstractSocket::SocketTimeoutError &&
            error != QAbstractSocket::TemporaryError &&
            error != QAbstractSocket::UnfinishedSocketOperationError)
            emit lost();
        emit stirred();
    });
    // A disconnection during open is the attempt's end, not a loss.
    connect(m_socket, &QAbstractSocket::disconnected, this, [this] {
        if (!m_connecting) emit lost();
        emit stirred();
    });
}

void TcpLine::checkAddress(const QString& device, int labelPort) {
    QString host;
    quint16 number = 0;
    const AddressFault fault = PortMap::socketAddress(device, &host, &number);
    if (fault != AddressFault::None) throw PortError(badAddressText(labelPort, device, fault));
}

void TcpLine::open(const Opening& opening) {
    const QString& dev = opening.device;
    QString host;
    quint16 number = 0;
    const AddressFault fault = PortMap::socketAddress(dev, &host, &number);
    if (fault != AddressFault::None) throw PortError(badAddressText(opening.labelPort, dev, fault));
    // Raised before the abort, so closing an earlier connection here emits neither closing nor
    // lost.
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
    // connectToHost may have failed at once; then no wait runs and the state below decides.
    if (connecting()) {
        // A limit of 0 or less still waits 1 ms.
        EventWait wait(std::max(1, opening.connectMs));
        // A host with several addresses is tried address by address: only the end of the
        // attempt, not a failed address, ends the wait.
        const auto settled = [&] {
            if (!connecting()) wait.wake();
        };
        wait.wakeOn(m_socket, &QAbstractSocket::connected);
        wait.on(m_socket, &QAbstractSocket::errorOccurred, settled);
        wait.on(m_socket, &QAbstractSocket::stateChanged, settled);
        const EventWait::End end = opening.runWait(wait);
        timedOut = end == EventWait::End::TimedOut;
        // Only Quit leaves woke false; a timeout also counts as a wake.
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
    // Causes are checked in order: the time limit, the application's end, a close from elsewhere,
    // then the socket's own error.
    if (timedOut) {
        failure = ConnectFailure::NoAnswer;
    } else if (!woke) {
        // Only the application's end leaves the wait unwoken.
        if (opening.quitting) *opening.quitting = true;
        detail = QStringLiteral("the program is ending");
    } else if (!m_socket->isOpen()) {
        detail = QStringLiteral("the port was closed before the connection was made");
    } else {
        failure = classifyConnectFailure(m_socket->error());
        detail = m_socket->errorString();
    }
    // Aborted while m_connecting is still raised, so the failed attempt emits no closing or lost.
    m_socket->abort();
    m_connecting = false;
    // The limit in whole seconds, rounded up: 2500 ms gives 3, 1000 ms gives 1.
    throw PortError(
        connectFailureText(opening.labelPort, dev, host, (opening.connectMs + 999) / 1000, failure, detail));
}

bool TcpLine::setSpeed(int, QString*) {
    // The server on the far side sets the line's speed; TCP has none to set.
    return true;
}

void TcpLine::discardAndClose() {
    // abort drops the queued bytes, where close would send them first.
    m_socket->abort();
}

void TcpLine::closeAfterWait(qint64 stillQueued) {
    // A connection closed with bytes still queued would go on sending them after the close.
    if (stillQueued > 0)
        m_socket->abort();
    else
        m_socket->close();
}

void TcpLine::flush() {
    m_socket->flush();
}

void TcpLine::end() {
    // Aborted, not closed, so nothing queued goes out after the port's end; only an open socket is
    // aborted.
    if (m_socket->isOpen()) m_socket->abort();
}

} // namespace kelvane::link
