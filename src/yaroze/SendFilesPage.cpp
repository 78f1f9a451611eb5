#include "yaroze/SendFilesPage.h"

#include "base/LineSettings.h"
#include "common/PopupMenu.h"
#include "common/Settings.h"
#include "yaroze/ConsoleTag.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

namespace kelvane::yaroze {

namespace {
QAction* item(QMenu* menu, const char* name, const QString& caption,
              std::optional<ConsoleTag> tag = std::nullopt) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (tag) setConsoleTag(action, *tag);
    return action;
}

QProgressBar* gauge(const char* name, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setFormat(QStringLiteral("%p%"));
    return bar;
}
} // namespace

SendFilesPage::SendFilesPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet8"));
    auto* grid = new QGridLayout(this);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setToolTip(tr("Right click for menu functions."));
    auto* listLabel = new QLabel(tr("Batch Send Listing"), this);
    listLabel->setBuddy(ListBox1);

    bsl = new QMenu(this);
    bsl->setObjectName(QStringLiteral("bsl"));
    AddFile2 = item(bsl, "AddFile2", tr("Add File"));
    RemoveFile1 = item(bsl, "RemoveFile1", tr("Remove Selected"));
    AutoBatchFile1 = item(bsl, "AutoBatchFile1", tr("Load Auto/Batch"));
    SaveFile1 = item(bsl, "SaveFile1", tr("Save List"));
    AddGOCommand1 = item(bsl, "AddGOCommand1", tr("Add GO Command"), ConsoleTag::AddGo);
    QMenu* yaroze = bsl->addMenu(tr("Yaroze"));
    yaroze->setObjectName(QStringLiteral("SendYaroze1"));
    SendSelected1 = item(yaroze, "SendSelected1", tr("Send Selected"));
    SendAll1 = item(yaroze, "SendAll1", tr("Send All"));
    SendAllandRun1 = item(yaroze, "SendAllandRun1", tr("Send All and Run"));
    RunGo1 = item(yaroze, "RunGo1", tr("Run  (Go)"), ConsoleTag::RunGo);
    ForceDisconnect1 = item(yaroze, "ForceDisconnect1", tr("Force Disconnect"), ConsoleTag::ForceDisconnect);
    Connect1 = item(yaroze, "Connect1", tr("Connect"), ConsoleTag::Connect);
    Exit4 = item(bsl, "Exit4", tr("Exit"));
    kelvane::common::attachPopupMenu(ListBox1, bsl);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({tr("COMM 1"), tr("COMM 2"), tr("COMM 3"), tr("COMM 4")});
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(kelvane::base::lineSpeedTexts());
    auto* portLabel = new QLabel(tr("Comm Port"), this);
    portLabel->setBuddy(ComboBox1);
    auto* speedLabel = new QLabel(tr("Baud Rate"), this);
    speedLabel->setBuddy(ComboBox2);

    btnConnect = new QPushButton(tr("Connect to Yaroze"), this);
    btnConnect->setObjectName(QStringLiteral("btnConnect"));
    setConsoleTag(btnConnect, ConsoleTag::Connect);

    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(kelvane::common::SettingsRecord::SyncTimeMin,
                        kelvane::common::SettingsRecord::SyncTimeMax);
    SpinEdit1->setSingleStep(10);
    SpinEdit1->setValue(100);
    auto* syncLabel = new QLabel(tr("Comm Timer Sync"), this);
    syncLabel->setBuddy(SpinEdit1);
    SpeedButton9 = new QPushButton(tr("SET"), this);
    SpeedButton9->setObjectName(QStringLiteral("SpeedButton9"));
    setConsoleTag(SpeedButton9, ConsoleTag::SetSync);

    cfile = gauge("cfile", this);
    afile = gauge("afile", this);

    grid->addWidget(listLabel, 0, 0);
    grid->addWidget(ListBox1, 1, 0, 7, 1);
    grid->addWidget(portLabel, 1, 1);
    // Which device the chosen COMM n is: the system's serial ports, or a path typed by hand.
    btnPickDevice = new QPushButton(tr("Device..."), this);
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
}

void SendFilesPage::showBuildState(bool finished, int exitStatus, const QDateTime& when) {
    const QString time = when.toString(QStringLiteral("HH:mm:ss"));
    if (finished)
        buildState->setText(tr("Last build: finished at %1").arg(time));
    else if (exitStatus < 0)
        buildState->setText(tr("Last build: stopped at %1").arg(time));
    else
        buildState->setText(tr("Last build: FAILED at %1 (exit status %2)").arg(time).arg(exitStatus));
    buildState->setStyleSheet(finished ? QString() : QStringLiteral("color: #b00000; font-weight: bold;"));
}

void SendFilesPage::showSendFinished(bool finished) {
    for (QProgressBar* bar : {cfile, afile})
        bar->setFormat(finished ? tr("%p% – done") : QStringLiteral("%p%"));
}

} // namespace kelvane::yaroze
