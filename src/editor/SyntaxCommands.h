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

// The syntax style page, the keyword lists and their Add Keyword entries, and the recolouring request.
class SyntaxCommands : public QObject {
    Q_OBJECT
public:
    struct Controls {
        EditorPage* editor;
        SyntaxPage* syntax;
        kelvane::common::StatusPanels* sbar;
        QMainWindow* window;
    };

    SyntaxCommands(kelvane::common::Workspace& ws, kelvane::common::Desk& desk, const Controls& controls,
         QObject* parent = nullptr);

private:
    kelvane::common::Workspace& m_ws;
    kelvane::common::Desk& m_desk;
    Controls m_ui;
};

} // namespace kelvane::editor
