#include "BatchCommands.h"

#include "FileResolver.h"
#include "PortError.h"
#include "SIOConsPage.h"
#include "ScriptImport.h"
#include "SendFilesPage.h"
#include "TextFile.h"
#include "Tf_comm.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <algorithm>

namespace kelvane::target {

using kelvane::common::IoError;
using kelvane::link::PortError;

namespace {

const QString kAddFilter =
    QStringLiteral("Auto Files (AUTO*.*)|AUTO*.*|Batch Files (BATCH*.*)|BATCH*.*|C Code "
                   "(*.C)|*.C|Code Warrior (*.CWP)|*.CWP|Header File (*.H)|*.H");
const QString kBatchFilter = QStringLiteral("Batch Send Files (*.BSF)|*.BSF|") + kAddFilter;
const QString kBatchLineForms = QStringLiteral("~~Batch lines read dload@file@address, load@file or go.");

bool isGo(const QString& line) {
    return line.compare(QLatin1String("go"), Qt::CaseInsensitive) == 0;
}

// The size of a file, opened as the send will open it.
qint64 fileSize(const QString& path) {
    QFile file(path);
    kelvane::common::openForReading(file);
    return file.size();
}

} // namespace

BatchCommands::BatchCommands(kelvane::common::Workspace& ws, kelvane::common::Desk& desk,
                             const Controls& controls, QObject* parent)
    : QObject(parent), m_ws(ws), m_desk(desk), m_ui(controls) {
    SendFilesPage* page = m_ui.page->sendFiles;
    if (m_ui.comm) {
        m_ui.comm->setWorkspace(&m_ws);
        m_ui.comm->setDesk(&m_desk);
        m_ui.comm->setGauges(page->cfile, page->afile);
    }
    const auto on = [this, page](const char* name, void (BatchCommands::*handler)()) {
        if (auto* action = page->bsl->findChild<QAction*>(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, handler);
    };
    on("AddFile2", &BatchCommands::AddFile2Click);
    on("RemoveFile1", &BatchCommands::RemoveFile1Click);
    on("AutoBatchFile1", &BatchCommands::AutoBatchFile1Click);
    on("SaveFile1", &BatchCommands::SaveFile1Click);
    on("SendSelected1", &BatchCommands::SendSelected1Click);
    on("SendAll1", &BatchCommands::SendAll1Click);
    on("SendAllandRun1", &BatchCommands::SendAllandRun1Click);
    // Only the user's choice counts as a change; the window sets both lists itself on activation.
    connect(page->ComboBox1, &QComboBox::activated, this, &BatchCommands::ComboBox1Change);
    connect(page->ComboBox2, &QComboBox::activated, this, &BatchCommands::ComboBox2Change);
}

QStringList BatchCommands::lines() const {
    QStringList result;
    const QListWidget* list = m_ui.page->sendFiles->ListBox1;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

kelvane::common::FileDialogSetup BatchCommands::fileset(int kind, const QString& title, const QString& filter,
                                                        const QString& defaultExt) const {
    return kelvane::common::fileset(kind, title, filter, m_ws.currentFile, defaultExt);
}

QString BatchCommands::workingDirectory() const {
    return QDir::currentPath();
}

void BatchCommands::AddFile2Click() {
    const auto chosen = m_desk.openFile(fileset(0, QStringLiteral("Add File"), kAddFilter));
    if (!chosen) return;
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    m_ui.page->sendFiles->ListBox1->addItem(path);
    try {
        fileSize(path);
    } catch (const IoError& e) {
        m_desk.showError(e.message());
    }
}

void BatchCommands::RemoveFile1Click() {
    QListWidget* list = m_ui.page->sendFiles->ListBox1;
    for (int i = list->count() - 1; i >= 0; --i)
        if (list->item(i)->isSelected()) delete list->takeItem(i);
}

void BatchCommands::AutoBatchFile1Click() {
    const auto chosen = m_desk.openFile(fileset(0, QStringLiteral("Open Batch Send File"), kBatchFilter));
    if (!chosen) return;
    QListWidget* list = m_ui.page->sendFiles->ListBox1;
    list->clear();
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    if (isBatchSendFile(*chosen)) {
        try {
            list->addItems(kelvane::common::readTextLines(path));
        } catch (const IoError&) {
            m_desk.showError(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(path)));
        }
        return;
    }
    if (m_ui.setWorkingDirectory) m_ui.setWorkingDirectory(QFileInfo(path).absolutePath());
    try {
        list->addItems(importScript(kelvane::common::readTextLines(path)));
    } catch (const IoError& e) {
        m_desk.showError(e.message());
    }
}

void BatchCommands::SaveFile1Click() {
    const auto chosen = m_desk.saveFile(
        fileset(1, QStringLiteral("Save Batch Send File"), kBatchFilter, QStringLiteral("BSF")));
    if (!chosen) return;
    try {
        kelvane::common::writeTextLines(*chosen, lines());
    } catch (const IoError&) {
        m_desk.showError(QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(*chosen)));
    }
}

void BatchCommands::SendSelected1Click() {
    send(Send::Selected);
}

void BatchCommands::SendAll1Click() {
    send(Send::All);
}

void BatchCommands::SendAllandRun1Click() {
    send(Send::AllAndRun);
}

void BatchCommands::ComboBox1Change(int index) {
    if (index >= 0 && m_ui.comm) m_ui.comm->setcom(index);
}

void BatchCommands::ComboBox2Change(int index) {
    if (index >= 0 && m_ui.comm) m_ui.comm->setbaud(index);
}

QStringList BatchCommands::taken(Send which) const {
    QStringList result;
    const QListWidget* list = m_ui.page->sendFiles->ListBox1;
    for (int i = 0; i < list->count(); ++i)
        if (which != Send::Selected || list->item(i)->isSelected()) result << list->item(i)->text();
    return result;
}

bool BatchCommands::sizePass(const QStringList& lines) {
    const QString dir = workingDirectory();
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (isGo(line)) continue;
        // An added full path or an empty line would otherwise be looked up as a file named "fail".
        if (!line.contains(QLatin1Char('@'))) {
            const QString text =
                line.isEmpty()
                    ? QStringLiteral("Line %1 of the list is empty.").arg(i + 1)
                    : QStringLiteral("Line %1 of the list is not a batch line:~%2").arg(i + 1).arg(line);
            m_desk.showmsg(text + kBatchLineForms, QStringLiteral("Batch Error"),
                           kelvane::common::IconExclamation, kelvane::common::ButtonsOk,
                           kelvane::common::SoundInformation);
            return false;
        }
        const QStringList fields = line.split(QLatin1Char('@'));
        const QString name = fields.value(1);
        const QString path = kelvane::common::resolveFile(dir, name);
        if (fields.value(0).compare(QLatin1String("load"), Qt::CaseInsensitive) == 0)
            m_ws.batchtotal += m_ui.comm ? m_ui.comm->getexe(path) : 0;
        else
            m_ws.batchtotal += fileSize(path);
    }
    return true;
}

