#pragma once

#include "common/Settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kelvane::common {

// The state that the subsystems share, owned by the main window and handed to each page.
struct Workspace {
    QString programDir;      // where the settings files lie
    SettingsRecord settings; // "defs.dat" in memory
    QStringList schema;      // the file schema shown in "fip"; entry 0 is the main file
    QString currentFile;     // file name, without directory, last loaded into the editor
    bool connected = false;  // the user connected to the Yaroze (not the port's real state)
    bool daplaying = false;

    // Path of a file in the program directory.
    QString programFile(const QString& name) const;
};

} // namespace kelvane::common
