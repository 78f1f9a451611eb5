#pragma once

#include <QWidget>

class QAction;
class QComboBox;
class QDateTime;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace kelvane::yaroze {

// The "Send Files" sub-page (TabSheet8): the port and speed lists, the batch send list with its
// pop-up menu, the two gauges, Connect, and the comm timer sync delay.
class SendFilesPage : public QWidget {
    Q_OBJECT
public:
    explicit SendFilesPage(QWidget* parent = nullptr);

    QComboBox* ComboBox1 = nullptr;  // PC port
    QComboBox* ComboBox2 = nullptr;  // PC speed
    QListWidget* ListBox1 = nullptr; // the batch send list
    QMenu* bsl = nullptr;            // its pop-up menu, and its entries:
    QAction* AddFile2 = nullptr;
    QAction* RemoveFile1 = nullptr;
    QAction* AutoBatchFile1 = nullptr;
    QAction* SaveFile1 = nullptr;
    QAction* AddGOCommand1 = nullptr; // Tag 5
    QAction* SendSelected1 = nullptr;
    QAction* SendAll1 = nullptr;
    QAction* SendAllandRun1 = nullptr;
    QAction* RunGo1 = nullptr;           // Tag 7
    QAction* ForceDisconnect1 = nullptr; // Tag 4
    QAction* Connect1 = nullptr;         // Tag 3
    QAction* Exit4 = nullptr;
    QProgressBar* cfile = nullptr;        // "Current File"
    QProgressBar* afile = nullptr;        // "All Files"
    QPushButton* btnConnect = nullptr;    // Tag 3
    QPushButton* btnPickDevice = nullptr; // "Device...": which device COMM n is
    QSpinBox* SpinEdit1 = nullptr;        // "Comm Timer Sync"
    QPushButton* SpeedButton9 = nullptr;  // "SET", Tag 6
    QLabel* buildState = nullptr;         // how the last build ended

    // Shows how the last build ended: finished, stopped (exit status -1) or failed.
    void showBuildState(bool finished, int exitStatus, const QDateTime& when);
    // The gauges say plainly that the last send went through, until the next one starts.
    void showSendFinished(bool finished);
};

} // namespace kelvane::yaroze
