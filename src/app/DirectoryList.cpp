#include "app/DirectoryList.h"

#include <QDir>
#include <QStyle>

namespace kelvane::app {

namespace {
constexpr int PathRole = Qt::UserRole + 1;
}

DirectoryList::DirectoryList(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { setDirectory(item->data(PathRole).toString()); });
    m_directory = QDir::currentPath();
    fill();
}

bool DirectoryList::setDirectory(const QString& dir) {
    const QString path = QDir(dir).absolutePath();
    if (!QDir::setCurrent(path)) return false;
    const bool changed = QDir::cleanPath(path) != QDir::cleanPath(m_directory);
    m_directory = QDir::currentPath();
    fill();
    if (changed) emit directoryChanged(m_directory);
    return true;
}

void DirectoryList::fill() {
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QStringList chain;
    for (QDir d(m_directory);;) {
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
    const QDir current(m_directory);
    for (const QString& sub :
         current.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + sub, this);
        item->setData(PathRole, current.filePath(sub));
    }
}

} // namespace kelvane::app
