#include "toolchain/Makefile.h"

#include "base/Fields.h"

namespace kelvane::toolchain {

using kelvane::base::changeExtension;
using kelvane::base::getfield;

QString programName(const QStringList& schema) {
    return schema.isEmpty() ? QString() : getfield(0, schema.first(), QLatin1Char('.'));
}

QString makefileName(const QStringList& schema) {
    return programName(schema) + QStringLiteral(".mak");
}

namespace {

bool namesObject(const QString& entry) {
    return entry.contains(QStringLiteral(".c"));
}

QString objectName(const QString& entry) {
    return changeExtension(entry, QStringLiteral(".o"));
}

QString mapFileName(const QStringList& schema) {
    return changeExtension(schema.value(0), QStringLiteral(".map"));
}

// A name as make reads it literally: make expands "$" everywhere, "$$" is one "$".
QString forMake(QString name) {
    return name.replace(QLatin1Char('$'), QLatin1String("$$"));
}

// Read as syntax by make (a comment) or by /bin/sh (quotes, escapes, separators, redirections,
// subshells, wildcards; braces by shells that expand them), wherever the name stands.
bool isSyntax(QChar c) {
    return QStringView(u"#'\"`\\;&|<>()*?[]{}").contains(c);
}

// Read as syntax in a rule's target or prerequisite list: the end of the targets, a pattern.
bool isRuleSyntax(QChar c) {
    return c == QLatin1Char(':') || c == QLatin1Char('%');
}

// After "$", what the shell reads as a parameter, a command or an arithmetic expression.
bool startsExpansion(QChar c) {
    return c.isLetterOrNumber() || QStringView(u"_{(@*#?!$-").contains(c);
}

QString hexCode(QChar c, int digits) {
    return QString::number(c.unicode(), 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

QString blankName(QChar c) {
    if (c == QLatin1Char(' ')) return QStringLiteral("a space");
    if (c == QLatin1Char('\t')) return QStringLiteral("a tab");
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) return QStringLiteral("a line break");
    return QStringLiteral("the character U+") + hexCode(c, 4);
}

// Why make or the shell would not read name as it is written; empty when they would.
QString unreadable(const QString& name, bool inRule) {
    if (name.startsWith(QLatin1Char('-')))
        return QStringLiteral("it begins with \"-\", which the compiler would read as an option");
    if (name.startsWith(QLatin1Char('~')))
        return QStringLiteral("it begins with \"~\", which make and the shell read as a home folder");
    const QString syntax = QStringLiteral(
        ", which make or the shell that runs its commands would read as more than a file name");
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return QStringLiteral("it holds ") + blankName(c) + syntax;
        // The makefile is 8-bit text, one byte a character: beyond that a letter turns into "?".
        if (c.unicode() > 0xFF)
            return QStringLiteral("it holds \"%1\", which the makefile's 8-bit text can not hold").arg(c);
        if (isSyntax(c) || (inRule && isRuleSyntax(c)))
            return QStringLiteral("it holds \"%1\"").arg(c) + syntax;
        if (c == QLatin1Char('$') && i + 1 < name.size() && startsExpansion(name.at(i + 1)))
            return QStringLiteral("it holds \"%1\"").arg(name.mid(i, 2)) + syntax;
    }
    return QString();
}

// The entry as a message shows it: tabs, line breaks and control characters as escapes.
QString shownEntry(const QString& entry) {
    QString shown;
    for (const QChar c : entry) {
        if (c == QLatin1Char('\t'))
            shown += QLatin1String("\\t");
        else if (c == QLatin1Char('\n'))
            shown += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            shown += QLatin1String("\\r");
        else if (c.category() == QChar::Other_Control)
            shown += QLatin1String("\\x") + hexCode(c, 2);
        else
            shown += c;
    }
    return shown;
}

} // namespace

QString makefileRefusal(const QStringList& schema, const MakefileOptions& options) {
    for (qsizetype i = 0; i < schema.size(); ++i) {
        const QString& entry = schema.at(i);
        QString why;
        if (i == 0) why = unreadable(programName(schema), true);
        if (why.isEmpty() && i == 0 && options.mapFile) why = unreadable(mapFileName(schema), false);
        if (why.isEmpty() && namesObject(entry)) why = unreadable(objectName(entry), true);
        if (!why.isEmpty())
            return QStringLiteral(
                       "The makefile was not written: the schema entry \"%1\" can not go into it, as "
                       "%2.~~Rename the file.")
                .arg(shownEntry(entry), why);
    }
    return QString();
}

QStringList makefileLines(const QStringList& schema, const MakefileOptions& options) {
    const QString space = QStringLiteral(" ");
    QString objects;
    for (const QString& entry : schema)
        if (namesObject(entry)) objects += space + forMake(objectName(entry));

    QString cflags = QStringLiteral("CFLAGS = ");
    if (options.optLevel >= 0 && options.optLevel <= 3)
        cflags += QStringLiteral("-O%1").arg(options.optLevel);
    if (options.debug) cflags += QStringLiteral(" -g");
    if (options.highWarnings) cflags += QStringLiteral(" -Wall");
    if (options.traditional) cflags += QStringLiteral(" -Wtraditional");
    if (options.nestedComments) cflags += QStringLiteral(" -Wcomment");

    QString linker = QStringLiteral("LINKER = ");
    if (options.mapFile) linker += QStringLiteral("-Xlinker -Map -Xlinker $(MAPFILE) ");
    linker += QStringLiteral("-Xlinker -Ttext -Xlinker ") + options.buildAddress;

    QStringList lines;
    lines << QStringLiteral("PROG = ") + forMake(programName(schema));
    lines << QStringLiteral("OBJS =") + objects;
    if (options.mapFile) lines << QStringLiteral("MAPFILE = ") + forMake(mapFileName(schema));
    lines << space << cflags << linker << space << QStringLiteral("all: $(PROG)") << space
          << QStringLiteral("$(PROG): $(OBJS)") << QStringLiteral("\t$(CC) $(OBJS) $(LINKER) -o $(PROG)");
    if (options.strip) lines << QStringLiteral("\tstrip $@");
    lines << space;
    return lines;
}

} // namespace kelvane::toolchain
