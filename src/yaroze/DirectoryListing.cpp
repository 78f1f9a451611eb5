/*
 * Reads the monitor's replies to "dir" and "cd" out of transfer-log lines, and sorts single
 * listing lines for drawing and double clicks. directoryReplyStart anchors both dashLineCount and
 * listingFromLog at the last echo of the command. changeFor, isFolderEntry and lineColors each
 * look at one line on its own.
 */
#include "yaroze/DirectoryListing.h"

#include "base/Fields.h"

namespace kelvane::yaroze {

using kelvane::base::getfield;

bool isDirectoryEcho(const QString& line) {
    // Example: in "x>>dir" the prompt sits at 1, so typed is "dir". A line without ">>" is
    // compared whole, ignoring case and surrounding spaces.
    const qsizetype prompt = line.lastIndexOf(QLatin1String(">>"));
    const QString typed = prompt < 0 ? line : line.mid(prompt + 2);
    return typed.trimmed().compare(QLatin1String("dir"), Qt::CaseInsensitive) == 0;
}

int directoryReplyStart(const QStringList& logLines) {
    // Scanning backwards finds the last echo, so replies to earlier commands are left out.
    for (qsizetype i = logLines.size() - 1; i >= 0; --i)
        if (isDirectoryEcho(logLines[i])) return int(i) + 1;
    return 0;
}

int dashLineCount(const QStringList& logLines) {
    int count = 0;
    for (int i = directoryReplyStart(logLines); i < logLines.size(); ++i)
        if (logLines[i].contains(QLatin1Char('-'))) ++count;
    return count;
}

QStringList listingFromLog(const QStringList& logLines) {
    int start = directoryReplyStart(logLines);
    // start ends one past the second dashed line. With fewer than two such lines it reaches
    // logLines.size(), and the listing comes back empty.
    for (int dashes = 0; start < logLines.size() && dashes < 2; ++start)
        if (logLines[start].contains(QLatin1Char('-'))) ++dashes;
    QStringList listing;
    // The bound size() - 1 leaves the log's last line out of the listing.
    for (int i = start; i < logLines.size() - 1; ++i)
        listing << logLines[i];
    return listing;
}

std::optional<QString> currentDirectoryFromLog(const QStringList& logLines) {
    if (logLines.size() < 2) return std::nullopt;
    return getfield(1, logLines[1], QLatin1Char(':'));
}

DirectoryChange changeFor(const QString& line) {
    // The order of the tests matters: a line holding "001:" means the parent even if it also holds
    // ";1".
    if (line.contains(QLatin1String("001:"))) return {DirectoryChange::Parent, QString()};
    if (line.contains(QLatin1String(";1"))) return {DirectoryChange::None, QString()};
    // Example: "003:GAMES 4096" gives "GAMES 4096" after the first colon, then "GAMES" before its
    // first space.
    return {DirectoryChange::Into, getfield(0, getfield(1, line, QLatin1Char(':')), QLatin1Char(' '))};
}

bool isFolderEntry(const QString& line) {
    if (line.contains(QLatin1String(";1")) || line.contains(QLatin1String("Requesting"))) return false;
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    // colon <= 0 rejects both a line without a colon (-1) and a line that starts with one, which
    // has no number.
    if (colon <= 0) return false;
    for (qsizetype i = 0; i < colon; ++i)
        if (!line[i].isDigit()) return false;
    return true;
}

LineColors lineColors(const QString& line, bool selected, const QColor& listTextColor) {
    if (selected) return {Qt::white, QColor(0, 0, 128)};
    if (line.contains(QLatin1String("Requesting"))) return {Qt::white, QColor(128, 0, 0)};
    // Folders once stood out yellow on black, which read as a selection that would not go away.
    return {listTextColor, Qt::white};
}

} // namespace kelvane::yaroze
