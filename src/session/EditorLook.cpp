/*
 * Holds the editor's background, three text colours and font, and emits changed after every call,
 * even when the new value equals the old one.
 */
#include "session/EditorLook.h"

namespace kelvane::session {

EditorLook::EditorLook(QObject* parent) : QObject(parent) {}

void EditorLook::load(std::int32_t background, std::int32_t fontColor, const StoredFont& font) {
    m_background = background;
    // All three text colours start equal.
    m_kept = m_picked = m_text = fontColor;
    m_font = font;
    emit changed();
}

void EditorLook::setBackground(std::int32_t value) {
    m_background = value;
    emit changed();
}

void EditorLook::pickTextColor(std::int32_t value) {
    m_picked = m_text = value;
    emit changed();
}

void EditorLook::chooseFont(const StoredFont& font, std::int32_t color) {
    m_font = font;
    // The sample colour is left alone: pickTextColor(red) then chooseFont(f, blue) leaves kept and
    // text blue, picked red.
    m_kept = m_text = color;
    emit changed();
}

} // namespace kelvane::session
