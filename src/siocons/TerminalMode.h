#pragma once

#include <QObject>

namespace kelvane::siocons {

// The console program's terminal: standard input in raw mode while the user talks to the target
// (every key goes through as it is typed, no echo, no line editing, Ctrl+C a key like any other),
// and put back as it was on every way out: restore(), the destructor, or any signal whose default
// is to end the process.
//
// SIGTERM, SIGHUP and SIGINT come through a base::SignalPipe as signalled(), so the program leaves
// through its normal path (status 128+n) with the terminal restored. Every other signal that ends
// a process (SIGPIPE, SIGQUIT, SIGUSR1, SIGALRM, SIGSEGV ...) puts the terminal back in its handler
// and then does what it did before (the default: end the process). A signal that was ignored when
// the program started (nohup, a background job) stays ignored.
class TerminalMode : public QObject {
    Q_OBJECT
public:
    explicit TerminalMode(QObject* parent = nullptr);
    ~TerminalMode() override;

    static bool isTerminal(int fd);

    // Raw mode on standard input; false when it is not a terminal.
    bool makeRaw();
    // The settings standard input had before makeRaw; nothing when it was not changed.
    void restore();

signals:
    void signalled(int signalNumber);
};

} // namespace kelvane::siocons
