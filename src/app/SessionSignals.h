#pragma once

#include <QObject>

namespace kelvane::app {

// Turns the termination requests of the system (SIGTERM, SIGINT) into a normal close of the main
// window, so a logout or a Ctrl+C in the launching terminal still writes the settings back.
class SessionSignals : public QObject {
    Q_OBJECT
public:
    explicit SessionSignals(QObject* parent = nullptr);
    ~SessionSignals() override;

signals:
    void closeRequested();
};

} // namespace kelvane::app
