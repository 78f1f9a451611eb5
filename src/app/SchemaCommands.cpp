/*
 * Drives the source editor from the file menu and the schema list: open, load, save, close, and
 * the schema of files that a main source includes. Every load goes through mayLoad and
 * loadIntoEditor, which check size, line length and NUL bytes before the editor changes. Every
 * save ends in writeText, after checks for changes on disk, for replacing another file, and for
 * cutting a file held only up to a NUL. Loads and saves share the stamped file and its disk stamp,
 * plus the canonical path and tail length of a cut file. The signals ask the window to show the
 * editor or rebuild its function list.
 */
#include "app/SchemaCommands.h"

#include <algorithm>

#include "app/DirectoryList.h"
#include "app/IncludeSchema.h"
#include "base/Fields.h"
#include "base/FileResolver.h"
#include "base/TextFile.h"
#include "common/MenuEntry.h"
#include "common/PlainText.h"
#include "common/SettingsValues.h"
#include "editor/EditorPage.h"
#include "editor/LongestLine.h"
#include "editor/TSRichEdit.h"
#include "session/EditorLook.h"
#include "session/JumpListModel.h"
#include "session/SyntaxScheme.h"
#include "session/WorkingDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace kelvane::app {

using namespace kelvane::common;

using namespace kelvane::base;

const QString SchemaCommands::SourceFilter = kelvane::common::SourceFilter;

