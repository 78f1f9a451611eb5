#pragma once

#include <QList>
#include <QString>
#include <cstdint>

// The small text rules that batch lines, include lines, scripts and monitor replies share.
namespace kelvane::base {

// Field n (0-based) of text split at c. For n > 0 the scan never examines the last character;
// running out before n separators gives "fail". The field's first character is always taken,
// so adjacent separators give a field that begins with c. At most 255 characters.
QString getfield(int n, const QString& text, QChar c);

// Where a field that getfield gives lies in its text: the field equals text.mid(start, length).
struct FieldSpan {
    int start;
    int length;
};

// The spans of getfield(n, text, c) for n = 0, 1, ... up to the last n that does not give "fail"
// (every higher n does), found in one pass: for a long text, where reading each field with
// getfield would start over from the beginning every time.
QList<FieldSpan> fieldSpans(const QString& text, QChar c);

// Hexadecimal text to a 32-bit value: 0-9, A-F, a-f add a digit, anything else is skipped,
// and the value wraps at 32 bits.
std::uint32_t hex2int(const QString& text);

// The value with its byte order reversed.
std::uint32_t swap32(std::uint32_t value);

// The extension of name: from the last "." after the last "\", "/" or ":"; empty when none.
QString extensionOf(const QString& name);

// name with its extension replaced by ext (which carries its own "."); appended when there is none.
QString changeExtension(const QString& name, const QString& ext);

// The file-name part of name: what follows the last "\", "/" or ":".
QString fileNamePart(const QString& name);

} // namespace kelvane::base
