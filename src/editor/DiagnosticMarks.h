#pragma once

#include "session/Diagnostics.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>

#include <optional>

namespace kelvane::common {
class Workspace;
}
namespace kelvane::session {
class BuildReport;
class WorkingDirectory;
} // namespace kelvane::session

namespace kelvane::editor {

class TSRichEdit;

// The last build's errors and warnings on the file the editor shows, as marks the line margin
// draws. A diagnostic belongs to the file when the file it names (session::diagnosticFile, in the
// working directory) is the editor's file. Each mark is a place in the text, so it moves with the
// edits above it until the next build begins or the editor shows another text. Notes are no marks:
// they explain an error or a warning already marked.
class DiagnosticMarks : public QObject {
    Q_OBJECT
public:
    // The marks on one line: the worse kind of them, and each one's text ("error: message").
    struct LineMark {
        int line = 0; // 0-based
        kelvane::session::Diagnostic::Kind kind = kelvane::session::Diagnostic::Kind::Error;
        QStringList texts;
    };

    DiagnosticMarks(TSRichEdit& editor, const kelvane::session::BuildReport& report,
                    const kelvane::common::Workspace& ws, const kelvane::session::WorkingDirectory& folder,
                    QObject* parent = nullptr);

    // The editor's text was replaced by a file's, now named by the workspace: marks its lines with
    // the report's diagnostics. A text the marks were placed on already keeps them where edits
    // moved them.
    void fileShown();

    bool isEmpty() const { return m_marks.isEmpty(); }
    // The marked lines, first line first; on a line, the marks in the order of their columns.
    QList<LineMark> lines() const;
    // The marked lines among the text's Qt positions from to to (both included): the margin asks
    // only for the lines in view, which costs the marks there and not all of them.
    QList<LineMark> linesBetween(int from, int to) const;
    // The marks of line n, if any.
    std::optional<LineMark> at(int line) const;
    // Every marked line as a screen reader reads the list: "Line 3: error: message; Line 9: ...";
    // "No build errors or warnings in this file" when there is none.
    QString description() const;

signals:
    // Marks came or went.
    void changed();

private:
    struct Mark {
        QTextCursor place;
        kelvane::session::Diagnostic::Kind kind;
        QString text;
    };
    // Whether d is marked at all: an error or a warning with a line.
    static bool marked(const kelvane::session::Diagnostic& d);
    // The editor's file, its canonical path; empty when it holds none.
    QString editorFile() const;
    // Whether the file a diagnostic names (in the working directory) is editorFile.
    bool belongs(const QString& named, const QString& editorFile) const;
    // The 0-based line d is marked on.
    int lineOf(const kelvane::session::Diagnostic& d) const;
    static QTextCursor placeOf(const QTextBlock& block, int column);
    // One mark more, among the others by place (a build's marks as they come).
    void add(const kelvane::session::Diagnostic& d);
    // Every mark of the report on the editor's file (a build begun, a file shown).
    void placeAll();
    void forget();

    TSRichEdit& m_editor;
    const kelvane::session::BuildReport& m_report;
    const kelvane::common::Workspace& m_ws;
    const kelvane::session::WorkingDirectory& m_folder;
    QList<Mark> m_marks;  // in the order of their places, which edits keep
    bool m_placed = true; // the marks stand for the text the editor holds
};

} // namespace kelvane::editor
