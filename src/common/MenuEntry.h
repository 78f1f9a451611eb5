#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;

namespace kelvane::common {

// Adds an entry to menu under its object name (the name tests and the scenario driver find it by),
// with its caption and, when given, its shortcut. Each feature adds its own entries with it.
QAction* addMenuEntry(QMenu* menu, const QString& name, const QString& caption,
                      const QKeySequence& shortcut = QKeySequence());

// Adds a submenu to menu under its object name.
QMenu* addSubmenu(QMenu* menu, const QString& name, const QString& caption);

} // namespace kelvane::common
