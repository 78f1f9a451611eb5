#include "app/IncludeSchema.h"

#include "base/Fields.h"

#include <QSet>

#include <algorithm>

namespace kelvane::app {

namespace {

char16_t asciiLower(QChar ch) {
    const char16_t u = ch.unicode();
    return (u >= u'A' && u <= u'Z') ? static_cast<char16_t>(u - u'A' + u'a') : u;
}

// Schema entries were written on a system that ignores case in file names, but only for ASCII
// letters: QString's own comparison would also fold accented Latin-1 letters.
bool equalIgnoringAsciiCase(const QString& a, const QString& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](QChar x, QChar y) {
               return asciiLower(x) == asciiLower(y);
           });
}

// text with its ASCII capitals lowered: two names are equal ignoring ASCII case exactly when
// these are equal.
QString asciiLowered(const QString& text) {
    QString out(text.size(), Qt::Uninitialized);
    std::transform(text.begin(), text.end(), out.begin(), [](QChar ch) { return QChar(asciiLower(ch)); });
    return out;
}

// The entry that line adds; listed(cname) says whether cname is in the schema already, ignoring
// ASCII case, and is asked before the working directory.
QString entryFor(const QString& line, const std::function<bool(const QString&)>& listed,
                 const std::function<bool(const QString&)>& existsInWorkDir) {
    using base::getfield;
    QString name = getfield(1, line, QLatin1Char(' '));
    if (name.contains(QLatin1Char('>'))) {
        name = getfield(0, name, QLatin1Char('>'));
        name.remove(QLatin1Char('<'));
    }
    if (name.contains(QLatin1Char('"'))) {
        name = getfield(1, name, QLatin1Char('"'));
        name.remove(QLatin1Char('"'));
    }
    QString cname = base::changeExtension(name, QStringLiteral(".c"));
    if (!listed(cname) && existsInWorkDir(base::fileNamePart(cname))) return cname;
    return name;
}

} // namespace

QString includeEntry(const QString& line, const QStringList& schema,
                     const std::function<bool(const QString&)>& existsInWorkDir) {
    const auto listed = [&schema](const QString& cname) {
        return std::any_of(schema.begin(), schema.end(),
                           [&cname](const QString& entry) { return equalIgnoringAsciiCase(entry, cname); });
    };
    return entryFor(line, listed, existsInWorkDir);
}

QStringList schemaFromSource(const QString& mainName, const QStringList& lines,
                             const std::function<bool(const QString&)>& existsInWorkDir) {
    QStringList schema{mainName};
    // The entries so far, lowered as they are compared, so each line costs one look-up however
    // long the schema has grown.
    QSet<QString> lowered{asciiLowered(mainName)};
    const auto listed = [&lowered](const QString& cname) { return lowered.contains(asciiLowered(cname)); };
    for (const QString& line : lines) {
        if (line.contains(QLatin1String("#include"), Qt::CaseSensitive)) {
            const QString entry = entryFor(line, listed, existsInWorkDir);
            schema.append(entry);
            lowered.insert(asciiLowered(entry));
        }
    }
    return schema;
}

} // namespace kelvane::app
