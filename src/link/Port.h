#pragma once

#include "link/EventWait.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class QIODevice;
class QSerialPort;
class QTimer;

namespace kelvane::link {

class SerialLine;
class TcpLine;
class Transport;

// The one port to the Net Yaroze: COMM n mapped to a device through "ports.dat", the line settings,
// the write and read primitives the monitor protocol is built from, the sync delay, and the loss of
// the link. Everything above it sees a QIODevice: a serial port, or a TCP connection for a device
// "socket://HOST:PORT" (a serial-to-network server with the Net Yaroze on its line). Over TCP the
// line's speed and modem lines belong to the server: setting the speed changes nothing here.
//
// Received bytes stay in the device until something takes them: a text wait takes them one by one
// (they come out of waitTook); between operations they come out of received as soon as the event
// loop runs; while a Scope is held only the waits take them.
//
// Operations that fail throw PortError. setcom and setSpeed, which the window calls on activation,
// and the loss of the link while nothing runs, report through failed instead.
class Port : public QObject {
    Q_OBJECT
public:
    static constexpr int QueueSize = 4096; // input and output queue of the port
    static constexpr int TickMs = 55;
    static constexpr int MaxTicks = 39045157; // ticks in the counter's 2^31 milliseconds
    static constexpr int DefaultStallMs = 10000;
    static constexpr int DefaultSyncMs = 400;
    static constexpr int DefaultConnectMs = 5000;

    explicit Port(QObject* parent = nullptr);
    ~Port() override;

    // Where "ports.dat" lies; the program's own directory until set.
    void setProgramDir(const QString& dir);
    // A device named outright (the console program's --device), in place of the one "ports.dat"
    // gives COMM n; messages then name the device alone. Empty: COMM n again.
    void setNamedDevice(const QString& path) { m_namedDevice = path; }
    // COMM n stands for device in this run only, in place of its "ports.dat" line, which stays as
    // it is (the simulator Kelvane starts). Empty: "ports.dat" again. An open port is left alone.
    void setRunDevice(int comPort, const QString& device);
    // The device COMM n stands for in this run only; empty when "ports.dat" says.
    QString runDevice(int comPort) const { return m_runDevices.value(comPort); }

    // Port number := position + 1; an open port is closed and opened again on the new number.
    // During a transfer the open port is left alone until the transfer has ended.
    void setcom(int position);
    // Speed := bitsPerSecond when it is one of the seven line speeds; any other value keeps the
    // speed. Takes effect at once on an open port, or once a running transfer has ended.
    void setSpeed(int bitsPerSecond);
    // Opens the port (8N1, no flow control, DTR and RTS raised); an open port stays as it is. A
    // socket device is connected to instead, waiting up to the connect limit with events running.
    void open();
    // Closes the port once the output queued so far has gone out.
    void close();
    // Closes at once, dropping what is still queued for sending.
    void closeNow();
    bool isOpen() const;

    int comPort() const { return m_comPort; }
    int baudRate() const { return m_baudRate; }
    // The device of the current port number: its run device, else from "ports.dat".
    QString device() const;
    // The device the open port uses, without reading "ports.dat" again; device() when closed.
    QString deviceInUse() const { return isOpen() ? m_openDevice : device(); }
    // The device as the link sees it, and as the serial port when it is one: serial() is null
    // while the port is (or was last opened as) a socket device.
    QIODevice* io() const;
    QSerialPort* serial() const;
    // "COMM 1 (/dev/ttyUSB0)", or the device alone when named outright: how messages name the port.
    QString label() const;
    // Whether the port is (or was last opened as) a socket device.
    bool isNetwork() const { return serial() == nullptr; }

    // Queues bytes for sending in one write when they fit the output queue. A full queue is waited
    // on (events keep running); a port that takes nothing for the stall limit ends it. Throws on a
    // closed port.
    void write(const QByteArray& bytes);
    void write(const char* data, qint64 size);
    // Waits, running events, until the output queue is empty, the port closes or the stall limit
    // passes without progress (the port is then closed and PortError thrown).
    void drain();
    // Writes out what is queued now.
    void flush();

