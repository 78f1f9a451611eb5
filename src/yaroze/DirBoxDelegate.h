#pragma once

#include <QStyledItemDelegate>

namespace kelvane::yaroze {

// Draws the lines of "dirbox" (dirboxDrawItem): 16-pixel lines in a fixed-pitch font, coloured by
// line kind and selection, the text two pixels in from the left edge. A folder's entry is marked
// with the style's folder icon in front of its text, which is bold.
class DirBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int LineHeight = 16;
    static constexpr int FontPixels = 12;
    static constexpr int IconPixels = 12;
    // Where a folder entry's text starts: after its icon.
    static constexpr int FolderTextIndent = 2 + IconPixels + 4;

    explicit DirBoxDelegate(QObject* parent = nullptr);

    // "MS LineDraw" by name, Qt's nearest fixed-pitch font where it is not installed.
    static QFont listFont();

    // Draws one line of the list into rect.
    static void dirboxDrawItem(QPainter* painter, const QRect& rect, const QString& line, bool selected);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The colours a line is drawn in: for the tests and for paint.
    static QColor textColor(const QString& line, bool selected);
    static QColor backgroundColor(const QString& line, bool selected);
};

} // namespace kelvane::yaroze
