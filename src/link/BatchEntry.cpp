/*
 * Turns a file the user picks into a batch line and checks it first. kindOf chooses between load
 * and dload, and nameFor with nameRefusal gives the file's name. parseAddress and addressText read
 * and write the dload address. addressRefusal runs the finished line through BatchStep::parse and
 * measure, so the user meets the refusal a send would give.
 */
#include "link/BatchEntry.h"

#include "base/TextFile.h"
#include "link/DownloadRules.h"
#include "link/ElfExecutable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kelvane::link {

BatchEntry::Kind BatchEntry::kindOf(const QString& path) {
    try {
        return Executable::read(path).format == Executable::Format::Other ? Kind::DataFile : Kind::Executable;
    } catch (const kelvane::base::IoError&) {
        // The reader also refuses a file too short to hold an ECOFF header; that is data unless it
        // starts as an ELF file. Anything else it refused is an executable no load would take.
        QFile file(path);
        kelvane::base::openForReading(file);
        const QByteArray head = file.read(ExeHeader::RecordSize);
        const bool elf = ElfExecutable::recognises(head) || !ElfExecutable::kindRefusal(head).text.isEmpty();
        // A short head that is neither ELF nor an ELF file of a refused kind is data. A full-size
        // header or an ELF head keeps the reader's error, rethrown unchanged.
        if (head.size() < ExeHeader::RecordSize && !elf) return Kind::DataFile;
        throw;
    }
}

QString BatchEntry::nameFor(const QString& path, const QString& directory) {
    const QString full = QFileInfo(path).absoluteFilePath();
    const QString relative = QDir(directory).relativeFilePath(full);
    // An empty directory, a file above it ("../"), or one no relative path reaches
    // (relativeFilePath returns an absolute path, as for another drive) gives the full native
    // path.
    if (directory.isEmpty() || relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative))
        return QDir::toNativeSeparators(full);
    // Inside the directory, for example directory C:/work and path C:/work/src/a.bin give
    // src\a.bin.
    QString name = relative;
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return name;
}

Notice BatchEntry::nameRefusal(const QString& path) {
    if (!path.contains(QLatin1Char('@'))) return {};
    return {QStringLiteral("The path %1 holds \"@\", which separates the fields of a batch line.\n\n"
                           "Rename the file or its folder, or copy the file to a path without \"@\".")
                .arg(QDir::toNativeSeparators(path)),
            QStringLiteral("Batch Error"), Notice::Exclamation};
}

QString BatchEntry::addressText(std::uint32_t address) {
    // Zero-padded to eight digits: 0x1F gives 0000001F.
    return QStringLiteral("%1").arg(address, 8, 16, QLatin1Char('0')).toUpper();
}

QString BatchEntry::loadLine(const QString& name) {
    return QStringLiteral("load@") + name;
}

QString BatchEntry::dataLine(const QString& name, std::uint32_t address) {
    return QStringLiteral("dload@") + name + QLatin1Char('@') + addressText(address);
}

std::optional<std::uint32_t> BatchEntry::parseAddress(const QString& typed) {
    QString digits = typed.trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) digits = digits.mid(2);
    // At most eight digits keeps toUInt within 32 bits; "0x" alone leaves nothing and is refused.
    if (digits.isEmpty() || digits.size() > 8) return std::nullopt;
    // toUInt would also take a sign or spaces inside; only digits make an address here.
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return std::nullopt;
    }
    return std::uint32_t(digits.toUInt(nullptr, 16));
}

Notice BatchEntry::addressRefusal(const QString& typed, const QString& path, const QString& directory) {
    const std::optional<std::uint32_t> address = parseAddress(typed);
    if (!address)
        return {QStringLiteral("\"%1\" is not a load address.\n\nType it in hexadecimal, eight digits at "
                               "most, such as 80180000.")
                    .arg(typed),
                QStringLiteral("Address Not Hexadecimal"), Notice::Exclamation};
    // This is the line a batch would hold. parse refuses a start outside memory, and measure reads
    // the file's size (throwing IoError if it can't) to refuse a write running past the end.
    BatchStep step = BatchStep::parse(dataLine(nameFor(path, directory), *address), directory);
    step.measure();
    return step.refusal;
}

} // namespace kelvane::link
