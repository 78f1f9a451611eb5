#pragma once

#include <QString>
#include <QStringList>

// The makefile that Build Makefile writes for the console's GNU cross tool chain.
namespace kelvane::toolchain {

// The compiler options of the "Options" and "Warnings/Optimization" pages.
struct MakefileOptions {
    bool mapFile = false;        // "Create Mapfile"
    int optLevel = 0;            // position of "Optimize Options :", -1 when none is selected
    bool debug = false;          // "Debug Information"
    bool highWarnings = false;   // "Set high warning level"
    bool traditional = false;    // "Traditional C && ANSI C"
    bool nestedComments = false; // "Nested Comment Blocks"
    bool strip = false;          // "Strip Info"
    QString buildAddress = QStringLiteral("80140000"); // "Build address", taken as typed
};

// PROG: schema entry 0 up to its first "." (the whole entry when it has none).
QString programName(const QStringList& schema);

// The makefile's file name: PROG followed by ".mak".
QString makefileName(const QStringList& schema);

// The makefile's lines, without line ends, for a schema of at least one entry. Objects come from
// every entry that contains ".c" (case-sensitive), so "MAIN.C" adds none and "demo.cwp" adds one.
// A "$" in a name is written "$$", so that make passes it on as it is.
QStringList makefileLines(const QStringList& schema, const MakefileOptions& options);

// Why no makefile may be written for the schema: the first entry whose name, as the makefile holds
// it (the program, an object, the map file), make or the shell that runs make's commands would
// read as more than a file name - a blank or control character, "#", a quote, "\", ";", "&",
// "|", "<", ">", "(", ")", a wildcard, "{" or "}", a "$" that starts an expansion, a leading "-"
// (a compiler option) or "~" (a home folder), and in a rule's names ":" and "%"; or a character
// beyond Latin-1, which the makefile's 8-bit text can not hold. Empty when every name is read
// literally. Sources come from other people: a name must never run a command.
QString makefileRefusal(const QStringList& schema, const MakefileOptions& options);

} // namespace kelvane::toolchain
