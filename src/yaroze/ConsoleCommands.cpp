/*
 * Runs the console commands that the Yaroze PC, Yaroze Dir and Send Files pages ask for by tag,
 * and handles the transfer log's double click and sub-page changes. Every tag goes through runTag.
 * It refuses the command during a transfer, except Force Disconnect, Add Go and Set Sync, and asks
 * to connect, except for Connect and Set Sync. command then dispatches the tag, and port and file
 * errors become error boxes. Audio play and directory refresh send their command, then block in a
 * ReplyWait. The wait reads new log lines until a reply is recognised, a quit condition holds, or
 * the target stays quiet for m_quietMs.
 */
#include "yaroze/ConsoleCommands.h"

#include "base/TextFile.h"
#include "link/ReplyWait.h"
#include "session/BatchList.h"
#include "session/LineChoice.h"
#include "yaroze/ConsoleTag.h"
#include "yaroze/DirectoryListing.h"
#include "yaroze/DirectoryReply.h"
#include "yaroze/LinkStateLine.h"
#include "yaroze/SIOConsPage.h"
#include "yaroze/SendFilesPage.h"
#include "yaroze/TargetConnect.h"
#include "yaroze/Tf_comm.h"
#include "yaroze/YarozeDirPage.h"
#include "yaroze/YarozePcPage.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

namespace kelvane::yaroze {

using kelvane::base::IoError;
using kelvane::link::NewLogLines;
using kelvane::link::PortError;
using kelvane::link::ReplyWait;

ConsoleCommands::ConsoleCommands(kelvane::common::Workspace& ws, kelvane::common::Desk& desk,
                                 const Controls& controls, QObject* parent)
    : QObject(parent), m_ws(ws), m_desk(desk), m_ui(controls) {
    SIOConsPage* page = m_ui.page;
    connect(page->yarozePc(), &YarozePcPage::commandChosen, this, &ConsoleCommands::runTag);
    connect(page->yarozeDir(), &YarozeDirPage::commandChosen, this, &ConsoleCommands::runTag);
    connect(page->sendFiles(), &SendFilesPage::commandChosen, this, &ConsoleCommands::runTag);
    connect(page->yarozeDir(), &YarozeDirPage::lineChosen, this, &ConsoleCommands::dirboxDblClick);
    connect(page->subPages(), &QTabWidget::currentChanged, this, &ConsoleCommands::mpcChange);
    m_pageObject = page;
    // Double clicks on a QPlainTextEdit arrive at its viewport, so the viewport is filtered rather
    // than the edit itself.
    m_logViewport = page->transferLog()->viewport();
    m_logViewport->installEventFilter(this);
    // The page is filtered for its Show event, which triggers a relayout through mpcChange.
    page->installEventFilter(this);
}

bool ConsoleCommands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_logViewport)
        Memo4DblClick();
    else if (event->type() == QEvent::Show && watched == m_pageObject)
        mpcChange();
    // Events are only watched, never consumed.
    return QObject::eventFilter(watched, event);
}

void ConsoleCommands::runTag(ConsoleTag tag) {
    try {
        // Force Disconnect is how a running transfer is broken; the others would write into it.
        if (tag != ConsoleTag::ForceDisconnect && tag != ConsoleTag::AddGo && tag != ConsoleTag::SetSync)
            m_ui.comm->refuseDuringTransfer();
        if (tag != ConsoleTag::Connect && tag != ConsoleTag::SetSync && !connectFirst()) return;
        command(tag);
    } catch (const PortError& e) {
        m_desk.showError(e.message());
    } catch (const IoError& e) {
        m_desk.showError(e.message());
    }
}

bool ConsoleCommands::connectFirst() {
    if (m_ws.connected()) return true;
    const int answer = m_desk.showmsg(
        tr("The PC is not connected to the Yaroze.~~Do you want to connect now?"), tr("Not Connected"),
        kelvane::common::IconInformation, kelvane::common::ButtonsYesNo, kelvane::common::SoundInformation);
    if (answer != kelvane::common::AnswerYes) return false;
    // A failure to connect throws PortError to the caller, which shows it; Yes then does not go on
    // to the command.
    connectTarget();
    return true;
}

