#include "siocons/TerminalMode.h"

#include "base/SignalPipe.h"

#include <atomic>
#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace kelvane::siocons {

namespace {

volatile sig_atomic_t g_saved = 0;
termios g_before = {};

// Every signal whose default action ends the process (with or without a core file).
constexpr int kEnding[] = {
    SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,    SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
// The ending signals this program handles (the others keep what they had), and what each had before.
bool g_handled[NSIG] = {};
struct sigaction g_previous[NSIG] = {};

void putBack() {
    // TCSANOW: a terminal that takes no output must not hold up the way out.
    if (g_saved) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_before);
}

void onEnding(int signalNumber) {
    putBack();
    // Then what the signal did before (the default action, or a sanitizer's report): the signal is
    // blocked while this runs and comes when the handler returns (a fault signal comes again from
    // the same instruction).
    ::sigaction(signalNumber, &g_previous[signalNumber], nullptr);
    ::raise(signalNumber);
}

void handle(int signalNumber, void (*handler)(int)) {
    struct sigaction before = {};
    if (::sigaction(signalNumber, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) return;
    g_previous[signalNumber] = before;
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(signalNumber, &action, nullptr) == 0) g_handled[signalNumber] = true;
}

template <typename Each> void forEachSignal(Each each) {
    for (int s : kEnding)
        each(s, onEnding);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int s = SIGRTMIN; s <= SIGRTMAX && s < NSIG; ++s)
        each(s, onEnding);
#endif
}

} // namespace

TerminalMode::TerminalMode(QObject* parent) : QObject(parent) {
    // Requests to stop: the program leaves through its normal path.
    auto* requests = new kelvane::base::SignalPipe({SIGTERM, SIGHUP, SIGINT},
                                                   kelvane::base::SignalPipe::Ignored::Stays, this);
    if (!requests->isActive()) return;
    connect(requests, &kelvane::base::SignalPipe::arrived, this, &TerminalMode::signalled);
    forEachSignal(handle);
}

TerminalMode::~TerminalMode() {
    restore();
    forEachSignal([](int s, void (*)(int)) {
        if (!g_handled[s]) return;
        ::sigaction(s, &g_previous[s], nullptr);
        g_handled[s] = false;
    });
    // The request pipe, a child, puts its signals back as it goes.
}

bool TerminalMode::isTerminal(int fd) {
    return ::isatty(fd) == 1;
}

bool TerminalMode::makeRaw() {
    if (!isTerminal(STDIN_FILENO)) return false;
    termios now = {};
    if (::tcgetattr(STDIN_FILENO, &now) != 0) return false;
    if (!g_saved) {
        g_before = now;
        // The handlers read g_before once g_saved says it is whole.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        g_saved = 1;
    }
    ::cfmakeraw(&now);
    // Output keeps its line-end translation, so the program's own messages still start at the left.
    now.c_oflag |= OPOST;
    return ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &now) == 0;
}

void TerminalMode::restore() {
    if (!g_saved) return;
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_before);
    g_saved = 0;
}

} // namespace kelvane::siocons
