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
const QString kNoFile = QStringLiteral("Current file: (None)");
const QString kCurrentFile = QStringLiteral("Current file: ");

} // namespace

SchemaCommands::SchemaCommands(Workspace& ws, kelvane::session::WorkingDirectory& folder, Desk& desk,
                               const Controls& controls, QObject* parent)
    : QObject(parent), m_ws(ws), m_folder(folder), m_desk(desk), m_ui(controls) {
    connect(m_ui.editor, &kelvane::editor::EditorPage::schemaEntryActivated, this, [this] { fipDblClick(); });
}

void SchemaCommands::addFileEntries(QMenu* file) {
    connect(addMenuEntry(file, QStringLiteral("Open1"), tr("Open")), &QAction::triggered, this,
            &SchemaCommands::Open1Click);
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
    return kelvane::common::fileset(kind, title, filter, m_ws.currentFile(), defaultExt);
}

void SchemaCommands::codechange() {
    auto* prgwin = m_ui.editor->prgwin();
    if (!prgwin->modified()) return;
    if (m_desk.showmsg(QStringLiteral("File has been modified.~~Do you want to save?"),
                       QStringLiteral("Modified"), IconQuestion, ButtonsYesNo, SoundNone) == AnswerYes)
        Save3Click();
    prgwin->setModified(false);
}

QString SchemaCommands::workDir() const {
    return m_folder.path();
}

bool SchemaCommands::mayLoad(const QString& path) {
    QFile file(path);
    try {
        openForReading(file);
    } catch (const IoError& e) {
        m_desk.showError(e.message());
        return false;
    }
    constexpr qint64 limit = kelvane::editor::TSRichEdit::MaxFileBytes;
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
        bytes = readFileBytes(path);
    } catch (const IoError& e) {
        m_desk.showError(e.message());
        return false;
    }
    const QString text = fromFileBytes(bytes);
    const qsizetype nul = bytes.indexOf('\0');
    m_cutFile.clear();
    m_cutBytes = 0;
    if (nul >= 0) {
        // The editor's text ends at a NUL byte: say so now, and guard the file against a save.
        m_cutFile = QFileInfo(path).canonicalFilePath();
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
    prgwin->setModified(false);
    return true;
}

void SchemaCommands::Open1Click() {
    codechange();
    const auto chosen = m_desk.openFile(fileset(0, QStringLiteral("Open Source File"), SourceFilter));
    if (chosen) {
        const QFileInfo file(*chosen);
        m_ui.workd->setDirectory(file.absolutePath());
        // The folder as the dialog named it, even when the list shows it already.
        m_folder.name(file.absolutePath());
        if (!loadIntoEditor(file.absoluteFilePath())) return;
        m_ui.editor->showCurrentFile(kCurrentFile + QDir::toNativeSeparators(file.absoluteFilePath()));
        m_ui.jumps->clear();
        const QString dir = workDir();
        m_ws.setSchema(
            schemaFromSource(file.fileName(), m_ui.editor->prgwin()->lines(), [&dir](const QString& name) {
                return QFileInfo::exists(resolveFile(dir, name));
            }));
        showSchema();
        m_ws.setCurrentFile(file.fileName());
    }
    emit jumpsRequested();
}

void SchemaCommands::fipDblClick() {
    codechange();
    if (m_ui.editor->selectedSchemaRow() < 0) return;
    const QString entry = m_ui.editor->selectedSchemaEntry();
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
    const QString shown =
        m_ws.currentFile().isEmpty() ? QString() : resolveFile(workDir(), m_ws.currentFile());
    // The file already in the editor stays as it is, edits and all.
    if (shown.isEmpty() || QFileInfo(shown).canonicalFilePath() != file.canonicalFilePath()) {
        codechange();
        m_ui.jumps->clear();
        if (!loadIntoEditor(file.absoluteFilePath())) return false;
        m_ws.setCurrentFile(QDir(workDir()).relativeFilePath(file.absoluteFilePath()));
        m_ui.editor->showCurrentFile(kCurrentFile + m_folder.prefix() + m_ws.currentFile());
        emit jumpsRequested();
    }
    const int lineStart = prgwin->lineIndex(std::clamp(line - 1, 0, prgwin->lineCount() - 1));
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
    m_ws.addSchemaEntry(QFileInfo(*chosen).fileName());
    showSchema();
}

void SchemaCommands::DeleteFile1Click() {
    const int row = m_ui.editor->selectedSchemaRow();
    if (row < 0) return;
    m_ws.removeSchemaEntry(row);
    showSchema();
}

void SchemaCommands::Save3Click() {
    QString ext = extensionOf(m_ws.currentFile());
    if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    const auto chosen = m_desk.saveFile(fileset(1, QStringLiteral("Save file"), SourceFilter, ext));
    if (chosen && !mayOverwrite(*chosen)) return;
    if (chosen) {
        try {
            writeFileAtomically(*chosen, toCrLfBytes(plainTextOf(m_ui.editor->prgwin())));
        } catch (const IoError& e) {
            m_desk.showError(e.message());
            return;
        }
        // Cut now, with the user's consent: nothing more to guard.
        if (QFileInfo(*chosen).canonicalFilePath() == m_cutFile) m_cutFile.clear();
    }
    QCoreApplication::processEvents();
}

bool SchemaCommands::mayOverwrite(const QString& path) {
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
    m_cutFile.clear();
    m_ui.jumps->clear();
    m_ui.editor->prgwin()->clear();
    m_ui.editor->showCurrentFile(kNoFile);
    m_ui.editor->prgwin()->setModified(false);
}

void SchemaCommands::Exit1Click() {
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
