#include "Makefile.h"

#include "Fields.h"

namespace kelvane::build {

using kelvane::common::changeExtension;
using kelvane::common::getfield;

QString programName(const QStringList& schema) {
    return schema.isEmpty() ? QString() : getfield(0, schema.first(), QLatin1Char('.'));
}

QString makefileName(const QStringList& schema) {
    return programName(schema) + QStringLiteral(".mak");
}

QStringList makefileLines(const QStringList& schema, const MakefileOptions& options) {
    const QString space = QStringLiteral(" ");
    QString objects;
    for (const QString& entry : schema)
        if (entry.contains(QStringLiteral(".c")))
            objects += space + changeExtension(entry, QStringLiteral(".o"));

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
    lines << QStringLiteral("PROG = ") + programName(schema);
    lines << QStringLiteral("OBJS =") + objects;
    if (options.mapFile)
        lines << QStringLiteral("MAPFILE = ") + changeExtension(schema.value(0), QStringLiteral(".map"));
    lines << space << cflags << linker << space << QStringLiteral("all: $(PROG)") << space
          << QStringLiteral("$(PROG): $(OBJS)") << QStringLiteral("\t$(CC) $(OBJS) $(LINKER) -o $(PROG)");
    if (options.strip) lines << QStringLiteral("\tstrip $@");
    lines << space;
    return lines;
}

} // namespace kelvane::build
