/*
 * Picks the folder for the settings files: the program's folder when a probe file can be created
 * there, otherwise a kelvane folder under the configuration home, which settingsDirectory then
 * creates.
 */
#include "app/SettingsLocation.h"

#include <QDir>
#include <QTemporaryFile>

namespace kelvane::app {

QString chooseSettingsDirectory(const QString& programDir, bool programDirWritable,
                                const QString& xdgConfigHome, const QString& home) {
    if (programDirWritable) return programDir;
    const QString configHome =
        xdgConfigHome.isEmpty() ? QDir(home).filePath(QStringLiteral(".config")) : xdgConfigHome;
    return QDir(configHome).filePath(QStringLiteral("kelvane"));
}

bool canCreateFilesIn(const QString& dir) {
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".kelvane-XXXXXX")));
    return probe.open();
}

QString settingsDirectory(const QString& programDir) {
    QString dir = chooseSettingsDirectory(programDir, canCreateFilesIn(programDir),
                                          qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
    QDir().mkpath(dir);
    return dir;
}

} // namespace kelvane::app
