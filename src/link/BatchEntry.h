#pragma once

#include "link/BatchPlan.h"

#include <QString>
#include <cstdint>
#include <optional>

// How a file the user adds to the batch send list becomes a batch line: an executable a load sends
// (ECOFF or ELF, as Executable::read recognises it) becomes "load@NAME"; any other file is sent
// with dload at a load address the user gives, "dload@NAME@ADDRESS". NAME is written as scripts
// and batch send files write it: relative to the working directory with "\" between its parts
// when the file lies inside it, the full path otherwise; ADDRESS as eight upper-case hexadecimal
// digits.
namespace kelvane::link {

struct BatchEntry {
    enum class Kind { Executable, DataFile };

    // What the file at path is. Throws IoError when it cannot be read, and for an executable a load
    // would refuse (a damaged header, an ELF file of another kind): adding it could only fail later.
    static Kind kindOf(const QString& path);

    // The name a batch line gives the file at path, seen from directory.
    static QString nameFor(const QString& path, const QString& directory);
    // Why the file at path cannot be named in a batch line: its path holds "@", the field
    // separator. Empty when it can.
    static Notice nameRefusal(const QString& path);

    // An address as a batch line writes it: eight upper-case hexadecimal digits.
    static QString addressText(std::uint32_t address);
    static QString loadLine(const QString& name);
    static QString dataLine(const QString& name, std::uint32_t address);

    // The address the user typed: hexadecimal digits, eight at most, "0x" in front allowed and
    // spaces around ignored. Nothing for any other text.
    static std::optional<std::uint32_t> parseAddress(const QString& typed);

    // Why the file at path cannot be loaded at the typed address: the text is not an address, or
    // the write would leave the console's memory (the refusal a send gives, from the file's size).
    // Empty when it can. Throws IoError when the file cannot be read.
    static Notice addressRefusal(const QString& typed, const QString& path, const QString& directory);
};

} // namespace kelvane::link
