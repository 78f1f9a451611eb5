#include "toolchain/BuildRun.h"

#include "common/BatchScript.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <utility>

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace kelvane::toolchain {

BuildRun::BuildRun(QObject* parent) : QObject(parent) {
    m_kill = new QTimer(this);
    m_kill->setSingleShot(true);
    connect(m_kill, &QTimer::timeout, this, [this] {
        signalGroup(SIGKILL);
        m_group = 0;
    });
}

BuildRun::~BuildRun() {
    stopAndWait();
}

QString BuildRun::cutMark() {
    static const QString mark =
        QStringLiteral(" [cut after %1 characters, continued on the next line]").arg(LineLimit);
    return mark;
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

bool BuildRun::start(const QStringList& batchLines, const QString& workDir,
                     const QProcessEnvironment& environment) {
    if (running()) return false;
    if (m_process) m_process->deleteLater();
    // What the last build left has had its SIGTERM; a new build does not wait for its grace time.
    if (m_kill->isActive()) {
        m_kill->stop();
        signalGroup(SIGKILL);
    }
    m_group = 0;
    m_process = new QProcess(this);
    m_partial.clear();
    m_decoder.resetState();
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
    if (m_group > 0) ::kill(-pid_t(m_group), signal);
}

bool BuildRun::groupLeft() const {
    // EPERM: a member runs as another user (a set-user-ID tool), so it is there.
    return m_group > 0 && (::kill(-pid_t(m_group), 0) == 0 || errno == EPERM);
}

void BuildRun::stop() {
    if (!running()) return;
    m_stopping = true;
    signalGroup(SIGTERM);
    m_kill->start(StopGraceMs);
}

void BuildRun::stopAndWait() {
    if (running()) {
        stop();
        if (!m_process->waitForFinished(StopGraceMs)) {
            signalGroup(SIGKILL);
            m_process->waitForFinished(StopGraceMs);
        }
    }
    endGroup();
    if (m_group == 0) return;
    // The window is closing: no event loop will run the timer, so the grace time is waited here.
    const QDeadlineTimer grace(m_kill->remainingTime());
    while (groupLeft() && !grace.hasExpired())
        QThread::msleep(20);
    m_kill->stop();
    signalGroup(SIGKILL);
    m_group = 0;
}

void BuildRun::addLine(QStringList& lines, QStringView line) {
    while (line.size() > LineLimit) {
        lines << line.left(LineLimit).toString() + cutMark();
        line = line.mid(LineLimit);
    }
    lines << line.toString();
}

void BuildRun::takeOutput() {
    const QByteArray bytes = m_process->readAllStandardOutput();
    if (bytes.isEmpty()) return;
    // Only the new text is looked at: what came before holds no line end.
    const qsizetype scanned = m_partial.size();
    m_partial += m_decoder.decode(bytes);
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype end = m_partial.indexOf(QLatin1Char('\n'), scanned); end >= 0;
         end = m_partial.indexOf(QLatin1Char('\n'), from)) {
        QStringView line = QStringView(m_partial).mid(from, end - from);
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        addLine(lines, line);
        from = end + 1;
    }
    // A line that does not end goes out in pieces as it comes; one character more stays, which may
    // be the CR of a CR LF still to come.
    while (m_partial.size() - from > LineLimit + 1) {
        lines << m_partial.mid(from, LineLimit) + cutMark();
        from += LineLimit;
    }
    m_partial.remove(0, from);
    if (!lines.isEmpty()) emit output(lines);
}

void BuildRun::finish(int exitCode, QProcess::ExitStatus status) {
    takeOutput();
    if (!m_partial.isEmpty()) {
        QStringList last;
        addLine(last, std::exchange(m_partial, QString()));
        emit output(last);
    }
    const bool stopped = status == QProcess::CrashExit || m_stopping;
    endGroup();
    emit ended(stopped ? -1 : exitCode, stopped);
}

void BuildRun::endGroup() {
    if (!groupLeft()) {
        m_kill->stop();
        m_group = 0;
        return;
    }
    // A stopped build's group has had its SIGTERM and keeps its grace time.
    if (!m_kill->isActive()) {
        signalGroup(SIGTERM);
        m_kill->start(StopGraceMs);
    }
}

} // namespace kelvane::toolchain
