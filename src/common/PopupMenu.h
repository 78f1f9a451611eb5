#pragma once

#include <functional>

class QMenu;
class QWidget;

namespace kelvane::common {

// Makes menu the pop-up menu of widget: right button, the context-menu key and Shift+F10 open it.
// beforeShow runs each time just before it shows (to set which entries are enabled).
void attachPopupMenu(QWidget* widget, QMenu* menu, std::function<void()> beforeShow = {});

} // namespace kelvane::common
