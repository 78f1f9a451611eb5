#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kelvane::yaroze {

// The "Yaroze/PC" sub-page (TabSheet9): the monitor's speed, a free command and the console buttons.
class YarozePcPage : public QWidget {
    Q_OBJECT
public:
    explicit YarozePcPage(QWidget* parent = nullptr);

    QComboBox* ComboBox3 = nullptr;       // speed to set on the target
    QPushButton* SpeedButton5 = nullptr;  // "Set Baud on Yaroze"
    QLineEdit* Edit6 = nullptr;           // a command for the monitor
    QPushButton* SpeedButton6 = nullptr;  // "Send Command"
    QPushButton* btnBreak = nullptr;      // "Break": stops the running program
    QPushButton* SpeedButton10 = nullptr; // "Clear Screen", Tag 0
    QPushButton* SpeedButton11 = nullptr; // "Color Bars", Tag 1
    QPushButton* SpeedButton7 = nullptr;  // "DA (Audio) Play" / "STOP", Tag 8
    QSpinBox* SpinEdit2 = nullptr;        // audio track, 1 to 99
    QPushButton* SpeedButton12 = nullptr; // "Show Registers", Tag 9
    QPushButton* SpeedButton14 = nullptr; // "Debugger Mode", Tag 10
};

} // namespace kelvane::yaroze
