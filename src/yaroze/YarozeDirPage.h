#pragma once

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace kelvane::yaroze {

// The "Yaroze Dir" sub-page (TabSheet10): the target's directory listing.
class YarozeDirPage : public QWidget {
    Q_OBJECT
public:
    explicit YarozeDirPage(QWidget* parent = nullptr);

    QPushButton* SpeedButton8 = nullptr; // "Get Directory List", Tag 2
    QListWidget* dirbox = nullptr;       // Tag 2 for its double click
    QLabel* Label29 = nullptr;           // "Current Directory:"
    QLabel* Label28 = nullptr;           // the target's current directory
};

} // namespace kelvane::yaroze
