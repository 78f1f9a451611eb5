#pragma once

#include <QStringList>

namespace kelvane::target {

// Whether the log holds the monitor's whole reply to "dir": at least three lines containing "-",
// and the prompt ">>" on a line after the third of them. A file name with a hyphen adds lines
// containing "-", so the count alone cannot tell the end of the reply.
bool directoryReplyComplete(const QStringList& logLines);

} // namespace kelvane::target
