#include "base/Fields.h"

#include <algorithm>

namespace kelvane::base {

namespace {

const int maxFieldLength = 255;

int lastSeparator(const QString& name) {
    int pos = -1;
    for (QChar sep : {QChar('\\'), QChar('/'), QChar(':')})
        pos = std::max(pos, static_cast<int>(name.lastIndexOf(sep)));
    return pos;
}

int extensionStart(const QString& name) {
    const int dot = static_cast<int>(name.lastIndexOf(QChar('.')));
    return dot > lastSeparator(name) ? dot : -1;
}

} // namespace

QString getfield(int n, const QString& text, QChar c) {
    const int length = static_cast<int>(text.size());
    int start = 0;
    if (n > 0) {
        // The last character is never examined, so a separator there cannot open a field.
        int count = 0;
        while (count < n && start < length - 1) {
            if (text[start] == c) ++count;
            ++start;
        }
        if (count < n) return QStringLiteral("fail");
    }
    if (start >= length) return QString();
    const int end = static_cast<int>(text.indexOf(c, start + 1));
    const int fieldLength = (end < 0 ? length : end) - start;
    return text.mid(start, std::min(fieldLength, maxFieldLength));
}

QList<FieldSpan> fieldSpans(const QString& text, QChar c) {
    const int length = static_cast<int>(text.size());
    // A field ends at the first separator after its first character, or after 255 characters:
    // the search never needs to look further, so the text is read about once in all.
    const auto spanFrom = [&](int start) {
        const int limit = std::min(length, start + maxFieldLength);
        int end = start + 1;
        while (end < limit && text[end] != c)
            ++end;
        return FieldSpan{start, std::min(end, limit) - start};
    };
    QList<FieldSpan> spans;
    spans.append(length == 0 ? FieldSpan{0, 0} : spanFrom(0));
    // Field n follows the n-th separator, which must lie before the last character.
    for (int k = 0; k < length - 1; ++k)
        if (text[k] == c) spans.append(spanFrom(k + 1));
    return spans;
}

std::uint32_t hex2int(const QString& text) {
    std::uint32_t value = 0;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        std::uint32_t digit;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        else if (u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        else
            continue;
        value = (value << 4) | digit;
    }
    return value;
}

std::uint32_t swap32(std::uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}

QString extensionOf(const QString& name) {
    const int dot = extensionStart(name);
    return dot < 0 ? QString() : name.mid(dot);
}

QString changeExtension(const QString& name, const QString& ext) {
    const int dot = extensionStart(name);
    return (dot < 0 ? name : name.left(dot)) + ext;
}

QString fileNamePart(const QString& name) {
    return name.mid(lastSeparator(name) + 1);
}

} // namespace kelvane::base
