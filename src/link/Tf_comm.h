#pragma once

#include <QWidget>

class QTimer;

namespace kelvane::link {

// The link object "f_comm": a window that is never shown and owns the serial port and its timer.
class Tf_comm : public QWidget {
    Q_OBJECT
public:
    explicit Tf_comm(QWidget* parent = nullptr);

    // Port number from a list position: position p selects COMM p + 1.
    void setcom(int position);
    // Speed from a list position 0..6; any other position keeps the speed.
    void setbaud(int position);

    int comPort() const { return m_comPort; }
    int baudRate() const { return m_baudRate; }

    QTimer* Timer1 = nullptr;

private:
    int m_comPort = 1;
    int m_baudRate = 9600;
};

} // namespace kelvane::link
