#include "yaroze/DirectoryReply.h"

#include "yaroze/DirectoryListing.h"

namespace kelvane::yaroze {

namespace {
bool isPromptAfterDashes(int dashes, const QString& line) {
    return dashes >= 3 && line.contains(QLatin1String(">>"));
}
} // namespace

void DirectoryReplyScan::add(const QString& line) {
    if (isDirectoryEcho(line)) {
        m_dashes = 0;
        m_complete = false;
        return;
    }
    if (isPromptAfterDashes(m_dashes, line)) m_complete = true;
    if (line.contains(QLatin1Char('-'))) ++m_dashes;
}

bool DirectoryReplyScan::completeWith(const QString& last) const {
    // An echo still last is where the reply starts: nothing of it has come yet.
    if (isDirectoryEcho(last)) return false;
    return m_complete || isPromptAfterDashes(m_dashes, last);
}

bool directoryReplyComplete(const QStringList& logLines) {
    DirectoryReplyScan scan;
    for (const QString& line : logLines)
        scan.add(line);
    return scan.completeWith(QString());
}

} // namespace kelvane::yaroze