    // Takes received bytes until text is found (true) or ticks of 55 ms have passed (false). A byte
    // matching the next character advances; a mismatch restarts at 1 when it equals the first
    // character, else at 0, so "aab" is missed in "aaab". Bytes after the match stay queued.
    bool waitText(const QByteArray& text, int ticks, bool pump, bool ignorecase);

    // The sync delay: runs events until Timer1 fires; an interval of 0 runs one pass of events.
    void syncDelay();
    // Like syncDelay, and also until the output queue has drained, so that a wait that follows does
    // not freeze the window while the line is still busy.
    void syncAndDrain();
    QTimer* timer() const { return m_timer; }
    // The timer's event: ends the running sync delay.
    void Timer1Timer();
    bool syncflag() const { return m_syncflag; }

    // Whether an operation is running and waiting on events: what runs meanwhile (a button, a menu
    // command) must not write to the port, or its bytes land inside the transfer.
    bool transferRunning() const { return m_pumping > 0; }
    // Throws PortError saying a transfer is running when one is; writes refuse the same way.
    void refuseDuringTransfer() const;
    // How long a port may take no data before a write gives up.
    void setStallLimit(int ms) { m_stallMs = ms; }
    // How long opening a socket device waits for the connection.
    void setConnectLimit(int ms) { m_connectMs = ms; }

    // While held, received bytes are left to the waits.
    class Scope {
    public:
        explicit Scope(Port& port);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Port& m_port;
    };

    // Throws the loss of the link, if one happened since the last look.
    void checkLink();

signals:
    // Bytes that arrived while no operation ran.
    void received(const QByteArray& bytes);
    // Bytes a text wait took, in order, once the wait has taken a run of them.
    void waitTook(const QByteArray& bytes);
    // Any arrival of bytes, taken or not yet (for waits on the target's reply).
    void bytesArrived();
    // The port is about to close, for whatever reason.
    void closing();
    // A port failure outside a running operation, in plain words.
    void failed(const QString& message);
    // One byte a text wait took.
    void waitChar(char byte);
    void syncReached(QPrivateSignal);

private:
    void drainReceived();
    void deviceError();
    void takeLoss();
    QString closeLostPort();
    void waitForRoom(qint64 bytes);
    void waitForBytes(int ms, bool pump);
    void flushWaitLog();
    void applyDeferred();
    void applyRate();
    // Closes at once, dropping what is still queued for sending.
    void discardAndClose();
    void pumpUntil(const std::function<bool()>& done, bool stallCheck);
    // Runs the wait with the port marked as in a transfer (the rule in EventWait.h).
    EventWait::End runWait(EventWait& wait);

    class Pumping;
    // The port number messages name; 0 for a device named outright.
    int labelPort() const { return m_namedDevice.isEmpty() ? m_comPort : 0; }

    SerialLine* m_serialLine = nullptr;
    TcpLine* m_tcpLine = nullptr;
    // The line in use, or last used.
    Transport* m_line = nullptr;
    int m_connectMs = DefaultConnectMs;
    QTimer* m_timer = nullptr;
    bool m_syncflag = false;
    QString m_programDir;
    QString m_namedDevice;
    QHash<int, QString> m_runDevices;
    int m_comPort = 0;
    int m_baudRate = 115200; // the fastest line speed until one is set
    QString m_openDevice;
    QByteArray m_waitLog;
    int m_busy = 0;
    int m_pumping = 0;
    bool m_reopenDeferred = false;
    bool m_speedDeferred = false;
    int m_stallMs = DefaultStallMs;
    bool m_closing = false;
    bool m_lost = false;
    QString m_pendingLoss;
};

} // namespace kelvane::link
