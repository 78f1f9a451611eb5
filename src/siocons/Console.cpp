#include "siocons/Console.h"

#include "base/FileResolver.h"
#include "base/TextFile.h"
#include "link/ScriptImport.h"
#include "siocons/ProgressText.h"
#include "siocons/TerminalMode.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kelvane::siocons {

using kelvane::base::IoError;
using kelvane::link::BatchPlan;
using kelvane::link::BatchStep;
using kelvane::link::Notice;
using kelvane::link::PortError;
using kelvane::link::StepProgress;

namespace {

constexpr char kQuitKey = 0x1d; // Ctrl+]
constexpr char kHelpKey = 0x14; // Ctrl+T
// The sync delay of the Send Files page's start value.
constexpr int kSyncMs = 100;
// What waits for a reader that falls behind: about 20 s of a talking target at 115200 bit/s, and
// plenty for the progress and failure lines.
constexpr qint64 kOutputLimit = 256 * 1024;
constexpr qint64 kErrorLimit = 64 * 1024;
// At the end, the queued output waits this long for a reader that takes nothing.
constexpr int kDrainStallMs = 2000;
// The most of the screen's unfinished line kept to show again after the keys: a prompt and what
// was typed after it.
constexpr qsizetype kLineTailLimit = 256;

// Standard error of the running Console.
OutputQueue* g_errors = nullptr;

// A message of several lines (the window shows them in a box) as the one line a failure gets.
QString oneLine(const QString& text) {
    return text.simplified();
}

void toError(const QString& text) {
    if (g_errors) g_errors->write(text.toLocal8Bit());
}

int terminalColumns() {
    winsize size = {};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 40) return size.ws_col;
    return 80;
}

QString keysText() {
    return QStringLiteral(
        "siocons: keys go to the Net Yaroze (Enter as CR, Ctrl+C as the break that stops its "
        "program). Ctrl+] quits, Ctrl+T shows this.\n");
}

} // namespace

