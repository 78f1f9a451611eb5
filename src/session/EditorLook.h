#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

namespace kelvane::session {

// The editor's font as the settings record stores it.
struct StoredFont {
    QString family;
    std::int32_t pointSize = 9;
    std::uint8_t style = 0; // bit 0 bold, 1 italic, 2 underline, 3 strikeout

    bool operator==(const StoredFont& other) const {
        return family == other.family && pointSize == other.pointSize && style == other.style;
    }
};

// The editor's colours and font. Colours are stored values (red in the lowest byte). Four colours
// differ in how long they last: the background is kept as soon as it is chosen; Font Color changes
// the text and the sample ("picked") but is kept only once Font Selected confirms a font with its
// colour ("kept"); the Demo Text shows the latest text colour of either.
class EditorLook : public QObject {
    Q_OBJECT
public:
    explicit EditorLook(QObject* parent = nullptr);

    // As the settings record gives them: every text colour is the stored one.
    void load(std::int32_t background, std::int32_t fontColor, const StoredFont& font);

    // Background Color: kept at once.
    void setBackground(std::int32_t value);
    // Font Color: the text and the sample follow; nothing is kept.
    void pickTextColor(std::int32_t value);
    // Font Selected: the font and its colour are kept; the sample keeps the picked colour.
    void chooseFont(const StoredFont& font, std::int32_t color);

    std::int32_t background() const { return m_background; }
    std::int32_t keptColor() const { return m_kept; }
    std::int32_t pickedColor() const { return m_picked; }
    std::int32_t textColor() const { return m_text; }
    const StoredFont& font() const { return m_font; }

signals:
    void changed();

private:
    std::int32_t m_background = 0;
    std::int32_t m_kept = 0xFFFFFF;
    std::int32_t m_picked = 0xFFFFFF;
    std::int32_t m_text = 0xFFFFFF;
    StoredFont m_font;
};

} // namespace kelvane::session
