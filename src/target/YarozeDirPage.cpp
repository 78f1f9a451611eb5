#include "YarozeDirPage.h"

namespace kelvane::target {

YarozeDirPage::YarozeDirPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet10"));
}

} // namespace kelvane::target
