#include "session/WorkingDirectory.h"

#include <QDir>

namespace kelvane::session {

WorkingDirectory::WorkingDirectory(QObject* parent) : QObject(parent) {}

QString WorkingDirectory::path() const {
    return m_path.isEmpty() ? QDir::currentPath() : m_path;
}

QString WorkingDirectory::prefix() const {
    if (m_path.isEmpty()) return QString();
    return m_path.endsWith(QDir::separator()) ? m_path : m_path + QDir::separator();
}

QString WorkingDirectory::realPath() const {
    const QString real = QDir(path()).canonicalPath();
    return real.isEmpty() ? path() : real;
}

bool WorkingDirectory::enter(const QString& dir) {
    const QString wanted = QDir(dir).absolutePath();
    const bool moved = QDir::cleanPath(wanted) != QDir::cleanPath(realPath());
    if (!QDir::setCurrent(wanted)) return false;
    // Entering the folder it is already in changes nothing: a path not named yet stays unnamed.
    if (!moved) return true;
    // The real path, as the system gives it back.
    const QString real = QDir::currentPath();
    if (real != m_path) {
        m_path = real;
        emit changed(m_path);
    }
    return true;
}

void WorkingDirectory::name(const QString& dir) {
    const QString named = QDir(dir).absolutePath();
    if (QDir(named).canonicalPath() != QDir::currentPath() || named == m_path) return;
    m_path = named;
    emit changed(m_path);
}

bool WorkingDirectory::makeCurrent() const {
    return QDir::setCurrent(path());
}

} // namespace kelvane::session
