#pragma once

#include "base/DiskStamp.h"
#include "common/Desk.h"
#include "common/SaveFirst.h"
#include "common/Workspace.h"

#include <QObject>

class QFileInfo;
class QMainWindow;
class QMenu;
class QMenuBar;

namespace kelvane::editor {
class EditorPage;
} // namespace kelvane::editor

namespace kelvane::session {
class EditorLook;
class JumpListModel;
class SyntaxScheme;
class WorkingDirectory;
} // namespace kelvane::session

namespace kelvane::app {

class DirectoryList;

// The File menu and the file schema: open, load from the schema, add and remove entries, save,
// close, the save prompts and the working directory.
class SchemaCommands : public QObject {
    Q_OBJECT
public:
    static const QString SourceFilter;

    struct Controls {
        kelvane::editor::EditorPage* editor;
        DirectoryList* workd;
        QMainWindow* window;
        const kelvane::session::EditorLook* look;     // the font and colour a loaded file is shown in
        const kelvane::session::SyntaxScheme* scheme; // its keyword lists, counted at Exit
        kelvane::session::JumpListModel* jumps;       // emptied when the editor's text is replaced
    };

    SchemaCommands(kelvane::common::Workspace& ws, kelvane::session::WorkingDirectory& folder,
                   kelvane::common::Desk& desk, const Controls& controls, QObject* parent = nullptr);

    // The File menu's entries: New (Ctrl+N), Open, Save (F2), Save As, Close, the schema files and
    // reopen lists (both disabled), About and Exit.
    void addFileEntries(QMenu* file);
    // Its entries in the schema list's pop-up menu: Add File and Remove File.
    void addSchemaMenuEntries(QMenu* popup);
    // Its entries in the editor's pop-up menu: Save File and Close File.
    void addEditorMenuEntries(QMenu* popup);

    // Sets up a file dialog: kind 0 the open dialog, kind 1 the save dialog.
    kelvane::common::FileDialogSetup fileset(int kind, const QString& title, const QString& filter,
                                             const QString& defaultExt = QString()) const;
    // Asks whether to save a modified text before another file replaces it (Yes saves as Save As
    // does); true when it may be replaced. A save that is cancelled or fails keeps the text, its
    // modified flag and the file the editor holds: false.
    bool codechange();
    // The working directory's path, for looking up schema entries.
    QString workDir() const;

    void Open1Click();
    // File > New: after the save prompt, an empty text in no file; the first save asks for its name
    // and makes it the current file. The schema and the working directory wait for that save.
    void New1Click();
    void fipDblClick();
    // Opens path in the editor (after the save prompt, unless the editor shows it already) with the
    // caret on line and column, both 1-based; false when it cannot be loaded.
    bool openAt(const QString& path, int line, int column);
    void AddFile1Click();
    void DeleteFile1Click();
    // Save As: asks for a name and writes the whole text there; asks before replacing another file
    // than the one the editor holds. A file saved under a new name becomes the current file.
    void Save3Click();
    // File > Save: writes the whole text to the file the editor holds, without a dialog; Save As when
    // it holds none.
    void Save1Click();
    // Before a build: when the editor's text is modified, asks whether to save it first (Yes saves
    // as File > Save does). Cancelled also when that save is cancelled or fails.
    kelvane::common::SaveFirst saveBeforeBuild();
    // The same question before the window closes: BuildAsIs lets the edits go.
    kelvane::common::SaveFirst saveBeforeClose();
    // File > Close: after the save prompt, empties the editor; the schema and the current file's
    // name stay.
    void Clear1Click();
    void Exit1Click();
    void About1Click();

    // Shows the schema of the workspace in "fip".
    void showSchema();

signals:
    void aboutRequested();
    // A file has come into the editor: its function list is to be built.
    void jumpsRequested();
    // A file opened, reloaded or a new text is in the editor: its page is to be in front, the focus
    // in the text, whichever page the command came from.
    void editorWanted();

private:
    // The question of saveBeforeBuild and saveBeforeClose; before names what waits for it
    // ("building", "closing").
    kelvane::common::SaveFirst saveFirst(const QString& before);
    // Empties the editor: its text is in no file, nothing modified, no function list.
    void empty();
    // Loads a file into the editor with the font and colour of the "Demo Text" sample; false after an error.
    bool loadIntoEditor(const QString& path);
    // Whether path is a file the editor can open; otherwise says why (a folder, a named pipe or a
    // device, a file too large for the editor) and gives false.
    bool mayLoad(const QString& path);
    // Whether saving to path may go on: a file whose text the editor shows only up to a NUL byte
    // is saved over only when the user agrees.
    bool mayOverwrite(const QString& path);
    // Whether a save may write over path: when it is the file the editor last read or wrote and
    // another program has changed it since, asks whether to overwrite it, to reload it into the
    // editor (the edits are lost) or to save nothing; true only for overwrite.
    bool mayWriteOverChanges(const QString& path);
    // Whether Save As may write to path: an existing file other than the one the editor holds is
    // replaced only when the user agrees.
    bool mayReplace(const QString& path);
    // Save As and File > Save; true when the text was written.
    bool saveAs();
    bool saveCurrent();
    // Writes the editor's whole text to path, lines ended by CR LF, whole or not at all; the
    // modified flag is cleared once it is written. False after an error, which is shown.
    bool writeText(const QString& path);
    // Makes file's folder the working directory, as the dialog named it.
    void enterFolderOf(const QFileInfo& file);
    // Makes file, now in the editor, the current file: the label, its name, the schema its include
    // lines make.
    void makeCurrent(const QFileInfo& file);

    kelvane::common::Workspace& m_ws;
    kelvane::session::WorkingDirectory& m_folder;
    kelvane::common::Desk& m_desk;
    Controls m_ui;
    // The file loaded last when it holds a NUL byte (its full path), and how many of its bytes the
    // editor does not show.
    QString m_cutFile;
    qint64 m_cutBytes = 0;
    // The file the editor last read or wrote (its full path) and what it held then.
    QString m_stampedFile;
    kelvane::base::DiskStamp m_stamp;
};

} // namespace kelvane::app
