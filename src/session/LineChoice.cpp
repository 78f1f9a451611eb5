/*
 * Holds the chosen port, speed and sync delay; each setter checks its value where it can, stores
 * it, then emits its own signal before the shared changed.
 */
#include "session/LineChoice.h"

#include "base/LineSettings.h"

namespace kelvane::session {

// The constructor's value overrides the header's 9600 initialiser.
LineChoice::LineChoice(QObject* parent) : QObject(parent), m_speed(kelvane::base::LineSpeeds[0]) {}

void LineChoice::setPort(int position) {
    if (position < 0 || position >= kelvane::base::CommPortCount || position == m_port) return;
    m_port = position;
    emit portChanged(position);
    emit changed();
}

void LineChoice::setSpeed(int bitsPerSecond) {
    if (!kelvane::base::isLineSpeed(bitsPerSecond) || bitsPerSecond == m_speed) return;
    m_speed = bitsPerSecond;
    emit speedChanged(bitsPerSecond);
    emit changed();
}

void LineChoice::setSyncDelay(int ms) {
    // Any delay is taken, zero and negative included; only a value equal to the current one is
    // ignored.
    if (ms == m_syncDelay) return;
    m_syncDelay = ms;
    emit syncDelayChanged(ms);
    emit changed();
}

} // namespace kelvane::session
