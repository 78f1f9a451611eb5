#pragma once

#include <QColor>
#include <QWidget>

namespace kelvane::editor {

// The 16-colour grid "cg": four rows of four cells in palette order. The left mouse button picks
// the foreground cell, any other button the background cell; both choices are marked on the grid.
// From the keyboard the arrow keys move between cells, Space or Return picks the foreground and
// Shift with either the background.
class ColorGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int Cells = 16;
    static constexpr int Columns = 4;

    explicit ColorGrid(QWidget* parent = nullptr);

    // The colour of cell index (0..15): black, maroon, green, olive, navy, purple, teal, silver,
    // grey, red, lime, yellow, blue, fuchsia, aqua, white.
    static QColor cellColor(int index);

    int foregroundIndex() const { return m_foreground; }
    int backgroundIndex() const { return m_background; }
    // Any value is kept, so a stored index outside the grid comes back unchanged; it marks no cell.
    void setForegroundIndex(int index);
    void setBackgroundIndex(int index);

    // The cell under a point of the widget, -1 outside the cells.
    int cellAt(const QPoint& point) const;
    QRect cellRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Either selection changed, by the user or by a setter.
    void change();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int cellSize() const;

    int m_foreground = 15;
    int m_background = 0;
    int m_cursor = 15; // the cell the keyboard acts on
};

} // namespace kelvane::editor