void ConsoleCommands::command(ConsoleTag tag) {
    switch (tag) {
    case ConsoleTag::ClearScreen:
        // Each console command ends with a carriage return.
        send(QStringLiteral("cls\r"));
        break;
    case ConsoleTag::ColorBars:
        send(QStringLiteral("cb\r"));
        break;
    case ConsoleTag::DirectoryList:
        refreshDirectory();
        break;
    case ConsoleTag::Connect:
        connectTarget();
        break;
    case ConsoleTag::ForceDisconnect:
        forceDisconnect();
        break;
    case ConsoleTag::AddGo:
        addGoCommand();
        break;
    case ConsoleTag::SetSync:
        setSyncDelay();
        break;
    case ConsoleTag::RunGo:
        runGo();
        break;
    case ConsoleTag::AudioPlay:
        audioPlay();
        break;
    case ConsoleTag::ShowRegisters:
        // The log is cleared first, so afterwards it holds only the register dump.
        m_ui.comm->clearlog();
        send(QStringLiteral("dr\r"));
        break;
    case ConsoleTag::DebuggerMode:
        send(QStringLiteral("rdb\r"));
        break;
    }
}

void ConsoleCommands::connectTarget() {
    kelvane::yaroze::connectTarget(m_ws, m_ui);
}

void ConsoleCommands::forceDisconnect() {
    // A forced end drops what a transfer still had queued instead of waiting for it to go out.
    m_ui.comm->closeNow();
    m_ws.setConnected(false);
    m_ui.page->linkState()->refresh();
    m_ui.page->yarozeDir()->clearListing();
    if (m_ui.window) {
        m_ui.window->raise();
        m_ui.window->activateWindow();
    }
    info(tr("Yaroze has been forcefully disconnected.~~You will need to reboot your yaroze now."),
         tr("Yaroze Disconnect"));
}

void ConsoleCommands::setSyncDelay() {
    const int value = m_ui.page->sendFiles()->syncDelay();
    // The link follows the line.
    if (m_ui.line) m_ui.line->setSyncDelay(value);
    // The delay is also kept in the workspace settings.
    m_ws.settings().synctime = value;
    info(tr("New Comm Sync Delay set to : %1ms").arg(value), tr("New Value"));
}

void ConsoleCommands::addGoCommand() {
    m_ui.batch->add(QStringLiteral("go"));
}

void ConsoleCommands::runGo() {
    // "go" goes out through the file-sending path, like a batch "go" line, with the current
    // directory as base.
    m_ui.comm->sendfile(QStringLiteral("go"), QDir::currentPath());
}

void ConsoleCommands::showDaplaying() {
    m_ui.page->yarozePc()->showAudioPlaying(m_ws.daplaying());
}

void ConsoleCommands::setDaplaying(bool on) {
    m_ws.setDaplaying(on);
    showDaplaying();
}

void ConsoleCommands::audioPlay() {
    // A click while playing ends playback. It clears the flag, which is also the running wait's
    // quit condition, stops the wait if one is running, and sends a bare carriage return.
    if (m_ws.daplaying()) {
        setDaplaying(false);
        if (m_audioWait) m_audioWait->stop();
        send(QStringLiteral("\r"));
        return;
    }
    m_ui.comm->clearlog();
    // The caption says STOP from here on, so a click during the wait reads as what it does.
    setDaplaying(true);
    send(QStringLiteral("play %1\r").arg(m_ui.page->yarozePc()->audioTrack()));

    // The last line holding "]" or "parameter" says whether the target started or refused.
    enum class Reply { None, Started, Refused };
    // A later match overrides an earlier one, and "parameter" wins within one line. For example,
    // "] bad parameter" gives Refused.
    const auto replyOf = [](const QString& line, Reply before) {
        Reply result = before;
        if (line.contains(QLatin1Char(']'))) result = Reply::Started;
        if (line.contains(QLatin1String("parameter"))) result = Reply::Refused;
        return result;
    };
    NewLogLines arriving(m_ui.comm->log());
    Reply settled = Reply::None;
    // Completed lines are folded into settled for good. The unfinished last line is judged each
    // time without being folded in, because it may still grow.
    const auto reply = [&] {
        const NewLogLines::Taken taken = arriving.take();
        for (const QString& line : taken.completed)
            settled = replyOf(line, settled);
        return replyOf(taken.last, settled);
    };
    ReplyWait wait(m_ui.comm->port(), m_ui.comm->log(), m_quietMs);
    // The wait is reachable through m_audioWait only while it runs, so a Play click can stop it.
    m_audioWait = &wait;
    const ReplyWait::End end =
        wait.run([&] { return reply() != Reply::None; }, [this] { return !m_ws.daplaying(); });
    m_audioWait = nullptr;

    if (end == ReplyWait::End::Answer) {
        // On an answer, the reply is read again. A start leaves the flag on; a refusal turns it
        // off and sends a carriage return.
        if (reply() == Reply::Refused) {
            setDaplaying(false);
            send(QStringLiteral("\r"));
        }
        return;
    }
    // Quit means the user stopped playback and the flag is already off.
    if (end == ReplyWait::End::Quit) return;
    // Any other end clears the flag and writes the reason to the log.
    setDaplaying(false);
    m_ui.comm->addlog(ReplyWait::reason(end, tr("Audio play"), m_quietMs));
}

