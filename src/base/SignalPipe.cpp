/*
 * Turns Unix signals into Qt events through a socket pair. The constructor installs onSignal for
 * each signal it may take and records the pipe's write end in a global table indexed by signal.
 * The handler writes the signal number as one byte, and a notifier on the read end emits arrived
 * from the event loop. The destructor puts back each taken signal's earlier action before closing
 * the pair.
 */
#include "base/SignalPipe.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace kelvane::base {

#ifdef Q_OS_UNIX
namespace {

// The write end of the pipe holding each signal, plus one (0: none); the handler reads it.
volatile sig_atomic_t g_writeEnd[NSIG] = {};
// Each taken signal's action from before the pipe, restored by the destructor.
struct sigaction g_previous[NSIG] = {};

void onSignal(int signalNumber) {
    // Stored plus one, so the zero of an unset entry means no pipe.
    const int end = g_writeEnd[signalNumber] - 1;
    if (end < 0) return;
    // The number travels as one byte and the reading side turns it back into an int.
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Only async-signal-safe calls here; the event loop reads the byte.
    [[maybe_unused]] const auto written = ::write(end, &byte, 1);
}

} // namespace

SignalPipe::SignalPipe(std::initializer_list<int> signalNumbers, Ignored ignored, QObject* parent)
    : QObject(parent) {
    // On failure both ends stay -1, isActive is false and no signal is taken.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_fds) != 0) {
        m_fds[0] = m_fds[1] = -1;
        return;
    }
    auto* notifier = new QSocketNotifier(m_fds[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        if (::read(m_fds[1], &byte, 1) == 1) emit arrived(int(byte));
    });
    for (int s : signalNumbers) {
        // Skips numbers outside 1..NSIG-1 and signals another pipe already holds.
        if (s <= 0 || s >= NSIG || g_writeEnd[s] != 0) continue;
        struct sigaction before = {};
        if (::sigaction(s, nullptr, &before) != 0) continue;
        if (ignored == Ignored::Stays && before.sa_handler == SIG_IGN) continue;
        g_previous[s] = before;
        // Set before the handler is installed, so a signal that arrives at once finds its write
        // end.
        g_writeEnd[s] = m_fds[0] + 1;
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        // An install that fails clears the entry again, so the signal is neither held nor written
        // for.
        if (::sigaction(s, &action, nullptr) == 0)
            m_held << s;
        else
            g_writeEnd[s] = 0;
    }
}

SignalPipe::~SignalPipe() {
    for (int s : m_held) {
        ::sigaction(s, &g_previous[s], nullptr);
        g_writeEnd[s] = 0;
    }
    if (m_fds[0] != -1) {
        ::close(m_fds[0]);
        ::close(m_fds[1]);
    }
}
#else
// Without Unix signals the pipe takes nothing, and isActive is false because the ends keep -1.
SignalPipe::SignalPipe(std::initializer_list<int>, Ignored, QObject* parent) : QObject(parent) {}
SignalPipe::~SignalPipe() = default;
#endif

bool SignalPipe::holds(int signalNumber) const {
    return m_held.contains(signalNumber);
}

} // namespace kelvane::base
