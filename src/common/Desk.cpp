#include "Desk.h"

namespace kelvane::common {

QString tildeToLineBreaks(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1Char('~'), QLatin1Char('\n'));
    return shown;
}

} // namespace kelvane::common

namespace kelvane::common {

FileDialogSetup fileset(int kind, const QString& title, const QString& filter, const QString& currentFile,
                        const QString& defaultExt) {
    FileDialogSetup setup;
    setup.title = title;
    setup.filter = filter + QStringLiteral("|All Files (*.*)|*.*");
    if (kind == 1) {
        setup.proposedName = currentFile;
        setup.defaultExt = defaultExt;
    }
    return setup;
}

QStringList qtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed();
            if (pattern == QLatin1String("*.*")) {
                patterns << QStringLiteral("*");
                continue;
            }
            for (const QString& variant : {pattern, pattern.toLower(), pattern.toUpper()})
                if (!patterns.contains(variant))
                    patterns << variant;
        }
        // The description's own pattern list gives way to the full one.
        QString description = parts[i].trimmed();
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (open > 0 && description.endsWith(QLatin1Char(')')))
            description = description.left(open).trimmed();
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

} // namespace kelvane::common
