/*
 * Builds the editor page: a green current-file bar above a row holding the tabbed pane, a thin
 * frame used as a splitter, and the TSRichEdit. The pane holds the schema list "fip" and the
 * function list "funcs". The splitter is a plain QFrame whose events this page filters. A press, a
 * move and a release go to Panel1MouseDown, Panel1MouseMove and Panel1MouseUp, which track a
 * SplitterDrag. While dragging they draw a guide over the main window, and on release they set the
 * pane's fixed width. Every width goes through clampedJumpsWidth. "funcs" mirrors a JumpListModel
 * through its signals.
 */
#include "editor/EditorPage.h"

#include "common/PopupMenu.h"
#include "editor/TSRichEdit.h"
#include "session/JumpListModel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kelvane::editor {

namespace {

// Rows at least as wide as the extent: the list's content, and so its scroll range, is that wide.
class ExtentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // With an extent of 0, rows keep their natural width.
    int extent = 0;
    // For example, a row 90 px wide with an extent of 300 reports 300, so the list can scroll
    // across 300 px. The row's height is left as the base delegate gives it.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(std::max(size.width(), extent));
        return size;
    }
};

// The splitter's guide: a line that inverts what lies under it, so it shows on any background
// and leaves nothing behind when it moves or hides.
class GuideLine : public QWidget {
public:
    // The guide lets the mouse pass through to what lies under it, and it stays hidden until a
    // drag moves.
    explicit GuideLine(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Panel1Guide"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    // In Difference mode, white turns each pixel into white minus its colour. A white pixel
    // becomes black and a black pixel becomes white, so the line contrasts with both light and
    // dark backgrounds.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(rect(), Qt::white);
    }
};

} // namespace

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
    // The pane starts at 156 px; the padding loop below may widen it.
    jumps->setFixedWidth(156);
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
    // Both page tabs fit in the narrow pane whole, without scroll arrows: the side padding is as
    // wide as the font the system gives leaves room for, and a font too large even for that
    // widens the pane.
    // (Polished first, so that each padding tried takes effect at once.)
    jumps->tabBar()->ensurePolished();
    // Paddings of 5 down to 1 px are tried, stopping at the first where the tab bar's size hint
    // plus 2 fits the pane's width. If none fits, the padding stays at 1 and the next statement
    // widens the pane.
    for (int padding = 5; padding >= 1; --padding) {
        jumps->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px %1px; }").arg(padding));
        if (jumps->tabBar()->sizeHint().width() + 2 <= jumps->width()) break;
    }
    // The pane stays at 156 px when the tabs fit; otherwise it becomes the tab bar's hint plus 2.
    jumps->setFixedWidth(std::max(jumps->width(), jumps->tabBar()->sizeHint().width() + 2));
    row->addWidget(jumps);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(6);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setCursor(Qt::SplitHCursor);
    Panel1->setToolTip(tr("Hold left mouse button and drag to resize windows."));
    Panel1->setAccessibleName(tr("Splitter"));
    Panel1->setAccessibleDescription(tr("Left and Right arrows resize the file pane."));
    // Reached with Tab only: a click to drag keeps the focus where it was.
    Panel1->setFocusPolicy(Qt::TabFocus);
    // Auto-fill is needed so that the highlight colour set in the palette on FocusIn is actually
    // painted.
    Panel1->setAutoFillBackground(true);
    // Every event of Panel1 passes through eventFilter first, which is what makes the frame act as
    // a splitter.
    Panel1->installEventFilter(this);
    row->addWidget(Panel1);

    m_prgwin = new TSRichEdit(this);
    // A custom context menu policy leaves the menu to whatever setPopupMenus attaches.
    m_prgwin->setContextMenuPolicy(Qt::CustomContextMenu);
    row->addWidget(m_prgwin, 1);

    connect(funcs, &QListWidget::itemActivated, this, &EditorPage::functionActivated);
    connect(fip, &QListWidget::itemDoubleClicked, this, &EditorPage::schemaEntryActivated);
}

void EditorPage::showCurrentFile(const QString& caption) {
    Label1->setText(caption);
}

void EditorPage::showSchema(const QStringList& entries) {
    fip->clear();
    fip->addItems(entries);
}

// Only the first selected item counts; fip allows one selection at most.
int EditorPage::selectedSchemaRow() const {
    const QList<QListWidgetItem*> selected = fip->selectedItems();
    return selected.isEmpty() ? -1 : fip->row(selected.first());
}

