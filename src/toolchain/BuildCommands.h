#pragma once

#include "common/Desk.h"
#include "common/SaveFirst.h"
#include "common/Workspace.h"
#include "toolchain/Makefile.h"

#include <QObject>
#include <QStringList>
#include <functional>

class QMenu;

namespace kelvane::common {
class Tfprog;
}

namespace kelvane::session {
class BuildReport;
class LineChoice;
class WorkingDirectory;
} // namespace kelvane::session

namespace kelvane::toolchain {

class BuildRun;
class OptionsPage;
class WarningsPage;

// The Compile menu: Build Makefile, Compile, Run, Build and Run, Launch SIOCONS; and the rules
// that keep "Debug Information" apart from optimisation and stripping. Compile writes "build.bat"
// and runs it inside Kelvane, its output read into the build's report (which the "Build Output"
// pane shows).
class BuildCommands : public QObject {
    Q_OBJECT
public:
    struct Controls {
        OptionsPage* options;
        WarningsPage* warnings;
        kelvane::session::BuildReport* report = nullptr; // where Compile's output goes; none: a terminal
        // Brings the report's view into view.
        std::function<void()> showPane = [] {};
        // The serial line that Run and Launch SIOCONS name to the console program, read as they
        // start; none: COMM 1 and no speed.
        const kelvane::session::LineChoice* line = nullptr;
    };

    BuildCommands(kelvane::common::Workspace& ws, kelvane::session::WorkingDirectory& folder,
                  kelvane::common::Desk& desk, const Controls& controls, QObject* parent = nullptr);

    // Its entries in the Compile menu: Build Makefile, Compile, Build and Run, Run, Launch SIOCONS.
    void addCompileEntries(QMenu* compile);

    // The progress window, created after the main window.
    void setProgressWindow(kelvane::common::Tfprog* fprog) { m_fprog = fprog; }
    // Closes Kelvane's own serial port, so that the console program that Run, Build and Run and
    // Launch SIOCONS start can open it.
    void setPortRelease(std::function<void()> release) { m_releasePort = std::move(release); }
    // The device COMM n stands for in this run only (the built-in simulator), which "ports.dat"
    // does not hold: Run and Launch SIOCONS then name it to the console program.
    void setRunDevice(std::function<QString(int comPort)> device) { m_runDevice = std::move(device); }
    // Asked before Compile and Build and Run start (after the schema's test) whether to save the
    // editor's changes first: Cancelled builds nothing, BuildAsIs builds and the Build Output pane
    // says the edits were not on disk. None set: they build.
    void setSaveFirst(std::function<kelvane::common::SaveFirst()> ask) { m_saveFirst = std::move(ask); }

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
    const QStringList& makefile() const { return m_makefile; }

    // The CC that Compile gives make now, shown at the top of the pane; empty when there is none.
    QString compilerCommand() const;
    bool buildRunning() const;
    // Stops a running build; the report says when it has ended.
    void stop();
    // Stops a running build and waits for it (bounded), for a window that is closing.
    void stopBuild();

private:
    // Runs the batch file's commands in the pane with a CC for the console (in a terminal when
    // there is no pane).
    void runBuild(const QString& batchPath, const QString& dir, bool unsavedEdits);
    // Builds and writes the makefile; false when nothing was written.
    bool buildMakefile();
    // Shows the "Nothing loaded" box when the schema is empty; true when there is something.
    bool schemaLoaded();
    // The "Warning Notice", then the working directory made current; false after an error.
    bool prepareSiocons();
    QString workDir() const;
    template <typename Rule> void applyRule(Rule rule);

    kelvane::common::Workspace& m_ws;
    kelvane::session::WorkingDirectory& m_folder;
    kelvane::common::Desk& m_desk;
    Controls m_ui;
    kelvane::common::Tfprog* m_fprog = nullptr;
    BuildRun* m_run = nullptr;
    std::function<void()> m_releasePort = [] {};
    std::function<QString(int)> m_runDevice = [](int) { return QString(); };
    std::function<kelvane::common::SaveFirst()> m_saveFirst = [] {
        return kelvane::common::SaveFirst::NotModified;
    };
    bool m_applyingRule = false;
    QStringList m_makefile;
};

} // namespace kelvane::toolchain
