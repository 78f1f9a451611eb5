#pragma once

#include "common/Settings.h"

#include <QString>
#include <QStringList>

namespace kelvane::common {

// The state that the subsystems share, owned by the main window and handed to each feature: where
// the settings files lie, the settings record, the file schema, the file in the editor and the two
// things the user set on the target. The record is handed out whole: it is read at start and written
// back at close as one, and each command sets its own fields.
class Workspace {
public:
    Workspace() = default;
    explicit Workspace(QString programDir) : m_programDir(std::move(programDir)) {}

    // Where the settings files lie, and the path of one of them.
    const QString& programDir() const { return m_programDir; }
    void setProgramDir(const QString& dir) { m_programDir = dir; }
    QString programFile(const QString& name) const;

    // "defs.dat" in memory.
    SettingsRecord& settings() { return m_settings; }
    const SettingsRecord& settings() const { return m_settings; }

    // The file schema shown in "fip"; entry 0 is the main file.
    const QStringList& schema() const { return m_schema; }
    void setSchema(const QStringList& entries) { m_schema = entries; }
    void addSchemaEntry(const QString& entry) { m_schema.append(entry); }
    void removeSchemaEntry(qsizetype row) { m_schema.removeAt(row); }

    // The file name, without directory, last loaded into the editor.
    const QString& currentFile() const { return m_currentFile; }
    void setCurrentFile(const QString& name) { m_currentFile = name; }

    // The full path of the file the editor holds (loaded or saved under): empty at start and after
    // Close. File > Save writes here, and replacing this file asks nothing.
    const QString& editorFile() const { return m_editorFile; }
    void setEditorFile(const QString& path) { m_editorFile = path; }

    // The user connected to the Yaroze (not the port's real state), and a CD audio play running.
    bool connected() const { return m_connected; }
    void setConnected(bool on) { m_connected = on; }
    bool daplaying() const { return m_daplaying; }
    void setDaplaying(bool on) { m_daplaying = on; }

private:
    QString m_programDir;
    SettingsRecord m_settings;
    QStringList m_schema;
    QString m_currentFile;
    QString m_editorFile;
    bool m_connected = false;
    bool m_daplaying = false;
};

} // namespace kelvane::common