Console::Console(SioconsOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_out(STDOUT_FILENO, kOutputLimit),
      m_err(STDERR_FILENO, kErrorLimit) {
    g_errors = &m_err;
    const kelvane::link::Port& port = m_link.port();
    connect(&port, &kelvane::link::Port::received, this, &Console::toScreen);
    connect(&port, &kelvane::link::Port::waitTook, this, [this](const QByteArray& bytes) {
        if (m_echoTarget) toScreen(bytes);
    });
    connect(&port, &kelvane::link::Port::bytesArrived, this, [this] { ++m_arrivals; });
    const kelvane::link::BatchRun& batch = m_link.batch();
    connect(&batch, &kelvane::link::BatchRun::stepStarted, this, &Console::stepStarted);
    connect(&batch, &kelvane::link::BatchRun::fileProgress, this, &Console::showProgress);
    connect(&batch, &kelvane::link::BatchRun::stepEnded, this, &Console::stepEnded);
    connect(&m_link, &kelvane::link::Link::portFailed, this, [this](const QString& message) {
        if (m_status < 0) quit(fail(ExitTarget, message));
    });
}

Console::~Console() {
    g_errors = nullptr;
}

int Console::fail(int status, const QString& message) {
    if (m_terminal) m_terminal->restore();
    toError(QStringLiteral("siocons: ") + oneLine(message) + QLatin1Char('\n'));
    return status;
}

int Console::run() {
    const int status = finishOutput(runAll());
    // A signal asked the program to end; nobody waits for a key then, nor after a success.
    if (m_options.waitOnError && status != ExitDone && !m_stoppedBySignal && !m_lateSignal &&
        TerminalMode::isTerminal(STDIN_FILENO))
        waitForKey(status);
    return m_lateSignal ? 128 + m_lateSignal : status;
}

void Console::waitForKey(int status) {
    if (!m_terminal) m_terminal = std::make_unique<TerminalMode>();
    // Raw before the line is shown: any key ends the wait, not only Enter, and the switch drops
    // keys typed before it, so the key that ends the wait is one pressed after reading the line.
    if (!m_terminal->makeRaw()) return;
    m_err.write(QStringLiteral("\r\nsiocons ended with an error (exit status %1). Press a key to close.\r\n")
                    .arg(status)
                    .toLocal8Bit());
    m_err.drain(kDrainStallMs);
    QEventLoop loop;
    QSocketNotifier keys(STDIN_FILENO, QSocketNotifier::Read);
    // A key, the terminal hung up (the read ends or fails) or a signal: the wait is over. A hang-up
    // ends the program as the hang-up signal does.
    connect(&keys, &QSocketNotifier::activated, &loop, [this, &loop, &keys] {
        char buffer[64];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (got <= 0 && !m_lateSignal) m_lateSignal = SIGHUP;
        keys.setEnabled(false);
        loop.quit();
    });
    connect(m_terminal.get(), &TerminalMode::signalled, &loop, &QEventLoop::quit);
    loop.exec();
    m_terminal->restore();
}

int Console::finishOutput(int status) {
    m_finishing = true;
    // Stopped by a signal: nothing more is awaited; what the output takes at once still goes.
    if (m_stoppedBySignal || !m_out.drain(kDrainStallMs)) m_out.abandon();
    if (m_out.dropped() > 0) {
        const QString why = m_out.failure().isEmpty()
                                ? QStringLiteral("standard output was not read fast enough")
                                : QStringLiteral("standard output failed (%1)").arg(m_out.failure());
        toError(QStringLiteral("siocons: %1 bytes of the program's output were left out: %2\n")
                    .arg(m_out.dropped())
                    .arg(why));
    }
    m_err.drain(m_stoppedBySignal ? 0 : kDrainStallMs);
    return status;
}

int Console::runAll() {
    if (!m_options.error.isEmpty()) {
        toError(QStringLiteral("siocons: %1 (siocons --help lists the options)\n").arg(m_options.error));
        return ExitUsage;
    }
    if (m_options.help || m_options.version) {
        const QByteArray text =
            (m_options.help
                 ? sioconsUsage()
                 : QStringLiteral("siocons (Kelvane) %1\n").arg(QCoreApplication::applicationVersion()))
                .toLocal8Bit();
        m_out.write(text);
        return ExitDone;
    }
    m_progressOnTerminal = TerminalMode::isTerminal(STDERR_FILENO);
    m_terminal = std::make_unique<TerminalMode>();
    connect(m_terminal.get(), &TerminalMode::signalled, this, [this](int signalNumber) {
        if (m_finishing) {
            // Asked to stop while the last output waits for its reader: it waits no more.
            if (!m_lateSignal) m_lateSignal = signalNumber;
            m_out.abandon();
            m_err.abandon();
            return;
        }
        if (m_status >= 0) return;
        m_stoppedBySignal = true;
        quit(fail(128 + signalNumber, QStringLiteral("stopped by signal %1").arg(signalNumber)));
        // A send in the middle of a block stops after it.
        if (m_link.transferRunning()) m_link.closeNow();
    });

    // A missing script is found before the port is touched.
    int status = findScript();
    if (status == ExitDone) status = open();
    if (status == ExitDone && m_options.breakFirst) breakProgram();
    if (m_status >= 0) status = m_status;
    if (status == ExitDone && !m_options.script.isEmpty()) status = probe();
    if (status == ExitDone) status = runScript();
    if (m_status >= 0) status = m_status;
    const bool interactive = !m_options.batch && TerminalMode::isTerminal(STDIN_FILENO);
    if (status == ExitDone && interactive)
        status = talk();
    else if (status == ExitDone && m_options.watchSeconds > 0)
        status = watch(m_options.watchSeconds);
    m_terminal->restore();
    m_link.closecom();
    return status;
}

int Console::findScript() {
    if (m_options.script.isEmpty()) return ExitDone;
    const QString here = QDir::currentPath();
    m_scriptPath = kelvane::base::resolveFile(here, m_options.script);
    if (QFileInfo::exists(m_scriptPath)) return ExitDone;
    const QFileInfo wanted(QDir(here).absoluteFilePath(m_options.script));
    // A folder that cannot be looked into may hold it: reading it later says why it cannot be read.
    const QFileInfo folder(wanted.absolutePath());
    if (folder.isDir() && (!folder.isReadable() || !folder.isExecutable())) return ExitDone;
    const QString name = wanted.fileName();
    return fail(
        ExitFile,
        QStringLiteral("no script %1 in %2 (no file there is named %3, %4 or any other case of it). "
                       "A script holds the lines to run: local dload FILE ADDRESS, local load FILE, go. "
                       "Write one there, or name the script you have (in Kelvane: Batch Load "
                       "Filename on the Compiler Options page).")
            .arg(name, QDir::toNativeSeparators(wanted.absolutePath()), name.toLower(), name.toUpper()));
}

int Console::open() {
    m_link.setNamedDevice(m_options.device);
    m_link.setcom(m_options.comPort - 1);
    m_link.setSpeed(m_options.baud);
    m_link.setSyncTime(kSyncMs);
    try {
        m_link.openport();
    } catch (const PortError& e) {
        return fail(ExitPort, e.message());
    }
    return ExitDone;
}

void Console::breakProgram() {
    try {
        if (m_link.breakAndWait()) {
            toError(QStringLiteral("siocons: break sent, the monitor's prompt is back\n"));
            return;
        }
    } catch (const PortError&) {
        // The probe that follows meets the same fault and reports it.
        return;
    }
    toError(QStringLiteral("siocons: break sent, no prompt came back (was a program running?)\n"));
}

int Console::probe() {
    try {
        m_link.sendmsg(QStringLiteral("\r"));
        if (m_link.psxwait(QStringLiteral(">>"))) return ExitDone;
    } catch (const PortError& e) {
        return fail(ExitTarget, e.message());
    }
    return fail(ExitTarget,
                QStringLiteral("%1: the Net Yaroze does not answer at %2 bit/s (no \">>\" prompt). "
                               "Is it on, at its boot monitor, and set to this speed?")
                    .arg(m_link.device())
                    .arg(m_options.baud));
}

int Console::runScript() {
    if (m_options.script.isEmpty()) return ExitDone;
    QStringList lines;
    BatchPlan plan;
    try {
        const kelvane::link::ScriptFile script = kelvane::link::readScriptFile(m_scriptPath);
        // Running the lines before a NUL byte alone could load a program and never start it.
        if (script.nulAt >= 0)
            return fail(ExitFile, kelvane::link::nulByteText(m_options.script, script.nulAt, script.size) +
                                      QStringLiteral(" The script is not run."));
        lines = kelvane::link::importScript(script.lines);
        if (lines.isEmpty())
            return fail(ExitFile, QStringLiteral("%1: no \"local dload\", \"local load\" or \"go\" line")
                                      .arg(m_options.script));
        plan = BatchPlan::make(lines, QFileInfo(m_scriptPath).absolutePath());
    } catch (const IoError& e) {
        // An executable that is there but cannot be read as one is a bad executable, not a bad file.
        const QString dir = QFileInfo(m_scriptPath).absolutePath();
        for (const QString& line : lines) {
            const BatchStep step = BatchStep::parse(line, dir);
            if (step.kind == BatchStep::Kind::Executable && step.path == e.path() &&
                QFileInfo(e.path()).isFile())
                return fail(ExitRefused, QStringLiteral("%1: not an executable the Net Yaroze can load "
                                                        "(ECOFF or MIPS ELF): %2")
                                             .arg(step.fields.file, e.runtimeText()));
        }
        return fail(ExitFile, e.message());
    }
    if (!plan.stop.isEmpty())
        return fail(ExitRefused, plan.stop.title + QStringLiteral(": ") + plan.stop.text);

    Notice refusal;
    try {
        refusal = m_link.runBatch(plan, {false, true});
    } catch (const PortError& e) {
        if (m_status >= 0) return m_status;
        return fail(ExitTarget, e.message());
    } catch (const IoError& e) {
        return fail(ExitFile, e.message());
    }
    if (m_status >= 0) return m_status;
    if (!refusal.isEmpty()) return fail(ExitRefused, refusal.title + QStringLiteral(": ") + refusal.text);
    return ExitDone;
}

void Console::stepStarted(const BatchStep& step) {
    m_lastDrawMs = -1;
    m_arrivalsBefore = m_arrivals;
    if (step.kind == BatchStep::Kind::Go) {
        // Before any load go is refused, and there is no address to name.
        if (m_link.loaddone())
            toError(QStringLiteral("siocons: go at %1\n")
                        .arg(QString::number(m_link.execaddr(), 16)
                                 .rightJustified(8, QLatin1Char('0'))
                                 .toUpper()));
        // From here on the program's output is what the user waits for.
        m_echoTarget = true;
    } else if (step.refusal.isEmpty() && !m_progressOnTerminal) {
        // A refused line sends nothing: nothing says it is being sent. On a terminal the bar says it.
        toError(startLine(QStringLiteral("sending"), step.fields.file, step.size) + QLatin1Char('\n'));
    }
}

void Console::stepEnded(const BatchStep& step, const StepProgress& progress, const Notice& refusal) {
    if (m_status >= 0) {
        m_link.stopBatch();
        return;
    }
    if (!refusal.isEmpty() || step.kind == BatchStep::Kind::Go) return;
    if (m_progressOnTerminal) {
        m_lastDrawMs = -1;
        showProgress({step.fields.file, step.size, step.size, progress.seconds});
        toError(QStringLiteral("\n"));
    } else {
        toError(doneLine(step.fields.file, step.size, progress.seconds) + QLatin1Char('\n'));
    }
    if (m_arrivals == m_arrivalsBefore) {
        quit(fail(ExitTarget, QStringLiteral("%1: the Net Yaroze stopped answering while %2 was sent")
                                  .arg(m_link.device(), step.fields.file)));
        m_link.stopBatch();
    }
}

void Console::showProgress(const StepProgress& progress) {
    if (!m_progressOnTerminal || m_echoTarget) return;
    const auto now = qint64(progress.seconds * 1000.0);
    // A redraw ten times a second is enough to read; the last one always shows.
    if (m_lastDrawMs >= 0 && now - m_lastDrawMs < 100 && progress.done < progress.size) return;
    m_lastDrawMs = now;
    toError(
        QStringLiteral("\r") +
        progressBar(progress.name, progress.done, progress.size, progress.seconds, terminalColumns() - 1) +
        QStringLiteral("\x1b[K"));
}

void Console::toScreen(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    m_out.write(bytes);
    m_screenAtLineStart = bytes.endsWith('\n');
    const qsizetype end = bytes.lastIndexOf('\n');
    if (end >= 0)
        m_lineTail = bytes.mid(end + 1);
    else
        m_lineTail += bytes;
    if (m_lineTail.size() > kLineTailLimit) m_lineTail = m_lineTail.right(kLineTailLimit);
}

void Console::quit(int status) {
    if (m_status < 0) m_status = status;
    if (m_loop) m_loop->quit();
}

int Console::serve() {
    if (m_status >= 0) return m_status;
    QEventLoop loop;
    m_loop = &loop;
    loop.exec();
    m_loop = nullptr;
    return m_status;
}

int Console::talk() {
    // Over the network the server sets the line's speed, not this end.
    const QString where = m_link.port().isNetwork()
                              ? m_link.device()
                              : QStringLiteral("%1 at %2 bit/s").arg(m_link.device()).arg(m_options.baud);
    // Raw before the keys are offered, so that none typed after reading them is echoed or edited.
    if (!m_terminal->makeRaw()) return fail(ExitFailed, QStringLiteral("standard input cannot be made raw"));
    // The monitor's prompt ends without a line end: the program's own lines start on their own.
    if (!m_screenAtLineStart) toScreen("\n");
    toError(QStringLiteral("siocons: talking to %1.\n").arg(where) + keysText());
    m_echoTarget = true;
    QSocketNotifier keys(STDIN_FILENO, QSocketNotifier::Read);
    connect(&keys, &QSocketNotifier::activated, this, [this, &keys] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (got <= 0) {
            // The terminal hung up (its window closed, the line dropped): raw mode never reads an
            // end of file otherwise. It ends the run as the hang-up signal does, whether or not the
            // signal comes too (it does not when this terminal is not the controlling one).
            keys.setEnabled(false);
            hungUp();
            return;
        }
        key(QByteArray(buffer, int(got)));
    });
    const int status = serve();
    m_terminal->restore();
    toError(QStringLiteral("\n"));
    return status;
}

