/*
 * Builds the Syntax Coloring page: a six-entry type list, a colour grid and four font style boxes
 * in the top row, with three keyword editors below. The page holds no style data of its own. It
 * turns changes in the list, the grid and the boxes into its typeSelected, coloursChanged and
 * flagToggled signals, and it shows whatever showStyle is given. showKeywords ties the three
 * editors to a scheme's keyword lists in both directions.
 */
#include "editor/SyntaxPage.h"

#include "common/PlainText.h"
#include "editor/ColorGrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

#include <utility>

namespace kelvane::editor {

namespace {

QCheckBox* styleBox(const QString& name, const QString& caption, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    // The object name lets the box be found by name, like the other named children.
    box->setObjectName(name);
    return box;
}

} // namespace

SyntaxPage::SyntaxPage(QWidget* parent) : QWidget(parent) {
    auto* page = new QVBoxLayout(this);

    // Top: the type list, then what the selected type looks like.
    auto* styleRow = new QHBoxLayout;
    page->addLayout(styleRow);

    auto* typesColumn = new QVBoxLayout;
    cb = new QListWidget(this);
    cb->setObjectName(QStringLiteral("cb"));
    // Single selection keeps selectedType's first selected item the only one.
    cb->setSelectionMode(QAbstractItemView::SingleSelection);
    // The row order is the type index that selectedType returns and that the scheme's style arrays
    // are indexed by.
    cb->addItems({tr("Comments"), tr("Strings"), tr("Includes"), tr("Keywords 1"), tr("Keywords 2"),
                  tr("Keywords 3")});
    // The height fits all six rows plus both frame edges and 2 pixels, so the list shows every
    // type without scrolling.
    cb->setFixedHeight(cb->sizeHintForRow(0) * cb->count() + 2 * cb->frameWidth() + 2);
    cb->setFixedWidth(cb->sizeHintForColumn(0) + 2 * cb->frameWidth() + 40);
    auto* typesLabel = new QLabel(tr("Syntax Types"), this);
    typesLabel->setBuddy(cb);
    typesColumn->addWidget(typesLabel);
    typesColumn->addWidget(cb);
    typesColumn->addStretch(1);
    styleRow->addLayout(typesColumn);

    auto* colours = new QGroupBox(tr("&Colours"), this);
    auto* coloursLayout = new QHBoxLayout(colours);
    cg = new ColorGrid(colours);
    cg->setObjectName(QStringLiteral("cg"));
    cg->setAccessibleName(tr("Colours"));
    cg->setToolTip(
        tr("Left button or Space: text colour (FG).\nRight button or Shift+Space: background (BG)."));
    // Fixing the grid at its size hint keeps its cells from stretching when the page grows.
    cg->setFixedSize(cg->sizeHint());
    coloursLayout->addWidget(cg);
    auto* legend = new QLabel(tr("Left button: text (FG)\nRight button: background (BG)"), colours);
    legend->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Stretch factor 1 gives the legend, not the grid, any extra width.
    coloursLayout->addWidget(legend, 1);
    styleRow->addWidget(colours, 1);

    auto* fontStyle = new QGroupBox(tr("Font Style"), this);
    auto* fontLayout = new QVBoxLayout(fontStyle);
    c_it = styleBox(QStringLiteral("c_it"), tr("Italic"), fontStyle);
    c_bo = styleBox(QStringLiteral("c_bo"), tr("Bold"), fontStyle);
    c_un = styleBox(QStringLiteral("c_un"), tr("Underline"), fontStyle);
    c_st = styleBox(QStringLiteral("c_st"), tr("Strikeout"), fontStyle);
    for (QCheckBox* box : {c_it, c_bo, c_un, c_st})
        fontLayout->addWidget(box);
    fontLayout->addStretch(1);
    styleRow->addWidget(fontStyle);

    // Bottom: the keyword lists side by side.
    auto* lists = new QGridLayout;
    page->addLayout(lists, 1);
    // The loop below fills the three members through these addresses, in the order that memo(n)
    // maps them.
    QPlainTextEdit** memos[] = {&Memo1, &Memo2, &Memo3};
    for (int i = 0; i < 3; ++i) {
        auto* memo = new QPlainTextEdit(this);
        memo->setObjectName(QStringLiteral("Memo%1").arg(i + 1));
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Tab moves focus on, instead of typing a tab into a keyword list, so the tab order set
        // below can be followed.
        memo->setTabChangesFocus(true);
        auto* label = new QLabel(tr("Keywords List %1").arg(i + 1), this);
        label->setBuddy(memo);
        lists->addWidget(label, 0, i);
        lists->addWidget(memo, 1, i);
        *memos[i] = memo;
    }
    lists->setRowStretch(1, 1);

    // The chain runs list, grid, style boxes, then the three keyword lists from left to right.
    setTabOrder(cb, cg);
    setTabOrder(cg, c_it);
    setTabOrder(c_it, c_bo);
    setTabOrder(c_bo, c_un);
    setTabOrder(c_un, c_st);
    setTabOrder(c_st, Memo1);
    setTabOrder(Memo1, Memo2);
    setTabOrder(Memo2, Memo3);

    // Keyboard moves in the list report the type just as a click does.
    connect(cb, &QListWidget::itemSelectionChanged, this, &SyntaxPage::typeSelected);
    // Both indices are read from the grid each time, so a change to either one reports both.
    connect(cg, &ColorGrid::change, this,
            [this] { emit coloursChanged(cg->foregroundIndex(), cg->backgroundIndex()); });
    using Flag = kelvane::session::SyntaxScheme::Flag;
    const std::pair<QCheckBox*, Flag> boxes[] = {
        {c_it, Flag::Italic}, {c_bo, Flag::Bold}, {c_un, Flag::Underline}, {c_st, Flag::Strikeout}};
    // toggled, not clicked: setting a box from code reports like a click, as the commands expect.
    for (const auto& [box, flag] : boxes)
        connect(box, &QCheckBox::toggled, this, [this, flag = flag](bool on) { emit flagToggled(flag, on); });
}

// Each editor is filled before its textChanged is connected, so filling it does not write back
// into the scheme.
void SyntaxPage::showKeywords(kelvane::session::SyntaxScheme& scheme) {
    for (int n = 1; n <= kelvane::session::SyntaxScheme::Lists; ++n) {
        QPlainTextEdit* list = memo(n);
        list->setPlainText(scheme.shownKeywords(n));
        // The scheme is the connection's context object, so the connection ends if the scheme is
        // destroyed first.
        connect(list, &QPlainTextEdit::textChanged, &scheme,
                [list, n, &scheme] { scheme.setKeywords(n, kelvane::common::plainTextOf(list)); });
    }
    connect(&scheme, &kelvane::session::SyntaxScheme::keywordsChanged, this,
            [this, &scheme](int n, bool appended) {
                QPlainTextEdit* list = memo(n);
                const QString shown = kelvane::common::plainTextOf(list);
                const QString text = scheme.shownKeywords(n);
                // When the editor already shows the scheme's text, it is left untouched;
                // setPlainText would clear its undo history and move its caret.
                if (shown == text) return;
                // Example: shown "a\nb" and scheme text "a\nb\nc" with appended set; only "\nc" is
                // inserted at the end.
                if (appended && text.startsWith(shown)) {
                    // An addition at the end goes in as an edit of its own, so Undo takes it back.
                    QTextCursor cursor(list->document());
                    cursor.movePosition(QTextCursor::End);
                    cursor.insertText(text.mid(shown.size()));
                } else
                    list->setPlainText(text);
            });
}

void SyntaxPage::showStyle(int foreground, int background, bool italic, bool bold, bool underline,
                           bool strikeout) {
    // Each grid setter may emit change, which the page passes on as coloursChanged.
    cg->setBackgroundIndex(background);
    cg->setForegroundIndex(foreground);
    // setChecked emits toggled only when the state actually changes, so unchanged boxes report
    // nothing.
    c_it->setChecked(italic);
    c_bo->setChecked(bold);
    c_un->setChecked(underline);
    c_st->setChecked(strikeout);
}

QPlainTextEdit* SyntaxPage::memo(int n) const {
    switch (n) {
    case 1:
        return Memo1;
    case 2:
        return Memo2;
    case 3:
        return Memo3;
    // Any number outside 1 to 3 gives no editor.
    default:
        return nullptr;
    }
}

int SyntaxPage::selectedType() const {
    const QList<QListWidgetItem*> selected = cb->selectedItems();
    return selected.isEmpty() ? -1 : cb->row(selected.first());
}

} // namespace kelvane::editor
