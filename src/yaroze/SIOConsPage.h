#pragma once

#include "link/TransferLog.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;

namespace kelvane::yaroze {

class LinkStateLine;
class SendFilesPage;
class YarozeDirPage;
class YarozePcPage;

// The "SIOCons" page: sub-pages for sending files, the Yaroze/PC settings and the target's
// directory, over the transfer log whose top edge stays 240 pixels from the page's top.
class SIOConsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int LogTop = 240;
    // The log view keeps as many lines as the transfer log it shows.
    static constexpr int LogMaxLines = kelvane::link::TransferLog::MaxLines;

    explicit SIOConsPage(QWidget* parent = nullptr);

    QTabWidget* mpc = nullptr;
    SendFilesPage* sendFiles = nullptr;
    YarozePcPage* yarozePc = nullptr;
    YarozeDirPage* yarozeDir = nullptr;
    // The sub-pages' controls that other parts of the program use, by their names.
    QWidget* TabSheet8 = nullptr;        // "Send Files"
    QWidget* TabSheet9 = nullptr;        // "Yaroze/PC"
    QWidget* TabSheet10 = nullptr;       // "Yaroze Dir"
    QComboBox* ComboBox1 = nullptr;      // PC port
    QComboBox* ComboBox2 = nullptr;      // PC speed
    QComboBox* ComboBox3 = nullptr;      // speed to set on the target
    QPushButton* SpeedButton5 = nullptr; // "Set Baud on Yaroze"
    QLineEdit* Edit6 = nullptr;          // a command for the monitor
    QPushButton* SpeedButton6 = nullptr; // "Send Command"
    QSpinBox* SpinEdit1 = nullptr;       // "Comm Timer Sync"
    QLabel* LogLabel = nullptr;
    LinkStateLine* linkState = nullptr; // the link's state, on the log label's row
    QPlainTextEdit* Memo4 = nullptr;

    // Keeps the log's top edge at LogTop by changing its height by the difference.
    void FormResize();

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace kelvane::yaroze
