#pragma once

#include "session/EditorLook.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace kelvane::editor {

// The "Editor" options page: background colour, font colour and font of the editor, with samples.
class EditorOptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit EditorOptionsPage(QWidget* parent = nullptr);

    // The samples and the font name follow look's changes from now on.
    void showLook(const kelvane::session::EditorLook& look);

    static void setLabelColors(QLabel* label, const QColor& background, const QColor& text);
    static QColor labelBackground(const QLabel* label);
    static QColor labelTextColor(const QLabel* label);

signals:
    void backgroundColorClicked(); // "Background Color"
    void fontColorClicked();       // "Font Color"
    void fontClicked();            // "Font Selected"

private:
    void applyLook(const kelvane::session::EditorLook& look);

    QPushButton* SpeedButton1 = nullptr; // "Background Color"
    QPushButton* SpeedButton2 = nullptr; // "Font Color"
    QPushButton* SpeedButton3 = nullptr; // "Font Selected"
    QLabel* Label3 = nullptr;            // colour swatch
    QLabel* Label4 = nullptr;            // "Sample": the picked font colour
    QLabel* Label7 = nullptr;            // font name
    QLabel* Label12 = nullptr;           // "Demo Text": the editor's font and text colour
};

} // namespace kelvane::editor
