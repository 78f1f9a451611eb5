#include "TerminalMode.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace kelvane::siocons {

namespace {

int g_pipe[2] = {-1, -1};
bool g_saved = false;
termios g_before = {};
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

void onSignal(int signalNumber) {
    const char byte = char(signalNumber);
    // Only async-signal-safe calls here; the event loop reads the byte.
    [[maybe_unused]] const auto written = ::write(g_pipe[0], &byte, 1);
}

} // namespace

TerminalMode::TerminalMode(QObject* parent) : QObject(parent) {
    if (g_pipe[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        if (::read(g_pipe[1], &byte, 1) == 1) emit signalled(int(byte));
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kSignals) sigaction(s, &action, nullptr);
}

TerminalMode::~TerminalMode() {
    restore();
    for (int s : kSignals) signal(s, SIG_DFL);
    if (g_pipe[0] != -1) {
        ::close(g_pipe[0]);
        ::close(g_pipe[1]);
        g_pipe[0] = g_pipe[1] = -1;
    }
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
        g_saved = true;
    }
    ::cfmakeraw(&now);
    // Output keeps its line-end translation, so the program's own messages still start at the left.
    now.c_oflag |= OPOST;
    return ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &now) == 0;
}

void TerminalMode::restore() {
    if (!g_saved) return;
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_before);
    g_saved = false;
}

} // namespace kelvane::siocons
