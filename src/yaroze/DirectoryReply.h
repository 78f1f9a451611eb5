#pragma once

#include <QString>
#include <QStringList>

namespace kelvane::yaroze {

// Whether the log holds the monitor's whole reply to "dir": counted from the line after the last
// echo of the command (the whole log when it holds none), at least three lines containing "-",
// and the prompt ">>" on a line after the third of them. A file name with a hyphen adds lines
// containing "-", so the count alone cannot tell the end of the reply; a greeting before the echo
// may hold one too.
bool directoryReplyComplete(const QStringList& logLines);

// The same rule taken line by line as the reply arrives, so that a wait looks at each line once.
class DirectoryReplyScan {
public:
    // A line that will not change any more. An echo of "dir" starts the count again.
    void add(const QString& line);
    // Whether the reply is complete, counting last, the line still being received, as it is now.
    bool completeWith(const QString& last) const;

private:
    int m_dashes = 0;
    bool m_complete = false;
};

} // namespace kelvane::yaroze
