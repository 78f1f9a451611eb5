#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kelvane::editor {

// The lines a search runs over: the editor's text, or a plain list in tests and benchmarks.
class SearchLines {
public:
    virtual ~SearchLines() = default;
    virtual int lineCount() const = 0;
    virtual QString line(int n) const = 0;
    virtual void replaceLine(int n, const QString& text) = 0;
};

// SearchLines over a string list that it changes in place.
class StringListLines : public SearchLines {
public:
    explicit StringListLines(QStringList& lines) : m_lines(lines) {}
    int lineCount() const override { return int(m_lines.size()); }
    QString line(int n) const override { return m_lines.value(n); }
    void replaceLine(int n, const QString& text) override { m_lines[n] = text; }

private:
    QStringList& m_lines;
};

// A found occurrence: 0-based line, 1-based column.
struct SearchHit {
    int line = 0;
    int column = 1;
};

// The search state of the Search menu and its steps. Every search is case-sensitive and finds
// only the first occurrence of the text in a line; an empty text never occurs.
class SearchState {
public:
    // Asked before each replacement with the line's index and text; true replaces.
    using Ask = std::function<bool(int line, const QString& text)>;

    QString lastSearch;
    int nextLine = 0;
    bool found = false;

    // Find and Replace start a new search.
    void reset();

    // The first line from nextLine on that holds text. When none does, nextLine goes back to 0 and,
    // if something was found since the search started, the search runs once more from the top:
    // once per call, so it always ends.
    std::optional<SearchHit> findNext(const SearchLines& lines, const QString& text);

    // Asks about each line holding text, from the top; the first Yes replaces its first
    // occurrence, moves nextLine below it and ends. False when nothing was replaced.
    bool replace(SearchLines& lines, const QString& text, const QString& with, const Ask& ask);

    // Asks about each line holding text, from the top; a Yes replaces the first occurrence and
    // asks about the same line again, a No moves to the next line. Returns how many were replaced.
    int replaceAll(SearchLines& lines, const QString& text, const QString& with, const Ask& ask);
};

} // namespace kelvane::editor
