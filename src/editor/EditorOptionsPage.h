#pragma once

#include "common/Desk.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace kelvane::editor {

// The "Editor" options page: background colour, font colour and font of the editor, with samples.
class EditorOptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit EditorOptionsPage(QWidget* parent = nullptr);

    QPushButton* SpeedButton1 = nullptr; // "Background Color"
    QPushButton* SpeedButton2 = nullptr; // "Font Color"
    QPushButton* SpeedButton3 = nullptr; // "Font Selected"
    QLabel* Label3 = nullptr;            // colour swatch
    QLabel* Label4 = nullptr;            // "Sample"
    QLabel* Label7 = nullptr;            // font name
    QLabel* Label12 = nullptr;           // "Demo Text": carries the editor's font

    // The font dialog's state "fd1": the font and colour it opens with.
    kelvane::common::FontChoice fd1;

    static void setLabelColors(QLabel* label, const QColor& background, const QColor& text);
    static QColor labelBackground(const QLabel* label);
    static QColor labelTextColor(const QLabel* label);
};

} // namespace kelvane::editor
