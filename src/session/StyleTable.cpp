/*
 * Converts the 72-byte style table to and from bytes: twelve little-endian 32-bit indexes (six
 * foreground, then six background), then 24 one-byte flags in blocks of six (italic, bold,
 * underline, strikeout).
 */
#include "session/StyleTable.h"

#include "base/TextFile.h"

#include <QtEndian>

namespace kelvane::session {

QByteArray StyleTable::encode() const {
    QByteArray out;
    out.reserve(Size);
    for (const auto* indexes : {&fgindex, &bgindex})
        for (std::int32_t index : *indexes) {
            char bytes[4];
            qToLittleEndian(index, bytes);
            out.append(bytes, 4);
        }
    for (const auto* flags : {&italic, &bold, &underline, &strikeout})
        for (bool flag : *flags)
            out.append(flag ? '\1' : '\0');
    return out;
}

StyleTable StyleTable::decode(const QByteArray& data, const QString& path) {
    // Only a short input is refused; bytes past the 72nd are ignored.
    if (data.size() < Size) throw kelvane::base::IoError(QStringLiteral("Read beyond end of file"), path);
    StyleTable table;
    int offset = 0;
    for (auto* indexes : {&table.fgindex, &table.bgindex})
        for (std::int32_t& index : *indexes) {
            // Offsets 0, 4, …, 44 give the twelve indexes, so the flags start at offset 48.
            index = qFromLittleEndian<std::int32_t>(data.constData() + offset);
            offset += 4;
        }
    // Any non-zero byte reads as set.
    for (auto* flags : {&table.italic, &table.bold, &table.underline, &table.strikeout})
        for (bool& flag : *flags)
            flag = data[offset++] != 0;
    return table;
}

} // namespace kelvane::session
