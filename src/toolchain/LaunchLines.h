#pragma once

#include <QString>
#include <QStringList>

// The lines that Compile, Run and Launch SIOCONS hand to the outside tools.
namespace kelvane::toolchain {

// The lines of "build.bat" for schema entry 0: "L", the make line on entry 0's makefile (its
// last extension replaced by ".mak"), "pause" when asked for, "exit".
QStringList buildBatLines(const QString& entry0, bool pauseAfterCompile);
// The makefile that the make line of "build.bat" names.
QString buildBatMakefile(const QString& entry0);

// SIOCONS's port text for a position of the port list ("COMM 1" … "COMM 4"): the COMM port's I/O
// base and interrupt with a trailing space; empty for any other position.
QString portText(int portIndex);

// SIOCONS without a load file: "siocons --wait-on-error -p", the port text, "-B" and the speed in
// bits per second (nothing after "-B" when it is no line speed). --wait-on-error, first so that any
// line the console program refuses still has it, keeps the terminal window of a failed run open
// until a key is pressed; a run that succeeds closes it as before.
QString sioconsCommandLine(int portIndex, int speed);

// SIOCONS loading a batch file: the line of sioconsCommandLine, one space and loadFile, so an
// empty loadFile still leaves the space.
QString runCommandLine(int portIndex, int speed, const QString& loadFile);

// The same lines when COMM n is a device that "ports.dat" does not hold (the built-in simulator,
// chosen for this run only): "siocons --wait-on-error --device DEVICE -B" and the speed, the device
// quoted for the shell when it needs to be. Run's line adds "--break" before the load file, so that
// a program that still loops on the simulator is stopped before the next one is loaded.
QString sioconsDeviceLine(const QString& device, int speed);
QString runDeviceLine(const QString& device, int speed, const QString& loadFile);

} // namespace kelvane::toolchain
