#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QTimer;

namespace kelvane::build {

// Runs the lines of "build.bat" inside Kelvane: under /bin/sh in the working directory, standard
// output and error merged in the order they came, line by line to whoever shows them. The script
// is its own process group, so that stopping it stops make and the compilers it started too.
//
// "pause" lines are left out: the output stays in the window, nobody has to read it before it goes.
class BuildRun : public QObject {
    Q_OBJECT
public:
    // How long a stopped build has after SIGTERM before SIGKILL.
    static constexpr int StopGraceMs = 3000;

    explicit BuildRun(QObject* parent = nullptr);
    ~BuildRun() override;

    // The script the lines give, as it runs.
    static QString script(const QStringList& batchLines);

    // Starts the lines; false (with why()) when the shell cannot start. A running build is not
    // touched: the caller asks the user first and stops it.
    bool start(const QStringList& batchLines, const QString& workDir, const QProcessEnvironment& environment);
    bool running() const;
    QString why() const { return m_why; }
    // Stops the whole process group; ended comes when it is gone.
    void stop();
    // Stops and waits (bounded) for the end, for a window that is closing.
    void stopAndWait();

signals:
    // Lines of output, in order; the last line is handed out once the build ends, even without a
    // line end.
    void output(const QStringList& lines);
    // The build is over: exit status 0 to 255, or stopped (ended by a signal, the user's or not).
    void ended(int exitStatus, bool stopped);

private:
    void takeOutput();
    void finish(int exitCode, QProcess::ExitStatus status);
    void signalGroup(int signal);

    QProcess* m_process = nullptr;
    QTimer* m_kill = nullptr;
    QByteArray m_partial;
    qint64 m_group = 0;
    bool m_stopping = false;
    QString m_why;
};

} // namespace kelvane::build
