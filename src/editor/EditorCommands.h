#pragma once

#include "common/Desk.h"
#include "common/Workspace.h"

#include <QKeySequence>
#include <QObject>

#include <array>

class QAction;
class QMenu;

namespace kelvane::common {
class StatusPanels;
}

namespace kelvane::session {
class EditorChoices;
class EditorLook;
} // namespace kelvane::session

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
        kelvane::session::EditorLook* look = nullptr; // the editor's colours and font; outlives the commands
        kelvane::session::EditorChoices* choices = nullptr; // line numbers; outlives the commands
    };

    EditorCommands(kelvane::common::Workspace& ws, kelvane::common::Desk& desk, const Controls& controls,
                   QObject* parent = nullptr);

    // Its entries in the Edit menu: Cut, Copy, Paste, Undo, Select All and the "Add Keyword"
    // submenu, which follows Copy, then "Line Numbers" (checked while they show); gives the submenu
    // for the keyword lists' entries.
    QMenu* addEditEntries(QMenu* edit);
    // Its first entry in the editor's pop-up menu: Toggle Word Wrap.
    void addWrapEntry(QMenu* popup);
    // Its other entries there: Insert File, Cut, Copy, Paste, Undo, Select All and the "Add
    // Keyword" submenu, given back as above.
    QMenu* addPopupEntries(QMenu* popup);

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
    // The entries that follow the editor and the clipboard, in one of the two menus.
    struct EditEntries {
        QAction* cut = nullptr;
        QAction* copy = nullptr;
        QAction* paste = nullptr;
        QAction* undo = nullptr;
        QMenu* addKeyword = nullptr;
    };
    // Adds Cut to Select All and the "Add Keyword" submenu; the names carry the menu's numbers.
    EditEntries addClipboardEntries(QMenu* menu, const std::array<const char*, 6>& names,
                                    const std::array<QKeySequence, 4>& shortcuts, bool separated);
    EditEntries m_editMenu;
    EditEntries m_popupMenu;
};

} // namespace kelvane::editor