void Console::hungUp() {
    if (m_status >= 0) return;
    // Nobody is there to read what is still queued, nor to press a key after it.
    m_stoppedBySignal = true;
    quit(fail(128 + SIGHUP, QStringLiteral("the terminal hung up")));
}

void Console::key(const QByteArray& bytes) {
    QByteArray out;
    for (char c : bytes) {
        if (c == kQuitKey) {
            quit(ExitDone);
            break;
        }
        if (c == kHelpKey) {
            showKeys();
            continue;
        }
        // Ctrl+C goes through as it is: it is the break that stops the program on the target.
        out += c == '\n' ? '\r' : c;
    }
    if (out.isEmpty() || !m_link.isOpen()) return;
    try {
        m_link.write(out);
    } catch (const PortError& e) {
        quit(fail(ExitTarget, e.message()));
    }
}

void Console::showKeys() {
    // Raw mode: a line end goes out as CR LF, so each line starts at the left.
    QString help = keysText();
    help.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    toError(m_screenAtLineStart ? help : QStringLiteral("\r\n") + help);
    if (!m_lineTail.isEmpty()) m_out.write(m_lineTail);
}

int Console::watch(int seconds) {
    toError(QStringLiteral("siocons: showing the program's output for %1 s\n").arg(seconds));
    QTimer::singleShot(seconds * 1000, this, [this] { quit(ExitDone); });
    return serve();
}

} // namespace kelvane::siocons
