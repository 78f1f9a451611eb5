#pragma once

#include <QString>

// A file made read-only for the test's run, so that a save over it fails as it does for a user
// whose file is write-protected. Root writes over any permission bits, so as root the file also
// lies under a read-only bind mount of itself (the system refuses every write: "Read-only file
// system"). Everything is put back when this goes.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Whether a write to the file now fails; otherwise whyNot() says why (root without the right
    // to mount). On CI, where the tests run as root, that is a fault of the set-up and fails the
    // test; elsewhere the caller skips.
    bool usable() const;
    QString whyNot() const { return m_whyNot; }

private:
    QString m_path;
    bool m_mounted = false;
    bool m_readOnly = false;
    QString m_whyNot;
};
