/*
 * Builds and uses the function jump table behind the editor. buildjumps copies the jump model's
 * entries into a JumpList, lets appendJumps add the headers found in the editor's lines, and hands
 * only the new tail back to the model. A double-click on a function (the editor's
 * functionActivated) scrolls to its stored line. Both paths then ask SyntaxCommands to recolour
 * the lines in view, while a syntax object exists. The pop-up entries run the rebuild and toggle
 * the pane, whose visibility is also written to the workspace settings.
 */
#include "editor/JumpTable.h"

#include "common/MenuEntry.h"
#include "editor/EditorPage.h"
#include "editor/JumpRules.h"
#include "editor/SyntaxCommands.h"
#include "editor/TSRichEdit.h"
#include "session/JumpListModel.h"

#include <QAction>

namespace kelvane::editor {

JumpTable::JumpTable(kelvane::common::Workspace& ws, kelvane::common::Desk& desk, const Controls& controls,
                     SyntaxCommands* syntax, QObject* parent)
    : QObject(parent), m_ws(ws), m_desk(desk), m_ui(controls), m_jumps(*controls.jumps), m_syntax(syntax) {
    connect(m_ui.editor, &EditorPage::functionActivated, this, &JumpTable::funcsDblClick);
}

void JumpTable::addPopupEntries(QMenu* popup) {
    using kelvane::common::addMenuEntry;
    connect(addMenuEntry(popup, QStringLiteral("ToggleJumpTable1"), tr("Toggle Jump Table")),
            &QAction::triggered, this, &JumpTable::ToggleJumpTable1Click);
    connect(addMenuEntry(popup, QStringLiteral("RebuildJumpTable1"), tr("Rebuild Jump Table")),
            &QAction::triggered, this, &JumpTable::RebuildJumpTable1Click);
}

void JumpTable::buildjumps() {
    TSRichEdit* prgwin = m_ui.editor->prgwin();
    // The current entries go in first so that appendJumps treats them as earlier headers; with 5
    // entries before and 3 headers added, mid(5) hands the model only the 3 new ones.
    JumpList list{m_jumps.headers(), m_jumps.lines()};
    const int before = int(list.headers.size());
    appendJumps(prgwin->lines(), list);
    m_jumps.append(list.headers.mid(before), list.lines.mid(before));

    prgwin->select(0, 0);
    recolourVisible();
}

void JumpTable::funcsDblClick() {
    // An empty optional, when the selected text has no line in the model, leaves the view as it
    // is.
    const std::optional<int> line = m_jumps.lineOf(m_ui.editor->selectedFunction());
    if (!line) return;
    m_ui.editor->prgwin()->scrollToLine(*line);
    recolourVisible();
}

void JumpTable::RebuildJumpTable1Click() {
    buildjumps();
    m_jumps.removeLast();
}

void JumpTable::ToggleJumpTable1Click() {
    const bool show = !m_ui.editor->jumpsVisible();
    m_ui.editor->setJumpsVisible(show);
    // The new visibility is also written to the workspace settings' jumpvis, so it follows the
    // pane.
    m_ws.settings().jumpvis = show;
}

void JumpTable::recolourVisible() {
    // m_syntax is a QPointer: it is null both when no SyntaxCommands was given and after that
    // object has been destroyed.
    if (!m_syntax) return;
    const int first = m_ui.editor->prgwin()->firstVisibleLine();
    // Recolours from the first visible line through one visible page below it.
    m_syntax->pntprg(first, first + m_ui.editor->prgwin()->visibleLineCount());
}

} // namespace kelvane::editor
