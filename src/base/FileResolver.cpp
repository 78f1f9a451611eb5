#include "base/FileResolver.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace kelvane::base {

namespace {

// The root of an absolute path ("/" or a drive such as "C:/"); empty for a relative one.
QString rootOf(const QString& path) {
    if (path.startsWith(QLatin1Char('/'))) return QStringLiteral("/");
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
    const QRegularExpressionMatch match = drive.match(path);
    return match.hasMatch() ? match.captured() : QString();
}

// The entry of dir whose name equals component without regard to case: the exact one when it
// exists, else the first in code-point order, so the choice does not depend on the locale.
QString matchEntry(const QString& dir, const QString& component) {
    const QString exact = dir + component;
    if (QFileInfo::exists(exact)) return component;
    QStringList candidates;
    const QDir listed(dir.isEmpty() ? QStringLiteral(".") : dir);
    const QStringList entries = listed.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& entry : entries) {
        if (entry.compare(component, Qt::CaseInsensitive) == 0) candidates.append(entry);
    }
    if (candidates.isEmpty()) return QString();
    return *std::min_element(candidates.cbegin(), candidates.cend());
}

} // namespace

QString resolveFile(const QString& dir, const QString& name) {
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // ".." is taken by its text, as the system these names come from does, not by following links.
    const QString joined = QDir::cleanPath(
        QDir::isAbsolutePath(relative) || dir.isEmpty() ? relative : dir + QLatin1Char('/') + relative);
    if (QFileInfo::exists(joined)) return QDir::toNativeSeparators(joined);

    const QString root = rootOf(joined);
    QString found = root;
    const QStringList components = joined.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < components.size(); ++i) {
        const QString& component = components[i];
        QString entry = component;
        if (component != QLatin1String(".") && component != QLatin1String("..")) {
            entry = matchEntry(found, component);
            if (entry.isEmpty()) return QDir::toNativeSeparators(joined);
        }
        found += entry;
        if (i + 1 < components.size()) found += QLatin1Char('/');
    }
    return QDir::toNativeSeparators(found);
}

} // namespace kelvane::base
