#pragma once

#include <QString>

namespace kelvane::app {

// Where the settings files live: beside the executable when that folder can be written (a build
// or a private copy), else in the user's configuration folder (an installed program), so that
// closing never fails for want of permission.
QString settingsDirectory(const QString& programDir);

// The rule itself: programDir when writable, else configHome/kelvane, where configHome is
// $XDG_CONFIG_HOME or, when that is empty, home/.config.
QString chooseSettingsDirectory(const QString& programDir, bool programDirWritable,
                                const QString& xdgConfigHome, const QString& home);

// Whether a file can be created in dir (tried, not guessed from permission bits).
bool canCreateFilesIn(const QString& dir);

} // namespace kelvane::app
