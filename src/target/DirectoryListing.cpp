#include "DirectoryListing.h"

#include "Fields.h"

namespace kelvane::target {

using kelvane::common::getfield;

int dashLineCount(const QStringList& logLines) {
    int count = 0;
    for (const QString& line : logLines)
        if (line.contains(QLatin1Char('-')))
            ++count;
    return count;
}

QStringList listingFromLog(const QStringList& logLines) {
    int start = 0;
    for (int dashes = 0; start < logLines.size() && dashes < 2; ++start)
        if (logLines[start].contains(QLatin1Char('-')))
            ++dashes;
    QStringList listing;
    for (int i = start; i < logLines.size() - 1; ++i)
        listing << logLines[i];
    return listing;
}

std::optional<QString> currentDirectoryFromLog(const QStringList& logLines) {
    if (logLines.size() < 2)
        return std::nullopt;
    return getfield(1, logLines[1], QLatin1Char(':'));
}

DirectoryChange changeFor(const QString& line) {
    if (line.contains(QLatin1String("001:")))
        return {DirectoryChange::Parent, QString()};
    if (line.contains(QLatin1String(";1")))
        return {DirectoryChange::None, QString()};
    return {DirectoryChange::Into, getfield(0, getfield(1, line, QLatin1Char(':')), QLatin1Char(' '))};
}

LineColors lineColors(const QString& line, bool selected, const QColor& listTextColor) {
    if (selected)
        return {Qt::white, QColor(0, 0, 128)};
    if (line.contains(QLatin1String(";1")))
        return {listTextColor, Qt::white};
    if (line.contains(QLatin1String("Requesting")))
        return {Qt::white, QColor(128, 0, 0)};
    return {QColor(255, 255, 0), Qt::black};
}

} // namespace kelvane::target
