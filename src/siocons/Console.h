#pragma once

#include "link/Link.h"
#include "siocons/OutputQueue.h"
#include "siocons/SioconsOptions.h"

#include <QEventLoop>
#include <QObject>
#include <cstdio>
#include <memory>

namespace kelvane::siocons {

class TerminalMode;

// How the console program ends.
enum ExitStatus {
    ExitDone = 0,
    ExitFailed = 1,
    ExitUsage = 2,
    ExitPort = 3,   // the device: missing, busy, no permission, refused settings
    ExitTarget = 4, // the Net Yaroze: silent, or the link lost
    ExitFile = 5,   // a file of the script, or the script itself
    ExitRefused = 6 // a script line not sent: a bad executable, no address, go before a load
};

// The console program: opens the port through the link core, runs the script with the same
// download code as the window, then either talks to the target from the terminal or ends (on a
// pipe or file, or with --batch), after --watch seconds of the program's output.
//
// Progress goes to standard error (a bar on a terminal, plain lines elsewhere), the target's output
// to standard output; a failure is one line on standard error and its exit status. Neither output
// ever blocks the program: a reader that falls behind loses the newest bytes, and is told so.
class Console : public QObject {
    Q_OBJECT
public:
    explicit Console(SioconsOptions options, QObject* parent = nullptr);
    ~Console() override;

    // Runs everything; the exit status.
    int run();

private:
    // Everything but the output's last writes; the exit status.
    int runAll();
    // Lets the output queues go out (bounded), says what was left out; the exit status.
    int finishOutput(int status);
    // After a failure with --wait-on-error on a terminal: says so and waits for a key, so that a
    // terminal window opened for this run does not close before the failure is read.
    void waitForKey(int status);
    // Each returns ExitDone or the status of what failed (already reported).
    // The script's file, its name matched in any case; a missing one says what was looked for.
    int findScript();
    int open();
    // --break: the break, and the wait for the monitor's prompt; a prompt that does not come is
    // said, and the probe that follows finds out whether the target answers at all.
    void breakProgram();
    int probe();
    int runScript();
    int talk();
    int watch(int seconds);

    int fail(int status, const QString& message);
    // The batch run's steps as they go: the start and done lines, the bar on a terminal.
    void stepStarted(const kelvane::link::BatchStep& step);
    void showProgress(const kelvane::link::StepProgress& progress);
    void stepEnded(const kelvane::link::BatchStep& step, const kelvane::link::StepProgress& progress,
                   const kelvane::link::Notice& refusal);
    void toScreen(const QByteArray& bytes);
    // Standard input's terminal is gone: the end a SIGHUP gives, status 128+1, the terminal put back.
    void hungUp();
    void key(const QByteArray& bytes);
    // Ctrl+T: the keys on lines of their own, then the screen's unfinished line (the monitor's
    // prompt) again.
    void showKeys();
    // Ends what serve() serves with status (the first one given stands).
    void quit(int status);
    // Runs events until quit; its status.
    int serve();

    SioconsOptions m_options;
    kelvane::link::Link m_link;
    bool m_progressOnTerminal = false;
    bool m_echoTarget = false;
    // When the bar of the step being sent was last drawn, and whether the target answered during it.
    qint64 m_lastDrawMs = -1;
    qint64 m_arrivals = 0;
    qint64 m_arrivalsBefore = 0;
    std::unique_ptr<TerminalMode> m_terminal;
    bool m_screenAtLineStart = true;
    // The target's output since its last line end: what showKeys puts back after the keys.
    QByteArray m_lineTail;
    // The script found by findScript.
    QString m_scriptPath;
    int m_status = -1;
    QEventLoop* m_loop = nullptr;
    // The program's output and the progress and failure lines, never holding the program up.
    OutputQueue m_out;
    OutputQueue m_err;
    bool m_stoppedBySignal = false;
    bool m_finishing = false;
    int m_lateSignal = 0;
};

} // namespace kelvane::siocons
