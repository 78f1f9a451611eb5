#pragma once

#include <QWidget>

namespace kelvane::common {
class RadioGroup;
}

namespace kelvane::build {

// The "Warnings/Optimization" options page.
class WarningsPage : public QWidget {
    Q_OBJECT
public:
    explicit WarningsPage(QWidget* parent = nullptr);

    kelvane::common::RadioGroup* opts = nullptr;
};

} // namespace kelvane::build
