#include "YarozePcCommands.h"

#include "PortChoices.h"
#include "PortMap.h"
#include "PortPickerDialog.h"
#include "SendFilesPage.h"
#include "TextFile.h"
#include "SIOConsPage.h"
#include "Tf_comm.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace kelvane::target {

using kelvane::link::PortError;
using kelvane::link::PortMap;

YarozePcCommands::YarozePcCommands(kelvane::common::Workspace& ws, kelvane::common::Desk& desk,
                                   SIOConsPage* page, kelvane::target::Tf_comm* comm, QObject* parent)
    : QObject(parent), m_ws(ws), m_desk(desk), m_page(page), m_comm(comm) {
    m_comm->setProgramDir(m_ws.programDir);
    connect(m_page->SpeedButton5, &QPushButton::clicked, this, &YarozePcCommands::SpeedButton5Click);
    connect(m_page->SpeedButton6, &QPushButton::clicked, this, &YarozePcCommands::SpeedButton6Click);
    connect(m_page->Edit6, &QLineEdit::returnPressed, this, &YarozePcCommands::SpeedButton6Click);
    connect(m_page->ComboBox1, &QComboBox::currentIndexChanged, this, &YarozePcCommands::showPortDevices);
    connect(m_page->sendFiles->btnPickDevice, &QPushButton::clicked, this, &YarozePcCommands::pickDevice);
    showPortDevices();
}

void YarozePcCommands::SpeedButton5Click() {
    QComboBox* target = m_page->ComboBox3;
    try {
        m_comm->refuseDuringTransfer();
        kelvane::link::Port::Scope scope(m_comm->port());
        if (!m_comm->isOpen()) m_comm->openport();
        m_comm->clearRx();
        m_comm->sendmsg(QStringLiteral("\r"));
        m_comm->psxwait(QStringLiteral(">>"));
        m_comm->sendmsg(QStringLiteral("baud ") + target->currentText());
        m_comm->clearRx();
        m_comm->sendmsg(QStringLiteral("\r"));
        m_comm->closecom();
        m_comm->openport();
        m_comm->clearRx();
        m_comm->sendmsg(QStringLiteral("\r"));
        m_comm->psxwait(QStringLiteral("RETURN"));
        m_comm->closecom();
        const int position = target->currentIndex();
        m_page->ComboBox2->setCurrentIndex(position);
        m_comm->setbaud(position);
        m_comm->openport();
        m_comm->clearRx();
        m_comm->sendmsg(QStringLiteral("save\r"));
    } catch (const PortError& e) {
        m_desk.showError(e.message());
    }
}

void YarozePcCommands::SpeedButton6Click() {
    try {
        m_comm->refuseDuringTransfer();
        m_comm->clearRx();
        m_comm->sendmsg(m_page->Edit6->text() + QLatin1Char('\r'));
    } catch (const PortError& e) {
        m_desk.showError(e.message());
    }
}

void YarozePcCommands::showPortDevices() {
    const PortMap ports = PortMap::load(m_ws.programDir);
    QComboBox* list = m_page->ComboBox1;
    const auto describe = [&ports](int comPort) {
        const QString device = ports.device(comPort);
        QString text = tr("COMM %1 is %2").arg(comPort).arg(device);
        const QFileInfo info(device);
        if (info.isSymLink()) text += tr(" (a link to %1)").arg(info.symLinkTarget());
        text += ports.fromFile(comPort) ? tr(", set in ports.dat")
                                        : tr(", the default; set another in ports.dat");
        return text;
    };
    for (int i = 0; i < list->count() && i < PortMap::Count; ++i)
        list->setItemData(i, describe(i + 1), Qt::ToolTipRole);
    const int current = list->currentIndex();
    list->setToolTip(current >= 0 && current < PortMap::Count ? describe(current + 1) : QString());
}

void YarozePcCommands::pickDevice() {
    const int comPort = m_page->ComboBox1->currentIndex() + 1;
    if (comPort < 1 || comPort > PortMap::Count) return;
    try {
        // The port may open again on the new device: not in the middle of a transfer.
        m_comm->refuseDuringTransfer();
    } catch (const PortError& e) {
        m_desk.showError(e.message());
        return;
    }
    const QString current = PortMap::load(m_ws.programDir).device(comPort);
    PortPickerDialog dialog(
        comPort, current,
        [] { return kelvane::link::portChoices(kelvane::link::systemSerialDevices(), kelvane::link::serialByIdLinks()); },
        m_page->window());
    m_desk.showModal(dialog);
    const QString chosen = dialog.device();
    if (dialog.result() != QDialog::Accepted || chosen.isEmpty() || chosen == current) return;
    try {
        kelvane::link::writePortChoice(m_ws.programDir, comPort, chosen);
    } catch (const kelvane::common::IoError& e) {
        m_desk.showError(e.message());
        return;
    }
    showPortDevices();
    if (m_comm->comPort() == comPort) m_comm->setcom(comPort - 1);
}

} // namespace kelvane::target
