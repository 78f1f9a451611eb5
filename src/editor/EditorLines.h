#pragma once

#include "editor/SearchState.h"
#include "editor/TSRichEdit.h"

namespace kelvane::editor {

// The editor's text as the lines a search runs over, read once when made: make one per command,
// while the text cannot change under it. Replacements go through the editor, so its modified flag
// is set.
class EditorLines : public SearchLines {
public:
    explicit EditorLines(TSRichEdit& editor) : m_editor(editor), m_lines(editor.lines()) {}
    int lineCount() const override { return int(m_lines.size()); }
    QString line(int n) const override { return m_lines.value(n); }
    void replaceLine(int n, const QString& text) override {
        m_editor.replaceLine(n, text);
        m_lines[n] = m_editor.line(n);
    }

private:
    TSRichEdit& m_editor;
    QStringList m_lines;
};

} // namespace kelvane::editor
