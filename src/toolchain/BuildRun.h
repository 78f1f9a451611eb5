#pragma once

#include "base/LineLimit.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

class QTimer;

namespace kelvane::toolchain {

// Runs the lines of "build.bat" inside Kelvane: under /bin/sh in the working directory, standard
// output and error merged in the order they came, line by line to whoever shows them. The script
// is its own process group, so that stopping it stops make and the compilers it started too.
//
// "pause" lines are left out: the output stays in the window, nobody has to read it before it goes.
//
// Nothing of a build outlives it: when the shell has ended, what is left of its group (a job a
// recipe put in the background, a tool that ignores SIGTERM) gets SIGTERM and, after the grace
// time, SIGKILL, whether the shell is still there or not.
class BuildRun : public QObject {
    Q_OBJECT
public:
    // How long a stopped build, or what a build left behind, has after SIGTERM before SIGKILL.
    static constexpr int StopGraceMs = 3000;
    // A line longer than this is handed out in pieces of LineLimit characters, each but the last
    // ending in cutMark(), as it comes: one that never ends costs no more than its pieces.
    static constexpr int LineLimit = kelvane::base::LineLimit;
    // What ends a piece of a line that was cut.
    static QString cutMark();

    explicit BuildRun(QObject* parent = nullptr);
    ~BuildRun() override;

    // The script the lines give, as it runs.
    static QString script(const QStringList& batchLines);

    // Starts the lines; false (with why()) when the shell cannot start. A running build is not
    // touched: the caller asks the user first and stops it.
    bool start(const QStringList& batchLines, const QString& workDir, const QProcessEnvironment& environment);
    bool running() const;
    QString why() const { return m_why; }
    // Stops the whole process group; ended comes when the shell is gone, and the rest of the group
    // follows within the grace time.
    void stop();
    // Stops and waits (bounded by twice the grace time) until no process of the build's group is
    // left, what a finished build left in the background included: for a window that is closing.
    void stopAndWait();

signals:
    // Lines of output, in order; the last line is handed out once the build ends, even without a
    // line end.
    void output(const QStringList& lines);
    // The build is over: exit status 0 to 255, or stopped (ended by a signal, the user's or not).
    void ended(int exitStatus, bool stopped);

private:
    void takeOutput();
    // Adds line to lines, in pieces when it is longer than LineLimit.
    static void addLine(QStringList& lines, QStringView line);
    void finish(int exitCode, QProcess::ExitStatus status);
    // What is left of the group after the shell: SIGTERM, and SIGKILL when the grace time is over.
    void endGroup();
    bool groupLeft() const;
    void signalGroup(int signal);

    QProcess* m_process = nullptr;
    QTimer* m_kill = nullptr;
    QStringDecoder m_decoder{QStringDecoder::System};
    QString m_partial;  // the line being received, never longer than LineLimit + 1
    qint64 m_group = 0; // the build's process group while any of it may be left
    bool m_stopping = false;
    QString m_why;
};

} // namespace kelvane::toolchain
