#pragma once

#include <QWidget>

class QCheckBox;

namespace kelvane::common {
class RadioGroup;
}

namespace kelvane::toolchain {

// The "Warnings/Optimization" options page: the compiler's warning switches and the optimisation
// level. Nothing here is stored between runs. A view: the commands read its values and set the level.
class WarningsPage : public QWidget {
    Q_OBJECT
public:
    explicit WarningsPage(QWidget* parent = nullptr);

    bool highWarnings() const;
    bool traditional() const;
    bool nestedComments() const;
    // "Optimize Options :": 0 (Disabled) to 3 (Level 3).
    int optLevel() const;
    void setOptLevel(int level);

signals:
    // The user clicked a level.
    void optLevelClicked();

private:
    QCheckBox* CheckBox10 = nullptr;             // "Set high warning level"
    QCheckBox* CheckBox11 = nullptr;             // "Traditional C && ANSI C"
    QCheckBox* CheckBox12 = nullptr;             // "Nested Comment Blocks"
    kelvane::common::RadioGroup* opts = nullptr; // "Optimize Options :"
};

} // namespace kelvane::toolchain
