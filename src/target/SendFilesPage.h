#pragma once

#include <QWidget>

class QComboBox;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace kelvane::target {

// The "Send Files" sub-page (TabSheet8): the port and speed lists, the batch send list with its
// pop-up menu, the two gauges, Connect, and the comm timer sync delay.
class SendFilesPage : public QWidget {
    Q_OBJECT
public:
    explicit SendFilesPage(QWidget* parent = nullptr);

    QComboBox* ComboBox1 = nullptr; // PC port
    QComboBox* ComboBox2 = nullptr; // PC speed
    QListWidget* ListBox1 = nullptr; // the batch send list
    QMenu* bsl = nullptr;            // its pop-up menu
    QProgressBar* cfile = nullptr;   // "Current File"
    QProgressBar* afile = nullptr;   // "All Files"
    QPushButton* btnConnect = nullptr; // Tag 3
    QSpinBox* SpinEdit1 = nullptr;     // "Comm Timer Sync"
    QPushButton* SpeedButton9 = nullptr; // "SET", Tag 6
};

} // namespace kelvane::target
