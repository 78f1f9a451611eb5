#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// How the launcher runs a command line on this system: DOS batch files under /bin/sh with their
// DOS-only lines mapped, inside a visible terminal window when there is one.
namespace kelvane::common {

// A word that /bin/sh reads as it is written; anything else goes in single quotes, so that a file
// name holding ";", "$", "`" or a space is never taken as shell syntax.
QString shellWord(const QString& word);

// The lines of a DOS batch file as a /bin/sh script: a lone drive letter ("L" or "L:") is
// skipped, "pause" waits for Enter, "exit" ends the script, the makefile name of a "make -f NAME"
// line is quoted for the shell when it needs to be; every other line runs as it is.
QString batchToShell(const QStringList& batchLines);

// Whether commandLine names a batch file (ending in ".bat", in any case) rather than a program.
bool namesBatchFile(const QString& commandLine);

// The program and arguments that run commandLine under /bin/sh. A batch file (relative names are
// taken from workDir) is read and mapped by batchToShell. Throws IoError when it cannot be read.
QStringList shellCommand(const QString& commandLine, const QString& workDir);

// The terminal that shows a launched command: x-terminal-emulator, else the program named by
// terminalVariable ($TERMINAL), else xterm; empty when none is found. findProgram returns the
// full path of a program found in the search path, or an empty text.
QString findTerminal(const std::function<QString(const QString&)>& findProgram,
                     const QString& terminalVariable);

// The program and arguments that start shell: inside terminal with "-e", or alone without one.
QStringList terminalCommand(const QString& terminal, const QStringList& shell);

// The search path with workDir added last, so that a tool lying in the working directory is
// found after the installed ones.
QString searchPathWith(const QString& path, const QString& workDir);

// The search path of a launched tool: programDir (where the running kelvane lies) first, so that
// the siocons built or installed with it is the one started, then path, then workDir.
QString launchSearchPath(const QString& path, const QString& programDir, const QString& workDir);

} // namespace kelvane::common
