#pragma once

#include "base/LineLimit.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kelvane::link {

// Turns the bytes a target sends into log lines: CR, LF and CR LF end a line, ANSI escape
// sequences (ESC [ … m and the like) and other control bytes are removed, a backspace takes back
// the character before it, and a line that never ends is cut every WrapAt characters. Bytes are
// Latin-1 characters.
class LineAssembler {
public:
    static constexpr int WrapAt = kelvane::base::LineLimit;

    // Takes bytes as they come, in pieces of any size; returns the lines they completed.
    QStringList feed(const QByteArray& bytes);
    // The line still being received.
    const QString& partial() const { return m_partial; }
    // Forgets the line being received; what comes next starts a new one.
    void dropPartial();

private:
    enum class Escape { None, Start, Sequence };

    QString m_partial;
    bool m_afterCr = false;
    Escape m_escape = Escape::None;
    int m_sequenceLength = 0;
};

} // namespace kelvane::link
