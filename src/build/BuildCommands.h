#pragma once

#include "Desk.h"
#include "Workspace.h"

#include <QObject>

class QComboBox;
class QMainWindow;

namespace kelvane::common {
class Tfprog;
}

namespace kelvane::build {

class OptionsPage;
class WarningsPage;

// The Compile menu: Build Makefile, Compile, Run, Build and Run, Launch SIOCONS.
class BuildCommands : public QObject {
    Q_OBJECT
public:
    struct Controls {
        OptionsPage* options;
        WarningsPage* warnings;
        QComboBox* ComboBox1; // port list
        QComboBox* ComboBox2; // PC speed list
        QMainWindow* window;
    };

    BuildCommands(kelvane::common::Workspace& ws, kelvane::common::Desk& desk, const Controls& controls,
                  QObject* parent = nullptr);

    // The progress window, created after the main window.
    void setProgressWindow(kelvane::common::Tfprog* fprog) { m_fprog = fprog; }

private:
    kelvane::common::Workspace& m_ws;
    kelvane::common::Desk& m_desk;
    Controls m_ui;
    kelvane::common::Tfprog* m_fprog = nullptr;
};

} // namespace kelvane::build
