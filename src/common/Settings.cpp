/*
 * Encodes and decodes the settings record as a fixed block of little-endian fields; decode reads
 * them at fixed offsets in the order encode writes them, and rejects data shorter than Size with
 * IoError.
 */
#include "common/Settings.h"

#include "base/TextFile.h"

#include <algorithm>

namespace kelvane::common {

using namespace kelvane::base;

namespace {

const char* const ReadBeyondEnd = "Read beyond end of file";

// Assembles four bytes with the least significant first: bytes 01 00 00 00 give 1, and FF FF FF FF
// give -1 through the cast.
std::int32_t readInt32(const QByteArray& data, int offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(data[offset + i]);
    return static_cast<std::int32_t>(value);
}

void appendInt32(QByteArray& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    // Writes the low byte first to match readInt32; for example, 258 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// Any nonzero byte reads as true, while appendBool only ever writes 1 or 0.
bool readBool(const QByteArray& data, int offset) {
    return data[offset] != 0;
}

void appendBool(QByteArray& out, bool value) {
    out.append(value ? '\1' : '\0');
}

std::uint8_t readByte(const QByteArray& data, int offset) {
    return static_cast<std::uint8_t>(data[offset]);
}

} // namespace

int SettingsRecord::clampedSyncTime() const {
    // A stored synctime outside SyncTimeMin..SyncTimeMax is kept as read; only this accessor pins
    // it into that range.
    return std::clamp<int>(synctime, SyncTimeMin, SyncTimeMax);
}

SettingsRecord SettingsRecord::defaults() {
    SettingsRecord record;
    record.setFontname(QStringLiteral("MS Sans Serif"));
    return record;
}

QString SettingsRecord::fontname() const {
    // The length byte comes from the file and may exceed FontNameMax, so it is capped before the
    // characters are read.
    const int count = std::min<int>(fontnameLength, FontNameMax);
    return QString::fromLatin1(fontnameChars.data(), count);
}

void SettingsRecord::setFontname(const QString& name) {
    // Names longer than FontNameMax are cut, and characters outside Latin-1 turn into '?' through
    // toLatin1.
    const QByteArray bytes = name.left(FontNameMax).toLatin1();
    // Bytes past the new name keep whatever fontnameChars held before; only fontnameLength marks
    // where the name ends.
    std::copy(bytes.begin(), bytes.end(), fontnameChars.begin());
    fontnameLength = static_cast<std::uint8_t>(bytes.size());
}

QByteArray SettingsRecord::encode() const {
    QByteArray out;
    out.reserve(Size);
    appendInt32(out, bgcolor);
    appendInt32(out, fontsize);
    appendInt32(out, fontcolor);
    appendInt32(out, baudidx);
    appendInt32(out, comidx);
    appendInt32(out, synctime);
    appendBool(out, jumpvis);
    appendBool(out, syntaxon);
    appendBool(out, wrapon);
    out.append(static_cast<char>(fontnameLength));
    // All FontNameMax characters are written whatever the name's length, so the record always
    // keeps its fixed size.
    out.append(fontnameChars.data(), FontNameMax);
    out.append(static_cast<char>(fontstyle));
    out.append(static_cast<char>(padding));
    return out;
}

SettingsRecord SettingsRecord::decode(const QByteArray& data, const QString& path) {
    // Short data fails before any field is read, which keeps every offset below within the data.
    if (data.size() < Size) throw IoError(QString::fromLatin1(ReadBeyondEnd), path);
    SettingsRecord record;
    record.bgcolor = readInt32(data, 0);
    record.fontsize = readInt32(data, 4);
    record.fontcolor = readInt32(data, 8);
    record.baudidx = readInt32(data, 12);
    record.comidx = readInt32(data, 16);
    record.synctime = readInt32(data, 20);
    record.jumpvis = readBool(data, 24);
    record.syntaxon = readBool(data, 25);
    record.wrapon = readBool(data, 26);
    record.fontnameLength = readByte(data, 27);
    std::copy_n(data.constData() + 28, FontNameMax, record.fontnameChars.begin());
    record.fontstyle = readByte(data, 78);
    record.padding = readByte(data, 79);
    return record;
}

} // namespace kelvane::common
