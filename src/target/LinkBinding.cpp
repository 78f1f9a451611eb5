#include "LinkBinding.h"

#include "Desk.h"
#include "DownloadRules.h"
#include "Tf_comm.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace kelvane::target {

using kelvane::link::Notice;
using kelvane::link::TransferLog;

namespace {

bool isEmpty(const QTextDocument* doc) {
    return doc->blockCount() == 1 && doc->firstBlock().length() <= 1;
}

QTextCursor lastBlockText(QTextDocument* doc) {
    QTextCursor cursor(doc->lastBlock());
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    return cursor;
}

} // namespace

LinkBinding::LinkBinding(kelvane::link::Tf_comm& comm, kelvane::common::Desk& desk, QPlainTextEdit* Memo4,
                         QProgressBar* cfile, QProgressBar* afile, QObject* parent)
    : QObject(parent), m_comm(comm), m_log(Memo4), m_cfile(cfile), m_afile(afile) {
    const TransferLog& log = comm.log();
    // The view mirrors the log's lines step by step; a long log is never redrawn whole.
    connect(&log, &TransferLog::lineAppended, this, [this](const QString& line) {
        if (!beginEdit()) return;
        QTextCursor cursor(m_log->document());
        cursor.movePosition(QTextCursor::End);
        if (!isEmpty(m_log->document())) cursor.insertBlock();
        cursor.insertText(line);
    });
    connect(&log, &TransferLog::lastLineChanged, this, [this](const QString& line) {
        if (!beginEdit()) return;
        lastBlockText(m_log->document()).insertText(line);
    });
    connect(&log, &TransferLog::lastLineRemoved, this, [this] {
        if (!beginEdit()) return;
        QTextDocument* doc = m_log->document();
        // The last line and the line break before it.
        QTextCursor cursor(doc);
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        if (doc->blockCount() > 1) cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    });
    connect(&log, &TransferLog::cleared, this, [this] {
        if (beginEdit()) m_log->clear();
    });
    // One scroll for all the lines a change brought: a flood of lines is laid out once, not per line.
    connect(&log, &TransferLog::changed, this, [this] {
        if (m_editing && m_log) keepAtEnd(m_wasAtEnd);
        m_editing = false;
    });
    showWholeLog();

    const auto setGauge = [](QProgressBar* gauge, qint64 done, qint64 total) {
        if (gauge) gauge->setValue(kelvane::link::gaugePercent(done, total));
    };
    connect(&comm.download(), &kelvane::link::Download::fileProgress, this,
            [this, setGauge](qint64 done, qint64 total) { setGauge(m_cfile, done, total); });
    connect(&comm.download(), &kelvane::link::Download::batchProgress, this,
            [this, setGauge](qint64 sent, qint64 total) { setGauge(m_afile, sent, total); });

    connect(&comm, &kelvane::link::Tf_comm::portFailed, this,
            [&desk](const QString& message) { desk.showError(message); });
    connect(&comm, &kelvane::link::Tf_comm::refused, this, [&desk](const Notice& notice) {
        desk.showmsg(notice.text, notice.title, int(notice.icon), kelvane::common::ButtonsOk,
                     kelvane::common::SoundInformation);
    });
}

void LinkBinding::showWholeLog() {
    if (!m_log) return;
    m_log->setPlainText(m_comm.log().lines().join(QLatin1Char('\n')));
    keepAtEnd(true);
}

bool LinkBinding::beginEdit() {
    if (!m_log) return false;
    if (!m_editing) {
        m_wasAtEnd = logAtEnd();
        m_editing = true;
    }
    return true;
}

bool LinkBinding::logAtEnd() const {
    const QScrollBar* bar = m_log->verticalScrollBar();
    return bar->value() >= bar->maximum();
}

void LinkBinding::keepAtEnd(bool wasAtEnd) {
    if (wasAtEnd) m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
}

} // namespace kelvane::target
