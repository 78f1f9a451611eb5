#pragma once

#include "link/BatchPlan.h"
#include "link/BatchRun.h"
#include "link/Download.h"
#include "link/MonitorChannel.h"
#include "link/Port.h"
#include "link/PortError.h"
#include "link/TransferLog.h"

#include <QObject>
#include <QString>

class QSerialPort;
class QTimer;

namespace kelvane::link {

// The link core as one object: the port "sioport" with its sync timer "Timer1", the monitor channel
// spoken over it, the downloads and their batch run, and the transfer log they write. It holds no
// widget: the window's link object (yaroze's Tf_comm) binds the log and the notices to its controls,
// the Send Files page's gauges follow the batch run, and a console program runs it under a
// QCoreApplication.
//
// Operations that fail throw PortError (the port) or IoError (a file). Refused steps come out of
// refused, with the text the user is shown; failures outside a running operation out of portFailed.
class Link : public QObject {
    Q_OBJECT
public:
    static constexpr int BlockSize = MonitorChannel::BlockSize;

    explicit Link(QObject* parent = nullptr);

    // The parts, to follow (their signals) and to read. The window and the console program change
    // them only through the commands below; the mutable ones are for the link's tests and benchmarks.
    const Port& port() const { return m_port; }
    const MonitorChannel& channel() const { return m_channel; }
    const Download& download() const { return m_download; }
    const TransferLog& log() const { return m_log; }
    Port& port() { return m_port; }
    MonitorChannel& channel() { return m_channel; }
    Download& download() { return m_download; }
    TransferLog& log() { return m_log; }

    // While one lives, what the target sends is left to the waits (Port::Scope).
    class Scope {
    public:
        explicit Scope(Link& link) : m_scope(link.m_port) {}

    private:
        Port::Scope m_scope;
    };

    // The serial port; null for a socket:// device (the port's io() is the device either way).
    QSerialPort* sioport() const { return m_port.serial(); }
    QTimer* Timer1() const { return m_port.timer(); }

    void setProgramDir(const QString& dir) { m_port.setProgramDir(dir); }
    void setcom(int position);
    // The line speed in bits per second; see Port::setSpeed.
    void setSpeed(int bitsPerSecond);
    // Opens the port and starts the transfer log; an open port stays as it is. A failed open
    // throws PortError and leaves the log as it was.
    void openport();
    void closecom();
    // Closes at once, dropping what a transfer still had queued (Force Disconnect, a signal).
    void closeNow();
    // The device used whatever ports.dat says: a path given on the command line, the simulator run
    // for COMM n (empty: ports.dat again).
    void setNamedDevice(const QString& path) { m_port.setNamedDevice(path); }
    void setRunDevice(int comPort, const QString& device) { m_port.setRunDevice(comPort, device); }
    // Bytes as they are (keys typed for the target).
    void write(const QByteArray& bytes) { m_port.write(bytes); }
    bool isOpen() const { return m_port.isOpen(); }
    int comPort() const { return m_port.comPort(); }
    int baudRate() const { return m_port.baudRate(); }
    QString device() const { return m_port.device(); }
    QString deviceInUse() const { return m_port.deviceInUse(); }
    // The sync delay in milliseconds (Timer1's interval).
    void setSyncTime(int ms);

    void sendmsg(const QString& text) { m_channel.sendmsg(text); }
    bool psxwait(const QString& text) { return m_channel.psxwait(text); }
    void sendBreak() { m_channel.sendBreak(); }
    // The monitor's speed change (MonitorChannel::changeSpeed) through this link's close and open;
    // chosen hears the new speed just before the link takes it.
    void changeTargetSpeed(int bitsPerSecond, const std::function<void(int bitsPerSecond)>& chosen);
    bool breakAndWait() { return m_channel.breakAndWait(); }
    void sendhead(std::uint32_t address, std::uint32_t count) { m_channel.sendhead(address, count); }
    void sendblock(int length) { m_channel.sendblock(length); }
    const QString& rxtext() const { return m_channel.rxtext(); }
    void clearRx() { m_channel.clearRx(); }

    // Executes one batch line ("dload@file@address", "load@file" or "go") with file names taken
    // relative to directory. A line it refuses comes out of refused and returns.
    void sendfile(const QString& line, const QString& directory);
    // Runs a step of a batch plan the same way.
    void send(const BatchStep& step);
    // Runs a whole batch plan: its steps' progress comes out of batch(), its refusals out of
    // refused as well. Throws PortError or IoError as a step does.
    Notice runBatch(const BatchPlan& plan, BatchRun::Rules rules) { return m_batch.run(plan, rules); }
    // Ends the running batch once the step being sent is over.
    void stopBatch() { m_batch.stop(); }
    // The batch run, to follow.
    const BatchRun& batch() const { return m_batch; }
    // The bytes that loading the executable at path transfers; 0 when it is not one.
    qint64 getexe(const QString& path);
    bool loaddone() const { return m_download.loaddone(); }
    std::uint32_t execaddr() const { return m_download.execaddr(); }

    void addlog(const QString& line) { m_log.addLine(line); }
    void clearlog() { m_log.clear(); }

    bool transferRunning() const { return m_port.transferRunning(); }
    void refuseDuringTransfer() const { m_port.refuseDuringTransfer(); }

signals:
    // A port failure outside a running operation, in plain words.
    void portFailed(const QString& message);
    // A batch line that was not sent, and why (plain text, "\n" between lines).
    void refused(const kelvane::link::Notice& notice);
    // The port's settings or its open state changed (a close also comes out of the port's closing).
    void changed();

private:
    Port m_port;
    TransferLog m_log;
    MonitorChannel m_channel;
    Download m_download;
    BatchRun m_batch;
};

} // namespace kelvane::link
