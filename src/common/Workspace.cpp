/*
 * Joins a file name onto the program directory to give paths.
 */
#include "common/Workspace.h"

#include <QDir>

namespace kelvane::common {

QString Workspace::programFile(const QString& name) const {
    return QDir(m_programDir).filePath(name);
}

} // namespace kelvane::common
