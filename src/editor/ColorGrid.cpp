/*
 * Draws the sixteen-cell colour grid and turns clicks and keys into foreground and background
 * picks. Cell geometry comes only from cellSize, which both cellRect and cellAt use, so painting
 * and hit-testing agree. The two selections and the keyboard cursor are the only state. Each
 * setter repaints and emits change only when its index differs from the stored one.
 */
#include "editor/ColorGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kelvane::editor {

namespace {

// Indexed by cell number, row by row; cellColor reads it only after inGrid has checked the index.
constexpr QRgb kPalette[ColorGrid::Cells] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// Cells never shrink below this many pixels, whatever the widget's size, and minimumSizeHint asks
// for room for that.
constexpr int kMinCell = 18;

bool inGrid(int index) {
    return index >= 0 && index < ColorGrid::Cells;
}

// Black on light cells, white on dark ones, by perceived brightness.
QColor inkOn(const QColor& cell) {
    // The weights sum to 1000, so the sum is brightness times 1000 and the cut is at 128. Red
    // 0xFF0000 gives 299*255 = 76245, under the cut, so white ink; yellow gives 886*255 = 225930,
    // so black ink.
    return 299 * cell.red() + 587 * cell.green() + 114 * cell.blue() > 128000 ? Qt::black : Qt::white;
}

} // namespace

ColorGrid::ColorGrid(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // The right button picks a colour here; it must not open a menu.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QColor ColorGrid::cellColor(int index) {
    return inGrid(index) ? QColor(kPalette[index]) : QColor();
}

void ColorGrid::setForegroundIndex(int index) {
    if (index == m_foreground) return;
    m_foreground = index;
    // An index outside the grid is stored but leaves the keyboard cursor where it was, so the
    // cursor stays on a real cell.
    if (inGrid(index)) m_cursor = index;
    update();
    emit change();
}

void ColorGrid::setBackgroundIndex(int index) {
    if (index == m_background) return;
    m_background = index;
    update();
    emit change();
}

int ColorGrid::cellSize() const {
    // The smaller side is shared among four columns, which keeps the cells square. A 100x80 widget
    // gives 20-pixel cells, and a 60x60 one is held at 18.
    return std::max(kMinCell, std::min(width(), height()) / Columns);
}

QRect ColorGrid::cellRect(int index) const {
    const int size = cellSize();
    return QRect((index % Columns) * size, (index / Columns) * size, size, size);
}

int ColorGrid::cellAt(const QPoint& point) const {
    const int size = cellSize();
    // Integer division truncates toward zero, so without this check a point a few pixels left of
    // or above the grid would land in column or row 0.
    if (point.x() < 0 || point.y() < 0) return -1;
    const int column = point.x() / size;
    const int row = point.y() / size;
    if (column >= Columns || row >= Cells / Columns) return -1;
    return row * Columns + column;
}

QSize ColorGrid::sizeHint() const {
    return QSize(Columns * 26, Columns * 26);
}

QSize ColorGrid::minimumSizeHint() const {
    return QSize(Columns * kMinCell, Columns * kMinCell);
}

void ColorGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont markFont = font();
    markFont.setBold(true);
    painter.setFont(markFont);
    for (int i = 0; i < Cells; ++i) {
        const QRect cell = cellRect(i);
        const QColor color = cellColor(i);
        painter.fillRect(cell, color);
        painter.setPen(palette().color(QPalette::Dark));
        // Shrunk by one pixel because a one-pixel outline of a QRect is drawn one pixel past its
        // right and bottom edges.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        const bool fg = i == m_foreground;
        const bool bg = i == m_background;
        if (!fg && !bg) continue;
        // Marked as the toolkit's grid marks them: FG, BG, or FB for both on one cell.
        const QString mark = fg && bg ? QStringLiteral("FB")
                             : fg     ? QStringLiteral("FG")
                                      : QStringLiteral("BG");
        painter.setPen(QPen(inkOn(color), 2));
        painter.drawRect(cell.adjusted(3, 3, -4, -4));
        painter.drawText(cell, Qt::AlignCenter, mark);
    }
    if (hasFocus() && inGrid(m_cursor)) {
        painter.setPen(QPen(inkOn(cellColor(m_cursor)), 1, Qt::DashLine));
        painter.drawRect(cellRect(m_cursor).adjusted(1, 1, -2, -2));
    }
}

void ColorGrid::mousePressEvent(QMouseEvent* event) {
    const int cell = cellAt(event->position().toPoint());
    if (cell < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The clicked cell also becomes the keyboard cursor. update repaints even when the setter
    // returned early on an unchanged index, so the cursor move still shows.
    m_cursor = cell;
    if (event->button() == Qt::LeftButton)
        setForegroundIndex(cell);
    else
        setBackgroundIndex(cell);
    update();
}

void ColorGrid::keyPressEvent(QKeyEvent* event) {
    int moved = m_cursor;
    switch (event->key()) {
    case Qt::Key_Left:
        // Arrows stop at the grid's edges instead of wrapping. Right from cell 7, in the last
        // column, stays at 7, and Down from 13 would be 17, so it stays at 13.
        moved = m_cursor % Columns > 0 ? m_cursor - 1 : m_cursor;
        break;
    case Qt::Key_Right:
        moved = m_cursor % Columns < Columns - 1 ? m_cursor + 1 : m_cursor;
        break;
    case Qt::Key_Up:
        moved = m_cursor >= Columns ? m_cursor - Columns : m_cursor;
        break;
    case Qt::Key_Down:
        moved = m_cursor + Columns < Cells ? m_cursor + Columns : m_cursor;
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Shift picks the background instead. The return skips the cursor update below, since
        // picking does not move the cursor.
        if (event->modifiers() & Qt::ShiftModifier)
            setBackgroundIndex(m_cursor);
        else
            setForegroundIndex(m_cursor);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    m_cursor = moved;
    update();
}

} // namespace kelvane::editor
