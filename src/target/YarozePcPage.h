#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kelvane::target {

// The "Yaroze/PC" sub-page (TabSheet9): the monitor's speed, a free command and the console buttons.
class YarozePcPage : public QWidget {
    Q_OBJECT
public:
    explicit YarozePcPage(QWidget* parent = nullptr);

    QComboBox* ComboBox3 = nullptr;      // speed to set on the target
    QPushButton* SpeedButton5 = nullptr; // "Set Baud on Yaroze"
    QLineEdit* Edit6 = nullptr;          // a command for the monitor
    QPushButton* SpeedButton6 = nullptr; // "Send Command"
    QSpinBox* SpinEdit1 = nullptr;       // "Comm Timer Sync"
};

} // namespace kelvane::target
