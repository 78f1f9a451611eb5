/*
 * Builds the Send Files sub-page and connects it to session models. The constructor lays out the
 * batch list, the port and speed lists, the sync box, the gauges and the build label, and turns
 * each wired menu entry and button into a signal of the page. showLine and showBatch first copy a
 * model's state into the widgets and then connect, so later changes follow: both ways for the
 * line, one way for the batch list. follow does the same for the gauges. A batch line's edit never
 * touches the list; it comes out as lineEdited after the editor closes, and eventFilter keeps F2
 * for editing while the list or an editor has the focus.
 */
#include "yaroze/SendFilesPage.h"

#include "base/LineSettings.h"
#include "common/PopupMenu.h"
#include "common/Settings.h"
#include "link/BatchRun.h"
#include "link/DownloadRules.h"
#include "session/BatchList.h"
#include "session/LineChoice.h"
#include "yaroze/ConsoleTag.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>

namespace kelvane::yaroze {

namespace {
// Adds an entry to menu under caption and sets its object name from name. It sets a console tag
// only when tag holds one, and returns the entry so the caller can connect it.
QAction* item(QMenu* menu, const char* name, const QString& caption,
              std::optional<ConsoleTag> tag = std::nullopt) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (tag) setConsoleTag(action, *tag);
    return action;
}

// The batch list's in-place editor: what the user typed goes out as a request, never into the
// item, so the list keeps showing the model's line until the model takes the new one.
class LineEditDelegate : public QStyledItemDelegate {
public:
    // The delegate keeps the page as a plain pointer; the page filters the editor's keys and emits
    // lineEdited.
    LineEditDelegate(SendFilesPage* page, QObject* parent) : QStyledItemDelegate(parent), m_page(page) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // This is the default editor for a text item; setModelData handles it only when it is a
        // QLineEdit.
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor->setAccessibleName(SendFilesPage::tr("Batch line"));
        // F2 is the window's Save elsewhere; while a line is edited it must not save instead.
        editor->installEventFilter(m_page);
        return editor;
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        const auto* line = qobject_cast<QLineEdit*>(editor);
        // Any other kind of editor ends the edit with nothing said. Row and text are captured by
        // value because the queued call runs after this function returns, when the editor may
        // already be gone.
        if (!line) return;
        // Said once the editor has closed: a refusal's message box must not find it still open.
        QMetaObject::invokeMethod(
            m_page,
            [page = m_page, row = index.row(), text = line->text()] { emit page->lineEdited(row, text); },
            Qt::QueuedConnection);
    }

private:
    SendFilesPage* m_page;
};

// Gives a bar from 0 to 100 that starts at zero. follow sets it through gaugePercent, and
// showSendFinished changes its format.
QProgressBar* gauge(const char* name, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setFormat(QStringLiteral("%p%"));
    return bar;
}
} // namespace

