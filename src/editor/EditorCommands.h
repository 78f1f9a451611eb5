#pragma once

#include "Desk.h"
#include "Workspace.h"

#include <QObject>

class QMainWindow;
class QMenu;

namespace kelvane::common {
class StatusPanels;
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
        QMenu* editMenu; // "Edit2"
        QMenu* pop1;
        QMainWindow* window;
    };

    EditorCommands(kelvane::common::Workspace& ws, kelvane::common::Desk& desk, const Controls& controls,
                   QObject* parent = nullptr);

    void Cut2Click();
    void Copy1Click();
    void Paste2Click();
    void Undo2Click();
    void SelectAll1Click();

private:
    kelvane::common::Workspace& m_ws;
    kelvane::common::Desk& m_desk;
    Controls m_ui;
};

} // namespace kelvane::editor
