/*
 * Mirrors the link's transfer log into the "Memo4" text view and passes the link's port failures
 * and refusals to the desk. bind connects the log's signals so each appended, replaced, removed or
 * cleared line edits the document in place. The first edit of a change opens one edit block
 * through beginEdit and remembers whether the view sat at its end. The log's changed signal closes
 * that block and scrolls back to the end only if it was there. m_editing and m_wasAtEnd carry this
 * state between the handlers. useLine copies a line's settings once, and follow keeps copying them
 * as they change.
 */
#include "yaroze/Tf_comm.h"

#include "common/Desk.h"
#include "link/DownloadRules.h"
#include "session/LineChoice.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace kelvane::yaroze {

using kelvane::link::Notice;
using kelvane::link::TransferLog;

namespace {

// A fresh or cleared document still holds one block, whose length counts its block separator, so a
// length of 1 or less means no text at all.
bool isEmpty(const QTextDocument* doc) {
    return doc->blockCount() == 1 && doc->firstBlock().length() <= 1;
}

// Selects the last block's text without its separator, so insertText replaces the last line in
// place.
QTextCursor lastBlockText(QTextDocument* doc) {
    QTextCursor cursor(doc->lastBlock());
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    return cursor;
}

} // namespace

Tf_comm::Tf_comm(QObject* parent) : Link(parent) {
    setObjectName(QStringLiteral("f_comm"));
}

void Tf_comm::useLine(const kelvane::session::LineChoice& line) {
    setcom(line.port());
    setSpeed(line.speed());
    setSyncTime(line.syncDelay());
}

void Tf_comm::follow(const kelvane::session::LineChoice& line) {
    using kelvane::session::LineChoice;
    connect(&line, &LineChoice::portChanged, this, &Tf_comm::setcom);
    connect(&line, &LineChoice::speedChanged, this, &Tf_comm::setSpeed);
    connect(&line, &LineChoice::syncDelayChanged, this, &Tf_comm::setSyncTime);
}

void Tf_comm::bind(kelvane::common::Desk& desk, QPlainTextEdit* Memo4) {
    // A second call returns at once, so the desk captured below stays the first one.
    if (m_desk) return; // bound once, at start-up
    m_desk = &desk;
    m_Memo4 = Memo4;
    const TransferLog& log = this->log();
    // The view mirrors the log's lines step by step; a long log is never redrawn whole.
    connect(&log, &TransferLog::lineAppended, this, [this](const QString& line) {
        // With no view, or a view already destroyed (the QPointer is null), the log keeps its
        // lines but nothing is drawn.
        if (!beginEdit()) return;
        QTextCursor cursor(m_Memo4->document());
        cursor.movePosition(QTextCursor::End);
        // For the first line of an empty view, the text goes into the existing empty block;
        // otherwise a new block is opened first, so no blank line leads the view.
        if (!isEmpty(m_Memo4->document())) cursor.insertBlock();
        cursor.insertText(line);
    });
    connect(&log, &TransferLog::lastLineChanged, this, [this](const QString& line) {
        if (!beginEdit()) return;
        lastBlockText(m_Memo4->document()).insertText(line);
    });
    connect(&log, &TransferLog::lastLineRemoved, this, [this] {
        if (!beginEdit()) return;
        QTextDocument* doc = m_Memo4->document();
        // The last line and the line break before it.
        QTextCursor cursor(doc);
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        // With a single block there is no break before it, so only its text goes.
        if (doc->blockCount() > 1)
            cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    });
    connect(&log, &TransferLog::cleared, this, [this] {
        if (!beginEdit()) return;
        // Clearing resets the document, the open edit block with it.
        QTextCursor(m_Memo4->document()).endEditBlock();
        m_Memo4->clear();
        QTextCursor(m_Memo4->document()).beginEditBlock();
    });
    // One edit block and one scroll for all the lines a change brought: a flood of lines is laid
    // out once per read, not once per line.
    connect(&log, &TransferLog::changed, this, [this] {
        // The view may have been destroyed since beginEdit; in that case only the flag is reset.
        if (m_editing && m_Memo4) {
            QTextCursor(m_Memo4->document()).endEditBlock();
            keepAtEnd(m_wasAtEnd);
        }
        m_editing = false;
    });
    // The signals only report later changes, so the lines the log already holds at bind time are
    // drawn here.
    showWholeLog();

    // The desk is captured by reference: it must outlive the link's connections.
    connect(this, &Link::portFailed, this, [&desk](const QString& message) { desk.showError(message); });
    connect(this, &Link::refused, this, [&desk](const Notice& notice) {
        desk.showmsg(notice.text, notice.title, int(notice.icon), kelvane::common::ButtonsOk,
                     kelvane::common::SoundInformation);
    });
}

void Tf_comm::showWholeLog() {
    if (!m_Memo4) return;
    // Each log line becomes one block, the same layout the incremental handlers keep.
    m_Memo4->setPlainText(log().lines().join(QLatin1Char('\n')));
    keepAtEnd(true);
}

bool Tf_comm::beginEdit() {
    if (!m_Memo4) return false;
    if (!m_editing) {
        // Read before the first edit, while the scroll bar still reflects the old text; a growing
        // document would otherwise seem to have left the end.
        m_wasAtEnd = logAtEnd();
        m_editing = true;
        QTextCursor(m_Memo4->document()).beginEditBlock();
    }
    return true;
}

bool Tf_comm::logAtEnd() const {
    const QScrollBar* bar = m_Memo4->verticalScrollBar();
    // An empty view has a maximum of 0 and a value of 0, so it counts as at the end.
    return bar->value() >= bar->maximum();
}

void Tf_comm::keepAtEnd(bool wasAtEnd) {
    // A view the user scrolled up keeps its place while lines arrive.
    if (wasAtEnd) m_Memo4->verticalScrollBar()->setValue(m_Memo4->verticalScrollBar()->maximum());
}

} // namespace kelvane::yaroze
