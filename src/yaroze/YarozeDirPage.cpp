/*
 * Builds the target's directory page: a "Get Directory List" button, a label for the current
 * directory and a single-selection list drawn by DirBoxDelegate. The button and the list carry a
 * console tag, read back at click time, and a press or double click is turned into a signal
 * carrying it. The commands fill the list through showListing and the label through
 * showCurrentDirectory. While a request runs, a marker item sits at index 0 in front of the
 * listing.
 */
#include "yaroze/YarozeDirPage.h"

#include "yaroze/DirBoxDelegate.h"
#include "yaroze/DirectoryListing.h"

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
    // The tag is stored on the widget and read back at each press, so the signal carries whatever
    // tag the widget holds then.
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

    connect(SpeedButton8, &QPushButton::clicked, this, [this] {
        // A widget without a tag emits nothing.
        if (const std::optional<ConsoleTag> tag = consoleTag(SpeedButton8)) emit commandChosen(*tag);
    });
    connect(dirbox, &QListWidget::itemDoubleClicked, this, [this] {
        const QList<QListWidgetItem*> selected = dirbox->selectedItems();
        const std::optional<ConsoleTag> tag = consoleTag(dirbox);
        // The handler uses the selection, not the item passed by the signal; with nothing selected
        // nothing is emitted.
        if (!selected.isEmpty() && tag) emit lineChosen(selected.first()->text(), *tag);
    });
    // The delegate colours the selected line; a click repaints at once.
    connect(dirbox, &QListWidget::itemClicked, this, [this] { dirbox->viewport()->update(); });
}

bool YarozeDirPage::requestShown() const {
    // Any first item whose text contains "Request" counts as the marker.
    return dirbox->count() > 0 && dirbox->item(0)->text().contains(QLatin1String("Request"));
}

void YarozeDirPage::showRequest() {
    // Put ahead of the listing, so removeRequest only ever needs to look at index 0.
    dirbox->insertItem(0, RequestMarker);
}

void YarozeDirPage::removeRequest() {
    // takeItem hands the item back unowned; delete frees it.
    if (requestShown()) delete dirbox->takeItem(0);
}

void YarozeDirPage::showListing(const QStringList& lines) {
    // clear deletes the old items, the request marker among them.
    dirbox->clear();
    dirbox->addItems(lines);
}

void YarozeDirPage::clearListing() {
    dirbox->clear();
}

void YarozeDirPage::showCurrentDirectory(const QString& directory) {
    Label28->setText(directory);
}

} // namespace kelvane::yaroze
