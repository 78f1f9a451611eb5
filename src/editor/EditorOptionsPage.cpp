/*
 * Builds the options page for the editor's colours and font: three buttons, a background swatch, a
 * font-colour sample, the font name and a demo label. The page chooses nothing itself. Each button
 * click is only passed on as one of the page's own signals, and whoever handles those signals
 * changes an EditorLook. Once showLook has tied the page to that look, every changed signal
 * repaints the samples through applyLook. A label's colours live in its palette, so
 * labelBackground and labelTextColor read back what setLabelColors last set.
 */
#include "editor/EditorOptionsPage.h"

#include "common/SettingsValues.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvane::editor {

namespace {
QLabel* makeLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}
} // namespace

EditorOptionsPage::EditorOptionsPage(QWidget* parent) : QWidget(parent) {
    SpeedButton1 = new QPushButton(tr("Background Color"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = new QPushButton(tr("Font Color"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton3 = new QPushButton(tr("Font Selected"), this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setToolTip(tr("Choose the editor's font; its colour is the one of the Sample."));
    // With auto-default off, none of these buttons becomes a dialog's default button when the page
    // sits in a dialog, so Return does not press one.
    for (QPushButton* button : {SpeedButton1, SpeedButton2, SpeedButton3}) {
        button->setAutoDefault(false);
        button->setMinimumWidth(130);
    }

    // Label3 has no text and serves only as a colour swatch; applyLook carries its text colour
    // over unchanged.
    Label3 = makeLabel(QStringLiteral("Label3"), QString(), this);
    Label3->setFixedSize(64, 24);
    Label3->setFrameShape(QFrame::Box);
    Label3->setToolTip(tr("Background colour of the editor"));
    Label4 = makeLabel(QStringLiteral("Label4"), tr("Sample"), this);
    Label4->setFixedSize(64, 24);
    Label4->setFrameShape(QFrame::Box);
    Label4->setAlignment(Qt::AlignCenter);
    Label7 = makeLabel(QStringLiteral("Label7"), QStringLiteral("Arial"), this);
    Label7->setFrameShape(QFrame::StyledPanel);
    Label7->setFrameShadow(QFrame::Sunken);
    Label7->setMinimumWidth(160);
    Label7->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label12 = makeLabel(QStringLiteral("Label12"), tr("Demo Text"), this);
    Label12->setFrameShape(QFrame::Box);
    Label12->setAlignment(Qt::AlignCenter);
    Label12->setMinimumHeight(96);

    auto* colours = new QGroupBox(tr("Colours"), this);
    auto* colourGrid = new QGridLayout(colours);
    colourGrid->addWidget(SpeedButton1, 0, 0);
    colourGrid->addWidget(Label3, 0, 1);
    colourGrid->addWidget(SpeedButton2, 1, 0);
    colourGrid->addWidget(Label4, 1, 1);
    colourGrid->setColumnStretch(2, 1);

    auto* fontBox = new QGroupBox(tr("Font"), this);
    auto* fontGrid = new QGridLayout(fontBox);
    fontGrid->addWidget(SpeedButton3, 0, 0);
    fontGrid->addWidget(Label7, 0, 1);
    fontGrid->setColumnStretch(1, 1);

    auto* preview = new QGroupBox(tr("Preview"), this);
    auto* previewColumn = new QVBoxLayout(preview);
    previewColumn->addWidget(Label12);

    // The font colour alone is not kept between runs: say so where it is chosen.
    auto* note =
        new QLabel(tr("A background colour is kept for the next start as soon as it is chosen. A colour "
                      "chosen with Font Color is kept only once Font Selected is confirmed."),
                   this);
    note->setWordWrap(true);

    auto* top = new QHBoxLayout;
    top->addWidget(colours);
    top->addWidget(fontBox, 1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(preview);
    column->addWidget(note);
    column->addStretch(1);

    // Without auto-fill the labels paint no background, and the Window colour that setLabelColors
    // sets would not show.
    for (QLabel* label : {Label3, Label4, Label12})
        label->setAutoFillBackground(true);
    // These are the design values: black background and white text, shown until the look first
    // changes.
    setLabelColors(Label3, Qt::black, Qt::white);
    setLabelColors(Label4, Qt::black, Qt::white);
    setLabelColors(Label12, Qt::black, Qt::white);

    connect(SpeedButton1, &QAbstractButton::clicked, this, &EditorOptionsPage::backgroundColorClicked);
    connect(SpeedButton2, &QAbstractButton::clicked, this, &EditorOptionsPage::fontColorClicked);
    connect(SpeedButton3, &QAbstractButton::clicked, this, &EditorOptionsPage::fontClicked);
}

// No applyLook runs here, so the page keeps its design values until look next emits changed.
// Because look is the sender and this page is the context, the connection ends when either of them
// is destroyed. A second call adds a second connection.
void EditorOptionsPage::showLook(const kelvane::session::EditorLook& look) {
    // Until the look first changes the page shows its design values.
    connect(&look, &kelvane::session::EditorLook::changed, this, [this, &look] { applyLook(look); });
}

// All three samples share the editor's background. Label3 keeps its own text colour, Label4 shows
// the picked colour, and Label12 shows the text colour in the stored font. Label7 shows only the
// family name.
void EditorOptionsPage::applyLook(const kelvane::session::EditorLook& look) {
    using kelvane::common::colorFromValue;
    const QColor background = colorFromValue(look.background());
    setLabelColors(Label3, background, labelTextColor(Label3));
    setLabelColors(Label4, background, colorFromValue(look.pickedColor()));
    setLabelColors(Label12, background, colorFromValue(look.textColor()));
    Label12->setFont(kelvane::common::fontFromStored(look.font()));
    Label7->setText(look.font().family);
}

// The label's palette is copied, two roles are changed, and the palette is set back, so every
// other role stays as it was.
void EditorOptionsPage::setLabelColors(QLabel* label, const QColor& background, const QColor& text) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::WindowText, text);
    label->setPalette(pal);
}

QColor EditorOptionsPage::labelBackground(const QLabel* label) {
    return label->palette().color(QPalette::Window);
}

QColor EditorOptionsPage::labelTextColor(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

} // namespace kelvane::editor
