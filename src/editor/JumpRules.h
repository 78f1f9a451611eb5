#pragma once

#include <QList>
#include <QStringList>

namespace kelvane::editor {

// The function list as the jump table keeps it: header texts and their 0-based line numbers,
// always the same length.
struct JumpList {
    QStringList headers;
    QList<int> lines;
};

// Appends to list the headers of the top-level blocks of text, found by a line-based brace count:
// a line holding "{" that brings the depth to 1 lists the line above it (stepping over indented
// lines with ";"), unless that line is missing or holds "typedef" or a tab. A header equal, in any
// case, to an entry other than the current last one is not listed again. Nothing is cleared.
void appendJumps(const QStringList& text, JumpList& list);

} // namespace kelvane::editor
