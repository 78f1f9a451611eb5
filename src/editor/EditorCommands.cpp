#include "EditorCommands.h"

#include "EditorPage.h"
#include "TSRichEdit.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>

namespace kelvane::editor {

EditorCommands::EditorCommands(kelvane::common::Workspace& ws, kelvane::common::Desk& desk, const Controls& controls,
                               QObject* parent)
    : QObject(parent), m_ws(ws), m_desk(desk), m_ui(controls) {
    auto wire = [this](const char* name, void (EditorCommands::*handler)()) {
        if (auto* action = m_ui.window->findChild<QAction*>(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, handler);
    };
    wire("Cut2", &EditorCommands::Cut2Click);
    wire("Cut1", &EditorCommands::Cut2Click);
    wire("Copy1", &EditorCommands::Copy1Click);
    wire("Copy2", &EditorCommands::Copy1Click);
    wire("Paste2", &EditorCommands::Paste2Click);
    wire("Paste1", &EditorCommands::Paste2Click);
    wire("Undo2", &EditorCommands::Undo2Click);
    wire("Undo1", &EditorCommands::Undo2Click);
    wire("SelectAll1", &EditorCommands::SelectAll1Click);
    wire("SelectAll2", &EditorCommands::SelectAll1Click);
}

void EditorCommands::Cut2Click() { m_ui.editor->prgwin->cut(); }
void EditorCommands::Copy1Click() { m_ui.editor->prgwin->copy(); }
void EditorCommands::Paste2Click() { m_ui.editor->prgwin->paste(); }
void EditorCommands::Undo2Click() { m_ui.editor->prgwin->undo(); }
void EditorCommands::SelectAll1Click() { m_ui.editor->prgwin->selectAll(); }

} // namespace kelvane::editor
