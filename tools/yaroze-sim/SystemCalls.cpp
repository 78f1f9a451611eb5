/*
 * Produces the text of the console's output calls for a running program and maps call numbers to
 * the calls it knows. A CallOutput holds one call, so its output can come in pieces of bounded
 * size. startPuts or startPrintf reads the text from program memory, then each call to more
 * appends up to its limit, taking the next literal run or conversion from the format whenever the
 * current piece runs out. Arguments are fetched by index through the PrintfArgument callback, one
 * per conversion that needs one. formatPrintf runs a whole call at once.
 */
#include "SystemCalls.h"

#include <algorithm>
#include <cstdio>

namespace yarozesim {

namespace {

// Width only pads and never cuts: "-42" with width 5 and zeros gives "-0042".
std::string pad(std::string body, std::size_t width, bool left, bool zeros) {
    if (body.size() >= width) return body;
    const std::size_t fill = width - body.size();
    if (left) return body + std::string(fill, ' ');
    if (!zeros) return std::string(fill, ' ') + body;
    // Zeros go after the sign.
    const std::size_t at = !body.empty() && body[0] == '-' ? 1 : 0;
    return body.insert(at, std::string(fill, '0'));
}

} // namespace

// The piece is loaded with the text and a line end while the format stays empty, so more stops
// once the piece is written.
bool CallOutput::startPuts(const ProgramMemory& memory, std::uint32_t text, std::uint32_t* bad) {
    clear();
    if (!memory.text(text, &m_piece, bad)) return false;
    m_piece += '\n';
    m_puts = true;
    return true;
}

bool CallOutput::startPrintf(const ProgramMemory& memory, std::uint32_t format, std::uint32_t* bad) {
    clear();
    // On failure the format is cleared, so more then produces nothing.
    if (memory.text(format, &m_format, bad)) return true;
    m_format.clear();
    return false;
}

void CallOutput::clear() {
    m_format.clear();
    m_at = 0;
    m_next = 0;
    m_piece.clear();
    m_pieceAt = 0;
    m_written = 0;
    m_puts = false;
}

bool CallOutput::more(const ProgramMemory& memory, const PrintfArgument& argument, std::string* out,
                      std::size_t limit, std::uint32_t* bad) {
    // Stops at the limit even inside a piece; m_pieceAt keeps the place for the next call.
    while (out->size() < limit) {
        if (m_pieceAt < m_piece.size()) {
            const std::size_t n = std::min(limit - out->size(), m_piece.size() - m_pieceAt);
            out->append(m_piece, m_pieceAt, n);
            m_pieceAt += n;
            m_written += std::uint32_t(n);
            continue;
        }
        m_piece.clear();
        m_pieceAt = 0;
        if (m_at >= m_format.size()) break;
        // A failed argument or string read ends the call, with nothing kept.
        if (!nextPiece(memory, argument, bad)) {
            clear();
            return false;
        }
    }
    return true;
}

bool CallOutput::nextPiece(const ProgramMemory& memory, const PrintfArgument& argument, std::uint32_t* bad) {
    const std::string& f = m_format;
    std::size_t i = m_at;
    if (f[i] != '%') {
        const std::size_t end = std::min(f.find('%', i), f.size());
        m_piece = f.substr(i, end - i);
        m_at = end;
        return true;
    }
    const std::size_t start = i++;
    bool left = false, zeros = false;
    // Only the flags '-' and '0', a width and 'l' or 'h' are read. "%5.2f" has the conversion '.',
    // so it comes out as the text "%5." followed by "2f".
    for (; i < f.size() && (f[i] == '-' || f[i] == '0'); ++i)
        (f[i] == '-' ? left : zeros) = true;
    std::size_t width = 0;
    for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i)
        width = std::min<std::size_t>(width * 10 + std::size_t(f[i] - '0'), 1024);
    while (i < f.size() && (f[i] == 'l' || f[i] == 'h'))
        ++i;
    // A format that ends inside a conversion is copied out as text.
    if (i >= f.size()) {
        m_piece = f.substr(start);
        m_at = f.size();
        return true;
    }
    const char conversion = f[i];
    m_at = i + 1;
    if (conversion == '%') {
        m_piece = "%";
        return true;
    }
    // An unknown conversion is copied as text and uses up no argument.
    if (std::string("diuxXscp").find(conversion) == std::string::npos) {
        m_piece = f.substr(start, i - start + 1);
        return true;
    }
    std::uint32_t value = 0;
    // Arguments are numbered in order across the conversions that take one.
    if (!argument(m_next++, &value)) return false;
    char digits[16];
    std::string body;
    switch (conversion) {
    case 'd':
    case 'i':
        // The value is read as signed: 0xFFFFFFFF prints as "-1".
        std::snprintf(digits, sizeof digits, "%d", std::int32_t(value));
        body = digits;
        break;
    case 'u':
        std::snprintf(digits, sizeof digits, "%u", value);
        body = digits;
        break;
    case 'x':
        std::snprintf(digits, sizeof digits, "%x", value);
        body = digits;
        break;
    case 'X':
        std::snprintf(digits, sizeof digits, "%X", value);
        body = digits;
        break;
    case 'p':
        // As the monitor writes addresses.
        std::snprintf(digits, sizeof digits, "%08X", value);
        body = digits;
        break;
    case 'c':
        body = std::string(1, char(value & 0xFF));
        break;
    case 's':
        if (!memory.text(value, &body, bad)) return false;
        // Strings are padded with spaces even with the '0' flag.
        zeros = false;
        break;
    }
    // '-' wins over '0', so left padding is always spaces.
    m_piece = pad(body, width, left, zeros && !left);
    return true;
}

bool formatPrintf(const ProgramMemory& memory, std::uint32_t format, const PrintfArgument& argument,
                  std::string* out, std::uint32_t* bad) {
    CallOutput call;
    out->clear();
    // With the limit at max_size a single call to more runs the whole format.
    return call.startPrintf(memory, format, bad) && call.more(memory, argument, out, out->max_size(), bad);
}

Call callAt(std::uint32_t table, std::uint32_t number) {
    // The console's public table: A(3Ch)/B(3Dh) put a character, A(3Eh)/B(3Fh) a string with a line
    // end, A(3Fh) printf, A(06h)/B(38h) exit.
    struct Entry {
        std::uint32_t table, number;
        Call call;
    };
    static const Entry kCalls[] = {
        {0xA0, 0x3C, Call::PutChar},   {0xB0, 0x3D, Call::PutChar}, {0xA0, 0x3E, Call::PutString},
        {0xB0, 0x3F, Call::PutString}, {0xA0, 0x3F, Call::Printf},  {0xA0, 0x06, Call::Exit},
        {0xB0, 0x38, Call::Exit},
    };
    // Any pair not listed, including a known number in the other table, gives Call::None.
    for (const Entry& e : kCalls)
        if (e.table == table && e.number == number) return e.call;
    return Call::None;
}

std::string callName(std::uint32_t table, std::uint32_t number) {
    char text[32];
    // Table 0xA0 with number 0x3F gives "A(3Fh)"; any table other than 0xA0 or 0xB0 shows as 'C'.
    std::snprintf(text, sizeof text, "%c(%02Xh)", table == 0xA0 ? 'A' : table == 0xB0 ? 'B' : 'C', number);
    return text;
}

} // namespace yarozesim
