#include "toolchain/BuildOutputPane.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kelvane::toolchain {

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

BuildOutputPane::BuildOutputPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BuildOutputPane"));
    setAccessibleName(tr("Build Output"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);

    auto* top = new QHBoxLayout;
    summary = new QLabel(tr("No build yet"), this);
    summary->setObjectName(QStringLiteral("buildSummary"));
    summary->setAccessibleName(tr("Build state"));
    stopButton = new QPushButton(tr("Stop Build"), this);
    stopButton->setObjectName(QStringLiteral("buildStop"));
    stopButton->setAccessibleName(stopButton->text());
    stopButton->setEnabled(false);
    connect(stopButton, &QPushButton::clicked, this, &BuildOutputPane::stopRequested);
    top->addWidget(summary, 1);
    top->addWidget(stopButton);
    column->addLayout(top);

    auto* split = new QSplitter(Qt::Vertical, this);
    text = new QPlainTextEdit(split);
    text->setObjectName(QStringLiteral("buildText"));
    text->setAccessibleName(tr("Build output text"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The layout of many lines is cheap without wrapping; the oldest go once there are KeptLines.
    text->setUndoRedoEnabled(false);
    text->setMaximumBlockCount(KeptLines);

    rows = new QTreeWidget(split);
    rows->setObjectName(QStringLiteral("buildDiagnostics"));
    rows->setAccessibleName(tr("Errors and warnings"));
    rows->setHeaderLabels({tr("File"), tr("Line"), tr("Kind"), tr("Message")});
    rows->setRootIsDecorated(false);
    rows->setUniformRowHeights(true);
    rows->header()->setStretchLastSection(true);
    connect(rows, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const int index = rows->indexOfTopLevelItem(item);
        if (index >= 0 && index < m_diagnostics.size()) emit diagnosticActivated(m_diagnostics.at(index));
    });
    split->addWidget(text);
    split->addWidget(rows);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    column->addWidget(split, 1);

    m_slice = new QTimer(this);
    m_slice->setSingleShot(true);
    m_slice->setInterval(SliceMs);
    connect(m_slice, &QTimer::timeout, this, &BuildOutputPane::showSlice);
}

void BuildOutputPane::begin(const QStringList& header) {
    m_slice->stop();
    m_pending.clear();
    m_received = 0;
    text->clear();
    rows->clear();
    m_diagnostics.clear();
    m_counts = {};
    m_outcome = tr("Build running");
    showSummary();
    append(header);
    flush();
}

void BuildOutputPane::append(const QStringList& lines) {
    // Read for diagnostics as the lines come, so that every one becomes its row even when its line
    // is let go before it is shown; the build's reads hand over one pipe's worth at a time.
    bool found = false;
    for (const QString& line : lines) {
        if (const auto d = parseDiagnostic(line)) {
            m_diagnostics.append(*d);
            m_counts.add(d->kind);
            addRow(*d);
            found = true;
        }
    }
    m_received += lines.size();
    if (lines.size() >= KeptLines) {
        m_pending = lines.mid(lines.size() - KeptLines);
    } else {
        m_pending += lines;
        if (m_pending.size() > KeptLines) m_pending.remove(0, m_pending.size() - KeptLines);
    }
    if (found || m_received > KeptLines) showSummary();
    if (!m_slice->isActive()) m_slice->start();
}

void BuildOutputPane::end(const QString& outcome) {
    m_outcome = outcome;
    append({outcome});
    // One slice now, so that the end of a build of ordinary length shows with its summary; what a
    // flood left waiting goes on in slices.
    m_slice->stop();
    showSlice();
    setRunning(false);
    showSummary();
}

void BuildOutputPane::setRunning(bool running) {
    stopButton->setEnabled(running);
}

void BuildOutputPane::showSlice() {
    if (m_pending.isEmpty()) return;
    const QScrollBar* bar = text->verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    QTextCursor cursor(text->document());
    cursor.movePosition(QTextCursor::End);
    const bool empty = text->document()->isEmpty();
    QString chunk;
    qsizetype n = 0;
    for (; n < m_pending.size() && n < SliceLines && chunk.size() < SliceChars; ++n) {
        if (n > 0 || !empty) chunk += QLatin1Char('\n');
        chunk += m_pending.at(n);
    }
    cursor.insertText(chunk);
    m_pending.remove(0, n);
    if (atEnd) text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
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
    if (!text->document()->isEmpty())
        for (QTextBlock b = text->document()->firstBlock(); b.isValid(); b = b.next())
            all << b.text();
    all += m_pending;
    if (all.size() > KeptLines) all.remove(0, all.size() - KeptLines);
    return all;
}

void BuildOutputPane::addRow(const Diagnostic& d) {
    auto* item = new QTreeWidgetItem(
        rows, {d.file, d.line > 0 ? QString::number(d.line) : QString(), kindText(d.kind), d.message});
    // A screen reader reads the row as one: what kind, where, and what.
    const QString spoken = kindText(d.kind) + QStringLiteral(": ") + diagnosticText(d);
    for (int c = 0; c < 4; ++c)
        item->setData(c, Qt::AccessibleTextRole, spoken);
}

void BuildOutputPane::showSummary() {
    QString line = tr("%1 — %2 errors, %3 warnings, %4 notes")
                       .arg(m_outcome)
                       .arg(m_counts.errors)
                       .arg(m_counts.warnings)
                       .arg(m_counts.notes);
    if (const qint64 dropped = droppedLines(); dropped > 0)
        line +=
            tr(" — the first %1 lines of output were not kept, only the last %2").arg(dropped).arg(KeptLines);
    summary->setText(line);
}

} // namespace kelvane::toolchain
