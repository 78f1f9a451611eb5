/*
 * Builds the Yaroze/PC sub-page on a grid: the target speed list with its Set button, a command
 * entry with Send and Break, and the console buttons with the audio track box. The page only emits
 * signals; the commands read the chosen speed, command text and track through the getters. Each
 * console button carries a tag that is read back when it is clicked and sent out through
 * commandChosen. showAudioPlaying switches the audio button's caption between STOP and its normal
 * text.
 */
#include "yaroze/YarozePcPage.h"

#include "base/LineSettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace kelvane::yaroze {

namespace {

// Shared by the constructor and showAudioPlaying, so the caption that comes back after STOP is the
// same text.
QString playCaption() {
    return YarozePcPage::tr("DA (Audio) Play");
}

} // namespace

YarozePcPage::YarozePcPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet9"));
    auto* grid = new QGridLayout(this);
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    // Filled from lineSpeedTexts; targetSpeed turns the index back into a speed with lineSpeedAt,
    // so the two must keep the same order.
    ComboBox3->addItems(kelvane::base::lineSpeedTexts());
    SpeedButton5 = new QPushButton(tr("Set Baud on Yaroze"), this);
    SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
    Edit6 = new QLineEdit(this);
    Edit6->setObjectName(QStringLiteral("Edit6"));
    Edit6->setMinimumWidth(200);
    SpeedButton6 = new QPushButton(tr("Send Command"), this);
    SpeedButton6->setObjectName(QStringLiteral("SpeedButton6"));
    btnBreak = new QPushButton(tr("&Break"), this);
    btnBreak->setObjectName(QStringLiteral("btnBreak"));
    btnBreak->setAccessibleName(tr("Break"));
    // Alt+B comes from the & in the caption above.
    btnBreak->setToolTip(tr("Stops the program running on the Net Yaroze: sends Ctrl+C, and the monitor's "
                            "prompt comes back (Alt+B here, Ctrl+Break anywhere on the SIOCons page)"));
    // Each label is tied to the control it names as its buddy.
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(tr("Yaroze Baud Rate"), ComboBox3), 0, 0);
    grid->addWidget(ComboBox3, 0, 1);
    grid->addWidget(SpeedButton5, 0, 2);
    grid->addWidget(label(tr("Monitor Command"), Edit6), 1, 0);
    grid->addWidget(Edit6, 1, 1);
    grid->addWidget(SpeedButton6, 1, 2);
    grid->addWidget(btnBreak, 1, 3, Qt::AlignLeft);
    // The object name lets findChild locate the button by name; the tag decides the command it
    // sends.
    auto button = [this](const char* name, const QString& caption, ConsoleTag tag) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        setConsoleTag(b, tag);
        return b;
    };
    SpeedButton10 = button("SpeedButton10", tr("Clear Screen"), ConsoleTag::ClearScreen);
    SpeedButton11 = button("SpeedButton11", tr("Color Bars"), ConsoleTag::ColorBars);
    SpeedButton7 = button("SpeedButton7", playCaption(), ConsoleTag::AudioPlay);
    SpeedButton12 = button("SpeedButton12", tr("Show Registers"), ConsoleTag::ShowRegisters);
    SpeedButton14 = button("SpeedButton14", tr("Debugger Mode"), ConsoleTag::DebuggerMode);
    SpinEdit2 = new QSpinBox(this);
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    // audioTrack therefore always returns a value from 1 to 99.
    SpinEdit2->setRange(1, 99);
    SpinEdit2->setValue(1);
    grid->addWidget(SpeedButton10, 2, 0);
    grid->addWidget(SpeedButton11, 2, 1);
    grid->addWidget(SpeedButton12, 3, 0);
    grid->addWidget(SpeedButton14, 3, 1);
    grid->addWidget(label(tr("Audio Track"), SpinEdit2), 4, 0);
    grid->addWidget(SpinEdit2, 4, 1, Qt::AlignLeft);
    grid->addWidget(SpeedButton7, 4, 2);
    // The empty column 4 and row 5 take up the spare space, keeping the controls in the top left.
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(5, 1);

    connect(SpeedButton5, &QPushButton::clicked, this, &YarozePcPage::setTargetSpeedChosen);
    connect(SpeedButton6, &QPushButton::clicked, this, &YarozePcPage::sendCommandChosen);
    // Return in the entry sends the same signal as the button.
    connect(Edit6, &QLineEdit::returnPressed, this, &YarozePcPage::sendCommandChosen);
    connect(btnBreak, &QPushButton::clicked, this, &YarozePcPage::breakChosen);
    for (QPushButton* b : {SpeedButton10, SpeedButton11, SpeedButton7, SpeedButton12, SpeedButton14})
        connect(b, &QPushButton::clicked, this, [this, b] {
            // The tag is read at click time; an untagged button emits nothing.
            if (const std::optional<ConsoleTag> tag = consoleTag(b)) emit commandChosen(*tag);
        });
}

int YarozePcPage::targetSpeed() const {
    // The list is filled in the constructor, so it is never empty when its index is read.
    return kelvane::base::lineSpeedAt(ComboBox3->currentIndex());
}

void YarozePcPage::setTargetSpeedPosition(int position) {
    ComboBox3->setCurrentIndex(position);
}

QString YarozePcPage::command() const {
    return Edit6->text();
}

int YarozePcPage::audioTrack() const {
    return SpinEdit2->value();
}

void YarozePcPage::showAudioPlaying(bool playing) {
    // Whoever runs the track decides the state; the page only shows it.
    SpeedButton7->setText(playing ? tr("STOP") : playCaption());
}

} // namespace kelvane::yaroze
