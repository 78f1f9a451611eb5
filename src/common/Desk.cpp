#include "common/Desk.h"

#include <QDir>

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
    // The directory every command works in; Qt's dialog would start where it was last.
    setup.directory = QDir::currentPath();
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
            QString pattern = p.trimmed();
            // On the system the patterns come from, "*.*" matched names without a dot too.
            if (pattern.endsWith(QLatin1String("*.*"))) pattern.chop(2);
            // Either case of every letter, as names matched where these filters were written.
            QString anyCase;
            for (const QChar ch : pattern) {
                if (ch.isLetter() && ch.toLower() != ch.toUpper())
                    anyCase += QLatin1Char('[') + ch.toUpper() + ch.toLower() + QLatin1Char(']');
                else
                    anyCase += ch;
            }
            if (!patterns.contains(anyCase)) patterns << anyCase;
        }
        // The description is shown as it is written; the dialog hides the pattern list after it.
        filters << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

} // namespace kelvane::common
