#pragma once

#include <QObject>

namespace kelvane::session {

// The serial line the user has chosen: the COMM port (its list position, 0 for COMM 1), the speed
// in bits per second (one of the seven of base/LineSettings) and the comm timer's sync delay in ms.
// The one place the window holds them: the Send Files page shows it, the settings record, Compile's
// launch lines and the link follow it. A list position becomes a speed only in base/LineSettings.
class LineChoice : public QObject {
    Q_OBJECT
public:
    explicit LineChoice(QObject* parent = nullptr);

    int port() const { return m_port; }
    int speed() const { return m_speed; }
    int syncDelay() const { return m_syncDelay; }

    // Each sends its signal, and then changed, only when the value changes. A port outside 0..3
    // and a speed that is not one of the seven are refused (the line keeps what it had).
    void setPort(int position);
    void setSpeed(int bitsPerSecond);
    void setSyncDelay(int ms);

signals:
    void portChanged(int position);
    void speedChanged(int bitsPerSecond);
    void syncDelayChanged(int ms);
    void changed();

private:
    int m_port = 0;
    int m_speed = 9600;
    int m_syncDelay = 100; // as a fresh settings record has it
};

} // namespace kelvane::session
