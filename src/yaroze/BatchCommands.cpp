#include "yaroze/BatchCommands.h"

#include "base/FileResolver.h"
#include "base/LineSettings.h"
#include "base/TextFile.h"
#include "link/BatchPlan.h"
#include "link/PortError.h"
#include "link/ScriptImport.h"
#include "session/BatchList.h"
#include "yaroze/SIOConsPage.h"
#include "yaroze/SendFilesPage.h"
#include "yaroze/Tf_comm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace kelvane::yaroze {

using kelvane::base::IoError;
using kelvane::link::importScript;
using kelvane::link::isBatchSendFile;
using kelvane::link::PortError;

namespace {

const QString kAddFilter =
    QStringLiteral("Auto Files (AUTO*.*)|AUTO*.*|Batch Files (BATCH*.*)|BATCH*.*|C Code "
                   "(*.C)|*.C|Code Warrior (*.CWP)|*.CWP|Header File (*.H)|*.H");
const QString kBatchFilter = QStringLiteral("Batch Send Files (*.BSF)|*.BSF|") + kAddFilter;
// The size of a file, opened as the send will open it.
qint64 fileSize(const QString& path) {
    QFile file(path);
    kelvane::base::openForReading(file);
    return file.size();
}

} // namespace

BatchCommands::BatchCommands(kelvane::common::Workspace& ws, kelvane::common::Desk& desk,
                             const Controls& controls, QObject* parent)
    : QObject(parent), m_ws(ws), m_desk(desk), m_ui(controls) {
    SendFilesPage* page = m_ui.page->sendFiles();
    connect(page, &SendFilesPage::addFileChosen, this, &BatchCommands::AddFile2Click);
    connect(page, &SendFilesPage::removeChosen, this, &BatchCommands::RemoveFile1Click);
    connect(page, &SendFilesPage::loadListChosen, this, &BatchCommands::AutoBatchFile1Click);
    connect(page, &SendFilesPage::saveListChosen, this, &BatchCommands::SaveFile1Click);
    connect(page, &SendFilesPage::sendSelectedChosen, this, &BatchCommands::SendSelected1Click);
    connect(page, &SendFilesPage::sendAllChosen, this, &BatchCommands::SendAll1Click);
    connect(page, &SendFilesPage::sendAllAndRunChosen, this, &BatchCommands::SendAllandRun1Click);
    connect(page, &SendFilesPage::portChosen, this, &BatchCommands::ComboBox1Change);
    connect(page, &SendFilesPage::speedChosen, this, &BatchCommands::ComboBox2Change);
}

kelvane::common::FileDialogSetup BatchCommands::fileset(int kind, const QString& title, const QString& filter,
                                                        const QString& defaultExt) const {
    return kelvane::common::fileset(kind, title, filter, m_ws.currentFile(), defaultExt);
}

QString BatchCommands::workingDirectory() const {
    return QDir::currentPath();
}

void BatchCommands::AddFile2Click() {
    const auto chosen = m_desk.openFile(fileset(0, QStringLiteral("Add File"), kAddFilter));
    if (!chosen) return;
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    m_ui.batch->add(path);
    try {
        fileSize(path);
    } catch (const IoError& e) {
        m_desk.showError(e.message());
    }
}

void BatchCommands::RemoveFile1Click() {
    m_ui.batch->remove(m_ui.page->sendFiles()->selectedBatchRows());
}

