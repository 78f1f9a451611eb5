#include "Tf_comm.h"

#include <QTimer>

#include <iterator>

namespace kelvane::link {

namespace {
constexpr int kSpeeds[] = {9600, 14400, 19200, 28800, 33600, 57600, 115200};
}

Tf_comm::Tf_comm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("f_comm"));
    setWindowTitle(tr("Hidden Comm Unit..."));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
}

void Tf_comm::setcom(int position) {
    m_comPort = position + 1;
}

void Tf_comm::setbaud(int position) {
    if (position >= 0 && position < int(std::size(kSpeeds)))
        m_baudRate = kSpeeds[position];
}

} // namespace kelvane::link
