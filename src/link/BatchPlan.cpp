/*
 * Parses batch send lines into steps and measures them before anything is sent. BatchStep::parse
 * reads only the text: it sorts the command, resolves the file in the working directory, and
 * refuses a missing or out-of-memory dload address or an unknown command. measure then reads the
 * file and refuses a data file whose end passes the console's memory. BatchPlan::make screens each
 * line with notBatchLine, then parses, measures and sums sizes; lineRefusal applies the text-only
 * checks to one line.
 */
#include "link/BatchPlan.h"

#include "base/Fields.h"
#include "base/FileResolver.h"
#include "base/TextFile.h"

#include <QFile>
#include <algorithm>

namespace kelvane::link {

namespace {

// A missing field reads "fail"; an address needs at least one hexadecimal digit besides.
bool hasAddress(const QString& field) {
    if (field == QLatin1String("fail")) return false;
    // One hexadecimal digit anywhere in the field is enough to pass; the value itself comes from
    // hex2int.
    return std::any_of(field.begin(), field.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    });
}

const QString kBatchLineForms = QStringLiteral("\n\nBatch lines read dload@file@address, load@file or go.");

// The last address is start plus size minus one, summed in qint64 so it cannot wrap in 32 bits.
const QString kMemoryText = QStringLiteral("\n\nThe console's memory is %1 to %2.")
                                .arg(hexAddress(ExeHeader::MemoryStart),
                                     hexAddress(qint64(ExeHeader::MemoryStart) + ExeHeader::MemorySize - 1));

// A data file's write must lie in the console's memory, or the monitor writes over its own
// hardware or wraps: the address when the line is read, the end once the size is known.
Notice outsideMemory(const QString& line, std::uint32_t address) {
    return {QStringLiteral("The line ") + line + QStringLiteral(" loads at ") + hexAddress(address) +
                QStringLiteral(", outside the console's memory.") + kMemoryText,
            QStringLiteral("Address Outside Memory"), Notice::Exclamation};
}

Notice pastMemory(const QString& line, std::uint32_t address, qint64 size) {
    return {QStringLiteral("The line ") + line + QStringLiteral(" writes %1 bytes at ").arg(size) +
                hexAddress(address) + QStringLiteral(", up to ") + hexAddress(qint64(address) + size - 1) +
                QStringLiteral(", past the end of the console's memory.") + kMemoryText,
            QStringLiteral("Address Outside Memory"), Notice::Exclamation};
}

// One past the last byte of the console's memory, the bound both range checks use.
constexpr qint64 kMemoryEnd = qint64(ExeHeader::MemoryStart) + ExeHeader::MemorySize;

} // namespace

BatchStep BatchStep::parse(const QString& line, const QString& directory) {
    BatchStep step;
    step.line = line;
    step.fields = BatchLine::parse(line);
    const QString command = step.fields.command.toLower();
    if (command == QLatin1String("go")) {
        step.kind = Kind::Go;
        // A go line names no file, so it counts as measured and measure never opens anything for
        // it.
        step.measured = true;
        return step;
    }
    // Resolved for every other command, an unknown one included.
    step.path = kelvane::base::resolveFile(directory, step.fields.file);
    if (command == QLatin1String("dload")) {
        step.kind = Kind::DataFile;
        if (hasAddress(step.fields.address)) {
            step.address = kelvane::base::hex2int(step.fields.address);
            // Only the start is checked here; the end needs the file's size, which measure reads.
            if (step.address < ExeHeader::MemoryStart || step.address >= kMemoryEnd)
                step.refusal = outsideMemory(line, step.address);
        } else
            step.refusal = {
                QStringLiteral("The line ") + line +
                    QStringLiteral(" has no load address.\n\nA dload line reads dload@file@address."),
                QStringLiteral("Address Missing"), Notice::Exclamation};
    } else if (command == QLatin1String("load")) {
        step.kind = Kind::Executable;
    } else {
        step.kind = Kind::Unknown;
        // Shown with the Information icon, unlike the other refusals.
        step.refusal = {QStringLiteral("Filter error, unknown command \n") + step.fields.command,
                        QStringLiteral("Command Unknown"), Notice::Information};
    }
    return step;
}

void BatchStep::measure() {
    if (measured) return;
    // A dload line already refused sends nothing: its file is not looked for.
    if (kind == Kind::DataFile && !refusal.isEmpty()) {
        measured = true;
        return;
    }
    if (kind == Kind::Executable) {
        exe = Executable::read(path);
        size = exe.loadableSize();
    } else {
        QFile file(path);
        kelvane::base::openForReading(file);
        size = file.size();
        // A write ending exactly at the end of memory passes, since address plus size equal to
        // kMemoryEnd is allowed. A refused file's size is set to 0, so it adds nothing to the
        // plan's total.
        if (kind == Kind::DataFile && qint64(address) + size > kMemoryEnd) {
            refusal = pastMemory(line, address, size);
            size = 0;
        }
    }
    measured = true;
}

BatchPlan BatchPlan::make(const QStringList& lines, const QString& directory, const QList<int>& positions) {
    BatchPlan plan;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const int number = i < positions.size() ? positions[i] : i + 1;
        plan.stop = notBatchLine(line, number);
        // The plan comes back holding the steps before this line; the stop notice being set is
        // what keeps all of them from being sent.
        if (!plan.stop.isEmpty()) return plan;
        BatchStep step = BatchStep::parse(line, directory);
        // Measuring in list order means the first unreadable file throws before any later file is
        // read.
        step.measure();
        plan.total += step.size;
        plan.steps.append(std::move(step));
    }
    return plan;
}

Notice BatchPlan::notBatchLine(const QString& line, int number) {
    // A bare path or an empty line would otherwise be looked up as a file named "fail".
    if (line.contains(QLatin1Char('@')) || line.compare(QLatin1String("go"), Qt::CaseInsensitive) == 0)
        return {};
    const QString text =
        line.isEmpty() ? QStringLiteral("Line %1 of the list is empty.").arg(number)
                       : QStringLiteral("Line %1 of the list is not a batch line:\n%2").arg(number).arg(line);
    return {text + kBatchLineForms, QStringLiteral("Batch Error"), Notice::Exclamation};
}

Notice BatchPlan::lineRefusal(const QString& line, int number, const QString& directory) {
    Notice notBatch = notBatchLine(line, number);
    if (!notBatch.isEmpty()) return notBatch;
    // Only parse runs, so a dload line whose file would run past memory is not refused here; that
    // needs measure.
    return BatchStep::parse(line, directory).refusal;
}

} // namespace kelvane::link
