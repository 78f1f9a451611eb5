#pragma once

#include "Bus.h"

#include <cstdint>
#include <functional>
#include <string>

namespace yarozesim {

// Gives the i-th argument after a printf's format; false when it cannot be read (it says where).
using PrintfArgument = std::function<bool(int index, std::uint32_t* value)>;

// The console's printf, as much as programs use of it: %d %i %u %x %X %s %c %p %%, a width, and the
// flags "-" (left-justify) and "0" (pad numbers with zeros); an "l" or "h" before the conversion is
// read and ignored (every int is 32 bits). Anything else after "%" is printed as it stands. False
// when the format or a string argument runs outside RAM, with *bad that address, or when argument()
// answers false.
bool formatPrintf(const ProgramMemory& memory, std::uint32_t format, const PrintfArgument& argument,
                  std::string* out, std::uint32_t* bad);

// The output of a text call (puts or printf) given a piece at a time. One call may print far more
// than the line can take at once (a width of 1024 on each of thousands of conversions): the program
// then waits in the call while the line drains, as on the console, and no more than one piece and
// the conversion at hand are ever held.
class CallOutput {
public:
    // Starts puts of the text at address, which ends with a line end. False with *bad when the text
    // runs outside RAM.
    bool startPuts(const ProgramMemory& memory, std::uint32_t text, std::uint32_t* bad);
    // Starts printf of the format at address. False with *bad when the format runs outside RAM.
    bool startPrintf(const ProgramMemory& memory, std::uint32_t format, std::uint32_t* bad);
    // Appends the call's output to *out until *out holds limit bytes or the call has said all. False
    // as formatPrintf is, with what came before the fault given.
    bool more(const ProgramMemory& memory, const PrintfArgument& argument, std::string* out,
              std::size_t limit, std::uint32_t* bad);
    // Whether the call has more to give.
    bool busy() const { return m_pieceAt < m_piece.size() || m_at < m_format.size(); }
    // What the call answers in v0 once done: puts 1, printf the bytes it printed.
    std::uint32_t result() const { return m_puts ? 1 : m_written; }
    // Forgets the call: the program was stopped in it.
    void clear();

private:
    // The next run of plain text or the next conversion of the format, as m_piece.
    bool nextPiece(const ProgramMemory& memory, const PrintfArgument& argument, std::uint32_t* bad);

    std::string m_format; // the printf's format; empty for puts
    std::size_t m_at = 0; // where in the format the next piece begins
    int m_next = 0;       // the next argument
    std::string m_piece;  // the text or conversion being given
    std::size_t m_pieceAt = 0;
    std::uint32_t m_written = 0;
    bool m_puts = false;
};

// The calls served, by table (0xA0, 0xB0, 0xC0) and number in t1.
enum class Call { None, PutChar, PutString, Printf, Exit };
Call callAt(std::uint32_t table, std::uint32_t number);

// "A(3Fh)": how the stop line names a call.
std::string callName(std::uint32_t table, std::uint32_t number);

} // namespace yarozesim
