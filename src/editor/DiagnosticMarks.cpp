#include "editor/DiagnosticMarks.h"

#include "common/Workspace.h"
#include "editor/TSRichEdit.h"
#include "session/BuildReport.h"
#include "session/WorkingDirectory.h"

#include <QFileInfo>
#include <QHash>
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
        if (m_placed) placeAll();
        emit changed();
    });
    connect(&m_report, &kelvane::session::BuildReport::diagnosticAdded, this, [this](const Diagnostic& d) {
        if (!m_placed || !marked(d) || !belongs(d.file, editorFile())) return;
        add(d);
        emit changed();
    });
    // Before the text goes: every place is a cursor that each inserted line would move, so marks
    // kept while a file of many lines is loaded would cost lines times marks.
    connect(&m_editor, &TSRichEdit::textAboutToBeReplaced, this, [this] {
        const bool had = !m_marks.isEmpty();
        forget();
        m_placed = false;
        if (had) emit changed();
    });
}

void DiagnosticMarks::fileShown() {
    if (m_placed) return;
    m_placed = true;
    placeAll();
    if (!m_marks.isEmpty()) emit changed();
}

bool DiagnosticMarks::marked(const Diagnostic& d) {
    return d.kind != Diagnostic::Kind::Note && d.line > 0;
}

QString DiagnosticMarks::editorFile() const {
    return m_ws.editorFile().isEmpty() ? QString() : QFileInfo(m_ws.editorFile()).canonicalFilePath();
}

bool DiagnosticMarks::belongs(const QString& named, const QString& editorFile) const {
    if (editorFile.isEmpty()) return false;
    Diagnostic naming;
    naming.file = named;
    const QString file = kelvane::session::diagnosticFile(m_folder.path(), naming);
    return !file.isEmpty() && QFileInfo(file).canonicalFilePath() == editorFile;
}

QTextCursor DiagnosticMarks::placeOf(const QTextBlock& block, int column) {
    QTextCursor place(block);
    place.setPosition(block.position() + std::clamp(column - 1, 0, block.length() - 1));
    return place;
}

int DiagnosticMarks::lineOf(const Diagnostic& d) const {
    // A line past the end (the file changed since it was built) is marked on the last line.
    return std::min(d.line - 1, m_editor.document()->blockCount() - 1);
}

void DiagnosticMarks::add(const Diagnostic& d) {
    const QTextCursor place = placeOf(m_editor.document()->findBlockByNumber(lineOf(d)), d.column);
    // After the marks at the same place or before it, so that they stay in place order.
    const auto after =
        std::upper_bound(m_marks.begin(), m_marks.end(), place.position(),
                         [](int position, const Mark& m) { return position < m.place.position(); });
    m_marks.insert(after, {place, d.kind, kindWord(d.kind) + QStringLiteral(": ") + d.message});
}

void DiagnosticMarks::placeAll() {
    // Each file name the report uses is looked up once, the marks are put in line order, and the
    // lines are walked once: a build of thousands of errors on a file of many lines costs one pass
    // over each instead of a search of the text per mark.
    const QString shown = editorFile();
    QHash<QString, bool> ours;
    QList<const Diagnostic*> wanted;
    for (const Diagnostic& d : m_report.diagnostics()) {
        if (!marked(d)) continue;
        auto known = ours.constFind(d.file);
        if (known == ours.cend()) known = ours.insert(d.file, belongs(d.file, shown));
        if (*known) wanted.append(&d);
    }
    std::stable_sort(wanted.begin(), wanted.end(),
                     [this](const Diagnostic* a, const Diagnostic* b) { return lineOf(*a) < lineOf(*b); });
    m_marks.reserve(wanted.size());
    QTextBlock block = m_editor.document()->begin();
    int number = 0;
    for (const Diagnostic* d : wanted) {
        for (const int line = lineOf(*d); number < line; ++number)
            block = block.next();
        m_marks.append(
            {placeOf(block, d->column), d->kind, kindWord(d->kind) + QStringLiteral(": ") + d->message});
    }
    // On a line, by column; the report's order where the places are the same.
    std::stable_sort(m_marks.begin(), m_marks.end(),
                     [](const Mark& a, const Mark& b) { return a.place.position() < b.place.position(); });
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
