/*
 * Runs the simulator as a child process tied to a temporary folder whose name holds Kelvane's
 * process id. start creates the folder, launches the program with a link path inside it, and waits
 * up to StartLimitMs for an output line that names a device. readOutput gathers output into whole
 * lines, both during that wait and later through readyRead. finished reports an end that nobody
 * asked for through endedOnItsOwn, and stop ends the process and removes the folder, which the
 * destructor also does. removeStaleFolders works on its own, clearing folders whose owning process
 * is gone.
 */
#include "yaroze/SimulatorRun.h"

#include "yaroze/SimulatorChoice.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <limits>
#include <sys/prctl.h>
#include <unistd.h>

namespace kelvane::yaroze {

SimulatorRun::SimulatorRun(const QString& program, QObject* parent) : QObject(parent), m_program(program) {}

namespace {

// The process id a folder's name gives, "kelvane-sim-PID-XXXXXX"; 0 for any other name.
pid_t ownerOf(const QString& name) {
    // For example, "kelvane-sim-4242-a1B2c3" gives 4242. "kelvane-sim-4242-ab" gives 0 because its
    // suffix is not six characters, and "kelvane-sim-+42-a1B2c3" gives 0 because the digit loop
    // rejects the sign that toLongLong would accept.
    const QString prefix = QString::fromLatin1(SimulatorRun::FolderPrefix);
    if (!name.startsWith(prefix)) return 0;
    const QString rest = name.mid(prefix.size());
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    // A dash at -1 means there is none, and a dash at 0 means the id is empty; both give 0.
    if (dash <= 0 || rest.size() - dash - 1 != 6) return 0;
    bool number = false;
    const qint64 pid = rest.left(dash).toLongLong(&number);
    for (const QChar c : rest.left(dash))
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) number = false;
    return number && pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? pid_t(pid) : 0;
}

// Whether process id is there; EPERM: it is, as another user's.
bool alive(pid_t pid) {
    // Signal 0 sends nothing and only checks that the process exists; any other failure, ESRCH
    // among them, counts as gone.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

int SimulatorRun::removeStaleFolders(const QString& dir) {
    int removed = 0;
    const QStringList names =
        QDir(dir).entryList({QString::fromLatin1(FolderPrefix) + QLatin1Char('*')},
                            QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const pid_t owner = ownerOf(name);
        const QFileInfo folder(QDir(dir).filePath(name));
        // Skipped are foreign names, links posing as folders, non-folders, other users' folders,
        // and folders whose owner still runs.
        if (owner == 0 || folder.isSymLink() || !folder.isDir() || folder.ownerId() != ::getuid() ||
            alive(owner))
            continue;
        const QFileInfo link(QDir(folder.filePath()).filePath(QString::fromLatin1(LinkName)));
        // The link is removed only when it is a symbolic link, so a regular file of that name
        // makes the rmdir below fail.
        if (link.isSymLink()) QFile::remove(link.filePath());
        // rmdir: a folder holding anything else is left as it is.
        if (QDir(dir).rmdir(name)) ++removed;
    }
    return removed;
}

// Stopping here means the child is ended and reaped before this object goes away.
SimulatorRun::~SimulatorRun() {
    stop();
}

bool SimulatorRun::running() const {
    // m_process is null until the first start.
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 SimulatorRun::processId() const {
    return running() ? m_process->processId() : 0;
}

bool SimulatorRun::start(int rate) {
    // A running simulator keeps its folder and link, and this rate is ignored.
    if (running()) return true;
    // State is cleared so that a new start reports only its own failure.
    m_why.clear();
    m_lines.clear();
    m_partial.clear();
    m_stopping = false;
    m_named = false;
    if (m_program.isEmpty()) {
        m_why = QStringLiteral("%1 was not found beside Kelvane or on the search path.")
                    .arg(QString::fromLatin1(SimulatorProgramName));
        return false;
    }
    // QTemporaryDir replaces XXXXXX with a unique suffix, which gives the shape ownerOf reads; the
    // pid lets removeStaleFolders tell whether this Kelvane still runs.
    m_folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(
        QString::fromLatin1(FolderPrefix) + QString::number(::getpid()) + QStringLiteral("-XXXXXX")));
    if (!m_folder->isValid()) {
        m_why = QStringLiteral("No folder for the simulator's device: %1").arg(m_folder->errorString());
        m_folder.reset();
        return false;
    }
    m_link = m_folder->filePath(QString::fromLatin1(LinkName));
    // A previous process object is deleted later, not at once, because start may run from a
    // handler of that object's own finished signal.
    if (m_process) m_process->deleteLater();
    m_process = new QProcess(this);
    m_process->setProgram(m_program);
    m_process->setArguments(simulatorArguments(m_link, rate));
    // Merged channels put error text into the kept lines, and reading standard output drains both
    // channels.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // Standard input comes from the null device, so the simulator never waits on input.
    m_process->setStandardInputFile(QProcess::nullDevice());
    const pid_t parentPid = ::getpid();
    m_process->setChildProcessModifier([parentPid] {
        // A group of its own, so that a Ctrl+C meant for Kelvane's shell is Kelvane's to handle;
        // and it ends when Kelvane does, even when Kelvane is killed.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If Kelvane died before prctl took effect, the child's parent is no longer Kelvane and
        // the signal would never come, so the child exits at once.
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
    while (!m_named && m_process->state() == QProcess::Running && !deadline.hasExpired()) {
        // qMax keeps each wait at 1 ms or more, never 0 and never the -1 that means wait forever.
        m_process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        readOutput();
    }
    if (!m_named) {
        // The kept output lines, joined, become the reason when the simulator explained itself
        // before naming no device.
        const QString said = m_lines.join(QLatin1Char(' ')).trimmed();
        m_why =
            said.isEmpty()
                ? QStringLiteral("%1 named no device within %2 s.").arg(m_program).arg(StartLimitMs / 1000)
                : QStringLiteral("%1 did not start: %2").arg(m_program, said);
        // stop sets m_stopping first, so finished adds neither a message nor a signal.
        stop();
        return false;
    }
    return true;
}

// from marks where the next unread line begins, and each line is trimmed, so "\r\n" endings lose
// their "\r". For example, "abc\ndevice /dev/pts/7\nxy" adds two lines, sets m_named, and leaves
// "xy" for the next read.
void SimulatorRun::readOutput() {
    if (!m_process) return;
    m_partial += m_process->readAllStandardOutput();
    qsizetype from = 0;
    for (qsizetype end = m_partial.indexOf('\n'); end >= 0; end = m_partial.indexOf('\n', from)) {
        m_lines << QString::fromLocal8Bit(m_partial.mid(from, end - from)).trimmed();
        // Seen as it passes: many lines at once would push it out of the kept ones.
        if (!simulatorDeviceOf(m_lines.last()).isEmpty()) m_named = true;
        from = end + 1;
    }
    m_partial.remove(0, from);
    // A line that never ends is cut, so that a babbling simulator cannot fill memory.
    if (m_partial.size() > 4096) m_partial.clear();
    // Only the last KeptLines lines remain.
    while (m_lines.size() > KeptLines)
        m_lines.removeFirst();
}

void SimulatorRun::finished(int exitCode, QProcess::ExitStatus status) {
    // Reading first puts the last lines into the message below.
    readOutput();
    // An end that stop asked for gives no message and no signal.
    if (m_stopping) return;
    m_why = status == QProcess::CrashExit
                ? QStringLiteral("The simulator ended abnormally.")
                : QStringLiteral("The simulator ended (exit status %1).").arg(exitCode);
    if (!m_lines.isEmpty()) m_why += QLatin1Char(' ') + m_lines.last();
    // m_link is left set, but device() returns empty because nothing runs.
    m_folder.reset();
    emit endedOnItsOwn();
}

// When nothing runs, the process is left alone, but the link and the folder are still cleared,
// which also cleans up after a failed start.
void SimulatorRun::stop() {
    if (running()) {
        m_stopping = true;
        m_process->terminate();
        if (!m_process->waitForFinished(StopGraceMs)) {
            // After SIGKILL, the second wait reaps the process.
            m_process->kill();
            m_process->waitForFinished(StopGraceMs);
        }
    }
    m_link.clear();
    // Destroying the QTemporaryDir removes the folder together with the link inside it.
    m_folder.reset();
}

} // namespace kelvane::yaroze
