#include "app/SessionSignals.h"

#include "base/SignalPipe.h"

#include <csignal>

namespace kelvane::app {

SessionSignals::SessionSignals(QObject* parent) : QObject(parent) {
    // Taken even when ignored at start: the window must still close the normal way.
    auto* pipe =
        new kelvane::base::SignalPipe({SIGTERM, SIGINT}, kelvane::base::SignalPipe::Ignored::Taken, this);
    connect(pipe, &kelvane::base::SignalPipe::arrived, this, &SessionSignals::closeRequested);
}

SessionSignals::~SessionSignals() = default;

} // namespace kelvane::app
