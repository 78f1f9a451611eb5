#include "BuildOutputPane.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextCursor>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kelvane::build {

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
    // Every line a build prints is kept; the layout of so many lines is cheap without wrapping.
    text->setUndoRedoEnabled(false);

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
    // Read for diagnostics as they are shown, a slice at a time: a tool that writes a flood in one
    // go then costs no more at once than a slice does.
    m_pending += lines;
    if (!m_slice->isActive()) m_slice->start();
}

void BuildOutputPane::end(const QString& outcome) {
    m_outcome = outcome;
    append({outcome});
    flush();
    setRunning(false);
    showSummary();
}

void BuildOutputPane::setRunning(bool running) {
    stopButton->setEnabled(running);
}

void BuildOutputPane::showSlice() {
    if (m_pending.isEmpty()) return;
    const qsizetype n = std::min<qsizetype>(m_pending.size(), SliceLines);
    const QScrollBar* bar = text->verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    QTextCursor cursor(text->document());
    cursor.movePosition(QTextCursor::End);
    const bool empty = text->document()->isEmpty();
    QString chunk;
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 || !empty) chunk += QLatin1Char('\n');
        chunk += m_pending.at(i);
    }
    cursor.insertText(chunk);
    bool found = false;
    for (qsizetype i = 0; i < n; ++i) {
        if (const auto d = parseDiagnostic(m_pending.at(i))) {
            m_diagnostics.append(*d);
            m_counts.add(d->kind);
            addRow(*d);
            found = true;
        }
    }
    if (found) showSummary();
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
    return all + m_pending;
}

void BuildOutputPane::addRow(const Diagnostic& d) {
    auto* item = new QTreeWidgetItem(rows, {d.file, d.line > 0 ? QString::number(d.line) : QString(),
                                            kindText(d.kind), d.message});
    // A screen reader reads the row as one: what kind, where, and what.
    const QString spoken = kindText(d.kind) + QStringLiteral(": ") + diagnosticText(d);
    for (int c = 0; c < 4; ++c)
        item->setData(c, Qt::AccessibleTextRole, spoken);
}

void BuildOutputPane::showSummary() {
    summary->setText(tr("%1 — %2 errors, %3 warnings, %4 notes")
                         .arg(m_outcome)
                         .arg(m_counts.errors)
                         .arg(m_counts.warnings)
                         .arg(m_counts.notes));
}

} // namespace kelvane::build
