/*
 * Shows the working directory as a list: one entry per folder from the root down to it, indented
 * two spaces per level, then its subfolders one level deeper. Each entry keeps its full path under
 * a private role. Activating an entry asks the shared WorkingDirectory to enter that path, and the
 * list refills on that object's change signal.
 */
#include "app/DirectoryList.h"

#include "session/WorkingDirectory.h"

#include <QDir>
#include <QStyle>

namespace kelvane::app {

namespace {
// Each item's full path is stored under this role, because the text shown is indented and
// shortened and cannot be used to enter the folder.
constexpr int PathRole = Qt::UserRole + 1;
}

DirectoryList::DirectoryList(kelvane::session::WorkingDirectory& folder, QWidget* parent)
    : QListWidget(parent), m_folder(folder) {
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { setDirectory(item->data(PathRole).toString()); });
    connect(&m_folder, &kelvane::session::WorkingDirectory::changed, this, &DirectoryList::fill);
    fill();
}

QString DirectoryList::directory() const {
    return m_folder.realPath();
}

bool DirectoryList::setDirectory(const QString& dir) {
    const QString before = directory();
    if (!m_folder.enter(dir)) return false;
    // Shown again even when it is the same folder (a new folder is shown on the change): its
    // subfolders may have changed.
    if (directory() == before) fill();
    return true;
}

void DirectoryList::fill() {
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QStringList chain;
    const QString shown = directory();
    // The chain is built by climbing with cdUp to the root and prepending, so it runs root first;
    // for example, /usr/share gives /, /usr and /usr/share at depths 0, 1 and 2.
    for (QDir d(shown);;) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp()) break;
    }
    int depth = 0;
    for (const QString& path : chain) {
        const QString name = depth == 0 ? QDir::toNativeSeparators(path) : QDir(path).dirName();
        auto* item = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(PathRole, path);
        ++depth;
    }
    setCurrentRow(count() - 1);
    const QDir current(shown);
    for (const QString& sub :
         current.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + sub, this);
        item->setData(PathRole, current.filePath(sub));
    }
}

} // namespace kelvane::app
