#pragma once

#include "Desk.h"
#include "Workspace.h"

#include <QObject>

class QMainWindow;

namespace kelvane::common {
class StatusPanels;
}

namespace kelvane::editor {

class EditorPage;
class SyntaxPage;

// The function jump table: "funcs" with its hidden line numbers "numbox", built from the editor's text.
class JumpTable : public QObject {
    Q_OBJECT
public:
    struct Controls {
        EditorPage* editor;
        SyntaxPage* syntax;
        kelvane::common::StatusPanels* sbar;
        QMainWindow* window;
    };

    JumpTable(kelvane::common::Workspace& ws, kelvane::common::Desk& desk, const Controls& controls,
         QObject* parent = nullptr);

    // Rebuilds the list of functions from the editor's text.
    void buildjumps();

private:
    kelvane::common::Workspace& m_ws;
    kelvane::common::Desk& m_desk;
    Controls m_ui;
};

} // namespace kelvane::editor
