#pragma once

#include <QWidget>

class QCheckBox;

namespace kelvane::common {
class RadioGroup;
}

namespace kelvane::toolchain {

// The "Warnings/Optimization" options page: the compiler's warning switches and the optimisation
// level. Nothing here is stored between runs.
class WarningsPage : public QWidget {
    Q_OBJECT
public:
    explicit WarningsPage(QWidget* parent = nullptr);

    QCheckBox* CheckBox10 = nullptr;             // "Set high warning level"
    QCheckBox* CheckBox11 = nullptr;             // "Traditional C && ANSI C"
    QCheckBox* CheckBox12 = nullptr;             // "Nested Comment Blocks"
    kelvane::common::RadioGroup* opts = nullptr; // "Optimize Options :"
};

} // namespace kelvane::toolchain
