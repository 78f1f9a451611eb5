#pragma once

#include <QListWidget>

namespace kelvane::app {

// A directory list: the folders from the root down to the current one, then its subfolders.
// Activating an entry (double click or Enter) opens it, which makes it the process's current
// directory and emits directoryChanged.
class DirectoryList : public QListWidget {
    Q_OBJECT
public:
    explicit DirectoryList(QWidget* parent = nullptr);

    QString directory() const { return m_directory; }
    // Opens dir; false when it cannot be made the current directory (nothing changes then).
    bool setDirectory(const QString& dir);

signals:
    void directoryChanged(const QString& dir);

private:
    void fill();
    QString m_directory;
};

} // namespace kelvane::app
