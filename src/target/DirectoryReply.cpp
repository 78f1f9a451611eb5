#include "DirectoryReply.h"

namespace kelvane::target {

bool directoryReplyComplete(const QStringList& logLines) {
    int dashes = 0;
    for (const QString& line : logLines) {
        if (dashes >= 3 && line.contains(QLatin1String(">>"))) return true;
        if (line.contains(QLatin1Char('-'))) ++dashes;
    }
    return false;
}

} // namespace kelvane::target
