/*
 * Ties a pop-up menu to a widget through Qt's custom context-menu signal and a Shift+F10 shortcut;
 * both paths run the same show lambda, which calls beforeShow first.
 */
#include "common/PopupMenu.h"

#include <QAbstractScrollArea>
#include <QMenu>
#include <QShortcut>
#include <QWidget>

#include <utility>

namespace kelvane::common {

void attachPopupMenu(QWidget* widget, QMenu* menu, std::function<void()> beforeShow) {
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    auto show = [widget, menu, beforeShow = std::move(beforeShow)](const QPoint& pos) {
        if (beforeShow) beforeShow();
        // Scroll areas report positions in their viewport.
        QWidget* origin = widget;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) origin = area->viewport();
        menu->popup(origin->mapToGlobal(pos));
    };
    QObject::connect(widget, &QWidget::customContextMenuRequested, menu, show);
    auto* shortcut = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), widget);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    // A key press gives no pointer position, so the menu opens at a fixed point 8 pixels in from
    // the top-left of the widget, or of its viewport for a scroll area.
    QObject::connect(shortcut, &QShortcut::activated, menu, [show] { show(QPoint(8, 8)); });
}

} // namespace kelvane::common
