#pragma once

#include <QObject>

#include <initializer_list>

class QSocketNotifier;

namespace kelvane::base {

// Signals turned into events (the self-pipe): the handler does nothing but write the signal's
// number to a socket pair, the one async-signal-safe step, and the event loop then emits arrived.
// What each signal did before comes back when the pipe is destroyed. One pipe per signal at a time:
// a signal another live pipe already holds is left to it.
//
// A signal that was ignored when the pipe was made (nohup, a background job) stays ignored with
// Ignored::Stays; Ignored::Taken takes it all the same.
class SignalPipe : public QObject {
    Q_OBJECT
public:
    enum class Ignored { Stays, Taken };

    SignalPipe(std::initializer_list<int> signalNumbers, Ignored ignored, QObject* parent = nullptr);
    ~SignalPipe() override;
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    // Whether the socket pair exists; without it no signal is taken.
    bool isActive() const { return m_fds[0] != -1; }
    // Whether the pipe took signalNumber (not ignored before, not held by another pipe).
    bool holds(int signalNumber) const;

signals:
    void arrived(int signalNumber);

private:
    int m_fds[2] = {-1, -1}; // [0] the handlers write, [1] the event loop reads
    QList<int> m_held;
};

} // namespace kelvane::base
