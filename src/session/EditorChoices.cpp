/*
 * Holds the editor's colouring and line-number switches; a setter given the value already held
 * returns before storing or signalling.
 */
#include "session/EditorChoices.h"

namespace kelvane::session {

EditorChoices::EditorChoices(QObject* parent) : QObject(parent) {}

void EditorChoices::setColouring(bool on) {
    if (on == m_colouring) return;
    m_colouring = on;
    emit colouringChanged(on);
}

void EditorChoices::setLineNumbers(bool on) {
    if (on == m_lineNumbers) return;
    m_lineNumbers = on;
    emit lineNumbersChanged(on);
}

} // namespace kelvane::session
