#include "yaroze/YarozeDirPage.h"

#include "yaroze/ConsoleTag.h"
#include "yaroze/DirBoxDelegate.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace kelvane::yaroze {

YarozeDirPage::YarozeDirPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet10"));
    auto* grid = new QGridLayout(this);
    SpeedButton8 = new QPushButton(tr("Get Directory List"), this);
    SpeedButton8->setObjectName(QStringLiteral("SpeedButton8"));
    setConsoleTag(SpeedButton8, ConsoleTag::DirectoryList);
    Label29 = new QLabel(tr("Current Directory:"), this);
    Label29->setObjectName(QStringLiteral("Label29"));
    Label28 = new QLabel(QStringLiteral("\\"), this);
    Label28->setObjectName(QStringLiteral("Label28"));
    dirbox = new QListWidget(this);
    dirbox->setObjectName(QStringLiteral("dirbox"));
    setConsoleTag(dirbox, ConsoleTag::DirectoryList);
    dirbox->setSelectionMode(QAbstractItemView::SingleSelection);
    dirbox->setItemDelegate(new DirBoxDelegate(dirbox));
    dirbox->setFont(DirBoxDelegate::listFont());
    dirbox->setUniformItemSizes(true);
    dirbox->setToolTip(tr("Double click on line to change directories.  (Subdirs are highlighted)"));
    grid->addWidget(SpeedButton8, 0, 0);
    grid->addWidget(Label29, 0, 1);
    grid->addWidget(Label28, 0, 2);
    grid->setColumnStretch(3, 1);
    grid->addWidget(dirbox, 1, 0, 1, 4);
    grid->setRowStretch(1, 1);
}

} // namespace kelvane::yaroze
