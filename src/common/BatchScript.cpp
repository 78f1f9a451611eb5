#include "common/BatchScript.h"

#include "base/TextFile.h"

#include <QDir>
#include <QRegularExpression>

namespace kelvane::common {

using namespace kelvane::base;

QString shellWord(const QString& word) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:+,@%=-]+$"));
    if (plain.match(word).hasMatch()) return word;
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString batchToShell(const QStringList& batchLines) {
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:?$"));
    // The make line of build.bat: all after "-f " is the makefile's name, spaces included.
    static const QRegularExpression makeLine(QStringLiteral("^(\\s*make -f )(.+)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    QStringList script;
    for (const QString& line : batchLines) {
        const QString word = line.trimmed();
        if (driveLetter.match(word).hasMatch()) continue; // the working directory is already the current one
        if (word.compare(QLatin1String("pause"), Qt::CaseInsensitive) == 0)
            script << QStringLiteral("printf '%s' 'Press Enter to continue . . . '; read -r kelvane_pause");
        else if (word.compare(QLatin1String("exit"), Qt::CaseInsensitive) == 0)
            script << QStringLiteral("exit");
        else if (const QRegularExpressionMatch make = makeLine.match(line); make.hasMatch())
            script << make.captured(1) + shellWord(make.captured(2));
        else
            script << line;
    }
    return script.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool namesBatchFile(const QString& commandLine) {
    return commandLine.trimmed().endsWith(QLatin1String(".bat"), Qt::CaseInsensitive);
}

QStringList shellCommand(const QString& commandLine, const QString& workDir) {
    const QString sh = QStringLiteral("/bin/sh");
    if (!namesBatchFile(commandLine)) return {sh, QStringLiteral("-c"), commandLine};
    const QString path = QDir(workDir).absoluteFilePath(commandLine.trimmed());
    return {sh, QStringLiteral("-c"), batchToShell(readTextLines(path))};
}

QString findTerminal(const std::function<QString(const QString&)>& findProgram,
                     const QString& terminalVariable) {
    QString found = findProgram(QStringLiteral("x-terminal-emulator"));
    if (found.isEmpty() && !terminalVariable.trimmed().isEmpty())
        found = findProgram(terminalVariable.trimmed());
    if (found.isEmpty()) found = findProgram(QStringLiteral("xterm"));
    return found;
}

QStringList terminalCommand(const QString& terminal, const QStringList& shell) {
    if (terminal.isEmpty()) return shell;
    return QStringList{terminal, QStringLiteral("-e")} + shell;
}

QString searchPathWith(const QString& path, const QString& workDir) {
    const QString dir = QDir::cleanPath(workDir);
    if (path.split(QLatin1Char(':')).contains(dir)) return path;
    return path.isEmpty() ? dir : path + QLatin1Char(':') + dir;
}

QString launchSearchPath(const QString& path, const QString& programDir, const QString& workDir) {
    const QString first = QDir::cleanPath(programDir);
    QStringList dirs = path.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    dirs.removeAll(first);
    dirs.prepend(first);
    return searchPathWith(dirs.join(QLatin1Char(':')), workDir);
}

} // namespace kelvane::common