void BatchCommands::AutoBatchFile1Click() {
    const auto chosen = m_desk.openFile(fileset(0, QStringLiteral("Open Batch Send File"), kBatchFilter));
    if (!chosen) return;
    m_ui.batch->replace({});
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    if (isBatchSendFile(*chosen)) {
        try {
            m_ui.batch->replace(kelvane::base::readTextLines(path));
        } catch (const IoError&) {
            m_desk.showError(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(path)));
        }
        return;
    }
    if (m_ui.setWorkingDirectory) m_ui.setWorkingDirectory(QFileInfo(path).absolutePath());
    try {
        const kelvane::link::ScriptFile script = kelvane::link::readScriptFile(path);
        m_ui.batch->replace(importScript(script.lines));
        if (script.nulAt >= 0)
            m_desk.showmsg(
                kelvane::link::nulByteText(QDir::toNativeSeparators(path), script.nulAt, script.size),
                QStringLiteral("NUL Byte in File"), kelvane::common::IconExclamation,
                kelvane::common::ButtonsOk, kelvane::common::SoundNone);
    } catch (const IoError& e) {
        m_desk.showError(e.message());
    }
}

void BatchCommands::SaveFile1Click() {
    const auto chosen = m_desk.saveFile(
        fileset(1, QStringLiteral("Save Batch Send File"), kBatchFilter, QStringLiteral("BSF")));
    if (!chosen) return;
    try {
        m_ui.batch->save(*chosen);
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
    if (index >= 0 && m_ui.comm) m_ui.comm->setSpeed(kelvane::base::lineSpeedAt(index));
}

bool BatchCommands::sendingStaleAgreed(const kelvane::link::BatchPlan& plan) {
    const QDateTime failed = m_ui.lastFailedBuild ? m_ui.lastFailedBuild() : QDateTime();
    if (!failed.isValid()) return true;
    for (const kelvane::link::BatchStep& step : plan.steps) {
        if (step.kind != kelvane::link::BatchStep::Kind::Executable) continue;
        if (QFileInfo(step.path).lastModified() >= failed) continue;
        const int answer = m_desk.showmsg(
            QStringLiteral("The last build failed at %1.~~%2 is older than that build: it is what an earlier "
                           "build made, not the program as it is now. Send it anyway?")
                .arg(failed.toString(QStringLiteral("HH:mm:ss")), step.fields.file),
            QStringLiteral("Build Failed"), kelvane::common::IconQuestion, kelvane::common::ButtonsYesNo,
            kelvane::common::SoundInformation);
        return answer == kelvane::common::AnswerYes;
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
    if (!m_ws.connected()) {
        m_desk.showmsg(QStringLiteral("Please Connect to the Yaroze first"), QStringLiteral("Not Connected"),
                       kelvane::common::IconInformation, kelvane::common::ButtonsOk,
                       kelvane::common::SoundInformation);
        return;
    }
    if (m_ui.batch->isEmpty()) {
        m_desk.showmsg(QStringLiteral("No batch file selected.. Please select one first."),
                       QStringLiteral("Batch Error"), kelvane::common::IconInformation,
                       kelvane::common::ButtonsOk, kelvane::common::SoundInformation);
        return;
    }
    m_ui.page->sendFiles()->showSendStarting();
    try {
        // The size pass: every line parsed and its file read before anything goes out.
        QList<int> positions;
        const QStringList lines =
            which == Send::Selected
                ? m_ui.batch->taken(m_ui.page->sendFiles()->selectedBatchRows(), &positions)
                : m_ui.batch->takenAll(&positions);
        const kelvane::link::BatchPlan plan =
            kelvane::link::BatchPlan::make(lines, workingDirectory(), positions);
        if (!plan.stop.isEmpty()) {
            m_desk.showmsg(plan.stop.text, plan.stop.title, plan.stop.icon, kelvane::common::ButtonsOk,
                           kelvane::common::SoundInformation);
            return;
        }
        if (which == Send::Selected && plan.total <= 0) return;
        if (!sendingStaleAgreed(plan)) return;
        if (!m_ui.comm) return;
        // Refused lines are shown as they come (the link's refused) and the batch goes on.
        m_ui.comm->runBatch(plan, {which == Send::All, false});
        m_ui.page->sendFiles()->showSendFinished(true);
    } catch (const IoError& e) {
        m_desk.showError(e.message());
    } catch (const PortError& e) {
        m_desk.showError(e.message());
    }
}

} // namespace kelvane::yaroze
