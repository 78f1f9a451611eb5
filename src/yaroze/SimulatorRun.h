#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

class QTemporaryDir;

namespace kelvane::yaroze {

// The built-in simulated Net Yaroze as a child process of Kelvane: started on a pseudo-terminal
// whose device it links into a folder of its own, and stopped the way a build is (SIGTERM, a grace
// period, then SIGKILL), always reaped, its folder removed. It dies with Kelvane too, however
// Kelvane ends. Its folder's name holds Kelvane's process id ("kelvane-sim-PID-XXXXXX"), so that
// what a killed Kelvane left is known as stale by the next one. What it prints is read as it comes, so that
// it never blocks on a full pipe; the last lines are kept to say why it did not start or why it ended.
class SimulatorRun : public QObject {
    Q_OBJECT
public:
    // How long the simulator has to name its device.
    static constexpr int StartLimitMs = 5000;
    // How long a stopped simulator has after SIGTERM before SIGKILL.
    static constexpr int StopGraceMs = 3000;
    // How many of its last output lines are kept.
    static constexpr int KeptLines = 20;

    // The start of its folder's name in the system's temporary folder.
    static constexpr char FolderPrefix[] = "kelvane-sim-";
    // The name of the link to the pseudo-terminal inside the folder.
    static constexpr char LinkName[] = "simulated-net-yaroze";

    explicit SimulatorRun(const QString& program, QObject* parent = nullptr);

    // Removes from dir the folders killed Kelvanes left: named as ours, this user's, their Kelvane
    // gone. Only the link is taken out of one; a folder holding anything else stays, and so does
    // every folder of a Kelvane still running. Returns how many went.
    static int removeStaleFolders(const QString& dir);
    ~SimulatorRun() override;

    // Starts it at rate bit/s and waits (bounded) until it names its device; false, with why(),
    // when it cannot start or names none. A running simulator is left as it is.
    bool start(int rate);
    bool running() const;
    // The path to open: a symbolic link to its pseudo-terminal; empty when not running.
    QString device() const { return running() ? m_link : QString(); }
    // Its process id while it runs; 0 otherwise.
    qint64 processId() const;
    QString why() const { return m_why; }
    // Stops it and waits (bounded) until it is gone.
    void stop();

signals:
    // It ended without being stopped; why() says how.
    void endedOnItsOwn();

private:
    void readOutput();
    void finished(int exitCode, QProcess::ExitStatus status);

    QString m_program;
    QProcess* m_process = nullptr;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_link;
    QStringList m_lines;
    QByteArray m_partial;
    QString m_why;
    bool m_stopping = false;
    bool m_named = false; // it has named its device
};

} // namespace kelvane::yaroze
