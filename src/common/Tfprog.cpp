/*
 * Shows a fixed-size progress dialog, with a wrapped, centred label above a 0 to 100 gauge, in the
 * middle of the primary screen. setup repaints the text at once, because the caller does not
 * return to the event loop while working. update moves the gauge. Close requests are ignored, and
 * a hide made by the program emits hidden.
 */
#include "common/Tfprog.h"

#include "common/Desk.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include <cmath>

namespace kelvane::common {

Tfprog::Tfprog(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("fprog"));
    setWindowTitle(tr("Progress"));
    // Sizes are in design units at 120 dots per inch.
    const double scale = logicalDpiX() / 120.0;
    // At 96 dots per inch the scale is 0.8, so the window is 340 by 100 pixels.
    auto px = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
    setFixedSize(px(425), px(125));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setGeometry(px(8), px(8), px(409), px(73));
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->setFormat(QStringLiteral("%p%"));
    Gauge1->setTextVisible(true);
    Gauge1->setGeometry(0, px(96), px(425), px(25));
    // Centred on the screen's available area; with no screen the window keeps the default
    // position.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Tfprog::setup(const QString& text) {
    Label1->setText(tildeToLineBreaks(text));
    Label1->repaint();
}

void Tfprog::update(int value) {
    Gauge1->setValue(value);
}

void Tfprog::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Only hides made by the program emit hidden; a spontaneous hide from the window system does
    // not.
    if (!event->spontaneous()) emit hidden();
}

void Tfprog::closeEvent(QCloseEvent* event) {
    // Only the caller ends the progress window.
    event->ignore();
}

} // namespace kelvane::common