void BatchCommands::send(Send which) {
    if (m_ui.comm) {
        try {
            m_ui.comm->refuseDuringTransfer();
        } catch (const PortError& e) {
            m_desk.showError(e.message());
            return;
        }
    }
    if (!m_ws.connected) {
        m_desk.showmsg(QStringLiteral("Please Connect to the Yaroze first"), QStringLiteral("Not Connected"),
                       kelvane::common::IconInformation, kelvane::common::ButtonsOk,
                       kelvane::common::SoundInformation);
        return;
    }
    if (m_ui.page->sendFiles->ListBox1->count() == 0) {
        m_desk.showmsg(QStringLiteral("No batch file selected.. Please select one first."),
                       QStringLiteral("Batch Error"), kelvane::common::IconInformation,
                       kelvane::common::ButtonsOk, kelvane::common::SoundInformation);
        return;
    }
    m_ws.batchtotal = 0;
    m_ws.batchsent = 0;
    m_ui.page->sendFiles->afile->setValue(0);
    const QStringList lines = taken(which);
    try {
        if (!sizePass(lines)) return;
        if (which == Send::Selected && m_ws.batchtotal <= 0) return;
        for (const QString& line : lines) {
            if (which == Send::All && isGo(line)) continue;
            if (m_ui.comm) m_ui.comm->sendfile(line, workingDirectory());
        }
    } catch (const IoError& e) {
        m_desk.showError(e.message());
    } catch (const PortError& e) {
        m_desk.showError(e.message());
    }
}

} // namespace kelvane::target