// Every widget and action gets a fixed object name, and the list, the menu and the buttons are
// wired to the page's signals before any model is shown.
SendFilesPage::SendFilesPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet8"));
    auto* grid = new QGridLayout(this);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Several rows can be selected at once, and selectedBatchRows returns all of them.
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setToolTip(tr("Right click for menu functions."));
    // A line is edited in place (F2 or a double click) and checked as a batch line when the edit ends.
    ListBox1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // The delegate's parent is the list, so the list owns it.
    ListBox1->setItemDelegate(new LineEditDelegate(this, ListBox1));
    // The page also filters the list's own events, so F2 can be claimed before the window's
    // shortcut (see eventFilter).
    ListBox1->installEventFilter(this);
    auto* listLabel = new QLabel(tr("Batch Send Listing"), this);
    listLabel->setBuddy(ListBox1);

    auto* bsl = new QMenu(this);
    bsl->setObjectName(QStringLiteral("bsl"));
    // Connects an entry's triggered signal to one of the page's parameterless signals; this serves
    // the entries that carry no tag.
    const auto chosen = [this](QAction* action, void (SendFilesPage::*signal)()) {
        connect(action, &QAction::triggered, this, signal);
    };
    chosen(item(bsl, "AddFile2", tr("Add File")), &SendFilesPage::addFileChosen);
    chosen(item(bsl, "RemoveFile1", tr("Remove Selected")), &SendFilesPage::removeChosen);
    chosen(item(bsl, "AutoBatchFile1", tr("Load Auto/Batch")), &SendFilesPage::loadListChosen);
    chosen(item(bsl, "SaveFile1", tr("Save List")), &SendFilesPage::saveListChosen);
    // Tagged entries are kept and connected below to commandChosen, which passes the tag instead
    // of needing a signal per entry.
    QAction* addGo = item(bsl, "AddGOCommand1", tr("Add GO Command"), ConsoleTag::AddGo);
    QMenu* yaroze = bsl->addMenu(tr("Yaroze"));
    yaroze->setObjectName(QStringLiteral("SendYaroze1"));
    chosen(item(yaroze, "SendSelected1", tr("Send Selected")), &SendFilesPage::sendSelectedChosen);
    chosen(item(yaroze, "SendAll1", tr("Send All")), &SendFilesPage::sendAllChosen);
    chosen(item(yaroze, "SendAllandRun1", tr("Send All and Run")), &SendFilesPage::sendAllAndRunChosen);
    QAction* runGo = item(yaroze, "RunGo1", tr("Run  (Go)"), ConsoleTag::RunGo);
    QAction* forceDisconnect =
        item(yaroze, "ForceDisconnect1", tr("Force Disconnect"), ConsoleTag::ForceDisconnect);
    QAction* connectEntry = item(yaroze, "Connect1", tr("Connect"), ConsoleTag::Connect);
    item(bsl, "Exit4", tr("Exit"));
    kelvane::common::attachPopupMenu(ListBox1, bsl);
    // The tag is read back from the action when it fires; an action without a tag emits nothing.
    for (QAction* action : {addGo, runGo, forceDisconnect, connectEntry})
        connect(action, &QAction::triggered, this, [this, action] {
            if (const std::optional<ConsoleTag> tag = consoleTag(action)) emit commandChosen(*tag);
        });

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Index n in this list is COMM n+1; showLine passes the index straight to and from the line's
    // port, so 0 is COMM 1.
    ComboBox1->addItems({tr("COMM 1"), tr("COMM 2"), tr("COMM 3"), tr("COMM 4")});
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // A position in this list becomes a speed only through lineSpeedPosition and lineSpeedAt; the
    // index itself is never used as a speed.
    ComboBox2->addItems(kelvane::base::lineSpeedTexts());
    auto* portLabel = new QLabel(tr("Comm Port"), this);
    portLabel->setBuddy(ComboBox1);
    auto* speedLabel = new QLabel(tr("Baud Rate"), this);
    speedLabel->setBuddy(ComboBox2);

    auto* btnConnect = new QPushButton(tr("Connect to Yaroze"), this);
    btnConnect->setObjectName(QStringLiteral("btnConnect"));
    // The button carries the same Connect tag as the menu's Connect entry, so both emit
    // commandChosen(Connect).
    setConsoleTag(btnConnect, ConsoleTag::Connect);

    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // The box is bounded by the settings record's sync limits and steps by 10.
    SpinEdit1->setRange(kelvane::common::SettingsRecord::SyncTimeMin,
                        kelvane::common::SettingsRecord::SyncTimeMax);
    SpinEdit1->setSingleStep(10);
    auto* syncLabel = new QLabel(tr("Comm Timer Sync"), this);
    syncLabel->setBuddy(SpinEdit1);
    auto* SpeedButton9 = new QPushButton(tr("SET"), this);
    SpeedButton9->setObjectName(QStringLiteral("SpeedButton9"));
    // SET carries the SetSync tag; the value in the box reaches the line only through that
    // command.
    setConsoleTag(SpeedButton9, ConsoleTag::SetSync);

    cfile = gauge("cfile", this);
    afile = gauge("afile", this);

    // The list spans rows 1 to 7 of column 0, the only column that stretches; the controls sit
    // beside it in columns 1 and 2.
    grid->addWidget(listLabel, 0, 0);
    grid->addWidget(ListBox1, 1, 0, 7, 1);
    grid->addWidget(portLabel, 1, 1);
    // Which device the chosen COMM n is: the system's serial ports, or a path typed by hand.
    auto* btnPickDevice = new QPushButton(tr("Device..."), this);
    btnPickDevice->setObjectName(QStringLiteral("btnPickDevice"));
    btnPickDevice->setAccessibleName(tr("Device..."));
    btnPickDevice->setToolTip(tr("Choose which serial device the selected COMM port uses"));
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(ComboBox1, 1);
    portRow->addWidget(btnPickDevice);
    grid->addLayout(portRow, 1, 2);
    grid->addWidget(speedLabel, 2, 1);
    grid->addWidget(ComboBox2, 2, 2);
    grid->addWidget(btnConnect, 3, 1, 1, 2);
    grid->addWidget(syncLabel, 4, 1);
    auto* syncRow = new QHBoxLayout;
    syncRow->addWidget(SpinEdit1);
    syncRow->addWidget(SpeedButton9);
    grid->addLayout(syncRow, 4, 2);
    grid->addWidget(new QLabel(tr("Current File"), this), 5, 1);
    grid->addWidget(cfile, 5, 2);
    grid->addWidget(new QLabel(tr("All Files"), this), 6, 1);
    grid->addWidget(afile, 6, 2);
    // Where the user looks while sending: whether what is about to go out was built.
    buildState = new QLabel(tr("Last build: none in this run"), this);
    buildState->setObjectName(QStringLiteral("buildState"));
    buildState->setAccessibleName(tr("Last build"));
    grid->addWidget(buildState, 7, 1, 1, 2);
    grid->setColumnStretch(0, 1);

    // The two buttons report their tags the same way the tagged menu entries do.
    for (QPushButton* button : {btnConnect, SpeedButton9})
        connect(button, &QPushButton::clicked, this, [this, button] {
            if (const std::optional<ConsoleTag> tag = consoleTag(button)) emit commandChosen(*tag);
        });
    connect(btnPickDevice, &QPushButton::clicked, this, &SendFilesPage::pickDeviceChosen);
    // Tab goes in reading order: the port, its device, then the speed below.
    setTabOrder(ComboBox1, btnPickDevice);
    setTabOrder(btnPickDevice, ComboBox2);
}

