#pragma once

#include "link/EventWait.h"

#include <QObject>
#include <QString>
#include <functional>

class QIODevice;
class QSerialPort;
class QTcpSocket;

namespace kelvane::link {

// The line under the port: what the port needs from a serial port or from a TCP connection to a
// serial-to-network server. Both are a QIODevice to read and write; the line controls (speed, modem
// lines) exist only on the serial line, since over TCP they belong to the server.
class Transport : public QObject {
    Q_OBJECT
public:
    // How a line opens: the device, the port number its messages name (0: the device alone), the
    // speed, and for a line that connects, the limit and how its wait runs (Port::runWait).
    struct Opening {
        QString device;
        int labelPort = 0;
        int bitsPerSecond = 0;
        int connectMs = 0;
        std::function<EventWait::End(EventWait&)> runWait;
        // Set when the application's end cut the opening short.
        bool* quitting = nullptr;
    };

    using QObject::QObject;

    QIODevice* io() const { return m_io; }
    // Opens the line, or throws PortError naming the device and the cause.
    virtual void open(const Opening& opening) = 0;
    // Sets the line speed; false with the line's reason when it refuses. A line without one: true.
    virtual bool setSpeed(int bitsPerSecond, QString* detail) = 0;
    // Closes at once, dropping what is still queued for sending.
    virtual void discardAndClose() = 0;
    // Closes after the port has waited for the queue; stillQueued bytes did not go out.
    virtual void closeAfterWait(qint64 stillQueued) = 0;
    // Writes out what is queued now.
    virtual void flush() = 0;
    // Closes at the port's end.
    virtual void end() = 0;
    // The serial port on a serial line; null on a TCP line.
    virtual QSerialPort* serialPort() const { return nullptr; }

signals:
    // Bytes arrived.
    void arrived();
    // The open line is about to close.
    void closing();
    // An error or a disconnection that loses the link.
    void lost();
    // Any error or disconnection: a wait on the line looks again.
    void stirred();

protected:
    void setIo(QIODevice* io) { m_io = io; }

private:
    QIODevice* m_io = nullptr;
};

// The serial line: 8N1, no flow control, DTR and RTS raised.
class SerialLine : public Transport {
    Q_OBJECT
public:
    explicit SerialLine(QObject* parent = nullptr);
    void open(const Opening& opening) override;
    bool setSpeed(int bitsPerSecond, QString* detail) override;
    void discardAndClose() override;
    void closeAfterWait(qint64 stillQueued) override;
    void flush() override;
    void end() override;
    QSerialPort* serialPort() const override { return m_serial; }

private:
    QSerialPort* m_serial = nullptr;
};

// The TCP line of a device "socket://HOST:PORT": a bounded connect; no speed or modem lines.
class TcpLine : public Transport {
    Q_OBJECT
public:
    explicit TcpLine(QObject* parent = nullptr);
    // Throws PortError when the device is no usable address.
    static void checkAddress(const QString& device, int labelPort);
    void open(const Opening& opening) override;
    bool setSpeed(int bitsPerSecond, QString* detail) override;
    void discardAndClose() override;
    void closeAfterWait(qint64 stillQueued) override;
    void flush() override;
    void end() override;

private:
    QTcpSocket* m_socket = nullptr;
    // While connecting: its errors and closes belong to open, not to a loss.
    bool m_connecting = false;
};

} // namespace kelvane::link
