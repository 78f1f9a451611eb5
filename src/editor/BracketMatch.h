#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

// The bracket that matches the one beside the caret, for (), [] and {}.
//
// The bracket taken is the one just after the caret, else the one just before it. Only brackets of
// the same kind are counted, so "( ] )" pairs the parentheses. Brackets inside string and
// character literals (escapes known), after "//" and inside a "/* */" comment are not code and are
// neither matched nor counted; a comment is known from the line it opens on, so the lines that a
// comment spanning several lines continues over are read as code. The search goes at most
// ScanLines lines from the caret's line, so that a stray bracket in a huge file costs little.
namespace kelvane::editor {

// A place in the text: 0-based line and column (in characters of the line).
struct TextPoint {
    int line = 0;
    int column = 0;
    bool operator==(const TextPoint& o) const { return line == o.line && column == o.column; }
};

struct BracketPair {
    TextPoint caretSide; // the bracket beside the caret
    TextPoint match;     // the bracket that matches it
    bool operator==(const BracketPair& o) const { return caretSide == o.caretSide && match == o.match; }
};

class BracketMatch {
public:
    static constexpr int ScanLines = 10000;

    // The columns of the line's brackets that are code, in order.
    static QList<int> codeBrackets(QStringView line);

    // The pair for a caret at column caretColumn of line caretLine (a caret at column c stands before
    // the line's character c); nothing when no code bracket is beside it or it has no match.
    // lineAt(n) gives line n's text for 0 <= n < lineCount.
    static std::optional<BracketPair> find(const std::function<QString(int)>& lineAt, int lineCount,
                                           TextPoint caret);
};

} // namespace kelvane::editor
