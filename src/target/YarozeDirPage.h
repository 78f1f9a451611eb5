#pragma once

#include <QWidget>

namespace kelvane::target {

// The "Yaroze Dir" sub-page (TabSheet10): the target's directory listing.
class YarozeDirPage : public QWidget {
    Q_OBJECT
public:
    explicit YarozeDirPage(QWidget* parent = nullptr);
};

} // namespace kelvane::target
