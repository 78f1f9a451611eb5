#pragma once

#include <QStatusBar>
#include <QVector>

#include <QLabel>

namespace kelvane::common {

// One panel of the status bar. A panel made a switch (setPanelChecked) is a check box to
// assistive technology: its accessible name, its text as the description, and its checked state.
class StatusPanel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    bool isCheckable() const { return m_checkable; }
    bool isChecked() const { return m_checked; }
    void setChecked(bool on);

signals:
    // Assistive technology pressed the panel.
    void pressed();

private:
    bool m_checkable = false;
    bool m_checked = false;
};

// The status bar "sbar": eight fixed panels addressed by number, as the editor and the settings use them.
class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int Count = 8;
    explicit StatusPanels(QWidget* parent = nullptr);

    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    // Makes a panel a control: a stop of the Tab key with the accessible name given, raised while
    // it has the focus, sending panelActivated on a click and on Enter or Space.
    void setActivatable(int index, const QString& accessibleName);
    // Makes a panel a switch that is on or off, as a screen reader says it (its text is shown as
    // it is; setPanelText keeps its own words).
    void setPanelChecked(int index, bool on);
    QLabel* panel(int index) const { return (index >= 0 && index < Count) ? m_panels[index] : nullptr; }

signals:
    void panelActivated(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVector<StatusPanel*> m_panels;
};

} // namespace kelvane::common
