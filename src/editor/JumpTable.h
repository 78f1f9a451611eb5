#pragma once

#include "common/Desk.h"
#include "common/Workspace.h"
#include "editor/EditorControls.h"

#include <QObject>
#include <QPointer>

class QMenu;

namespace kelvane::editor {

class SyntaxCommands;

// The function jump table: the jump list built from the editor's text, shown in "funcs".
class JumpTable : public QObject {
    Q_OBJECT
public:
    using Controls = EditorControls;

    // controls.jumps is the list it builds (it outlives the table); syntax takes the recolouring
    // requests; without it (a table without the syntax page) none is made.
    JumpTable(kelvane::common::Workspace& ws, kelvane::common::Desk& desk, const Controls& controls,
              SyntaxCommands* syntax = nullptr, QObject* parent = nullptr);

    // Its entries in the editor's pop-up menu: Toggle Jump Table and Rebuild Jump Table.
    void addPopupEntries(QMenu* popup);

    // Appends the function headers of the editor's text to the list (clearing it is the
    // caller's choice), puts the caret at the start of the text and asks for the visible lines
    // to be recoloured.
    void buildjumps();

    // Scrolls the editor so that the selected function's line is the first visible one; the caret
    // stays. Nothing happens while no entry is selected.
    void funcsDblClick();
    // Builds on top of the current entries, then drops the last entry.
    void RebuildJumpTable1Click();
    // Shows or hides the file and function pane with its splitter.
    void ToggleJumpTable1Click();

private:
    void recolourVisible();

    kelvane::common::Workspace& m_ws;
    kelvane::common::Desk& m_desk;
    Controls m_ui;
    kelvane::session::JumpListModel& m_jumps;
    QPointer<SyntaxCommands> m_syntax;
};

} // namespace kelvane::editor
