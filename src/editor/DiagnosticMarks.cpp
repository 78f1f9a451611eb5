#include "editor/DiagnosticMarks.h"

#include "common/Workspace.h"
#include "editor/TSRichEdit.h"
#include "session/BuildReport.h"
#include "session/WorkingDirectory.h"

#include <QFileInfo>
#include <QTextBlock>

#include <algorithm>

namespace kelvane::editor {

using kelvane::session::Diagnostic;

namespace {
QString kindWord(Diagnostic::Kind kind) {
    return kind == Diagnostic::Kind::Error ? QStringLiteral("error") : QStringLiteral("warning");
}
} // namespace

DiagnosticMarks::DiagnosticMarks(TSRichEdit& editor, const kelvane::session::BuildReport& report,
                                 const kelvane::common::Workspace& ws,
                                 const kelvane::session::WorkingDirectory& folder, QObject* parent)
    : QObject(parent), m_editor(editor), m_report(report), m_ws(ws), m_folder(folder) {
    connect(&m_report, &kelvane::session::BuildReport::restarted, this, [this] {
        forget();
        if (m_placed)
            for (const Diagnostic& d : m_report.diagnostics())
                if (belongs(d)) add(d);
        emit changed();
    });
    connect(&m_report, &kelvane::session::BuildReport::diagnosticAdded, this, [this](const Diagnostic& d) {
        if (!m_placed || !belongs(d)) return;
        add(d);
        emit changed();
    });
    connect(&m_editor, &TSRichEdit::textReplaced, this, [this] {
        const bool had = !m_marks.isEmpty();
        forget();
        m_placed = false;
        if (had) emit changed();
    });
}

void DiagnosticMarks::fileShown() {
    if (m_placed) return;
    m_placed = true;
    for (const Diagnostic& d : m_report.diagnostics())
        if (belongs(d)) add(d);
    if (!m_marks.isEmpty()) emit changed();
}

bool DiagnosticMarks::belongs(const Diagnostic& d) const {
    if (d.kind == Diagnostic::Kind::Note || d.line <= 0 || m_ws.editorFile().isEmpty()) return false;
    const QString file = kelvane::session::diagnosticFile(m_folder.path(), d);
    if (file.isEmpty()) return false;
    const QString named = QFileInfo(file).canonicalFilePath();
    return !named.isEmpty() && named == QFileInfo(m_ws.editorFile()).canonicalFilePath();
}

void DiagnosticMarks::add(const Diagnostic& d) {
    if (d.line <= 0 || d.kind == Diagnostic::Kind::Note) return;
    const QTextDocument* doc = m_editor.document();
    // A line past the end (the file changed since it was built) is marked on the last line.
    const QTextBlock block = doc->findBlockByNumber(std::min(d.line - 1, doc->blockCount() - 1));
    QTextCursor place(block);
    place.setPosition(block.position() + std::clamp(d.column - 1, 0, block.length() - 1));
    m_marks.append({place, d.kind, kindWord(d.kind) + QStringLiteral(": ") + d.message});
}

void DiagnosticMarks::forget() {
    m_marks.clear();
}

QList<DiagnosticMarks::LineMark> DiagnosticMarks::lines() const {
    QList<LineMark> result;
    QList<std::pair<int, qsizetype>> order; // line, index of the mark
    order.reserve(m_marks.size());
    for (qsizetype i = 0; i < m_marks.size(); ++i)
        order.append({m_marks.at(i).place.blockNumber(), i});
    // In line order, and on a line in the build's order.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [line, i] : order) {
        const Mark& m = m_marks.at(i);
        if (result.isEmpty() || result.last().line != line) result.append({line, m.kind, {}});
        LineMark& shown = result.last();
        if (m.kind == Diagnostic::Kind::Error) shown.kind = Diagnostic::Kind::Error;
        shown.texts << m.text;
    }
    return result;
}

std::optional<DiagnosticMarks::LineMark> DiagnosticMarks::at(int line) const {
    for (const LineMark& m : lines())
        if (m.line == line) return m;
    return std::nullopt;
}

QString DiagnosticMarks::description() const {
    if (m_marks.isEmpty()) return tr("No build errors or warnings in this file");
    QStringList parts;
    for (const LineMark& m : lines())
        for (const QString& text : m.texts)
            parts << tr("Line %1: %2").arg(m.line + 1).arg(text);
    return parts.join(QStringLiteral("; "));
}

} // namespace kelvane::editor
