#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace kelvane::session {

// The style table of "cols.dat": 72 bytes, six syntax types in the order of the list "cb".
struct StyleTable {
    static constexpr int Size = 72;
    static constexpr int Types = 6;

    std::array<std::int32_t, Types> fgindex{15, 15, 15, 15, 15, 15};
    std::array<std::int32_t, Types> bgindex{};
    std::array<bool, Types> italic{};
    std::array<bool, Types> bold{};
    std::array<bool, Types> underline{};
    std::array<bool, Types> strikeout{};

    bool operator==(const StyleTable& other) const {
        return fgindex == other.fgindex && bgindex == other.bgindex && italic == other.italic &&
               bold == other.bold && underline == other.underline && strikeout == other.strikeout;
    }
    bool operator!=(const StyleTable& other) const { return !(*this == other); }

    QByteArray encode() const;
    // Throws IoError("Read beyond end of file", path) when data is shorter than 72 bytes.
    static StyleTable decode(const QByteArray& data, const QString& path = QString());
};

} // namespace kelvane::session
