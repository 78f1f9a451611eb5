/*
 * Adds menu entries and submenus that carry object names, so each can be found by name later; a
 * shortcut is set only when a non-empty one is given.
 */
#include "common/MenuEntry.h"

#include <QAction>
#include <QMenu>

namespace kelvane::common {

QAction* addMenuEntry(QMenu* menu, const QString& name, const QString& caption,
                      const QKeySequence& shortcut) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    return action;
}

QMenu* addSubmenu(QMenu* menu, const QString& name, const QString& caption) {
    QMenu* submenu = menu->addMenu(caption);
    submenu->setObjectName(name);
    return submenu;
}

} // namespace kelvane::common
