#include "EditorPage.h"

#include "TSRichEdit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kelvane::editor {

EditorPage::EditorPage(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Label1 = new QLabel(tr("Current file: (None)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFixedHeight(16);
    Label1->setAutoFillBackground(true);
    Label1->setStyleSheet(QStringLiteral("QLabel { background: #008000; color: white; font-weight: bold; "
                                         "padding-left: 2px; }"));
    column->addWidget(Label1);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    column->addLayout(row, 1);

    jumps = new QTabWidget(this);
    jumps->setObjectName(QStringLiteral("jumps"));
    jumps->setFixedWidth(156);
    // Both page tabs fit in the narrow pane without scroll arrows.
    jumps->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 5px; }"));
    jumps->setUsesScrollButtons(false);
    jumps->setToolTip(tr("Select one by clicking on a tab.  File Listing, and Function Jump Table."));
    fip = new QListWidget;
    fip->setObjectName(QStringLiteral("fip"));
    fip->setSelectionMode(QAbstractItemView::SingleSelection);
    fip->setToolTip(tr("Double click to load file"));
    fip->setContextMenuPolicy(Qt::CustomContextMenu);
    jumps->addTab(fip, tr("File Schema"));
    funcs = new QListWidget;
    funcs->setObjectName(QStringLiteral("funcs"));
    funcs->setToolTip(tr("Double click to jump to routine"));
    jumps->addTab(funcs, tr("Functions"));
    row->addWidget(jumps);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(6);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setCursor(Qt::SplitHCursor);
    Panel1->setToolTip(tr("Hold left mouse button and drag to resize windows."));
    row->addWidget(Panel1);

    prgwin = new TSRichEdit(this);
    prgwin->setContextMenuPolicy(Qt::CustomContextMenu);
    row->addWidget(prgwin, 1);

    numbox = new QListWidget(this);
    numbox->setObjectName(QStringLiteral("numbox"));
    numbox->hide();
}

void EditorPage::setJumpsVisible(bool on) {
    jumps->setVisible(on);
    Panel1->setVisible(on);
}

} // namespace kelvane::editor
