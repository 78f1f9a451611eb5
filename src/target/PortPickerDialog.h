#pragma once

#include "PortChoices.h"

#include <QDialog>
#include <QTimer>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;

namespace kelvane::target {

// "Choose Device": which device is COMM n. Lists the system's serial ports (stable by-id paths
// first), looks again every second so that an adapter plugged in or out shows, and takes a path
// typed by hand (a socket:// address too).
class PortPickerDialog : public QDialog {
    Q_OBJECT
public:
    using Lister = std::function<QList<kelvane::link::PortChoice>()>;

    PortPickerDialog(int comPort, const QString& current, Lister lister, QWidget* parent = nullptr);

    // The device chosen: the typed path, or the selected row's.
    QString device() const;
    // Lists the devices again now.
    void relist();

    QListWidget* devices = nullptr;
    QLineEdit* path = nullptr;

private:
    Lister m_lister;
    QList<kelvane::link::PortChoice> m_shown;
    QTimer m_look;
};

} // namespace kelvane::target
