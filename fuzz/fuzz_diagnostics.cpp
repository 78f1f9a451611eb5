// The build pane's reading of make's output, line by line, and the whole input as one line.
#include "FuzzInput.h"
#include "session/Diagnostics.h"

#include <QStringList>

namespace {

void check(const QString& line) {
    const auto d = kelvane::session::parseDiagnostic(line);
    if (!d) return;
    const bool lineWithoutFile = d->line > 0 && d->file.isEmpty();
    const bool columnWithoutLine = d->column > 0 && d->line == 0;
    const bool escapeLeft = d->file.contains(QChar(0x1b)) || d->message.contains(QChar(0x1b));
    const bool blankFile = !d->file.isEmpty() && d->file.front().isSpace();
    if (d->line < 0 || d->column < 0 || lineWithoutFile || columnWithoutLine || escapeLeft || blankFile)
        __builtin_trap();
    if (kelvane::session::diagnosticText(*d).size() < d->file.size() + d->message.size())
        __builtin_trap(); // the row's text says both
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(fuzzBytes(data, size));
    for (const QString& line : text.split(QLatin1Char('\n')))
        check(line);
    check(text);
    return 0;
}
