#pragma once

#include "link/PortChoices.h"

#include <QDialog>
#include <QTimer>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;

namespace kelvane::yaroze {

// "Choose Device": which device is COMM n. Lists the system's serial ports (stable by-id paths
// first), looks again every second so that an adapter plugged in or out shows, and takes a path
// typed by hand (a socket:// address too). Choices that are always there (the built-in simulator)
// follow the system's devices.
class PortPickerDialog : public QDialog {
    Q_OBJECT
public:
    using Lister = std::function<QList<kelvane::link::PortChoice>()>;

    PortPickerDialog(int comPort, const QString& current, Lister lister, QWidget* parent = nullptr);

    // The device chosen: the typed path, or the selected row's.
    QString device() const;
    // Lists the devices again now.
    void relist();
    // Offers choice after the system's devices, selected when it is the current device.
    void offer(const kelvane::link::PortChoice& choice);

    QListWidget* devices = nullptr;
    QLineEdit* path = nullptr;

private:
    // The path of the row; empty for a row that is only a notice.
    QString pathAt(int row) const;
    void showRows(const QString& selected);

    Lister m_lister;
    QString m_current;
    QList<kelvane::link::PortChoice> m_shown;
    QList<kelvane::link::PortChoice> m_offered;
    QStringList m_rowPaths;
    QTimer m_look;
};

} // namespace kelvane::yaroze
