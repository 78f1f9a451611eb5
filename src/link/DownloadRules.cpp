#include "link/DownloadRules.h"

#include "base/Fields.h"
#include "base/TextFile.h"
#include "link/ElfExecutable.h"
#include "link/MonitorChannel.h"

#include <QFile>

#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace kelvane::link {

using kelvane::base::getfield;

BatchLine BatchLine::parse(const QString& line) {
    const QChar at = QLatin1Char('@');
    return BatchLine{getfield(0, line, at), getfield(1, line, at), getfield(2, line, at)};
}

namespace {
std::uint32_t u32(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + offset);
}
} // namespace

bool ExeHeader::parse(const QByteArray& bytes, ExeHeader* header) {
    if (bytes.size() < RecordSize) return false;
    ExeHeader h;
    h.magic = qFromLittleEndian<std::uint16_t>(bytes.constData());
    h.sectionCount = qFromLittleEndian<std::uint16_t>(bytes.constData() + 2);
    h.entry = u32(bytes, 36);
    for (int i = 0; i < 4; ++i) {
        const int base = 76 + 40 * i;
        ExeSection& s = h.sections[i];
        // The name field is eight bytes; the leading "." is shown by the log line itself.
        for (int c = 1; c < 8; ++c) {
            const char ch = bytes[base + c];
            if (ch != '\0') s.name += QChar::fromLatin1(ch);
        }
        s.vaddr = u32(bytes, base + 12);
        s.size = u32(bytes, base + 16);
        s.fileOffset = u32(bytes, base + 20);
    }
    *header = h;
    return true;
}

qint64 ExeHeader::loadableSize() const {
    if (magic != Magic) return 0;
    qint64 total = 0;
    for (int i = 0; i < loadedSections(); ++i)
        total += sections[size_t(i)].size;
    return total;
}

int ExeHeader::loadedSections() const {
    return std::min<int>(int(sections.size()), sectionCount);
}

QString hexAddress(qint64 value) {
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

namespace {
QString placeText(const ExeSection& s) {
    return QStringLiteral(".%1 at %2, %3 bytes").arg(s.name, hexAddress(s.vaddr)).arg(s.size);
}
} // namespace

ExeHeader::Refusal ExeHeader::loadRefusal() const {
    // 64-bit ends, so a section that wraps past 0xFFFFFFFF is seen to end beyond the memory.
    const qint64 memoryEnd = qint64(MemoryStart) + MemorySize;
    const QString memory = QStringLiteral("; the console's memory is %1 to %2.")
                               .arg(hexAddress(MemoryStart), hexAddress(memoryEnd - 1));
    const int count = loadedSections();
    for (int i = 0; i < count; ++i) {
        const ExeSection& s = sections[size_t(i)];
        if (s.size > MemorySize)
            return {QStringLiteral("Section larger than the console's memory"), placeText(s) + memory};
        if (s.size > 0 && (s.vaddr < MemoryStart || qint64(s.vaddr) + s.size > memoryEnd))
            return {QStringLiteral("Section outside the console's memory"), placeText(s) + memory};
    }
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            const ExeSection& a = sections[size_t(i)];
            const ExeSection& b = sections[size_t(j)];
            if (a.size == 0 || b.size == 0) continue;
            if (qint64(a.vaddr) < qint64(b.vaddr) + b.size && qint64(b.vaddr) < qint64(a.vaddr) + a.size)
                return {QStringLiteral("Sections overlap in the console's memory"),
                        placeText(a) + QStringLiteral(" and ") + placeText(b) + QLatin1Char('.')};
        }
    }
    return {};
}

qint64 LoadPiece::blockProgress(qint64 blockStart, qint64 got) const {
    const qint64 blockEnd = std::min<qint64>(memorySize, blockStart + MonitorChannel::BlockSize);
    const qint64 zeros = blockEnd - std::max<qint64>(blockStart, fileSize);
    return got + std::max<qint64>(0, zeros);
}

qint64 Executable::loadableSize() const {
    qint64 total = 0;
    for (const LoadPiece& piece : pieces)
        total += piece.memorySize;
    return total;
}

QStringList Executable::sendingLines(const LoadPiece& piece) const {
    // Joined, not by arg(): a section's name may hold "%".
    const QString first = format == Format::Elf
                              ? QStringLiteral("Sending PS EXE Segment [") + QString::number(piece.number) +
                                    QStringLiteral("]  Segments : ") + QString::number(pieces.size())
                              : QStringLiteral("Sending PS EXE Section [.") + piece.name +
                                    QStringLiteral("]  Sections : ") + QString::number(header.sectionCount);
    return {first,
            QStringLiteral("loadaddr = ") +
                QStringLiteral("%1").arg(piece.address, 8, 16, QLatin1Char('0')).toUpper(),
            QStringLiteral("Size     = ") + QString::number(piece.memorySize),
            QStringLiteral("fpos     = ") + QString::number(piece.fileOffset)};
}

Executable Executable::read(const QString& path) {
    QFile file(path);
    kelvane::base::openForReading(file);
    Executable exe;
    exe.record = file.read(ExeHeader::RecordSize);
    if (file.error() != QFileDevice::NoError)
        throw kelvane::base::IoError(kelvane::base::ioErrorText(file.error()), path);
    const ExeHeader::Refusal kind = ElfExecutable::kindRefusal(exe.record);
    if (!kind.text.isEmpty()) throw kelvane::base::IoError(kind.text, path, kind.detail);
    if (ElfExecutable::recognises(exe.record)) {
        const ElfExecutable elf = ElfExecutable::read(file);
        if (file.error() != QFileDevice::NoError)
            throw kelvane::base::IoError(kelvane::base::ioErrorText(file.error()), path);
        // Refused in the size pass, as a damaged ECOFF header is below.
        if (!elf.refusal.text.isEmpty())
            throw kelvane::base::IoError(elf.refusal.text, path, elf.refusal.detail);
        if (!elf.pieces.isEmpty()) {
            exe.format = Format::Elf;
            exe.entry = elf.entry;
            exe.pieces = elf.pieces;
            return exe;
        }
        // Nothing to load: refused as any other file.
    }
    if (!ExeHeader::parse(exe.record, &exe.header))
        throw kelvane::base::IoError(QStringLiteral("Read beyond end of file"), path);
    if (exe.header.magic != ExeHeader::Magic) return exe;
    // A damaged header can ask for up to 4 GB, hours of zeros on the line, or write over the
    // monitor: refuse it here, so that a batch's size pass stops it before anything goes out.
    const ExeHeader::Refusal refusal = exe.header.loadRefusal();
    if (!refusal.text.isEmpty()) throw kelvane::base::IoError(refusal.text, path, refusal.detail);
    exe.format = Format::Ecoff;
    exe.entry = exe.header.entry;
    for (int i = 0; i < exe.header.loadedSections(); ++i) {
        const ExeSection& s = exe.header.sections[size_t(i)];
        exe.pieces.append({i + 1, s.name, s.vaddr, s.fileOffset, s.size, s.size, {}});
    }
    return exe;
}

int gaugePercent(qint64 done, qint64 total) {
    if (total <= 0) return 0;
    // Exact in integers: percent = done * 100 / total, halves to even.
    const qint64 scaled = std::max<qint64>(0, done) * 100;
    qint64 quotient = scaled / total;
    const qint64 twiceRemainder = (scaled % total) * 2;
    if (twiceRemainder > total || (twiceRemainder == total && (quotient % 2) == 1)) ++quotient;
    return int(std::clamp<qint64>(quotient, 0, 100));
}

} // namespace kelvane::link
