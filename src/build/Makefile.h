#pragma once

#include <QString>
#include <QStringList>

// The makefile that Build Makefile writes for the console's GNU cross tool chain.
namespace kelvane::build {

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
QStringList makefileLines(const QStringList& schema, const MakefileOptions& options);

} // namespace kelvane::build
