#pragma once

#include "Desk.h"
#include "MainMenu.h"
#include "Makefile.h"
#include "Workspace.h"

#include <QObject>
#include <QStringList>

class QComboBox;

namespace kelvane::common {
class Tfprog;
}

namespace kelvane::build {

class OptionsPage;
class WarningsPage;

// The Compile menu: Build Makefile, Compile, Run, Build and Run, Launch SIOCONS; and the rules
// that keep "Debug Information" apart from optimisation and stripping.
class BuildCommands : public QObject {
    Q_OBJECT
public:
    struct Controls {
        OptionsPage* options;
        WarningsPage* warnings;
        QComboBox* ComboBox1; // port list
        QComboBox* ComboBox2; // PC speed list
        kelvane::common::MainMenu menu{}; // its entries in the Compile menu
    };

    BuildCommands(kelvane::common::Workspace& ws, kelvane::common::Desk& desk, const Controls& controls,
                  QObject* parent = nullptr);

    // The progress window, created after the main window.
    void setProgressWindow(kelvane::common::Tfprog* fprog) { m_fprog = fprog; }

    // The options as the pages show them now.
    MakefileOptions makefileOptions() const;

    void BuildMakefile1Click();
    void Compile1Click();
    void BuildandRun1Click();
    void Run1Click();
    void LaunchSIOCONS1Click();

    void CheckBox7Click();
    void optsClick();
    void CheckBox8Click();

    // The lines of the last makefile built, as they were written.
    QStringList makefile;

private:
    // Builds and writes the makefile; false when nothing was written.
    bool buildMakefile();
    // Shows the "Nothing loaded" box when the schema is empty; true when there is something.
    bool schemaLoaded();
    // The "Warning Notice", then the working directory made current; false after an error.
    bool prepareSiocons();
    QString workDir() const;
    QString speedText() const;
    template <typename Rule> void applyRule(Rule rule);

    kelvane::common::Workspace& m_ws;
    kelvane::common::Desk& m_desk;
    Controls m_ui;
    kelvane::common::Tfprog* m_fprog = nullptr;
    bool m_applyingRule = false;
};

} // namespace kelvane::build
