#include "SIOConsPage.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>

namespace kelvane::target {

namespace {
const QStringList kSpeeds = {QStringLiteral("9600"),  QStringLiteral("14400"), QStringLiteral("19200"),
                             QStringLiteral("28800"), QStringLiteral("33600"), QStringLiteral("57600"),
                             QStringLiteral("115200")};

QComboBox* makeCombo(const QString& name, const QStringList& items, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    return combo;
}
} // namespace

SIOConsPage::SIOConsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet3"));
    mpc = new QTabWidget(this);
    mpc->setObjectName(QStringLiteral("mpc"));

    TabSheet8 = new QWidget;
    TabSheet8->setObjectName(QStringLiteral("TabSheet8"));
    auto* sendForm = new QFormLayout(TabSheet8);
    sendForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    ComboBox1 = makeCombo(QStringLiteral("ComboBox1"),
                          {tr("COMM 1"), tr("COMM 2"), tr("COMM 3"), tr("COMM 4")}, TabSheet8);
    ComboBox2 = makeCombo(QStringLiteral("ComboBox2"), kSpeeds, TabSheet8);
    sendForm->addRow(tr("Comm Port"), ComboBox1);
    sendForm->addRow(tr("Baud Rate"), ComboBox2);
    mpc->addTab(TabSheet8, tr("Send Files"));

    TabSheet9 = new QWidget;
    TabSheet9->setObjectName(QStringLiteral("TabSheet9"));
    auto* pcGrid = new QGridLayout(TabSheet9);
    ComboBox3 = makeCombo(QStringLiteral("ComboBox3"), kSpeeds, TabSheet9);
    SpeedButton5 = new QPushButton(tr("Set Baud on Yaroze"), TabSheet9);
    SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
    Edit6 = new QLineEdit(TabSheet9);
    Edit6->setObjectName(QStringLiteral("Edit6"));
    Edit6->setMinimumWidth(200);
    SpeedButton6 = new QPushButton(tr("Send Command"), TabSheet9);
    SpeedButton6->setObjectName(QStringLiteral("SpeedButton6"));
    SpinEdit1 = new QSpinBox(TabSheet9);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(0, 2000);
    SpinEdit1->setSingleStep(10);
    SpinEdit1->setValue(100);
    pcGrid->addWidget(new QLabel(tr("Yaroze Baud Rate"), TabSheet9), 0, 0);
    pcGrid->addWidget(ComboBox3, 0, 1);
    pcGrid->addWidget(SpeedButton5, 0, 2);
    pcGrid->addWidget(new QLabel(tr("Monitor Command"), TabSheet9), 1, 0);
    pcGrid->addWidget(Edit6, 1, 1);
    pcGrid->addWidget(SpeedButton6, 1, 2);
    pcGrid->addWidget(new QLabel(tr("Comm Timer Sync"), TabSheet9), 2, 0);
    pcGrid->addWidget(SpinEdit1, 2, 1, Qt::AlignLeft);
    pcGrid->setColumnStretch(3, 1);
    pcGrid->setRowStretch(3, 1);
    mpc->addTab(TabSheet9, tr("Yaroze/PC"));

    TabSheet10 = new QWidget;
    TabSheet10->setObjectName(QStringLiteral("TabSheet10"));
    mpc->addTab(TabSheet10, tr("Yaroze Dir"));

    LogLabel = new QLabel(tr("Transfer Information Window"), this);
    Memo4 = new QPlainTextEdit(this);
    Memo4->setObjectName(QStringLiteral("Memo4"));
    Memo4->setReadOnly(true);
    Memo4->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo4->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo4->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo4->setToolTip(tr("Double click to save contents as PSXIO.TXT"));
    Memo4->setUndoRedoEnabled(false);
    Memo4->setMaximumBlockCount(LogMaxLines);
    LogLabel->setBuddy(Memo4);

    mpc->setGeometry(0, 0, 640, LogTop - 20);
    LogLabel->setGeometry(4, LogTop - 18, 300, 16);
    Memo4->setGeometry(0, LogTop, 640, 120);
}

void SIOConsPage::FormResize() {
    mpc->setGeometry(0, 0, width(), LogTop - 20);
    LogLabel->setGeometry(4, LogTop - 18, width() - 8, 16);
    Memo4->setGeometry(0, LogTop, width(), std::max(0, height() - LogTop));
}

void SIOConsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

} // namespace kelvane::target