// Each call adds another set of connections and removes none. line is the context of the
// connections from the lists, so those connections end when line is destroyed.
void SendFilesPage::showLine(kelvane::session::LineChoice& line) {
    using kelvane::session::LineChoice;
    // The widgets are set before the connections to the lists' currentIndexChanged signals exist,
    // so these first values are not written back into line.
    ComboBox1->setCurrentIndex(line.port());
    ComboBox2->setCurrentIndex(kelvane::base::lineSpeedPosition(line.speed()));
    SpinEdit1->setValue(line.syncDelay());
    connect(&line, &LineChoice::portChanged, ComboBox1, &QComboBox::setCurrentIndex);
    connect(&line, &LineChoice::speedChanged, ComboBox2, [this](int bitsPerSecond) {
        ComboBox2->setCurrentIndex(kelvane::base::lineSpeedPosition(bitsPerSecond));
    });
    connect(&line, &LineChoice::syncDelayChanged, SpinEdit1, &QSpinBox::setValue);
    // A list position becomes a speed here, once, as the user chooses it.
    connect(ComboBox1, &QComboBox::currentIndexChanged, &line, &LineChoice::setPort);
    connect(ComboBox2, &QComboBox::currentIndexChanged, &line,
            [&line](int position) { line.setSpeed(kelvane::base::lineSpeedAt(position)); });
}

// Tips beyond the four ports are ignored, and ports beyond the tips keep their old tip. The box's
// own tooltip is the current port's tip, or empty when there is none: with three tips and COMM 4
// current, COMM 4's item tip stays as it was and the box's tooltip is cleared.
void SendFilesPage::showPortTips(const QStringList& tips) {
    for (int i = 0; i < ComboBox1->count() && i < tips.size(); ++i)
        ComboBox1->setItemData(i, tips.at(i), Qt::ToolTipRole);
    const int current = ComboBox1->currentIndex();
    ComboBox1->setToolTip(current >= 0 && current < tips.size() ? tips.at(current) : QString());
}

// Each gauge is set from the run's done and total through gaugePercent; the bar is the context of
// its connection, so the connection ends with the bar.
void SendFilesPage::follow(const kelvane::link::BatchRun& run) {
    const auto setGauge = [](QProgressBar* gauge, qint64 done, qint64 total) {
        gauge->setValue(kelvane::link::gaugePercent(done, total));
    };
    connect(&run, &kelvane::link::BatchRun::pieceProgress, cfile,
            [this, setGauge](qint64 done, qint64 total) { setGauge(cfile, done, total); });
    connect(&run, &kelvane::link::BatchRun::batchProgress, afile,
            [this, setGauge](qint64 sent, qint64 total) { setGauge(afile, sent, total); });
}

