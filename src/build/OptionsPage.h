#pragma once

#include <QWidget>

namespace kelvane::build {

// The "Options" page of the compiler options.
class OptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit OptionsPage(QWidget* parent = nullptr);
};

} // namespace kelvane::build
