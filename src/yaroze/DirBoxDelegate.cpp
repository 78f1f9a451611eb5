/*
 * Draws each line of the dirbox list. paint hands the model's display text and selection state to
 * the static dirboxDrawItem. dirboxDrawItem takes its colours from lineColors, with the list's
 * black text, and asks isFolderEntry whether to add the icon and bold type. textColor and
 * backgroundColor expose the same colours without a painter. sizeHint keeps the base width but
 * fixes every row at LineHeight.
 */
#include "yaroze/DirBoxDelegate.h"

#include "yaroze/DirectoryListing.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QPainter>
#include <QStyle>

namespace kelvane::yaroze {

namespace {
// The list's own font colour: black, as the list is set up.
const QColor kListText = Qt::black;
} // namespace

DirBoxDelegate::DirBoxDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// setFamilies puts the system fixed font's family after the named one, so the fallback is used
// only when the first family cannot be found. The type-writer hint and fixed pitch steer any
// further substitution towards a monospaced face.
QFont DirBoxDelegate::listFont() {
    QFont font(QStringLiteral("MS LineDraw"));
    // Where that font is missing, the system's fixed-pitch font stands in.
    const QString fixed = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
    font.setFamilies({QStringLiteral("MS LineDraw"), fixed});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(FontPixels);
    return font;
}

QColor DirBoxDelegate::textColor(const QString& line, bool selected) {
    return lineColors(line, selected, kListText).text;
}

QColor DirBoxDelegate::backgroundColor(const QString& line, bool selected) {
    return lineColors(line, selected, kListText).background;
}

void DirBoxDelegate::dirboxDrawItem(QPainter* painter, const QRect& rect, const QString& line,
                                    bool selected) {
    const LineColors colors = lineColors(line, selected, kListText);
    // save and restore keep the fill, pen and font set here from leaking into the view's painter
    // for the next row.
    painter->save();
    painter->fillRect(rect, colors.background);
    painter->setPen(colors.text);
    QFont font = listFont();
    // Plain lines start two pixels in. A folder line moves to FolderTextIndent (2 + 12 + 4 = 18),
    // so its text clears the 12-pixel icon drawn at left + 2.
    int indent = 2;
    if (isFolderEntry(line)) {
        const QIcon folder = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
        // Centres the icon in the row. In a 16-pixel row the offset is (16 - 12) / 2 = 2.
        const int top = rect.top() + (rect.height() - IconPixels) / 2;
        folder.paint(painter, QRect(rect.left() + 2, top, IconPixels, IconPixels), Qt::AlignCenter,
                     selected ? QIcon::Selected : QIcon::Normal);
        indent = FolderTextIndent;
        font.setBold(true);
    }
    painter->setFont(font);
    painter->drawText(rect.adjusted(indent, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      line);
    painter->restore();
}

void DirBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    dirboxDrawItem(painter, option.rect, index.data(Qt::DisplayRole).toString(),
                   option.state.testFlag(QStyle::State_Selected));
}

QSize DirBoxDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    // The height is fixed instead of taken from font metrics, so rows always sit 16 pixels apart.
    return {base.width(), LineHeight};
}

} // namespace kelvane::yaroze
