#pragma once

#include "session/StyleTable.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// The two binary settings records, byte for byte as they lie in "defs.dat" and "cols.dat".
namespace kelvane::common {

// The settings record of "defs.dat": 80 bytes, little-endian, no header.
struct SettingsRecord {
    static constexpr int Size = 80;
    static constexpr int FontNameMax = 50;
    // The sync delays the "Comm Timer Sync" box offers, in milliseconds.
    static constexpr int SyncTimeMin = 0;
    static constexpr int SyncTimeMax = 2000;

    std::int32_t bgcolor = 0;  // colour value: red in the lowest byte
    std::int32_t fontsize = 9; // points
    std::int32_t fontcolor = 0xFFFFFF;
    std::int32_t baudidx = 0;
    std::int32_t comidx = 0;
    std::int32_t synctime = 100; // milliseconds
    bool jumpvis = true;
    bool syntaxon = false;
    bool wrapon = false;
    std::uint8_t fontnameLength = 0;               // count byte; may exceed 50 in a foreign file
    std::array<char, FontNameMax> fontnameChars{}; // bytes beyond the count are kept as read
    std::uint8_t fontstyle = 0;                    // bit 0 bold, 1 italic, 2 underline, 3 strikeout
    std::uint8_t padding = 0;

    // synctime within SyncTimeMin..SyncTimeMax: a foreign or damaged file may hold any number, and
    // an hour's delay per block would look like a hung transfer.
    int clampedSyncTime() const;

    // The record the program makes when "defs.dat" is missing.
    static SettingsRecord defaults();

    // The font name: the counted characters (at most 50), Latin-1.
    QString fontname() const;
    // Stores the first 50 characters of name; bytes after them keep what they held.
    void setFontname(const QString& name);

    // The 80 bytes of the record.
    QByteArray encode() const;
    // The record from the first 80 bytes of data; any non-zero bool byte reads as true.
    // Throws IoError("Read beyond end of file", path) when data is shorter than 80 bytes.
    static SettingsRecord decode(const QByteArray& data, const QString& path = QString());
};

// The style table of "cols.dat" is the syntax scheme's, in the session floor.
using StyleTable = kelvane::session::StyleTable;

} // namespace kelvane::common
