/*
 * Runs the simulator as a child process and turns its stdout into lines that callers take by
 * prefix. readLines, on each readyRead, splits output at LF, keeps an unfinished tail in
 * m_partial, and appends each line with a false flag in m_taken. take() sets that flag, so later
 * calls pass over the line. Each control command writes one line to stdin, then waits in take()
 * for its answer while the event loop runs. The constructor waits for the "device " line, and
 * started() rests on it.
 */
#include "SimulatorProcess.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {
const char* const kProgram = KELVANE_BIN_DIR "/yaroze-sim";
}

SimulatorProcess::SimulatorProcess(const QStringList& options, Control control) : m_control(control) {
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
    // Only stdout is parsed into lines; the child's stderr goes straight to this process's stderr.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments = options;
    if (control == Control::On) arguments << QStringLiteral("--control");
    m_process.start(QString::fromLatin1(kProgram), arguments);
    if (!m_process.waitForStarted(5000)) {
        m_error =
            QStringLiteral("cannot start %1: %2").arg(QString::fromLatin1(kProgram), m_process.errorString());
        return;
    }
    // With the default 5 s wait; take() also gives up early if the child exits first.
    const QString line = take(QStringLiteral("device "));
    if (line.isEmpty())
        m_error = QStringLiteral("yaroze-sim named no device");
    else
        m_device = line.mid(7);
}

SimulatorProcess::~SimulatorProcess() {
    if (m_process.state() == QProcess::NotRunning) return;
    // The end of the control input ends it; without one, SIGTERM does.
    if (m_control == Control::On)
        m_process.closeWriteChannel();
    else
        m_process.terminate();
    // Falls back to SIGKILL when neither the end of input nor SIGTERM ends the child within 5 s.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void SimulatorProcess::readLines() {
    m_partial += m_process.readAllStandardOutput();
    qsizetype end;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        // Latin-1 maps each byte to one character, so any byte the child prints survives
        // unchanged.
        m_lines << QString::fromLatin1(m_partial.left(end));
        m_taken << false;
        m_partial.remove(0, end + 1);
    }
}

bool SimulatorProcess::waitUntil(const std::function<bool()>& done, int timeoutMs) {
    if (done()) return true;
    QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer check;
    // Polls every 5 ms, and between ticks the loop delivers readyRead, so readLines keeps filling
    // m_lines while done() is retested.
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired()) loop.quit();
    });
    check.start(5);
    loop.exec();
    // Rechecked after the loop, so a line that arrives on the same tick the deadline expires still
    // counts.
    return done();
}

QString SimulatorProcess::take(const QString& prefix, int timeoutMs) {
    int found = -1;
    waitUntil(
        [&] {
            for (int i = 0; i < m_lines.size(); ++i) {
                if (!m_taken[i] && m_lines[i].startsWith(prefix)) {
                    found = i;
                    return true;
                }
            }
            // Stops waiting once the child has exited, since no further line can come.
            return m_process.state() == QProcess::NotRunning;
        },
        timeoutMs);
    if (found < 0) return QString();
    m_taken[found] = true;
    return m_lines[found];
}

bool SimulatorProcess::saw(const QString& prefix) const {
    for (const QString& line : m_lines)
        if (line.startsWith(prefix)) return true;
    return false;
}

void SimulatorProcess::command(const QString& line) {
    m_process.write(line.toLatin1() + '\n');
    m_process.waitForBytesWritten(1000);
}

QByteArray SimulatorProcess::wire(qint64 atLeast, int timeoutMs) {
    command(QStringLiteral("wire %1").arg(atLeast));
    return QByteArray::fromHex(take(QStringLiteral("wire "), timeoutMs).mid(5).toLatin1());
}

void SimulatorProcess::clearWire() {
    command(QStringLiteral("clear-wire"));
    take(QStringLiteral("clear-wire"));
}

QByteArray SimulatorProcess::peek(quint32 address, qsizetype length) {
    // The address goes as eight zero-padded hex digits and the length in decimal, e.g. 0x80010000
    // and 16 give "peek 80010000 16".
    command(QStringLiteral("peek %1 %2").arg(address, 8, 16, QLatin1Char('0')).arg(length));
    return QByteArray::fromHex(take(QStringLiteral("peek ")).mid(5).toLatin1());
}

bool SimulatorProcess::dump(const QString& path) {
    command(QStringLiteral("dump ") + path);
    // The "dump" prefix matches any answer to the command, but only one starting with "dumped"
    // counts as success.
    return take(QStringLiteral("dump")).startsWith(QStringLiteral("dumped"));
}

void SimulatorProcess::send(const QByteArray& bytes, int timeoutMs) {
    command(QStringLiteral("send ") + QString::fromLatin1(bytes.toHex()));
    take(QStringLiteral("sent "), timeoutMs);
}

int SimulatorProcess::pcRate() {
    command(QStringLiteral("pc-rate"));
    return take(QStringLiteral("pc-rate ")).mid(8).toInt();
}

int SimulatorProcess::rate() {
    // Earlier rate lines are history; the answer is the newest one.
    while (!take(QStringLiteral("rate "), 0).isEmpty()) {
    }
    command(QStringLiteral("rate"));
    return take(QStringLiteral("rate ")).mid(5).toInt();
}

void SimulatorProcess::hangUp() {
    command(QStringLiteral("hangup"));
    take(QStringLiteral("hangup"));
}

qint64 SimulatorProcess::mostProgramOutputWaiting() {
    command(QStringLiteral("queue"));
    // "queue WAITING most MOST"
    return take(QStringLiteral("queue ")).section(QLatin1Char(' '), 3, 3).toLongLong();
}
