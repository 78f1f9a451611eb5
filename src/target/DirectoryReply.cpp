#include "DirectoryReply.h"

namespace kelvane::target {

namespace {
bool isPromptAfterDashes(int dashes, const QString& line) {
    return dashes >= 3 && line.contains(QLatin1String(">>"));
}
} // namespace

void DirectoryReplyScan::add(const QString& line) {
    if (isPromptAfterDashes(m_dashes, line)) m_complete = true;
    if (line.contains(QLatin1Char('-'))) ++m_dashes;
}

bool DirectoryReplyScan::completeWith(const QString& last) const {
    return m_complete || isPromptAfterDashes(m_dashes, last);
}

bool directoryReplyComplete(const QStringList& logLines) {
    DirectoryReplyScan scan;
    for (const QString& line : logLines)
        scan.add(line);
    return scan.completeWith(QString());
}

} // namespace kelvane::target
