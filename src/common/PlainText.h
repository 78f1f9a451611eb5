#pragma once

#include <QString>

class QPlainTextEdit;

namespace kelvane::common {

// The text of an edit control exactly as typed, lines ended by LF. QPlainTextEdit::toPlainText()
// would turn a no-break space (byte 0xA0 of a Latin-1 file) into a plain space.
QString plainTextOf(const QPlainTextEdit* edit);

} // namespace kelvane::common
