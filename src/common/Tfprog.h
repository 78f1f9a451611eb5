#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace kelvane::common {

// The progress window "fprog": a text and a percentage gauge shown while an operation runs
// without returning to the event loop. The caller shows and hides it.
class Tfprog : public QWidget {
    Q_OBJECT
public:
    explicit Tfprog(QWidget* parent = nullptr);

    // Shows text ("~" is a line break) and paints it at once.
    void setup(const QString& text);
    // Sets the gauge, 0 to 100.
    void update(int value);
    using QWidget::update;

signals:
    // The window was hidden while shown: activation goes back to the main window.
    void hidden();

protected:
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* Label1 = nullptr;
    QProgressBar* Gauge1 = nullptr;
};

} // namespace kelvane::common
