/*
 * Decides whether a save dialog's name gets the default extension, based on the chosen filter
 * pair's patterns and the typed name.
 */
#include "common/SaveName.h"

#include "base/Fields.h"

#include <QStringList>

namespace kelvane::common {

bool takesAnyExtension(const QString& filter, int chosen) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    // For example, pair 1 of "C|*.C|Header|*.H" has its patterns at part 3 (1*2+1), which is
    // "*.H".
    const qsizetype patternAt = qsizetype(chosen) * 2 + 1;
    if (chosen < 0 || patternAt >= parts.size()) return true;
    const QStringList patterns = parts[patternAt].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& pattern : patterns) {
        const QString p = pattern.trimmed();
        if (p.endsWith(QLatin1String(".*")) || p == QLatin1String("*")) return true;
    }
    // A pair with no patterns at all also counts as taking any extension.
    return patterns.isEmpty();
}

QString savedPath(const QString& filter, int chosen, const QString& typed, const QString& defaultExt) {
    if (defaultExt.isEmpty() || takesAnyExtension(filter, chosen) ||
        !kelvane::base::extensionOf(typed).isEmpty())
        return typed;
    return typed + QLatin1Char('.') + defaultExt;
}

} // namespace kelvane::common
