#include "editor/DiagnosticMarks.h"

#include "common/Workspace.h"
#include "editor/TSRichEdit.h"
#include "session/BuildReport.h"
#include "session/WorkingDirectory.h"

#include <QFileInfo>
#include <QTextBlock>

#include <algorithm>
#include <limits>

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
    // After the marks at the same place or before it, so that they stay in place order.
    const auto after =
        std::upper_bound(m_marks.begin(), m_marks.end(), place.position(),
                         [](int position, const Mark& m) { return position < m.place.position(); });
    m_marks.insert(after, {place, d.kind, kindWord(d.kind) + QStringLiteral(": ") + d.message});
}

void DiagnosticMarks::forget() {
    m_marks.clear();
}

QList<DiagnosticMarks::LineMark> DiagnosticMarks::lines() const {
    return linesBetween(0, std::numeric_limits<int>::max());
}

QList<DiagnosticMarks::LineMark> DiagnosticMarks::linesBetween(int from, int to) const {
    QList<LineMark> result;
    auto mark = std::lower_bound(m_marks.cbegin(), m_marks.cend(), from,
                                 [](const Mark& m, int position) { return m.place.position() < position; });
    for (; mark != m_marks.cend() && mark->place.position() <= to; ++mark) {
        const int line = mark->place.blockNumber();
        if (result.isEmpty() || result.last().line != line) result.append({line, mark->kind, {}});
        LineMark& shown = result.last();
        if (mark->kind == Diagnostic::Kind::Error) shown.kind = Diagnostic::Kind::Error;
        shown.texts << mark->text;
    }
    return result;
}

std::optional<DiagnosticMarks::LineMark> DiagnosticMarks::at(int line) const {
    const QTextBlock block = m_editor.document()->findBlockByNumber(line);
    if (!block.isValid()) return std::nullopt;
    const QList<LineMark> found = linesBetween(block.position(), block.position() + block.length() - 1);
    if (found.isEmpty()) return std::nullopt;
    return found.first();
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
