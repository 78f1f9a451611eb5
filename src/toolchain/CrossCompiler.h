#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The compiler Compile gives make as CC when the user has set none: a little-endian MIPS cross
// compiler found on the search path, with the options a program for the console's R3000 needs
// when it runs without an operating system.
namespace kelvane::toolchain {

// The Debian package that holds the first compiler looked for.
inline const QString CrossCompilerPackage = QStringLiteral("gcc-mipsel-linux-gnu");

// The compiler names looked for, in order: Debian's and Ubuntu's packaged compiler first, then the
// usual names of a bare-metal one built by hand or by crosstool-NG. Big-endian MIPS compilers
// ("mips-linux-gnu-gcc") are left out although "-EL" would turn them round: every option then
// depends on which compiler was found, and one left out gives a program the console cannot run.
QStringList crossCompilerNames();

// The first of crossCompilerNames() found in the directories of searchPath (a PATH-style list):
// its absolute path, or empty. A name earlier in the list wins over a directory earlier on the
// path. Found means an executable regular file, or a link to one (as Debian installs it). Empty
// and relative entries are not searched: the working directory is current while Kelvane builds,
// and a program among the user's sources is not run unasked.
QString findCrossCompiler(const QString& searchPath);

// The folder of Kelvane's C library headers for the console (stdio.h and the rest, whose functions
// are the console's own services): the one installed with the program (installed, relative to the
// program's folder programDir, or absolute), else source (the source tree's when the program runs
// from its build tree); the first that holds stdio.h. Empty when neither does.
QString consoleHeadersFolder(const QString& programDir, const QString& installed, const QString& source);
// consoleHeadersFolder for this program: its installed place, and the source tree it was built from.
QString thisProgramsConsoleHeaders();

// The CC value for a compiler, its name or path: the compiler, then the options of the user
// guide; with a headers folder, then "-nostdinc -isystem" that folder, so that <stdio.h> is the
// console's and the host's C library headers are never reached, and an error for a call of a
// function no header declares (it names the function); then "-I." so that headers beside the
// sources are found in <...> as well (make runs in the working directory, and "." needs no
// quoting where an absolute directory might). A path holding blanks or quotes is quoted for the
// shell that runs make's recipes, and a "$" is doubled for make.
QString crossCompilerCommand(const QString& compiler, const QString& headers = {});

// The CC Compile gives make, and where it came from.
struct CompilerChoice {
    enum Source {
        Environment, // the user's CC, unchanged
        Configured,  // the command set in Kelvane, unchanged
        Found,       // crossCompilerCommand of the compiler found on PATH
        None         // nothing: tell the user to install CrossCompilerPackage
    };
    QString cc;
    Source source = None;
};

// The environment's CC when it holds more than blanks, else configured when it does, else the
// compiler found on the environment's PATH (its command with the headers folder), else None with
// an empty cc.
CompilerChoice chooseCompiler(const QProcessEnvironment& env, const QString& configured,
                              const QString& headers = {});

} // namespace kelvane::toolchain