void ConsoleCommands::refreshDirectory() {
    YarozeDirPage* dirPage = m_ui.page->yarozeDir();
    // The request marker doubles as a busy flag, so a second request while one is pending only
    // gets a message.
    if (dirPage->requestShown()) {
        info(tr("Directory currently requested, please wait."), tr("Waiting..."));
        return;
    }
    dirPage->showRequest();
    m_ui.comm->clearlog();
    try {
        send(QStringLiteral("dir\r"));
    } catch (...) {
        dirPage->removeRequest();
        throw;
    }

    ReplyWait wait(m_ui.comm->port(), m_ui.comm->log(), m_quietMs);
    // The wait ends as Quit if something removes the request marker while it runs.
    const auto markerGone = [dirPage] { return !dirPage->requestShown(); };
    NewLogLines arriving(m_ui.comm->log());
    DirectoryReplyScan scan;
    const auto complete = [&] {
        const NewLogLines::Taken taken = arriving.take();
        for (const QString& line : taken.completed)
            scan.add(line);
        return scan.completeWith(taken.last);
    };
    const ReplyWait::End end = wait.run(complete, markerGone);
    if (end != ReplyWait::End::Answer) {
        dirPage->removeRequest();
        if (end != ReplyWait::End::Quit)
            m_ui.comm->addlog(ReplyWait::reason(end, tr("Directory request"), m_quietMs));
        return;
    }

    // The log was cleared before "dir", so the listing is parsed from that reply alone.
    const QStringList listing = listingFromLog(logLines());
    dirPage->showListing(listing);
    // Both buffers are cleared before "cd", so the current directory is read only from its reply
    // after the ">>" prompt.
    m_ui.comm->clearRx();
    m_ui.comm->clearlog();
    send(QStringLiteral("cd\r"));
    m_ui.comm->psxwait(QStringLiteral(">>"));
    if (const auto current = currentDirectoryFromLog(logLines())) dirPage->showCurrentDirectory(*current);
}

void ConsoleCommands::dirboxDblClick(const QString& line, ConsoleTag refreshTag) {
    const DirectoryChange change = changeFor(line);
    // A line that names no directory change does nothing.
    if (change.kind == DirectoryChange::None) return;
    try {
        // As every other command: a "cd" written now would land inside the running transfer.
        m_ui.comm->refuseDuringTransfer();
        // Asked before the "cd": on a port still closed it would be lost, and Yes would list the
        // old directory; before a No it would change the directory behind the user's back.
        if (!connectFirst()) return;
        send(change.kind == DirectoryChange::Parent
                 ? QStringLiteral("cd ..\r")
                 : QStringLiteral("cd ") + change.name + QLatin1Char('\r'));
    } catch (const PortError& e) {
        m_desk.showError(e.message());
        return;
    } catch (const IoError& e) {
        m_desk.showError(e.message());
        return;
    }
    // The refresh goes through runTag, which runs its own checks and catches its own errors.
    runTag(refreshTag);
}

void ConsoleCommands::Memo4DblClick() {
    try {
        kelvane::base::writeTextLines(QDir::current().filePath(QStringLiteral("psxio.txt")), logLines());
    } catch (const IoError& e) {
        m_desk.showError(e.message());
    }
}

void ConsoleCommands::mpcChange() {
    m_ui.page->FormResize();
}

void ConsoleCommands::send(const QString& text) {
    m_ui.comm->sendmsg(text);
}

void ConsoleCommands::info(const QString& text, const QString& title) {
    m_desk.showmsg(text, title, kelvane::common::IconInformation, kelvane::common::ButtonsOk,
                   kelvane::common::SoundInformation);
}

QStringList ConsoleCommands::logLines() const {
    return m_ui.comm->log().lines();
}

} // namespace kelvane::yaroze
