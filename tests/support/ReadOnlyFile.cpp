#include "ReadOnlyFile.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

ReadOnlyFile::ReadOnlyFile(const QString& path) : m_path(path) {
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther)) {
        m_whyNot = QStringLiteral("cannot change the permissions of ") + path;
        return;
    }
    if (geteuid() != 0) {
        m_readOnly = true;
        return;
    }
    const QByteArray file = QFile::encodeName(path);
    if (::mount(file.constData(), file.constData(), nullptr, MS_BIND, nullptr) != 0) {
        m_whyNot =
            QStringLiteral("cannot bind-mount the file: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
    if (::mount(nullptr, file.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        m_whyNot = QStringLiteral("cannot make the mount read-only: ") +
                   QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_readOnly = true;
}

ReadOnlyFile::~ReadOnlyFile() {
    if (m_mounted) ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

bool ReadOnlyFile::usable() const {
    if (m_readOnly) return true;
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("CI")) << "CI runs as root, yet: " << m_whyNot.toStdString();
    return false;
}
