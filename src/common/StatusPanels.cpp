/*
 * Builds the eight-panel status bar and gives each panel what a screen reader needs. The
 * constructor installs one accessibility factory for the whole process, creates the panels from
 * the kPanels table and forwards each panel's pressed signal as panelActivated with that panel's
 * index. setActivatable turns a panel into a control by routing its mouse, key and focus events
 * through eventFilter, while setPanelChecked turns it into a switch through
 * StatusPanel::setChecked, which announces the change of state. setPanelText announces a new
 * description only for named panels, because only they report their text as the description.
 */
#include "common/StatusPanels.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace kelvane::common {

namespace {

// What a screen reader is told about a panel: a plain label's text, or for a switch its name, its
// state and its words ("Syntax ON") as the description.
class PanelAccessible : public QAccessibleWidget {
public:
    // Created as static text, but role() and state() are asked again on every query, so a panel
    // made a switch later reads as a check box without a new interface.
    explicit PanelAccessible(StatusPanel* panel) : QAccessibleWidget(panel, QAccessible::StaticText) {}

    QAccessible::Role role() const override {
        return panel()->isCheckable() ? QAccessible::CheckBox : QAccessible::StaticText;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (panel()->isCheckable()) {
            s.checkable = true;
            s.checked = panel()->isChecked();
        }
        return s;
    }
    // An unnamed panel's name is its shown text; a named one gives its name, and its text (such as
    // "Syntax ON") becomes the description.
    QString text(QAccessible::Text t) const override {
        const QString name = panel()->accessibleName();
        if (t == QAccessible::Name) return name.isEmpty() ? panel()->text() : name;
        if (t == QAccessible::Description && !name.isEmpty()) return panel()->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return panel()->isCheckable() ? QStringList{toggleAction(), pressAction()} : QStringList();
    }
    // Toggle and press both end in pressed, which the bar forwards as panelActivated; the checked
    // state itself is left for the owner to set through setPanelChecked.
    void doAction(const QString& action) override {
        if (panel()->isCheckable() && (action == toggleAction() || action == pressAction()))
            emit panel()->pressed();
    }

private:
    StatusPanel* panel() const { return static_cast<StatusPanel*>(widget()); }
};

// Answers only for StatusPanel objects; returning nullptr leaves every other widget to Qt's other
// factories.
QAccessibleInterface* panelAccessible(const QString&, QObject* object) {
    auto* panel = qobject_cast<StatusPanel*>(object);
    return panel ? new PanelAccessible(panel) : nullptr;
}

struct PanelLook {
    int width;
    Qt::Alignment align;
};
// Holds one entry per panel index: a fixed width in pixels and the text alignment; an entry left
// out would be zero-filled to width 0.
constexpr PanelLook kPanels[StatusPanels::Count] = {{50, Qt::AlignCenter},
                                                    {50, Qt::AlignCenter},
                                                    {75, Qt::AlignCenter},
                                                    {100, Qt::AlignLeft | Qt::AlignVCenter},
                                                    {50, Qt::AlignLeft | Qt::AlignVCenter},
                                                    {80, Qt::AlignCenter},
                                                    {80, Qt::AlignCenter},
                                                    {50, Qt::AlignLeft | Qt::AlignVCenter}};
} // namespace

// changed is also true on the first call, while the panel is not yet checkable, so becoming a
// switch is announced even when on is false. The event's states name the flags that changed, not
// their new values.
void StatusPanel::setChecked(bool on) {
    const bool changed = !m_checkable || m_checked != on;
    m_checkable = true;
    m_checked = on;
    if (!changed) return;
    QAccessible::State states;
    states.checkable = true;
    states.checked = true;
    QAccessibleStateChangeEvent event(this, states);
    QAccessible::updateAccessibility(&event);
}

StatusPanels::StatusPanels(QWidget* parent) : QStatusBar(parent) {
    // The function-local static runs the lambda once per process, so a second bar does not install
    // the factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(panelAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("sbar"));
    setSizeGripEnabled(true);
    for (int i = 0; i < Count; ++i) {
        auto* label = new StatusPanel(this);
        label->setObjectName(QStringLiteral("sbarPanel%1").arg(i));
        label->setFixedWidth(kPanels[i].width);
        label->setAlignment(kPanels[i].align);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        addWidget(label);
        m_panels.append(label);
        // i is captured by value, so each connection sends its own panel's index.
        connect(label, &StatusPanel::pressed, this, [this, i] { emit panelActivated(i); });
    }
}

QString StatusPanels::panelText(int index) const {
    return (index >= 0 && index < Count) ? m_panels[index]->text() : QString();
}

void StatusPanels::setPanelText(int index, const QString& text) {
    // An out-of-range index or unchanged text returns early, so nothing is announced twice.
    if (index < 0 || index >= Count || m_panels[index]->text() == text) return;
    m_panels[index]->setText(text);
    // Only named panels give their text as the description (see PanelAccessible::text), so only
    // they report it changed.
    if (!m_panels[index]->accessibleName().isEmpty()) {
        QAccessibleEvent event(m_panels[index], QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void StatusPanels::setPanelChecked(int index, bool on) {
    if (index >= 0 && index < Count) m_panels[index]->setChecked(on);
}

void StatusPanels::setActivatable(int index, const QString& accessibleName) {
    QLabel* label = panel(index);
    // panel() is null for an out-of-range index, so such a call does nothing.
    if (!label) return;
    label->setFocusPolicy(Qt::StrongFocus);
    label->setAccessibleName(accessibleName);
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
}

bool StatusPanels::eventFilter(QObject* watched, QEvent* event) {
    auto* label = qobject_cast<StatusPanel*>(watched);
    const int index = label ? int(m_panels.indexOf(label)) : -1;
    // Events of objects that are not this bar's panels go to the base filter untouched.
    if (index < 0) return QStatusBar::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Taken, so that the release comes here too.
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    case QEvent::MouseButtonRelease:
        // Activates only when the left button is released inside the label, so a press dragged off
        // the panel does nothing.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            label->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            emit panelActivated(index);
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Keys reach a panel only while it has the focus, which the StrongFocus policy from
        // setActivatable gives it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            emit panelActivated(index);
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // The panel shows that it has the focus the way a pressed key would not.
        label->setFrameShadow(event->type() == QEvent::FocusIn ? QFrame::Raised : QFrame::Sunken);
        break;
    default:
        break;
    }
    return QStatusBar::eventFilter(watched, event);
}

} // namespace kelvane::common
