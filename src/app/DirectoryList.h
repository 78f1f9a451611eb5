#pragma once

#include <QListWidget>

namespace kelvane::session {
class WorkingDirectory;
}

namespace kelvane::app {

// A view of the working directory: the folders from the root down to it, then its subfolders.
// Activating an entry (double click or Enter) enters it.
class DirectoryList : public QListWidget {
    Q_OBJECT
public:
    explicit DirectoryList(kelvane::session::WorkingDirectory& folder, QWidget* parent = nullptr);

    // The folder shown, by its real path.
    QString directory() const;
    // Enters dir and shows it; false when it cannot be entered (nothing changes).
    bool setDirectory(const QString& dir);

private:
    void fill();
    kelvane::session::WorkingDirectory& m_folder;
};

} // namespace kelvane::app
