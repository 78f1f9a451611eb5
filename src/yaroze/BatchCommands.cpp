/*
 * Handles the Send Files page's batch list: adding a file as a load or dload line, editing a line
 * in place, removing lines, loading from a .BSF file or an imported script, saving, and the three
 * send commands. The constructor wires each page signal to one slot. Every slot works on the
 * shared list in m_ui.batch and reports through m_desk. Sending runs its checks in order: the
 * transfer state, then the connection, then an empty list. It then builds a BatchPlan from the
 * lines, asks about executables older than a failed build, and runs the plan through the link
 * while counting steps that really sent a file.
 */
#include "yaroze/BatchCommands.h"

#include "base/FileResolver.h"
#include "base/TextFile.h"
#include "link/BatchEntry.h"
#include "link/BatchPlan.h"
#include "link/BatchRun.h"
#include "link/PortError.h"
#include "link/ScriptImport.h"
#include "session/BatchList.h"
#include "yaroze/LoadAddressDialog.h"
#include "yaroze/LoadListFilter.h"
#include "yaroze/SIOConsPage.h"
#include "yaroze/SendFilesPage.h"
#include "yaroze/TargetConnect.h"
#include "yaroze/Tf_comm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <algorithm>

namespace kelvane::yaroze {

using kelvane::base::IoError;
using kelvane::link::BatchEntry;
using kelvane::link::importScript;
using kelvane::link::isBatchSendFile;
using kelvane::link::PortError;

namespace {

// Entries are description|pattern pairs joined by "|".
const QString kAddFilter =
    QStringLiteral("Auto Files (AUTO*.*)|AUTO*.*|Batch Files (BATCH*.*)|BATCH*.*|C Code "
                   "(*.C)|*.C|Code Warrior (*.CWP)|*.CWP|Header File (*.H)|*.H");
// The .BSF entry comes first in the load and save dialogs; adding a file offers only the other
// kinds.
const QString kBatchFilter = QStringLiteral("Batch Send Files (*.BSF)|*.BSF|") + kAddFilter;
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
    connect(page, &SendFilesPage::lineEdited, this, &BatchCommands::editLine);
}

// Callers pass 0 for open dialogs and 1 for the save dialog; every dialog starts from the
// workspace's current file.
kelvane::common::FileDialogSetup BatchCommands::fileset(int kind, const QString& title, const QString& filter,
                                                        const QString& defaultExt) const {
    return kelvane::common::fileset(kind, title, filter, m_ws.currentFile(), defaultExt);
}

// Batch names are made and checked against the process's current directory.
QString BatchCommands::workingDirectory() const {
    return QDir::currentPath();
}

void BatchCommands::showNotice(const kelvane::link::Notice& notice) {
    m_desk.showmsg(notice.text, notice.title, notice.icon, kelvane::common::ButtonsOk,
                   kelvane::common::SoundExclamation);
}

void BatchCommands::AddFile2Click() {
    const auto chosen = m_desk.openFile(fileset(0, QStringLiteral("Add File"), kAddFilter));
    if (!chosen) return;
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    // The name is checked before any file is read, so a refused name costs no I/O.
    const kelvane::link::Notice badName = BatchEntry::nameRefusal(path);
    if (!badName.isEmpty()) {
        showNotice(badName);
        return;
    }
    try {
        const QString name = BatchEntry::nameFor(path, workingDirectory());
        // An executable needs no address and becomes a load line at once; any other file goes
        // through the address dialog.
        if (BatchEntry::kindOf(path) == BatchEntry::Kind::Executable) {
            m_ui.batch->add(BatchEntry::loadLine(name));
            return;
        }
        if (const std::optional<QString> line = askDataLine(path, name)) m_ui.batch->add(*line);
    } catch (const IoError& e) {
        m_desk.showError(e.message());
    }
}

std::optional<QString> BatchCommands::askDataLine(const QString& path, const QString& name) {
    LoadAddressDialog dialog(QDir::toNativeSeparators(path), m_ui.window);
    for (;;) {
        // The same dialog is shown again on each round, so its result is reset first. Without the
        // reset, a round closed without OK would still read as the previous round's Accepted.
        dialog.setResult(QDialog::Rejected);
        m_desk.showModal(dialog);
        if (dialog.result() != QDialog::Accepted) return std::nullopt;
        const kelvane::link::Notice refusal =
            BatchEntry::addressRefusal(dialog.address(), path, workingDirectory());
        // parseAddress is dereferenced only after addressRefusal found nothing wrong with the same
        // text.
        if (refusal.isEmpty()) return BatchEntry::dataLine(name, *BatchEntry::parseAddress(dialog.address()));
        // Asked again with what was typed, so that one wrong digit is mended, not retyped.
        showNotice(refusal);
    }
}

void BatchCommands::editLine(int row, const QString& text) {
    // An out-of-range row, or text equal to the current line, is ignored without a check or a
    // message.
    if (row < 0 || row >= m_ui.batch->count() || m_ui.batch->lines()[row] == text) return;
    const kelvane::link::Notice refusal =
        kelvane::link::BatchPlan::lineRefusal(text, row + 1, workingDirectory());
    if (!refusal.isEmpty()) {
        showNotice(refusal);
        return;
    }
    m_ui.batch->setLine(row, text);
}

void BatchCommands::RemoveFile1Click() {
    m_ui.batch->remove(m_ui.page->sendFiles()->selectedBatchRows());
}

void BatchCommands::AutoBatchFile1Click() {
    // The dialog's starting filter comes from what the program directory's store last recorded and
    // from the file names in the starting directory. The number of filter entries is handed to
    // read.
    kelvane::common::FileDialogSetup setup = fileset(0, QStringLiteral("Open Batch Send File"), kBatchFilter);
    const LoadListFilter store(m_ws.programDir());
    const int pairs = int(kelvane::common::qtNameFilters(setup.filter).size());
    const std::optional<int> last = store.read(pairs);
    setup.filterIndex = LoadListFilter::startFilter(last, QDir(setup.directory).entryList(QDir::Files));
    const auto opened = m_desk.openFileWithFilter(setup);
    if (!opened) return;
    // The store is written only when the user picked a different filter from the remembered one.
    if (opened->filterIndex != last) {
        try {
            store.write(opened->filterIndex);
        } catch (const IoError&) {
            // Only where the next dialog starts is lost; the load goes on.
        }
    }
    const std::optional<QString> chosen = opened->path;
    // The list is emptied before reading, so a failed read leaves it empty rather than holding the
    // old lines.
    m_ui.batch->replace({});
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    // A .BSF file is taken line for line; any other file is read as a script, and only its batch
    // lines are imported.
    if (isBatchSendFile(*chosen)) {
        try {
            m_ui.batch->replace(kelvane::base::readTextLines(path));
        } catch (const IoError&) {
            m_desk.showError(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(path)));
        }
        return;
    }
    // The working-directory callback runs only for scripts, and before the read, with the script's
    // folder.
    if (m_ui.setWorkingDirectory) m_ui.setWorkingDirectory(QFileInfo(path).absolutePath());
    try {
        const kelvane::link::ScriptFile script = kelvane::link::readScriptFile(path);
        m_ui.batch->replace(importScript(script.lines));
        // A negative nulAt means no NUL byte was found. Otherwise the imported lines stay in the
        // list and the warning follows.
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

bool BatchCommands::sendingStaleAgreed(const kelvane::link::BatchPlan& plan) {
    // With no failed-build time, or no callback to supply one, nothing is stale and the send goes
    // on.
    const QDateTime failed = m_ui.lastFailedBuild ? m_ui.lastFailedBuild() : QDateTime();
    if (!failed.isValid()) return true;
    for (const kelvane::link::BatchStep& step : plan.steps) {
        if (step.kind != kelvane::link::BatchStep::Kind::Executable) continue;
        // Only an executable modified strictly before the failure is asked about. For example, a
        // failure at 10:00:05 and a file from 09:58:40 asks, while a file stamped exactly 10:00:05
        // passes.
        if (QFileInfo(step.path).lastModified() >= failed) continue;
        const int answer = m_desk.showmsg(
            QStringLiteral("The last build failed at %1.~~%2 is older than that build: it is what an earlier "
                           "build made, not the program as it is now. Send it anyway?")
                .arg(failed.toString(QStringLiteral("HH:mm:ss")), step.fields.file),
            QStringLiteral("Build Failed"), kelvane::common::IconQuestion, kelvane::common::ButtonsYesNo,
            kelvane::common::SoundInformation);
        // The answer for the first stale executable decides the whole send; later executables in
        // the plan are not checked.
        return answer == kelvane::common::AnswerYes;
    }
    return true;
}

void BatchCommands::send(Send which) {
    // Without a comm object there is nothing to check here. The send then stops after the plan is
    // built.
    if (m_ui.comm) {
        try {
            m_ui.comm->refuseDuringTransfer();
        } catch (const PortError& e) {
            m_desk.showError(e.message());
            return;
        }
    }
    if (!m_ws.connected()) {
        // Activating the window clears the flag (after Build Makefile's progress window, say); the
        // box's Connect connects as the Connect command does and the send goes on.
        const int answer =
            m_desk.showmsgWith(QStringLiteral("Please Connect to the Yaroze first"),
                               QStringLiteral("Not Connected"), kelvane::common::IconInformation,
                               kelvane::common::ButtonsOk, kelvane::common::SoundInformation, tr("&Connect"));
        // Only the extra "&Connect" button connects; OK, or no comm object, ends the send.
        if (answer != kelvane::common::AnswerExtra || !m_ui.comm) return;
        try {
            connectTarget(m_ws, m_ui);
        } catch (const PortError& e) {
            m_desk.showError(e.message());
            return;
        }
    }
    if (m_ui.batch->isEmpty()) {
        m_desk.showmsg(QStringLiteral("No batch file selected.. Please select one first."),
                       QStringLiteral("Batch Error"), kelvane::common::IconInformation,
                       kelvane::common::ButtonsOk, kelvane::common::SoundInformation);
        return;
    }
    SendFilesPage* page = m_ui.page->sendFiles();
    page->showSendStarting();
    // A send that is not done (stopped, failed, or a line refused) before a whole file went leaves
    // the gauges at zero, not at an earlier send's 100 %; once a file went, they show how far this
    // send got.
    bool sentAny = false;
    bool done = false;
    // The destructor runs on every way out of send, including the early returns and exceptions. It
    // holds references so that it sees the final values. The gauges are reset only when the batch
    // neither finished nor sent a file.
    struct Reset {
        SendFilesPage* page;
        const bool& done;
        const bool& sentAny;
        ~Reset() {
            if (!done && !sentAny) page->resetGauges();
        }
    } reset{page, done, sentAny};
    try {
        // The size pass: every line parsed and its file read before anything goes out.
        QList<int> positions;
        // positions receives where each taken line sits in the list and goes into the plan with
        // the lines.
        const QStringList lines = which == Send::Selected
                                      ? m_ui.batch->taken(page->selectedBatchRows(), &positions)
                                      : m_ui.batch->takenAll(&positions);
        const kelvane::link::BatchPlan plan =
            kelvane::link::BatchPlan::make(lines, workingDirectory(), positions);
        if (!plan.stop.isEmpty()) {
            m_desk.showmsg(plan.stop.text, plan.stop.title, plan.stop.icon, kelvane::common::ButtonsOk,
                           kelvane::common::SoundInformation);
            return;
        }
        // A selected-lines send with nothing to send just returns, with no message.
        if (which == Send::Selected && plan.total <= 0) return;
        if (!sendingStaleAgreed(plan)) return;
        if (!m_ui.comm) return;
        // Only steps without a refusal and not of kind Go count as sent, so a plan that reaches
        // only a "go" line leaves the gauges reset.
        const QMetaObject::Connection counting =
            connect(&m_ui.comm->batch(), &kelvane::link::BatchRun::stepEnded, this,
                    [&sentAny](const kelvane::link::BatchStep& step, const kelvane::link::StepProgress&,
                               const kelvane::link::Notice& refusal) {
                        if (refusal.isEmpty() && step.kind != kelvane::link::BatchStep::Kind::Go)
                            sentAny = true;
                    });
        // Refused lines are shown as they come (the link's refused) and the batch goes on.
        kelvane::link::Notice refused;
        // The lambda writes the local sentAny, so the connection is dropped on both paths before
        // the variable goes out of scope. Otherwise a later stepEnded would write to a dead stack
        // slot.
        try {
            refused = m_ui.comm->runBatch(plan, {which == Send::All, false});
        } catch (...) {
            disconnect(counting);
            throw;
        }
        disconnect(counting);
        // Done only when no line was refused, even though the batch ran past the refused lines.
        done = refused.isEmpty();
        page->showSendFinished(done);
    } catch (const IoError& e) {
        m_desk.showError(e.message());
    } catch (const PortError& e) {
        m_desk.showError(e.message());
    }
}

} // namespace kelvane::yaroze
