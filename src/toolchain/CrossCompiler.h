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

// The CC value for a compiler, its name or path: the compiler, then the options of the user
// guide, then "-I." so that headers beside the sources are found in <...> as well (make runs in
// the working directory, and "." needs no quoting where an absolute directory might). A compiler
// path holding blanks or quotes is quoted for the shell that runs make's recipes, and a "$" is
// doubled for make.
QString crossCompilerCommand(const QString& compiler);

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
// compiler found on the environment's PATH, else None with an empty cc.
CompilerChoice chooseCompiler(const QProcessEnvironment& env, const QString& configured);

} // namespace kelvane::toolchain
