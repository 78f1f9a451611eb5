#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// The simulated Net Yaroze (build/bin/yaroze-sim) as a child process, driven through its control
// commands on stdin. Every wait runs the event loop, so a serial port in the test process keeps
// sending meanwhile.
class SimulatorProcess {
public:
    // Off: without the control commands, as Kelvane runs it; only the device and the log lines.
    enum class Control { On, Off };
    explicit SimulatorProcess(const QStringList& options = {}, Control control = Control::On);
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    bool started() const { return !m_device.isEmpty(); }
    QString device() const { return m_device; }
    QString error() const { return m_error; }
    // The simulator's process id, for a look at its memory in /proc.
    qint64 processId() const { return m_process.processId(); }

    // The first line the simulator printed that begins with prefix and was not taken before; empty
    // when none comes within timeoutMs.
    QString take(const QString& prefix, int timeoutMs = 5000);
    // Whether such a line has come (without taking it).
    bool saw(const QString& prefix) const;
    QStringList lines() const { return m_lines; }

    // Every byte received from the PC so far, once there are at least atLeast of them.
    QByteArray wire(qint64 atLeast = 0, int timeoutMs = 5000);
    void clearWire();
    QByteArray peek(quint32 address, qsizetype length);
    bool dump(const QString& path);
    // Sends bytes to the PC as the monitor would; returns once they are on the line.
    void send(const QByteArray& bytes, int timeoutMs = 20000);
    // The speed the PC set on its end, and the monitor's own.
    int pcRate();
    int rate();
    void hangUp();
    // The most bytes of the running programs' output that waited for the line at once, since start.
    qint64 mostProgramOutputWaiting();

    // Runs the event loop until done() holds; false after timeoutMs.
    static bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

private:
    void command(const QString& line);
    void readLines();

    Control m_control;
    QProcess m_process;
    QString m_device;
    QString m_error;
    QStringList m_lines;
    QVector<bool> m_taken;
    QByteArray m_partial;
};