QString EditorPage::selectedSchemaEntry() const {
    const QList<QListWidgetItem*> selected = fip->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void EditorPage::setPopupMenus(QMenu* schemaMenu, QMenu* editorMenu) {
    kelvane::common::attachPopupMenu(fip, schemaMenu);
    kelvane::common::attachPopupMenu(m_prgwin, editorMenu);
}

// The list is filled with the current headers, then follows list from then on. The connections use
// funcs as their context, so they end when funcs or list is destroyed. A second call would connect
// the signals again.
void EditorPage::showJumps(const kelvane::session::JumpListModel& list) {
    using kelvane::session::JumpListModel;
    funcs->clear();
    funcs->addItems(list.headers());
    connect(&list, &JumpListModel::appended, funcs,
            [this, &list](int first) { funcs->addItems(list.headers().mid(first)); });
    connect(&list, &JumpListModel::lastRemoved, funcs, [this] {
        // An empty list is left alone. takeItem hands the item over, so deleting it here frees it.
        if (funcs->count() > 0) delete funcs->takeItem(funcs->count() - 1);
    });
    connect(&list, &JumpListModel::cleared, funcs, &QListWidget::clear);
}

int EditorPage::selectedFunction() const {
    const QList<QListWidgetItem*> selected = funcs->selectedItems();
    return selected.isEmpty() ? -1 : funcs->row(selected.first());
}

void EditorPage::setJumpsVisible(bool on) {
    jumps->setVisible(on);
    Panel1->setVisible(on);
}

// isHidden reports what setJumpsVisible last asked for, even while the page itself is not on
// screen.
bool EditorPage::jumpsVisible() const {
    return !jumps->isHidden();
}

// For example, on a page 600 px wide with the 6 px splitter, widest is 554: a request of 700 gives
// 554 and a request of 5 gives 20. On a page narrower than 66 px, widest falls below 20 and
// MinJumpsWidth wins.
int EditorPage::clampedJumpsWidth(int width) const {
    const int widest = this->width() - Panel1->width() - MinEditorWidth;
    return std::max(MinJumpsWidth, std::min(width, widest));
}

void EditorPage::setJumpsWidth(int width) {
    jumps->setFixedWidth(clampedJumpsWidth(width));
}

// The start x stays relative to Panel1, and the starting width is the pane's width at the press.
// No guide is drawn until the first move.
void EditorPage::Panel1MouseDown(int x) {
    m_drag.dragging = true;
    m_drag.startX = x;
    m_drag.startWidth = jumps->width();
    m_drag.guideX = -1;
    m_drag.guideDrawn = false;
}

// A move without a press does nothing. If the cursor leaves the window, the move is ignored and
// the guide stays where it last was.
void EditorPage::Panel1MouseMove(int x) {
    if (!m_drag.dragging) return;
    QWidget* win = window();
    const int panelLeft = Panel1->mapTo(win, QPoint(0, 0)).x();
    const int p = panelLeft + x;
    if (p < 0 || p > win->width()) return;
    eraseGuide();
    // The line shows where the splitter will land, limits included.
    const int width = clampedJumpsWidth(m_drag.startWidth + (x - m_drag.startX));
    const int guideX = panelLeft + m_drag.startX + (width - m_drag.startWidth);
    // A new guide is made when there is none (the QPointer goes null once its window deletes it)
    // or when the page now sits in another window. Deleting a null pointer does nothing.
    if (!m_guide || m_guide->parentWidget() != win) {
        delete m_guide;
        m_guide = new GuideLine(win);
    }
    // The guide is 1 px wide and spans the pane's height, starting at the pane's top.
    m_guide->setGeometry(guideX, jumps->mapTo(win, QPoint(0, 0)).y(), 1, jumps->height());
    m_guide->raise();
    m_guide->show();
    m_drag.guideX = guideX;
    m_drag.guideDrawn = true;
}

// The width comes from the release x by the same formula as in Panel1MouseMove, so the pane lands
// where the guide was. The whole window is repainted even when no drag was under way.
void EditorPage::Panel1MouseUp(int x) {
    if (m_drag.dragging) {
        eraseGuide();
        setJumpsWidth(m_drag.startWidth + (x - m_drag.startX));
    }
    window()->update();
    m_drag.dragging = false;
}

// The guide is only hidden, not deleted, so the next move reuses it.
void EditorPage::eraseGuide() {
    if (m_drag.guideDrawn && m_guide) m_guide->hide();
    m_drag.guideDrawn = false;
}

// Mouse presses, moves and releases, and Left and Right keys, are consumed here. Other keys and
// focus changes go on to the base class after any work done here.
bool EditorPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Panel1) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The position is relative to Panel1 and rounded to whole pixels.
        Panel1MouseDown(qRound(static_cast<QMouseEvent*>(event)->position().x()));
        return true;
    case QEvent::MouseMove:
        Panel1MouseMove(qRound(static_cast<QMouseEvent*>(event)->position().x()));
        return true;
    case QEvent::MouseButtonRelease:
        Panel1MouseUp(qRound(static_cast<QMouseEvent*>(event)->position().x()));
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Left && key != Qt::Key_Right) break;
        setJumpsWidth(jumps->width() + (key == Qt::Key_Left ? -KeyStep : KeyStep));
        return true;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // A focused splitter shows in the highlight colour.
        const bool focused = event->type() == QEvent::FocusIn;
        QPalette pal = Panel1->palette();
        // The colours come from the page's own palette, so losing focus restores the page's Window
        // colour.
        pal.setColor(QPalette::Window,
                     focused ? palette().color(QPalette::Highlight) : palette().color(QPalette::Window));
        Panel1->setPalette(pal);
        Panel1->setFrameShadow(focused ? QFrame::Sunken : QFrame::Raised);
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// The delegate is installed once; later calls only change its extent. doItemsLayout recomputes the
// rows' size hints, so the new extent takes effect at once.
void EditorPage::setFuncsExtent(int pixels) {
    auto* delegate = dynamic_cast<ExtentDelegate*>(funcs->itemDelegate());
    if (!delegate) {
        delegate = new ExtentDelegate(funcs);
        funcs->setItemDelegate(delegate);
    }
    delegate->extent = pixels;
    funcs->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    funcs->doItemsLayout();
}

} // namespace kelvane::editor
