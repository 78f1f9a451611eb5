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

// The Search menu: Find, Find Again and Replace over the editor's text.
class FindReplace : public QObject {
    Q_OBJECT
public:
    struct Controls {
        EditorPage* editor;
        SyntaxPage* syntax;
        kelvane::common::StatusPanels* sbar;
        QMainWindow* window;
    };

    FindReplace(kelvane::common::Workspace& ws, kelvane::common::Desk& desk, const Controls& controls,
         QObject* parent = nullptr);

private:
    kelvane::common::Workspace& m_ws;
    kelvane::common::Desk& m_desk;
    Controls m_ui;
};

} // namespace kelvane::editor
