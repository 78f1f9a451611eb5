#include "yaroze/SimulatorRun.h"

#include "yaroze/SimulatorChoice.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace kelvane::yaroze {

SimulatorRun::SimulatorRun(const QString& program, QObject* parent) : QObject(parent), m_program(program) {}

SimulatorRun::~SimulatorRun() {
    stop();
}

bool SimulatorRun::running() const {
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 SimulatorRun::processId() const {
    return running() ? m_process->processId() : 0;
}

bool SimulatorRun::start(int rate) {
    if (running()) return true;
    m_why.clear();
    m_lines.clear();
    m_partial.clear();
    m_stopping = false;
    if (m_program.isEmpty()) {
        m_why = QStringLiteral("%1 was not found beside Kelvane or on the search path.")
                    .arg(QString::fromLatin1(SimulatorProgramName));
        return false;
    }
    m_folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("kelvane-sim-XXXXXX")));
    if (!m_folder->isValid()) {
        m_why = QStringLiteral("No folder for the simulator's device: %1").arg(m_folder->errorString());
        m_folder.reset();
        return false;
    }
    m_link = m_folder->filePath(QStringLiteral("simulated-net-yaroze"));
    if (m_process) m_process->deleteLater();
    m_process = new QProcess(this);
    m_process->setProgram(m_program);
    m_process->setArguments(simulatorArguments(m_link, rate));
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardInputFile(QProcess::nullDevice());
    const pid_t parentPid = ::getpid();
    m_process->setChildProcessModifier([parentPid] {
        // A group of its own, so that a Ctrl+C meant for Kelvane's shell is Kelvane's to handle;
        // and it ends when Kelvane does, even when Kelvane is killed.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parentPid) ::_exit(1);
    });
    connect(m_process, &QProcess::readyReadStandardOutput, this, &SimulatorRun::readOutput);
    connect(m_process, &QProcess::finished, this, &SimulatorRun::finished);
    m_process->start();
    if (!m_process->waitForStarted(StartLimitMs)) {
        m_why = QStringLiteral("%1 did not start: %2").arg(m_program, m_process->errorString());
        stop();
        return false;
    }
    // It names its device at once; a blocking wait that short keeps the window's events out of it.
    const QDeadlineTimer deadline(StartLimitMs);
    bool named = false;
    while (!named && m_process->state() == QProcess::Running && !deadline.hasExpired()) {
        m_process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        readOutput();
        for (const QString& line : m_lines)
            if (!simulatorDeviceOf(line).isEmpty()) named = true;
    }
    if (!named) {
        const QString said = m_lines.join(QLatin1Char(' ')).trimmed();
        m_why =
            said.isEmpty()
                ? QStringLiteral("%1 named no device within %2 s.").arg(m_program).arg(StartLimitMs / 1000)
                : QStringLiteral("%1 did not start: %2").arg(m_program, said);
        stop();
        return false;
    }
    return true;
}

void SimulatorRun::readOutput() {
    if (!m_process) return;
    m_partial += m_process->readAllStandardOutput();
    qsizetype from = 0;
    for (qsizetype end = m_partial.indexOf('\n'); end >= 0; end = m_partial.indexOf('\n', from)) {
        m_lines << QString::fromLocal8Bit(m_partial.mid(from, end - from)).trimmed();
        from = end + 1;
    }
    m_partial.remove(0, from);
    // A line that never ends is cut, so that a babbling simulator cannot fill memory.
    if (m_partial.size() > 4096) m_partial.clear();
    while (m_lines.size() > KeptLines)
        m_lines.removeFirst();
}

void SimulatorRun::finished(int exitCode, QProcess::ExitStatus status) {
    readOutput();
    if (m_stopping) return;
    m_why = status == QProcess::CrashExit
                ? QStringLiteral("The simulator ended abnormally.")
                : QStringLiteral("The simulator ended (exit status %1).").arg(exitCode);
    if (!m_lines.isEmpty()) m_why += QLatin1Char(' ') + m_lines.last();
    m_folder.reset();
    emit endedOnItsOwn();
}

void SimulatorRun::stop() {
    if (running()) {
        m_stopping = true;
        m_process->terminate();
        if (!m_process->waitForFinished(StopGraceMs)) {
            m_process->kill();
            m_process->waitForFinished(StopGraceMs);
        }
    }
    m_link.clear();
    m_folder.reset();
}

} // namespace kelvane::yaroze
