#pragma once

#include <QString>

// A small file system of its own (tmpfs) mounted over a folder, so that a test can fill it up and
// see what a write onto a full disk does. Mounting needs root: elsewhere mounted() is false and
// the test skips, except on CI (see usable()). The folder is unmounted again when this goes.
class FullDisk {
public:
    explicit FullDisk(const QString& folder, long long bytes = 512 * 1024);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool mounted() const { return m_mounted; }
    // Whether a test can run on it: mounted() where it is mounted. On CI, where the tests run as
    // root, a refused mount is a fault of the set-up and fails the test (with whyNot()); elsewhere
    // the caller skips.
    bool usable() const;
    QString whyNot() const { return m_whyNot; }

    // Fills the file system with a file named "zz-filler" until nothing more fits, then frees
    // `left` bytes of it again (whole pages), so that a write of more than that fails part way.
    void fill(long long left = 0);
    // Removes the filler: the disk has room again.
    void clear();

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_whyNot;
};
