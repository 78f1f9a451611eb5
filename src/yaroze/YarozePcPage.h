#pragma once

#include "yaroze/ConsoleTag.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kelvane::yaroze {

// The "Yaroze/PC" sub-page (TabSheet9): the monitor's speed, a free command and the console buttons.
// A view: what the user presses comes out of its signals, the values the commands need out of a
// few functions.
class YarozePcPage : public QWidget {
    Q_OBJECT
public:
    explicit YarozePcPage(QWidget* parent = nullptr);

    // The speed to set on the target, in bits per second.
    int targetSpeed() const;
    // Shows the list at position (the window's start: the first speed).
    void setTargetSpeedPosition(int position);
    // The command for the monitor, as typed.
    QString command() const;
    // The audio track to play, 1 to 99.
    int audioTrack() const;
    // The audio button says STOP while a track plays, "DA (Audio) Play" otherwise.
    void showAudioPlaying(bool playing);

signals:
    // "Set Baud on Yaroze".
    void setTargetSpeedChosen();
    // "Send Command", or Return in the command entry.
    void sendCommandChosen();
    // "Break".
    void breakChosen();
    // A console command button, by its tag.
    void commandChosen(kelvane::yaroze::ConsoleTag tag);

private:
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