namespace {
// Shown on the editor's file line after New or Close; kCurrentFile prefixes every path shown
// there.
const QString kNoFile = QStringLiteral("Current file: (None)");
const QString kCurrentFile = QStringLiteral("Current file: ");

// Whether a and b name the same file, links resolved where the files exist.
bool sameFile(const QString& a, const QString& b) {
    // An empty name matches nothing, so "no file in the editor" never equals a real path.
    if (a.isEmpty() || b.isEmpty()) return false;
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    const QString ca = fa.canonicalFilePath();
    const QString cb = fb.canonicalFilePath();
    // Canonical paths exist only for existing files; if either is missing, absolute paths are
    // compared and links are not followed.
    if (!ca.isEmpty() && !cb.isEmpty()) return ca == cb;
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

} // namespace

SchemaCommands::SchemaCommands(Workspace& ws, kelvane::session::WorkingDirectory& folder, Desk& desk,
                               const Controls& controls, QObject* parent)
    : QObject(parent), m_ws(ws), m_folder(folder), m_desk(desk), m_ui(controls) {
    connect(m_ui.editor, &kelvane::editor::EditorPage::schemaEntryActivated, this, [this] { fipDblClick(); });
}

void SchemaCommands::addFileEntries(QMenu* file) {
    connect(addMenuEntry(file, QStringLiteral("New1"), tr("New"), QKeySequence(Qt::CTRL | Qt::Key_N)),
            &QAction::triggered, this, &SchemaCommands::New1Click);
    connect(addMenuEntry(file, QStringLiteral("Open1"), tr("Open")), &QAction::triggered, this,
            &SchemaCommands::Open1Click);
    // F2, a save key of older editors; Ctrl+S is Replace.
    connect(addMenuEntry(file, QStringLiteral("Save1"), tr("Save"), QKeySequence(Qt::Key_F2)),
            &QAction::triggered, this, &SchemaCommands::Save1Click);
    connect(addMenuEntry(file, QStringLiteral("Save3"), tr("Save As")), &QAction::triggered, this,
            &SchemaCommands::Save3Click);
    connect(addMenuEntry(file, QStringLiteral("Clear1"), tr("Close")), &QAction::triggered, this,
            &SchemaCommands::Clear1Click);
    file->addSeparator();
    QMenu* schemaFiles = addSubmenu(file, QStringLiteral("SchemaFiles1"), tr("Schema Files"));
    schemaFiles->addAction(tr("Load"));
    schemaFiles->addAction(tr("Save"));
    QMenu* schemaReopen = schemaFiles->addMenu(tr("Reopen"));
    schemaReopen->addActions({new QAction(tr("File1"), schemaReopen), new QAction(tr("File 2"), schemaReopen),
                              new QAction(tr("File 3"), schemaReopen)});
    schemaFiles->menuAction()->setEnabled(false);
    QMenu* reopen = addSubmenu(file, QStringLiteral("Reopen1"), tr("Reopen"));
    for (const QString& entry : {tr("File 1"), tr("File 2"), tr("File 3")})
        reopen->addAction(entry);
    reopen->menuAction()->setEnabled(false);
    file->addSeparator();
    connect(addMenuEntry(file, QStringLiteral("About1"), tr("About")), &QAction::triggered, this,
            &SchemaCommands::About1Click);
    file->addSeparator();
    connect(addMenuEntry(file, QStringLiteral("Exit1"), tr("Exit")), &QAction::triggered, this,
            &SchemaCommands::Exit1Click);
}

void SchemaCommands::addSchemaMenuEntries(QMenu* popup) {
    connect(addMenuEntry(popup, QStringLiteral("AddFile1"), tr("Add File")), &QAction::triggered, this,
            &SchemaCommands::AddFile1Click);
    connect(addMenuEntry(popup, QStringLiteral("DeleteFile1"), tr("Remove File")), &QAction::triggered, this,
            &SchemaCommands::DeleteFile1Click);
}

void SchemaCommands::addEditorMenuEntries(QMenu* popup) {
    connect(addMenuEntry(popup, QStringLiteral("SaveFile2"), tr("Save File")), &QAction::triggered, this,
            &SchemaCommands::Save3Click);
    connect(addMenuEntry(popup, QStringLiteral("CloseFile1"), tr("Close File")), &QAction::triggered, this,
            &SchemaCommands::Clear1Click);
}

FileDialogSetup SchemaCommands::fileset(int kind, const QString& title, const QString& filter,
                                        const QString& defaultExt) const {
    // Callers here pass kind 0 to open and 1 to save; the current file seeds the dialog.
    return kelvane::common::fileset(kind, title, filter, m_ws.currentFile(), defaultExt);
}

bool SchemaCommands::codechange() {
    // Returns true when the caller may replace the editor's text. It returns false only when the
    // save after Yes is cancelled or fails.
    if (!m_ui.editor->prgwin()->modified()) return true;
    if (m_desk.showmsg(QStringLiteral("File has been modified.~~Do you want to save?"),
                       QStringLiteral("Modified"), IconQuestion, ButtonsYesNo, SoundNone) != AnswerYes)
        return true;
    // The edits are not on disk: nothing may replace them. No leaves the modified flag to the load,
    // so that a load that does not happen keeps the mark too.
    return saveAs();
}

QString SchemaCommands::workDir() const {
    return m_folder.path();
}

bool SchemaCommands::mayLoad(const QString& path) {
    QFile file(path);
    try {
        // An IoError from opening stops the load with its message before the size is read.
        openForReading(file);
    } catch (const IoError& e) {
        m_desk.showError(e.message());
        return false;
    }
    constexpr qint64 limit = kelvane::editor::TSRichEdit::MaxFileBytes;
    // limit >> 20 gives whole MiB rounded down, so a limit of 3145728 bytes is shown as 3.
    if (file.size() > limit) {
        m_desk.showmsg(
            QStringLiteral("%1 is %2 bytes long, too large for the editor, which opens files of up to "
                           "%3 bytes (%4 MiB).")
                .arg(QDir::toNativeSeparators(path), QString::number(file.size()), QString::number(limit),
                     QString::number(limit >> 20)),
            QStringLiteral("File Too Large"), IconExclamation, ButtonsOk, SoundNone);
        return false;
    }
    return true;
}

bool SchemaCommands::loadIntoEditor(const QString& path) {
    if (!mayLoad(path)) return false;
    QByteArray bytes;
    try {
        // The raw bytes are kept because the NUL search and the disk stamp need them, not the
        // decoded text.
        bytes = readFileBytes(path);
    } catch (const IoError& e) {
        m_desk.showError(e.message());
        return false;
    }
    const QString text = fromFileBytes(bytes);
    // A line too long to lay out is refused before anything changes.
    if (const auto longest = kelvane::editor::LongestLine::of(text); longest.tooLong()) {
        m_desk.showmsg(longest.message(path), QStringLiteral("Line Too Long"), IconExclamation, ButtonsOk,
                       SoundNone);
        return false;
    }
    // Every check that can refuse has run by now; from here on the editor and the guard state
    // change.
    const qsizetype nul = bytes.indexOf('\0');
    m_cutFile.clear();
    m_cutBytes = 0;
    if (nul >= 0) {
        // The editor's text ends at a NUL byte: say so now, and guard the file against a save.
        m_cutFile = QFileInfo(path).canonicalFilePath();
        // These are the bytes the editor will not show, counted from the NUL on: a 100-byte file
        // with a NUL at offset 60 keeps 40 bytes out of view.
        m_cutBytes = bytes.size() - nul;
        m_desk.showmsg(
            QStringLiteral("%1 holds a NUL byte after %2 of its %3 bytes.~~The editor shows the text "
                           "before it. Saving over this file would cut it there, so Kelvane asks "
                           "first.")
                .arg(QDir::toNativeSeparators(path))
                .arg(nul)
                .arg(bytes.size()),
            QStringLiteral("NUL Byte in File"), IconExclamation, ButtonsOk, SoundNone);
    }
    auto* prgwin = m_ui.editor->prgwin();
    prgwin->loadText(text);
    // The stored font, or an evenly spaced one where it is not installed.
    prgwin->setFont(kelvane::common::shownEditorFont(fontFromStored(m_ui.look->font())));
    prgwin->setFontColor(colorFromValue(m_ui.look->textColor()));
    prgwin->viewport()->update();
    // The freshly loaded text starts unmodified, after the text and font have been set.
    prgwin->setModified(false);
    m_stampedFile = path;
    // The stamp records what was read, so mayWriteOverChanges can tell later whether the file
    // changed on disk.
    m_stamp = stampOf(bytes, path);
    return true;
}

void SchemaCommands::Open1Click() {
    if (!codechange()) return;
    const auto chosen = m_desk.openFile(fileset(0, QStringLiteral("Open Source File"), SourceFilter));
    if (chosen) {
        const QFileInfo file(*chosen);
        // The folder is entered before the load, so makeCurrent builds the schema against the
        // file's own folder.
        enterFolderOf(file);
        // A refused load leaves the function list, schema and current file untouched.
        if (!loadIntoEditor(file.absoluteFilePath())) return;
        m_ui.jumps->clear();
        makeCurrent(file);
        emit editorWanted();
    }
    // Also reached after a cancelled dialog, so the function list is requested in that case too.
    emit jumpsRequested();
}

void SchemaCommands::New1Click() {
    if (!codechange()) return;
    empty();
    emit editorWanted();
}

void SchemaCommands::enterFolderOf(const QFileInfo& file) {
    m_ui.workd->setDirectory(file.absolutePath());
    // The folder as the dialog named it, even when the list shows it already.
    m_folder.name(file.absolutePath());
}

void SchemaCommands::makeCurrent(const QFileInfo& file) {
    m_ui.editor->showCurrentFile(kCurrentFile + QDir::toNativeSeparators(file.absoluteFilePath()));
    const QString dir = workDir();
    m_ws.setSchema(
        schemaFromSource(file.fileName(), m_ui.editor->prgwin()->lines(),
                         [&dir](const QString& name) { return QFileInfo::exists(resolveFile(dir, name)); }));
    showSchema();
    // The current file holds the bare name; the editor file holds the absolute path.
    m_ws.setCurrentFile(file.fileName());
    m_ws.setEditorFile(file.absoluteFilePath());
}

void SchemaCommands::fipDblClick() {
    // The entry clicked, taken first: a save under a new name in the prompt builds the schema anew.
    const bool selected = m_ui.editor->selectedSchemaRow() >= 0;
    const QString entry = m_ui.editor->selectedSchemaEntry();
    // The modified-text question comes first, so even with no row selected the user is asked
    // before returning.
    if (!codechange() || !selected) return;
    const QString path = resolveFile(workDir(), entry);
    if (!QFileInfo(path).isFile()) {
        m_desk.showmsg(
            QStringLiteral("This file can not be loaded.~~Check to make sure this is not a library file."),
            QStringLiteral("File not found"), IconExclamation, ButtonsOk, SoundNone);
        return;
    }
    m_ui.jumps->clear();
    if (!loadIntoEditor(path)) return;
    m_ws.setCurrentFile(entry);
    m_ws.setEditorFile(QFileInfo(path).absoluteFilePath());
    // The name shown joins the folder's prefix and the entry as it is spelled in the schema.
    m_ui.editor->showCurrentFile(kCurrentFile + m_folder.prefix() + entry);
    emit jumpsRequested();
}

bool SchemaCommands::openAt(const QString& path, int line, int column) {
    const QFileInfo file(path);
    if (!file.exists()) {
        m_desk.showmsg(QStringLiteral("%1 can not be loaded: there is no such file in the working directory.")
                           .arg(QDir::toNativeSeparators(path)),
                       QStringLiteral("File not found"), IconExclamation, ButtonsOk, SoundNone);
        return false;
    }
    // A folder, a named pipe, a device or a huge file is refused before the editor is touched.
    if (!mayLoad(path)) return false;
    auto* prgwin = m_ui.editor->prgwin();
    // The file already in the editor stays as it is, edits and all. After New or Close the editor
    // holds none, though the current file's name is kept for the save dialog.
    if (!sameFile(m_ws.editorFile(), file.absoluteFilePath())) {
        if (!codechange()) return false;
        m_ui.jumps->clear();
        if (!loadIntoEditor(file.absoluteFilePath())) return false;
        // The name is made relative to the working directory: /w/src/a.c with /w as working
        // directory gives src/a.c, and a file outside it gives a path starting with "../".
        m_ws.setCurrentFile(QDir(workDir()).relativeFilePath(file.absoluteFilePath()));
        m_ws.setEditorFile(file.absoluteFilePath());
        m_ui.editor->showCurrentFile(kCurrentFile + m_folder.prefix() + m_ws.currentFile());
        emit jumpsRequested();
    }
    const int lineStart = prgwin->lineIndex(std::clamp(line - 1, 0, prgwin->lineCount() - 1));
    // A negative index means there is no such line; the caret is then left where it is, but the
    // editor still takes the focus.
    if (lineStart >= 0) {
        const int length = int(prgwin->line(std::clamp(line - 1, 0, prgwin->lineCount() - 1)).size());
        prgwin->setSelStart(lineStart + std::clamp(column - 1, 0, length));
    }
    prgwin->setFocus();
    prgwin->ensureCursorVisible();
    return true;
}

void SchemaCommands::AddFile1Click() {
    const auto chosen = m_desk.openFile(fileset(0, QStringLiteral("Add to Schema"), SourceFilter));
    if (!chosen) return;
    // Only the file name is added, so the entry is resolved later against the working directory.
    m_ws.addSchemaEntry(QFileInfo(*chosen).fileName());
    showSchema();
}

void SchemaCommands::DeleteFile1Click() {
    const int row = m_ui.editor->selectedSchemaRow();
    // With no row selected, nothing is removed.
    if (row < 0) return;
    m_ws.removeSchemaEntry(row);
    showSchema();
}

void SchemaCommands::Save3Click() {
    saveAs();
    // Pending events, such as repaints after the dialog closed, are handled before returning.
    QCoreApplication::processEvents();
}

void SchemaCommands::Save1Click() {
    saveCurrent();
    QCoreApplication::processEvents();
}

SaveFirst SchemaCommands::saveBeforeBuild() {
    return saveFirst(QStringLiteral("building"));
}

SaveFirst SchemaCommands::saveBeforeClose() {
    return saveFirst(QStringLiteral("closing"));
}

SaveFirst SchemaCommands::saveFirst(const QString& before) {
    if (!m_ui.editor->prgwin()->modified()) return SaveFirst::NotModified;
    const QString held = m_ws.editorFile();
    const QString text =
        held.isEmpty()
            ? QStringLiteral("The text in the editor is not saved in any file.~~Save it before %1?")
                  .arg(before)
            : QStringLiteral("The file %1 has unsaved changes.~~Save it before %2?")
                  .arg(QFileInfo(held).fileName(), before);
    switch (m_desk.showmsg(text, QStringLiteral("Modified"), IconQuestion, ButtonsYesNoCancel, SoundNone)) {
    case AnswerYes:
        // A save that fails or is cancelled cancels the build or the close too.
        return saveCurrent() ? SaveFirst::Saved : SaveFirst::Cancelled;
    case AnswerNo:
        // No goes on with the file on disk as it is, and the editor keeps its edits.
        return SaveFirst::BuildAsIs;
    default:
        return SaveFirst::Cancelled;
    }
}

bool SchemaCommands::saveCurrent() {
    const QString held = m_ws.editorFile();
    // Text that belongs to no file is saved through the dialog.
    if (held.isEmpty()) return saveAs();
    if (!mayWriteOverChanges(held) || !mayOverwrite(held)) return false;
    return writeText(held);
}

bool SchemaCommands::saveAs() {
    // The current file's extension, without its dot, becomes the dialog's default suffix: "main.c"
    // gives "c".
    QString ext = extensionOf(m_ws.currentFile());
    if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    FileDialogSetup setup = fileset(1, QStringLiteral("Save file"), SourceFilter, ext);
    // Only a file the editor holds is proposed: after Close, Enter must not replace the program.
    if (m_ws.editorFile().isEmpty()) setup.proposedName.clear();
    QString path;
    for (;;) {
        const auto chosen = m_desk.saveFile(setup);
        if (!chosen) return false;
        // A refused replacement reopens the dialog in the refused file's folder with its name,
        // instead of ending the save.
        if (mayReplace(*chosen)) {
            path = *chosen;
            break;
        }
        // Not to be replaced: back to the dialog, where the user was.
        const QFileInfo refused(*chosen);
        setup.proposedName = refused.fileName();
        setup.directory = refused.absolutePath();
    }
    // Both guards run on the chosen path, which may be the stamped file or the cut file.
    if (!mayWriteOverChanges(path) || !mayOverwrite(path)) return false;
    // This is decided before the write, because the write creates the file if it is new and that
    // changes how sameFile compares.
    const bool held = sameFile(path, m_ws.editorFile());
    if (!writeText(path)) return false;
    if (!held) {
        // Saved under a new name: from now on the window works on that file, as if it had been opened.
        const QFileInfo saved(path);
        enterFolderOf(saved);
        // makeCurrent rebuilds the schema from the saved text and switches the current file to the
        // new name.
        makeCurrent(saved);
    }
    return true;
}

bool SchemaCommands::writeText(const QString& path) {
    auto* prgwin = m_ui.editor->prgwin();
    // The text is written with CRLF line ends, whatever line ends the editor holds.
    const QByteArray bytes = toCrLfBytes(plainTextOf(prgwin));
    try {
        writeFileAtomically(path, bytes);
    } catch (const IoError& e) {
        // After a failed write the editor stays marked modified, so the edits still count as
        // unsaved.
        m_desk.showError(e.message());
        return false;
    }
    // The file is the editor's now (saved under a new name, it becomes the current file).
    m_stampedFile = path;
    m_stamp = stampOf(bytes, path);
    // Cut now, with the user's consent: nothing more to guard.
    if (QFileInfo(path).canonicalFilePath() == m_cutFile) m_cutFile.clear();
    // The whole text is on disk.
    prgwin->setModified(false);
    return true;
}

bool SchemaCommands::mayWriteOverChanges(const QString& path) {
    // Only the file last read or written has a stamp to compare against; any other path passes.
    if (!sameFile(path, m_stampedFile)) return true;
    const DiskChange now = diskChangeOf(m_stamp, path);
    if (!now.changed) return true;
    const int answer = m_desk.showmsgWith(
        QStringLiteral("%1 has been changed on disk since Kelvane last read or wrote it: it holds %2 bytes "
                       "now (%3 before), written %4.~~Yes saves the editor's text over it. Reload shows the "
                       "file as it is now instead, and your edits are lost. No saves nothing.")
            .arg(QDir::toNativeSeparators(path), QString::number(now.size), QString::number(m_stamp.size),
                 now.modified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
        QStringLiteral("File Changed on Disk"), IconExclamation, ButtonsYesNoDefaultNo, SoundNone,
        QStringLiteral("&Reload"));
    if (answer == AnswerYes) return true;
    // Reload replaces the editor's text and still returns false, so nothing is saved; a failed
    // reload leaves the editor as it was.
    if (answer == AnswerExtra && loadIntoEditor(path)) {
        // The file's own text, as after a load: its function list anew, the schema as it was.
        m_ui.jumps->clear();
        emit jumpsRequested();
        emit editorWanted();
    }
    return false;
}

bool SchemaCommands::mayReplace(const QString& path) {
    // A path that is not an existing regular file, or that is the editor's own file, needs no
    // question.
    if (!QFileInfo(path).isFile() || sameFile(path, m_ws.editorFile())) return true;
    return m_desk.showmsg(QStringLiteral("%1 already exists.~Do you want to replace it?")
                              .arg(QDir::toNativeSeparators(path)),
                          QStringLiteral("Confirm Save As"), IconExclamation, ButtonsYesNoDefaultNo,
                          SoundNone) == AnswerYes;
}

bool SchemaCommands::mayOverwrite(const QString& path) {
    // Only the file cut at a NUL is guarded; any other path passes.
    if (m_cutFile.isEmpty() || QFileInfo(path).canonicalFilePath() != m_cutFile) return true;
    const int answer = m_desk.showmsg(
        QStringLiteral("%1 holds %2 bytes from a NUL byte on that the editor does not show.~~Saving over it "
                       "loses them. Save anyway?")
            .arg(QDir::toNativeSeparators(path))
            .arg(m_cutBytes),
        QStringLiteral("NUL Byte in File"), IconExclamation, ButtonsYesNo, SoundNone);
    return answer == AnswerYes;
}

void SchemaCommands::Clear1Click() {
    if (!codechange()) return;
    empty();
}

void SchemaCommands::empty() {
    m_cutFile.clear();
    m_stampedFile.clear();
    // These are cleared together, so no later save compares against or guards the file just
    // closed.
    m_stamp = DiskStamp();
    m_ws.setEditorFile(QString());
    m_ui.jumps->clear();
    m_ui.editor->prgwin()->clear();
    m_ui.editor->showCurrentFile(kNoFile);
    m_ui.editor->prgwin()->setModified(false);
}

void SchemaCommands::Exit1Click() {
    // The note is shown only when keyword lines exist, and the window closes either way.
    if (m_ui.scheme->keywordLineCount() > 0)
        m_desk.showmsg(
            QStringLiteral("Keywork capture is currently disabled.~Program will not save keyword lists.~~"
                           "This is a Beta release."),
            QStringLiteral("Beta 0.6 Version"), IconExclamation, ButtonsOk, SoundNone);
    m_ui.window->close();
}

void SchemaCommands::About1Click() {
    emit aboutRequested();
}

void SchemaCommands::showSchema() {
    m_ui.editor->showSchema(m_ws.schema());
}

} // namespace kelvane::app