int SendFilesPage::syncDelay() const {
    return SpinEdit1->value();
}

// Only All Files is zeroed here; Current File keeps its value until the run's next pieceProgress.
void SendFilesPage::showSendStarting() {
    afile->setValue(0);
    showSendFinished(false);
}

void SendFilesPage::resetGauges() {
    cfile->setValue(0);
    afile->setValue(0);
    showSendFinished(false);
}

// The case is chosen by finished first, then by exitStatus. finished wins whatever the status, a
// negative status reads as stopped, and any other unfinished status, 0 included, reads as failed.
// For example, finished false with status 2 at 14:03:07 gives "Last build: FAILED at 14:03:07
// (exit status 2)".
void SendFilesPage::showBuildState(bool finished, int exitStatus, const QDateTime& when) {
    const QString time = when.toString(QStringLiteral("HH:mm:ss"));
    if (finished)
        buildState->setText(tr("Last build: finished at %1").arg(time));
    else if (exitStatus < 0)
        buildState->setText(tr("Last build: stopped at %1").arg(time));
    else
        buildState->setText(tr("Last build: FAILED at %1 (exit status %2)").arg(time).arg(exitStatus));
    // An empty style sheet returns the label to its default look after a red stopped or failed
    // message.
    buildState->setStyleSheet(finished ? QString() : QStringLiteral("color: #b00000; font-weight: bold;"));
}

// List items are not editable by default; without this flag, neither F2 nor a double click would
// open an editor.
void SendFilesPage::addBatchItem(int row, const QString& line) {
    auto* item = new QListWidgetItem(line);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    ListBox1->insertItem(row, item);
}

// The list is rebuilt whole now and on replaced. added, removed and changed touch one row each,
// which keeps the list's rows equal to the model's indices.
void SendFilesPage::showBatch(const kelvane::session::BatchList& list) {
    using kelvane::session::BatchList;
    const auto showAll = [this, &list] {
        ListBox1->clear();
        for (int row = 0; row < list.count(); ++row)
            addBatchItem(row, list.lines()[row]);
    };
    showAll();
    connect(&list, &BatchList::added, ListBox1,
            [this](int row, const QString& line) { addBatchItem(row, line); });
    // takeItem only detaches the item, so it is deleted here.
    connect(&list, &BatchList::removed, ListBox1, [this](int row) { delete ListBox1->takeItem(row); });
    connect(&list, &BatchList::changed, ListBox1, [this](int row, const QString& line) {
        // A row the list does not have gives no item, and that change is ignored.
        if (QListWidgetItem* item = ListBox1->item(row)) item->setText(line);
    });
    connect(&list, &BatchList::replaced, ListBox1, showAll);
}

// Accepting ShortcutOverride makes Qt deliver F2 as an ordinary key press to the focused widget
// instead of firing the window's shortcut; the list then opens its editor through EditKeyPressed.
bool SendFilesPage::eventFilter(QObject* watched, QEvent* event) {
    // F2 edits the line while the list or its editor has the focus, ahead of the window's shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // An empty list has no line to edit: F2 stays the window's there.
        const bool lineToEdit = watched != ListBox1 || ListBox1->currentItem() != nullptr;
        // Only F2 without modifiers is claimed; Shift+F2 and other combinations still reach the
        // window's shortcuts.
        if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier && lineToEdit) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Walking the rows in order gives ascending row numbers whatever order the user selected them in.
QList<int> SendFilesPage::selectedBatchRows() const {
    QList<int> rows;
    for (int i = 0; i < ListBox1->count(); ++i)
        if (ListBox1->item(i)->isSelected()) rows << i;
    return rows;
}

// With false, the bars go back to showing only the percentage.
void SendFilesPage::showSendFinished(bool finished) {
    for (QProgressBar* bar : {cfile, afile})
        bar->setFormat(finished ? tr("%p% – done") : QStringLiteral("%p%"));
}

} // namespace kelvane::yaroze
