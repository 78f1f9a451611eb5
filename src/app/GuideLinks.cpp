#include "app/GuideLinks.h"

#include <QDir>
#include <QFileInfo>

namespace kelvane::app {

GuideLink guideLink(const QUrl& url, const QString& guideFolder) {
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto"))
        return {GuideLinkKind::Desktop, QString()};
    const QString shown = url.toDisplayString();
    // A file on another host (a network share) is not the guide's.
    if (scheme != QLatin1String("file") || !url.isLocalFile() || !url.host().isEmpty())
        return {GuideLinkKind::Refused,
                QStringLiteral("Not followed: %1 is neither a page of the user guide nor a web or mail link.")
                    .arg(shown)};
    const QFileInfo file(url.toLocalFile());
    const QString folder = QFileInfo(guideFolder).canonicalFilePath();
    // Links are resolved first: a link inside the folder that points out of it is outside.
    const QString target = file.canonicalFilePath();
    if (!file.exists() && !file.isSymLink())
        return {GuideLinkKind::Refused, QStringLiteral("Not followed: %1 does not exist.").arg(shown)};
    if (folder.isEmpty() || target.isEmpty() || !target.startsWith(folder + QLatin1Char('/')))
        return {GuideLinkKind::Refused,
                QStringLiteral("Not followed: %1 is outside the user guide's folder.").arg(shown)};
    // A named pipe, a device or a folder is no page; isFile() follows links to what they name.
    if (!file.isFile())
        return {GuideLinkKind::Refused, QStringLiteral("Not followed: %1 is not a file.").arg(shown)};
    if (file.size() > GuideFileLimit)
        return {GuideLinkKind::Refused,
                QStringLiteral(
                    "Not followed: %1 is %2 bytes, more than the %3 a page of the user guide may have.")
                    .arg(shown)
                    .arg(file.size())
                    .arg(GuideFileLimit)};
    return {GuideLinkKind::Follow, QString()};
}

} // namespace kelvane::app
