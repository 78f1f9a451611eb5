#include "BuildRun.h"

#include "BatchScript.h"

#include <QTimer>

#include <utility>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace kelvane::build {

BuildRun::BuildRun(QObject* parent) : QObject(parent) {
    m_kill = new QTimer(this);
    m_kill->setSingleShot(true);
    connect(m_kill, &QTimer::timeout, this, [this] { signalGroup(SIGKILL); });
}

BuildRun::~BuildRun() {
    if (running()) stopAndWait();
}

QString BuildRun::script(const QStringList& batchLines) {
    QStringList kept;
    for (const QString& line : batchLines)
        if (line.trimmed().compare(QLatin1String("pause"), Qt::CaseInsensitive) != 0) kept << line;
    return kelvane::common::batchToShell(kept);
}

bool BuildRun::running() const {
    return m_process && m_process->state() != QProcess::NotRunning;
}

bool BuildRun::start(const QStringList& batchLines, const QString& workDir, const QProcessEnvironment& environment) {
    if (running()) return false;
    if (m_process) m_process->deleteLater();
    m_process = new QProcess(this);
    m_partial.clear();
    m_stopping = false;
    m_why.clear();
    m_process->setProgram(QStringLiteral("/bin/sh"));
    m_process->setArguments({QStringLiteral("-c"), script(batchLines)});
    m_process->setWorkingDirectory(workDir);
    m_process->setProcessEnvironment(environment);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // Nothing to type into: a tool that asks gets end of file at once instead of waiting forever.
    m_process->setStandardInputFile(QProcess::nullDevice());
    // A group of its own, so that stop reaches make's children as well.
    m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
    connect(m_process, &QProcess::readyReadStandardOutput, this, &BuildRun::takeOutput);
    connect(m_process, &QProcess::finished, this, &BuildRun::finish);
    m_process->start();
    if (!m_process->waitForStarted(5000)) {
        m_why = m_process->errorString();
        return false;
    }
    m_group = m_process->processId();
    return true;
}

void BuildRun::signalGroup(int signal) {
    if (!running() || m_group <= 0) return;
    ::kill(-pid_t(m_group), signal);
}

void BuildRun::stop() {
    if (!running()) return;
    m_stopping = true;
    signalGroup(SIGTERM);
    m_kill->start(StopGraceMs);
}

void BuildRun::stopAndWait() {
    if (!running()) return;
    stop();
    if (!m_process->waitForFinished(StopGraceMs)) {
        signalGroup(SIGKILL);
        m_process->waitForFinished(StopGraceMs);
    }
}

void BuildRun::takeOutput() {
    m_partial += m_process->readAllStandardOutput();
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype end = m_partial.indexOf('\n'); end >= 0; end = m_partial.indexOf('\n', from)) {
        QByteArray line = m_partial.mid(from, end - from);
        if (line.endsWith('\r')) line.chop(1);
        lines << QString::fromLocal8Bit(line);
        from = end + 1;
    }
    m_partial.remove(0, from);
    if (!lines.isEmpty()) emit output(lines);
}

void BuildRun::finish(int exitCode, QProcess::ExitStatus status) {
    takeOutput();
    if (!m_partial.isEmpty()) emit output({QString::fromLocal8Bit(std::exchange(m_partial, QByteArray()))});
    m_kill->stop();
    const bool stopped = status == QProcess::CrashExit || m_stopping;
    emit ended(stopped ? -1 : exitCode, stopped);
}

} // namespace kelvane::build
