#include "Desk.h"
#include "DownloadRules.h"
#include "Fields.h"
#include "FileResolver.h"
#include "TextFile.h"
#include "Tf_comm.h"
#include "Workspace.h"

#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <algorithm>
#include <cstring>

namespace kelvane::link {

using kelvane::common::Desk;
using kelvane::common::IoError;
using kelvane::common::openForReading;

namespace {

QString hex8(std::uint32_t value) {
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

qint64 loadedSize(const ExeHeader& header) {
    if (header.magic != ExeHeader::Magic) return 0;
    qint64 total = 0;
    for (int i = 0; i < header.loadedSections(); ++i)
        total += header.sections[size_t(i)].size;
    return total;
}

// A missing field reads "fail"; an address needs at least one hexadecimal digit besides.
bool hasAddress(const QString& field) {
    if (field == QLatin1String("fail")) return false;
    return std::any_of(field.begin(), field.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    });
}

} // namespace

void Tf_comm::setGauges(QProgressBar* currentFile, QProgressBar* allFiles) {
    cfile = currentFile;
    afile = allFiles;
}

void Tf_comm::setGauge(QProgressBar* gauge, qint64 done, qint64 total) {
    if (gauge) gauge->setValue(gaugePercent(done, total));
}

qint64 Tf_comm::getexe(const QString& path) {
    QFile file(path);
    openForReading(file);
    exehead = file.read(ExeHeader::RecordSize);
    if (file.error() != QFileDevice::NoError)
        throw IoError(kelvane::common::ioErrorText(file.error()), path);
    file.close();
    ExeHeader header;
    if (!ExeHeader::parse(exehead, &header)) throw IoError(QStringLiteral("Read beyond end of file"), path);
    if (header.magic != ExeHeader::Magic) return 0;
    // A damaged header can ask for up to 4 GB, hours of zeros on the line, or write over the
    // monitor: refuse it here, so that a batch's size pass stops it before anything goes out.
    const ExeHeader::Refusal refusal = header.loadRefusal();
    if (!refusal.text.isEmpty()) throw IoError(refusal.text, path, refusal.detail);
    return loadedSize(header);
}

// Blocks of 2048 bytes from the file's current position until size bytes are sent, the file ends
// early (zeros stand in for the rest) or the port closes.
void Tf_comm::sendFromFile(QFile& file, std::uint32_t address, qint64 size, const QString& path) {
    qint64& batchsent = m_ws ? m_ws->batchsent : m_batchsent;
    const qint64 batchtotal = m_ws ? m_ws->batchtotal : m_batchtotal;
    setGauge(cfile, 0, 1);
    sendhead(address, std::uint32_t(size));
    qint64 sent = 0;
    for (qint64 left = size; left > 0 && isOpen(); left -= BlockSize) {
        QByteArray& buffer = iobuf();
        std::memset(buffer.data(), 0, BlockSize);
        const qint64 got = file.read(buffer.data(), std::min<qint64>(left, BlockSize));
        if (got < 0) throw IoError(kelvane::common::ioErrorText(file.error()), path);
        sendblock(BlockSize);
        sent += got;
        batchsent += got;
        setGauge(cfile, sent, size);
        setGauge(afile, batchsent, batchtotal);
    }
    rxtext.clear();
    sendmsg(QStringLiteral("\r"));
    psxwait(QStringLiteral(">>"));
}

void Tf_comm::sendfile(const QString& line, const QString& directory) {
    const BatchLine fields = BatchLine::parse(line);
    const QString command = fields.command.toLower();

    if (command == QLatin1String("dload")) {
        if (!hasAddress(fields.address)) {
            if (m_desk)
                m_desk->showmsg(
                    QStringLiteral("The line ") + line +
                        QStringLiteral(" has no load address.~~A dload line reads dload@file@address."),
                    QStringLiteral("Address Missing"), kelvane::common::IconExclamation,
                    kelvane::common::ButtonsOk, kelvane::common::SoundInformation);
            return;
        }
        QFile file(kelvane::common::resolveFile(directory, fields.file));
        openForReading(file);
        TransferScope scope(*this);
        const qint64 size = file.size();
        const std::uint32_t address = kelvane::common::hex2int(fields.address);
        addlog(QStringLiteral("Sending file : ") + fields.file + QStringLiteral("\t\tSize : ") +
               QString::number(size));
        // The reply that the closing wait takes is already in the log, through the receive path.
        sendFromFile(file, address, size, file.fileName());
        return;
    }

    if (command == QLatin1String("load")) {
        const QString path = kelvane::common::resolveFile(directory, fields.file);
        if (getexe(path) == 0) {
            ExeHeader header;
            ExeHeader::parse(exehead, &header);
            if (m_desk)
                m_desk->showmsg(fields.file + QStringLiteral(" is not a valid PSX file.~~") +
                                    QString::number(header.magic) + QStringLiteral(" = 354"),
                                QStringLiteral("Executable Error"), kelvane::common::IconExclamation,
                                kelvane::common::ButtonsOk, kelvane::common::SoundInformation);
            return;
        }
        ExeHeader header;
        ExeHeader::parse(exehead, &header);
        QFile file(path);
        openForReading(file);
        execaddr = header.entry;
        TransferScope scope(*this);
        for (int i = 0; i < header.loadedSections(); ++i) {
            const ExeSection& section = header.sections[size_t(i)];
            addlog(QStringLiteral("Sending PS EXE Section [.") + section.name +
                   QStringLiteral("]  Sections : ") + QString::number(header.sectionCount));
            addlog(QStringLiteral("loadaddr = ") + hex8(section.vaddr));
            addlog(QStringLiteral("Size     = ") + QString::number(section.size));
            addlog(QStringLiteral("fpos     = ") + QString::number(section.fileOffset));
            if (!file.seek(section.fileOffset))
                throw IoError(QStringLiteral("Read beyond end of file"), path);
            sendFromFile(file, section.vaddr, section.size, path);
        }
        file.close();
        loaddone = true;
        return;
    }

    if (command == QLatin1String("go")) {
        if (!loaddone) {
            if (m_desk)
                m_desk->showmsg(
                    QStringLiteral(
                        "No LOAD command was issued...~~You must select a file to LOAD as the PS EXE"),
                    QStringLiteral("No Load Done"), kelvane::common::IconExclamation,
                    kelvane::common::ButtonsOk, kelvane::common::SoundInformation);
            return;
        }
        TransferScope scope(*this);
        rxtext.clear();
        sendmsg(QStringLiteral("sr epc ") + hex8(execaddr) + QStringLiteral("\r"));
        psxwait(QStringLiteral(">>"));
        rxtext.clear();
        sendmsg(QStringLiteral("go\r"));
        addlog(QStringLiteral("Waiting for Program to Finish"));
        addlog(QStringLiteral("Force Disconnect to Break Loop"));
        psxwait(QStringLiteral(">>"));
        // The wait already logged what it took; after emptying, the program's output shows once.
        clearlog();
        m_log.received(rxtext.toLatin1());
        return;
    }

    if (m_desk)
        m_desk->showmsg(QStringLiteral("Filter error, unknown command ~") + fields.command,
                        QStringLiteral("Command Unknown"), kelvane::common::IconInformation,
                        kelvane::common::ButtonsOk, kelvane::common::SoundInformation);
}

} // namespace kelvane::link
