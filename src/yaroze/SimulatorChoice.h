#pragma once

#include "link/PortChoices.h"

#include <QString>
#include <QStringList>

// The simulated Net Yaroze that Kelvane starts itself (yaroze-sim, built and installed beside
// kelvane) as a choice of the device picker: how it reads, how it is found and started, and how its
// first lines name the device it serves. The choice stands for itself by name: it is never a path,
// so it is never written to "ports.dat".
namespace kelvane::yaroze {

// The simulator's program name.
inline constexpr const char* SimulatorProgramName = "yaroze-sim";

// "Simulated Net Yaroze (built in)".
QString builtInSimulatorName();
// Whether what the picker returned is the built-in simulator: its name, chosen or typed, in any case.
bool isBuiltInSimulator(const QString& chosen);
// The picker's entry for it.
kelvane::link::PortChoice builtInSimulatorChoice();

// The simulator beside the running kelvane in programDir, else on the search path; empty when
// there is none to start.
QString findSimulator(const QString& programDir);

// The arguments that start it at rate bit/s with link made a symbolic link to its device.
QStringList simulatorArguments(const QString& link, int rate);

// The device a line of the simulator's output names ("device /dev/pts/7"); empty for other lines.
QString simulatorDeviceOf(const QString& line);

// How COMM n's device reads in the port list's tooltip: the built-in simulator when runDevice (this
// run's device of COMM n) is set, else device with where it came from (set in ports.dat or the
// default) and, for a symbolic link, where it leads.
QString portDeviceText(int comPort, const QString& runDevice, const QString& device, bool fromFile,
                       const QString& linkTarget);

} // namespace kelvane::yaroze
