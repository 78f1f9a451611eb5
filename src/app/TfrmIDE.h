#pragma once

#include <QStringList>

#include "app/SettingsFiles.h"
#include "common/Desk.h"
#include "common/Workspace.h"
#include "session/BatchList.h"
#include "session/EditorChoices.h"
#include "session/EditorLook.h"
#include "session/JumpListModel.h"
#include "session/LineChoice.h"
#include "session/SyntaxScheme.h"

#include <QDateTime>
#include <QMainWindow>

class QDockWidget;

class QAction;
class QMenu;
class QTabWidget;

namespace kelvane::common {
class StatusPanels;
class Tfprog;
} // namespace kelvane::common
namespace kelvane::editor {
class EditorCommands;
class EditorPage;
class FindReplace;
class JumpTable;
class SyntaxCommands;
class EditorOptionsPage;
class SyntaxPage;
} // namespace kelvane::editor
namespace kelvane::session {
class BuildReport;
class WorkingDirectory;
} // namespace kelvane::session
namespace kelvane::toolchain {
class BuildCommands;
class BuildOutputPane;
class OptionsPage;
class WarningsPage;
} // namespace kelvane::toolchain
namespace kelvane::yaroze {
class SIOConsPage;
class YarozePcCommands;
class BatchCommands;
class ConsoleCommands;
} // namespace kelvane::yaroze
namespace kelvane::yaroze {
class Tf_comm;
}

namespace kelvane::app {

class DirectoryList;
class HelpCommands;
class SchemaCommands;
class TfrmAboutbox;

// The main window "frmIDE": the pages, menus and status bar, and the window's own life: loading
// the settings at creation, applying them on activation and writing them back at close.
class TfrmIDE : public QMainWindow {
    Q_OBJECT
public:
    // Creates the window and runs FormCreate with the settings files in programDir.
    TfrmIDE(kelvane::common::Desk& desk, const QString& programDir, QWidget* parent = nullptr);
    ~TfrmIDE() override;

    // The windows created after this one, which activation and the menus use.
    void attach(kelvane::common::Tfprog* fprog, TfrmAboutbox* about, kelvane::yaroze::Tf_comm* comm);

    // The session the window holds: the settings record, the schema, the current file.
    kelvane::common::Workspace& workspace() { return m_ws; }
    // The models the pages show.
    const kelvane::session::WorkingDirectory& workingDirectory() const { return *m_workingDir; }
    // The editor's state: keyword lists and styles, font and colours, the function list.
    kelvane::session::SyntaxScheme& syntaxScheme() { return m_scheme; }
    kelvane::session::EditorLook& editorLook() { return m_look; }
    kelvane::session::EditorChoices& editorChoices() { return m_choices; }
    kelvane::session::JumpListModel& jumpList() { return m_jumps; }
    // What "Send Files" sends (ListBox1 shows it).
    kelvane::session::BatchList& batchList() { return m_batchList; }

    // Applies the settings record to the link and shows the about window: each time the window
    // comes back to the front after the progress window, and once when it is first shown.
    void FormActivate();
    // Writes the settings back; false (and the window stays open) when a settings file could not
    // be written. Kelvane's own preference "cc.dat" is written only when its value changed; when it
    // cannot be, the user is told and the close goes on.
    bool FormClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void setdefs();
    void FormResize();

    QWidget* buildCompilerPage();
    QWidget* buildWorkingDirPage();
    void buildMenus();
    void buildPopupMenus();
    void markGuidePages();
    QMenu* addMenu(const QString& name, const QString& caption);
    void showAbout();
    // Moves the window up, and shrinks it if it must, so that all of it is on its screen: the pages
    // and the Build Output pane may need more height than the window had.
    void keepOnScreen();
    // Gives the Build Output pane, as it opens, its share of the window's height.
    void sharePane();

    kelvane::common::Desk& m_desk;
    kelvane::common::Workspace m_ws;

    // The window's parts, kept under the names of the form it follows.
    kelvane::common::StatusPanels* sbar = nullptr;
    QTabWidget* mainPages = nullptr;
    QTabWidget* compilerPages = nullptr;
    kelvane::editor::EditorPage* editorPage = nullptr;
    kelvane::editor::EditorOptionsPage* editorOptions = nullptr;
    kelvane::editor::SyntaxPage* syntaxPage = nullptr;
    kelvane::toolchain::OptionsPage* optionsPage = nullptr;
    kelvane::toolchain::WarningsPage* warningsPage = nullptr;
    QDockWidget* buildOutput = nullptr; // "Build Output", below the pages
    kelvane::toolchain::BuildOutputPane* buildPane = nullptr;
    bool m_paneShared = false; // the pane has had its share since it was last opened
    kelvane::yaroze::SIOConsPage* siocons = nullptr;
    DirectoryList* workd = nullptr;
    SchemaCommands* schema = nullptr;
    HelpCommands* help = nullptr;
    kelvane::editor::EditorCommands* editorCommands = nullptr;
    kelvane::editor::SyntaxCommands* syntaxCommands = nullptr;
    kelvane::editor::JumpTable* jumpTable = nullptr;
    kelvane::editor::FindReplace* findReplace = nullptr;
    kelvane::toolchain::BuildCommands* buildCommands = nullptr;
    // Once the link object is attached:
    kelvane::yaroze::YarozePcCommands* yarozePc = nullptr;
    kelvane::yaroze::BatchCommands* batchCommands = nullptr;
    kelvane::yaroze::ConsoleCommands* consoleCommands = nullptr;
    QMenu* pop1 = nullptr;
    QMenu* schemaMenu = nullptr;

    kelvane::session::SyntaxScheme m_scheme;
    kelvane::session::EditorLook m_look;
    kelvane::session::EditorChoices m_choices; // colouring and line numbers, kept in a file of their own
    kelvane::session::LineChoice m_line;       // the serial line: port, speed, sync delay
    kelvane::session::JumpListModel m_jumps;
    kelvane::common::Tfprog* m_fprog = nullptr;
    TfrmAboutbox* m_about = nullptr;
    kelvane::yaroze::Tf_comm* m_comm = nullptr;
    kelvane::session::BatchList m_batchList;                    // what "Send Files" sends
    kelvane::session::BuildReport* m_buildReport = nullptr;     // the build's output, rows and outcome
    kelvane::session::WorkingDirectory* m_workingDir = nullptr; // its one owner
    bool m_shownOnce = false;
    // Settings files that exist but were not read at start (a read failed, or came after one that
    // did): what the window holds is not what they say, so the close leaves them as they are.
    QStringList m_unreadSettings;
    // The cross compiler as "cc.dat" gave it at start: unchanged, the file is left as it is.
    QString m_compilerAsRead;
    // Colouring and line numbers as "editor.dat" gave them at start: unchanged, it is left as it is.
    EditorChoiceValues m_editorAsRead;
    // Whether activation shows the about window, as "about.dat" gave it at start.
    bool m_aboutAsRead = true;

    // Reads "cc.dat" into the Compiler Options field; a failure is added to problems.
    void readCompilerSetting(QStringList& problems);
};

} // namespace kelvane::app
