#include "IncludeSchema.h"

#include "Fields.h"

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

} // namespace

QString includeEntry(const QString& line, const QStringList& schema,
                     const std::function<bool(const QString&)>& existsInWorkDir) {
    using common::getfield;
    QString name = getfield(1, line, QLatin1Char(' '));
    if (name.contains(QLatin1Char('>'))) {
        name = getfield(0, name, QLatin1Char('>'));
        name.remove(QLatin1Char('<'));
    }
    if (name.contains(QLatin1Char('"'))) {
        name = getfield(1, name, QLatin1Char('"'));
        name.remove(QLatin1Char('"'));
    }
    const QString cname = common::changeExtension(name, QStringLiteral(".c"));
    const bool listed = std::any_of(schema.begin(), schema.end(), [&](const QString& entry) {
        return equalIgnoringAsciiCase(entry, cname);
    });
    if (!listed && existsInWorkDir(common::fileNamePart(cname))) return cname;
    return name;
}

QStringList schemaFromSource(const QString& mainName, const QStringList& lines,
                             const std::function<bool(const QString&)>& existsInWorkDir) {
    QStringList schema{mainName};
    for (const QString& line : lines) {
        if (line.contains(QLatin1String("#include"), Qt::CaseSensitive))
            schema.append(includeEntry(line, schema, existsInWorkDir));
    }
    return schema;
}

} // namespace kelvane::app
