#include "toolchain/CrossCompiler.h"

#include "common/BatchScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kelvane::toolchain {

namespace {

// Code for the R3000 (MIPS I), which has no floating-point unit; no position-independent code and
// no small-data section, since nothing sets up $gp without start-up files; none of the host's
// start-up files or libraries; one loadable segment that starts at main, without a build-id note.
const QString kConsoleOptions =
    QStringLiteral("-march=r3000 -msoft-float -mno-abicalls -fno-pic -G0 -ffreestanding -nostdlib -static "
                   "-no-pie -Wl,-N,-e,main,--build-id=none");

// The word as the shell reads it back inside make's recipe, where "$" is make's own.
QString recipeWord(const QString& word) {
    QString made = word;
    made.replace(QLatin1Char('$'), QLatin1String("$$"));
    return kelvane::common::shellWord(made);
}

} // namespace

QStringList crossCompilerNames() {
    return {QStringLiteral("mipsel-linux-gnu-gcc"), QStringLiteral("mipsel-none-elf-gcc"),
            QStringLiteral("mipsel-elf-gcc"), QStringLiteral("mipsel-unknown-elf-gcc")};
}

QString findCrossCompiler(const QString& searchPath) {
    QStringList dirs;
    for (const QString& dir : searchPath.split(QDir::listSeparator(), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir)) dirs << dir;
    // Given no folder, Qt would look on Kelvane's own search path.
    if (dirs.isEmpty()) return {};
    for (const QString& name : crossCompilerNames()) {
        const QString found = QStandardPaths::findExecutable(name, dirs);
        if (!found.isEmpty()) return QDir::cleanPath(found);
    }
    return {};
}

QString consoleHeadersFolder(const QString& programDir, const QString& installed, const QString& source) {
    const QDir program(programDir);
    for (const QString& candidate : {installed, source}) {
        if (candidate.isEmpty()) continue;
        QString folder = QDir::cleanPath(program.absoluteFilePath(candidate));
        if (QFileInfo(QDir(folder).filePath(QStringLiteral("stdio.h"))).isFile()) return folder;
    }
    return {};
}

QString thisProgramsConsoleHeaders() {
    // Set by the build: the headers' install folder below the prefix, and the source tree's.
#ifdef KELVANE_HEADERS_DIR
    const QString installed = QStringLiteral("../") + QStringLiteral(KELVANE_HEADERS_DIR);
#else
    const QString installed;
#endif
#ifdef KELVANE_SOURCE_HEADERS
    const QString source = QStringLiteral(KELVANE_SOURCE_HEADERS);
#else
    const QString source;
#endif
    return consoleHeadersFolder(QCoreApplication::applicationDirPath(), installed, source);
}

QString crossCompilerCommand(const QString& compiler, const QString& headers) {
    QString command = recipeWord(compiler) + QLatin1Char(' ') + kConsoleOptions;
    if (!headers.isEmpty())
        command += QStringLiteral(" -nostdinc -isystem ") + recipeWord(headers) +
                   QStringLiteral(" -Werror=implicit-function-declaration");
    return command + QStringLiteral(" -I.");
}

CompilerChoice chooseCompiler(const QProcessEnvironment& env, const QString& configured,
                              const QString& headers) {
    const QString cc = env.value(QStringLiteral("CC"));
    if (!cc.trimmed().isEmpty()) return {cc, CompilerChoice::Environment};
    if (!configured.trimmed().isEmpty()) return {configured, CompilerChoice::Configured};
    const QString found = findCrossCompiler(env.value(QStringLiteral("PATH")));
    if (!found.isEmpty()) return {crossCompilerCommand(found, headers), CompilerChoice::Found};
    return {{}, CompilerChoice::None};
}

} // namespace kelvane::toolchain
