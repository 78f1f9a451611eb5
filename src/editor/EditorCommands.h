#pragma once

#include "common/Desk.h"
#include "common/MainMenu.h"
#include "common/Workspace.h"

#include <QObject>

class QAction;
class QMenu;

namespace kelvane::common {
class StatusPanels;
}

namespace kelvane::session {
class EditorLook;
}

namespace kelvane::editor {

class EditorPage;
class EditorOptionsPage;
class SyntaxPage;

// The editor's commands: the Edit menu and the editor's pop-up menu, the status panels that follow
// the caret, word wrap, Insert File, the colour and font buttons and the splitter.
class EditorCommands : public QObject {
    Q_OBJECT
public:
    struct Controls {
        EditorPage* editor;
        EditorOptionsPage* editorOptions;
        SyntaxPage* syntax;
        kelvane::common::StatusPanels* sbar;
        kelvane::common::MainMenu menu{}; // its entries in the Edit menu and the editor's pop-up menu
        kelvane::session::EditorLook* look = nullptr; // the editor's colours and font; outlives the commands
    };

    EditorCommands(kelvane::common::Workspace& ws, kelvane::common::Desk& desk, const Controls& controls,
                   QObject* parent = nullptr);

    // The caret line (0-based) that status panel 0 shows; line 0 while the panel is still empty.
    static int caretLine(const kelvane::common::StatusPanels& sbar);

    void Cut2Click();
    void Copy1Click();
    void Paste2Click();
    void Undo2Click();
    void SelectAll1Click();

    // Enables Cut, Copy, Paste, Undo and Add Keyword of both menus from the editor and the clipboard.
    void Edit2Click();
    // Panels 0 to 3: caret line and column, line count, "Modified" or "Current".
    void prgwinSelectionChange();
    void ToggleWordWrap1Click();
    // Inserts a chosen file's lines before the caret line.
    void InsertFile1Click();
    void SpeedButton1Click(); // "Background Color"
    void SpeedButton2Click(); // "Font Color"
    void SpeedButton3Click(); // "Font Selected"

private:
    kelvane::common::Workspace& m_ws;
    kelvane::common::Desk& m_desk;
    Controls m_ui;
};

} // namespace kelvane::editor
