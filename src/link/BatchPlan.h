#pragma once

#include "base/MsgIcon.h"
#include "link/DownloadRules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace kelvane::link {

// A message the user is shown instead of a step being sent: text (plain, "\n" between lines),
// title and icon (the message box's icon kinds). Empty when nothing is refused.
struct Notice {
    using Icon = kelvane::base::MsgIcon;
    // The two icons a refusal shows, by their short names here.
    static constexpr Icon Exclamation = kelvane::base::IconExclamation;
    static constexpr Icon Information = kelvane::base::IconInformation;
    QString text;
    QString title;
    Icon icon = Exclamation;
    bool isEmpty() const { return text.isEmpty() && title.isEmpty(); }
};

// One batch line, parsed once: what it does, the file it names resolved in the working directory,
// the address, and what it sends.
struct BatchStep {
    enum class Kind {
        DataFile,   // dload@file@address
        Executable, // load@file
        Go,         // go
        Unknown     // any other command word
    };
    Kind kind = Kind::Unknown;
    QString line;
    BatchLine fields;
    QString path;              // the resolved file; empty for go
    std::uint32_t address = 0; // DataFile
    bool measured = false;     // size (and for an executable, exe) have been read
    qint64 size = 0;           // bytes the step sends, once measured
    Executable exe;            // Executable, once measured
    // Why the step is not sent: no address, an unknown command (known once parsed), a data file's
    // write outside the console's memory (known at the address or, for its end, once measured).
    Notice refusal;

    // Parses line with file names taken relative to directory ("\" separators and any case accepted).
    // Reads nothing.
    static BatchStep parse(const QString& line, const QString& directory);
    // Reads what the step sends: a data file's size, an executable's header (refusals of a damaged
    // one included). Throws IoError as reading the file does. A refused data file is not read and
    // sends nothing (size 0).
    void measure();
};

// A batch send, parsed once and measured before anything goes out (the size pass): every step,
// their total for the "All Files" gauge, and the notice of a list line that is no batch line.
struct BatchPlan {
    QList<BatchStep> steps;
    qint64 total = 0;
    // Set when a list line is empty or has no "@"; the plan stops there and nothing may be sent.
    Notice stop;

    // Throws IoError for the first file that cannot be read, in list order. positions: where each
    // line stands in the whole list (1 for the first), for the notice; line i is at i + 1 without.
    static BatchPlan make(const QStringList& lines, const QString& directory,
                          const QList<int>& positions = {});

    // Why line, standing at number in the list (1 for the first), is no batch line: empty, or
    // neither holding "@" nor "go". The notice a send stops with; empty for a batch line.
    static Notice notBatchLine(const QString& line, int number);
    // Why line cannot be written into the list, known from its text alone (no file is read): it is
    // no batch line, or its step is refused as it is parsed (an unknown command, a dload line
    // without an address or loading outside the console's memory). Empty when it can.
    static Notice lineRefusal(const QString& line, int number, const QString& directory);
};

} // namespace kelvane::link
