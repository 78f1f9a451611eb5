#include "toolchain/BuildOutputPane.h"

#include "common/MenuEntry.h"
#include "session/BuildReport.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kelvane::toolchain {

using kelvane::session::BuildReport;
using kelvane::session::Diagnostic;

namespace {
QString kindText(Diagnostic::Kind kind) {
    switch (kind) {
    case Diagnostic::Kind::Error:
        return QStringLiteral("error");
    case Diagnostic::Kind::Warning:
        return QStringLiteral("warning");
    case Diagnostic::Kind::Note:
        return QStringLiteral("note");
    }
    return QString();
}
} // namespace

BuildOutputPane::BuildOutputPane(const BuildReport& report, QWidget* parent)
    : QWidget(parent), m_report(report) {
    setObjectName(QStringLiteral("BuildOutputPane"));
    setAccessibleName(tr("Build Output"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);

    auto* top = new QHBoxLayout;
    m_summary = new QLabel(tr("No build yet"), this);
    m_summary->setObjectName(QStringLiteral("buildSummary"));
    m_summary->setAccessibleName(tr("Build state"));
    // A long outcome takes a second line rather than widening the window.
    m_summary->setWordWrap(true);
    m_stopButton = new QPushButton(tr("Stop Build"), this);
    m_stopButton->setObjectName(QStringLiteral("buildStop"));
    m_stopButton->setAccessibleName(m_stopButton->text());
    m_stopButton->setEnabled(false);
    connect(m_stopButton, &QPushButton::clicked, this, &BuildOutputPane::stopRequested);
    top->addWidget(m_summary, 1);
    top->addWidget(m_stopButton);
    column->addLayout(top);

    auto* split = new QSplitter(Qt::Vertical, this);
    m_text = new QPlainTextEdit(split);
    m_text->setObjectName(QStringLiteral("buildText"));
    m_text->setAccessibleName(tr("Build output text"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The layout of many lines is cheap without wrapping; the oldest go once there are KeptLines.
    m_text->setUndoRedoEnabled(false);
    m_text->setMaximumBlockCount(BuildReport::KeptLines);

    m_rows = new QTreeWidget(split);
    m_rows->setObjectName(QStringLiteral("buildDiagnostics"));
    m_rows->setAccessibleName(tr("Errors and warnings"));
    m_rows->setHeaderLabels({tr("File"), tr("Line"), tr("Kind"), tr("Message")});
    m_rows->setRootIsDecorated(false);
    m_rows->setUniformRowHeights(true);
    m_rows->header()->setStretchLastSection(true);
    connect(m_rows, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const int index = m_rows->indexOfTopLevelItem(item);
        const QList<Diagnostic>& found = m_report.diagnostics();
        if (index >= 0 && index < found.size()) emit diagnosticActivated(found.at(index));
    });
    split->addWidget(m_text);
    split->addWidget(m_rows);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    // In a low window the rows give way down to their header and two rows, and the output has
    // two thirds from the start, so that it shows more than a few lines.
    m_rows->setMinimumHeight(m_rows->header()->sizeHint().height() + 2 * m_rows->fontMetrics().height() +
                             2 * m_rows->frameWidth() + 4);
    split->setChildrenCollapsible(false);
    split->setSizes({2 * 256, 256});
    column->addWidget(split, 1);

    m_slice = new QTimer(this);
    m_slice->setSingleShot(true);
    m_slice->setInterval(SliceMs);
    connect(m_slice, &QTimer::timeout, this, &BuildOutputPane::showSlice);

    connect(&m_report, &BuildReport::restarted, this, &BuildOutputPane::restart);
    connect(&m_report, &BuildReport::linesAdded, this, &BuildOutputPane::takeLines);
    connect(&m_report, &BuildReport::diagnosticAdded, this, &BuildOutputPane::addRow);
    connect(&m_report, &BuildReport::ended, this, &BuildOutputPane::showEnd);
    connect(&m_report, &BuildReport::runningChanged, m_stopButton, &QPushButton::setEnabled);
    connect(&m_report, &BuildReport::summaryChanged, this,
            [this] { m_summary->setText(m_report.summary()); });
    m_summary->setText(m_report.summary());
    m_stopButton->setEnabled(m_report.running());
    restart();
}

void BuildOutputPane::restart() {
    m_slice->stop();
    m_pending.clear();
    m_text->clear();
    m_rows->clear();
    for (const Diagnostic& d : m_report.diagnostics())
        addRow(d);
    m_pending = m_report.lines();
    flush();
}

void BuildOutputPane::takeLines(const QStringList& lines) {
    if (lines.size() >= BuildReport::KeptLines) {
        m_pending = lines.mid(lines.size() - BuildReport::KeptLines);
    } else {
        m_pending += lines;
        if (m_pending.size() > BuildReport::KeptLines)
            m_pending.remove(0, m_pending.size() - BuildReport::KeptLines);
    }
    if (!m_slice->isActive()) m_slice->start();
}

void BuildOutputPane::showEnd() {
    // One slice now, so that the end of a build of ordinary length shows with its summary; what a
    // flood left waiting goes on in slices.
    m_slice->stop();
    showSlice();
}

void BuildOutputPane::showSlice() {
    if (m_pending.isEmpty()) return;
    const QScrollBar* bar = m_text->verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    QTextCursor cursor(m_text->document());
    cursor.movePosition(QTextCursor::End);
    const bool empty = m_text->document()->isEmpty();
    QString chunk;
    qsizetype n = 0;
    for (; n < m_pending.size() && n < SliceLines && chunk.size() < SliceChars; ++n) {
        if (n > 0 || !empty) chunk += QLatin1Char('\n');
        chunk += m_pending.at(n);
    }
    cursor.insertText(chunk);
    m_pending.remove(0, n);
    if (atEnd) m_text->verticalScrollBar()->setValue(m_text->verticalScrollBar()->maximum());
    if (!m_pending.isEmpty()) m_slice->start();
}

void BuildOutputPane::flush() {
    m_slice->stop();
    while (!m_pending.isEmpty())
        showSlice();
    m_slice->stop();
}

QStringList BuildOutputPane::lines() const {
    QStringList all;
    if (!m_text->document()->isEmpty())
        for (QTextBlock b = m_text->document()->firstBlock(); b.isValid(); b = b.next())
            all << b.text();
    all += m_pending;
    if (all.size() > BuildReport::KeptLines) all.remove(0, all.size() - BuildReport::KeptLines);
    return all;
}

void BuildOutputPane::stepDiagnostic(int step) {
    const QList<Diagnostic>& found = m_report.diagnostics();
    const int count = int(std::min<qsizetype>(found.size(), m_rows->topLevelItemCount()));
    int at = m_rows->currentItem() ? m_rows->indexOfTopLevelItem(m_rows->currentItem()) : -1;
    if (at < 0 || at >= count) at = step > 0 ? -1 : count;
    for (int k = 1; k <= count; ++k) {
        const int i = ((at + step * k) % count + count) % count;
        const Diagnostic& d = found.at(i);
        // A note explains the row before it; a row without a line has no place to go to.
        if (d.line <= 0 || d.kind == Diagnostic::Kind::Note) continue;
        QTreeWidgetItem* item = m_rows->topLevelItem(i);
        m_rows->setCurrentItem(item);
        m_rows->scrollToItem(item);
        emit diagnosticActivated(d);
        return;
    }
    QApplication::beep();
}

void BuildOutputPane::addStepEntries(QMenu* menu) {
    connect(kelvane::common::addMenuEntry(menu, QStringLiteral("NextDiagnostic1"),
                                          tr("Next Error or Warning"), QKeySequence(Qt::Key_F4)),
            &QAction::triggered, this, [this] { stepDiagnostic(1); });
    connect(kelvane::common::addMenuEntry(menu, QStringLiteral("PreviousDiagnostic1"),
                                          tr("Previous Error or Warning"),
                                          QKeySequence(Qt::SHIFT | Qt::Key_F4)),
            &QAction::triggered, this, [this] { stepDiagnostic(-1); });
}

void BuildOutputPane::addRow(const Diagnostic& d) {
    auto* item = new QTreeWidgetItem(
        m_rows, {d.file, d.line > 0 ? QString::number(d.line) : QString(), kindText(d.kind), d.message});
    // A screen reader reads the row as one: what kind, where, and what.
    const QString spoken = kindText(d.kind) + QStringLiteral(": ") + diagnosticText(d);
    for (int c = 0; c < 4; ++c)
        item->setData(c, Qt::AccessibleTextRole, spoken);
}

} // namespace kelvane::toolchain
