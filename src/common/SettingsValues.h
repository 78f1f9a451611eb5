#pragma once

#include "common/Settings.h"
#include "session/EditorLook.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>

// Conversions between the stored colour and font fields and Qt's types.
namespace kelvane::common {

// A stored colour value: red in the lowest byte, then green, then blue.
inline QColor colorFromValue(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

inline std::int32_t valueFromColor(const QColor& color) {
    return std::int32_t(std::uint32_t(color.red()) | (std::uint32_t(color.green()) << 8) |
                        (std::uint32_t(color.blue()) << 16));
}

// Font style bits: 0 bold, 1 italic, 2 underline, 3 strikeout.
inline std::uint8_t styleBitsOf(const QFont& font) {
    return std::uint8_t((font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
                        (font.strikeOut() ? 8 : 0));
}

// The editor font that stored font fields describe.
inline QFont fontFromStored(const kelvane::session::StoredFont& stored) {
    QFont font(stored.family);
    if (stored.pointSize > 0) font.setPointSize(stored.pointSize);
    font.setBold(stored.style & 1);
    font.setItalic(stored.style & 2);
    font.setUnderline(stored.style & 4);
    font.setStrikeOut(stored.style & 8);
    return font;
}

// The font fields of the settings record.
inline kelvane::session::StoredFont storedFontOf(const SettingsRecord& record) {
    return {record.fontname(), record.fontsize, record.fontstyle};
}

// The editor's look as the settings record gives it.
inline void loadLook(kelvane::session::EditorLook& look, const SettingsRecord& record) {
    look.load(record.bgcolor, record.fontcolor, storedFontOf(record));
}

// Stores the kept parts of the editor's look in the record. The name is rewritten only when it
// changed, so a foreign record's bytes beyond it stay as read.
inline void storeLook(const kelvane::session::EditorLook& look, SettingsRecord& record) {
    record.bgcolor = look.background();
    record.fontcolor = look.keptColor();
    record.fontsize = look.font().pointSize;
    record.fontstyle = look.font().style;
    if (record.fontname() != look.font().family) record.setFontname(look.font().family);
}

// Whether every character of font takes the same width, so that indentation lines up.
inline bool isEvenlySpaced(const QFont& font) {
    const QFontMetrics m(font);
    return m.horizontalAdvance(QLatin1Char('i')) == m.horizontalAdvance(QLatin1Char('M')) &&
           m.horizontalAdvance(QLatin1Char(' ')) == m.horizontalAdvance(QLatin1Char('M'));
}

// The font the editor shows for a stored one: the stored font when it is installed, else a
// fixed-pitch font at the stored size and style, the system's own when it is evenly spaced. The
// stored name is kept as it is, so the settings file does not change. "MS Sans Serif", the start
// value, is not on Linux, and the proportional font Qt would pick in its place does not line up
// indentation.
inline QFont shownEditorFont(const QFont& stored) {
    if (QFontDatabase::hasFamily(stored.family())) return stored;
    const auto styled = [&stored](QFont font) {
        if (stored.pointSize() > 0) font.setPointSize(stored.pointSize());
        font.setBold(stored.bold());
        font.setItalic(stored.italic());
        font.setUnderline(stored.underline());
        font.setStrikeOut(stored.strikeOut());
        return font;
    };
    const QFont system = styled(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    if (isEvenlySpaced(system)) return system;
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isFixedPitch(family)) {
            const QFont font = styled(QFont(family));
            if (isEvenlySpaced(font)) return font;
        }
    return system;
}

} // namespace kelvane::common
