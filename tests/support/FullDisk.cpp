#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

FullDisk::FullDisk(const QString& folder, long long bytes) : m_folder(folder) {
    if (geteuid() != 0) {
        m_whyNot = QStringLiteral("mounting a small file system needs root");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes);
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_whyNot = QStringLiteral("cannot mount a tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
}

FullDisk::~FullDisk() {
    if (m_mounted) ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool FullDisk::usable() const {
    if (m_mounted) return true;
    // Like a missing cross compiler: on CI a disk the tests cannot make is a missing step.
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("CI")) << "CI runs as root, yet: " << m_whyNot.toStdString();
    return false;
}

void FullDisk::fill(long long left) {
    const QByteArray path = QFile::encodeName(QDir(m_folder).filePath(QStringLiteral("zz-filler")));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return;
    static const char page[4096] = {};
    long long written = 0;
    for (;;) {
        const ssize_t n = ::write(fd, page, sizeof page);
        if (n <= 0) break;
        written += n;
    }
    if (left > 0) (void)::ftruncate(fd, written > left ? written - left : 0);
    ::close(fd);
}

void FullDisk::clear() {
    QFile::remove(QDir(m_folder).filePath(QStringLiteral("zz-filler")));
}
