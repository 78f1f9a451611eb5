#pragma once

#include "yaroze/ConsoleTag.h"

#include <QList>
#include <QWidget>

class QAction;
class QComboBox;
class QDateTime;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace kelvane::link {
class BatchRun;
}

namespace kelvane::session {
class BatchList;
class LineChoice;
} // namespace kelvane::session

namespace kelvane::yaroze {

// The "Send Files" sub-page (TabSheet8): the port and speed lists, the batch send list with its
// pop-up menu, the two gauges, Connect, and the comm timer sync delay. A view: the batch list and
// the serial line are session models it shows, the gauges follow the link's batch run, and what
// the user chooses goes to the line or comes out of its signals.
class SendFilesPage : public QWidget {
    Q_OBJECT
public:
    explicit SendFilesPage(QWidget* parent = nullptr);

    // ListBox1 shows list's lines from now on, following its changes.
    void showBatch(const kelvane::session::BatchList& list);
    // The rows of ListBox1 the user has selected, in list order.
    QList<int> selectedBatchRows() const;
    // "Current File" and "All Files" follow run's sends from now on.
    void follow(const kelvane::link::BatchRun& run);

    // Shows how the last build ended: finished, stopped (exit status -1) or failed.
    void showBuildState(bool finished, int exitStatus, const QDateTime& when);
    // A send begins: "All Files" from zero, the gauges no longer saying done.
    void showSendStarting();
    // The gauges say plainly that the last send went through, until the next one starts.
    void showSendFinished(bool finished);
    // A send refused before anything went out: both gauges back at zero, saying nothing is done.
    void resetGauges();

    // The port and speed lists show line from now on, and the user's choice in them goes to it;
    // the sync delay box shows the delay line has taken (Set takes what the box holds).
    void showLine(kelvane::session::LineChoice& line);
    // The sync delay as the box holds it, which the line takes only on Set.
    int syncDelay() const;
    // Each port's device, COMM 1 first, as the port list's tooltips.
    void showPortTips(const QStringList& tips);
    // The lists themselves, for the tests, which play the user's hands; the window reads the line.
    QComboBox* portList() const { return ComboBox1; }
    QComboBox* speedList() const { return ComboBox2; }
    QSpinBox* syncDelayBox() const { return SpinEdit1; }

signals:
    // The pop-up menu of the batch send list.
    void addFileChosen();
    void removeChosen();
    void loadListChosen();
    void saveListChosen();
    void sendSelectedChosen();
    void sendAllChosen();
    void sendAllAndRunChosen();
    // A console command of this page (its menu entries and buttons), by its tag.
    void commandChosen(kelvane::yaroze::ConsoleTag tag);
    // "Device...": which device the chosen COMM n is.
    void pickDeviceChosen();
    // The user ended an in-place edit of the line at row with text, said once the editor has
    // closed (the list shows the old line until the model takes the new one).
    void lineEdited(int row, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addBatchItem(int row, const QString& line);

    QComboBox* ComboBox1 = nullptr;  // PC port
    QComboBox* ComboBox2 = nullptr;  // PC speed
    QListWidget* ListBox1 = nullptr; // the batch send list
    QProgressBar* cfile = nullptr;   // "Current File"
    QProgressBar* afile = nullptr;   // "All Files"
    QSpinBox* SpinEdit1 = nullptr;   // "Comm Timer Sync"
    QLabel* buildState = nullptr;    // how the last build ended
};

} // namespace kelvane::yaroze
