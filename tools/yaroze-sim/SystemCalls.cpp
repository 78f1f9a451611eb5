#include "SystemCalls.h"

#include <cstdio>

namespace yarozesim {

bool ProgramMemory::inRam(std::uint32_t address, std::uint32_t* offset) {
    const std::uint32_t top = address & 0xE0000000u;
    if (top != 0 && top != 0x80000000u && top != 0xA0000000u) return false;
    const std::uint32_t low = address & 0x1FFFFFFFu;
    if (low >= Size) return false;
    *offset = low;
    return true;
}

bool ProgramMemory::byte(std::uint32_t address, std::uint8_t* value) const {
    std::uint32_t offset = 0;
    if (!inRam(address, &offset)) return false;
    *value = m_ram[offset];
    return true;
}

bool ProgramMemory::word(std::uint32_t address, std::uint32_t* value) const {
    std::uint32_t offset = 0;
    if ((address & 3) || !inRam(address, &offset)) return false;
    *value = std::uint32_t(m_ram[offset]) | std::uint32_t(m_ram[offset + 1]) << 8 |
             std::uint32_t(m_ram[offset + 2]) << 16 | std::uint32_t(m_ram[offset + 3]) << 24;
    return true;
}

bool ProgramMemory::text(std::uint32_t address, std::string* out, std::uint32_t* bad,
                         std::size_t limit) const {
    out->clear();
    for (std::size_t i = 0; i < limit; ++i) {
        std::uint8_t c = 0;
        if (!byte(address + std::uint32_t(i), &c)) {
            *bad = address + std::uint32_t(i);
            return false;
        }
        if (c == 0) break;
        *out += char(c);
    }
    return true;
}

namespace {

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

bool formatPrintf(const ProgramMemory& memory, std::uint32_t format,
                  const std::function<bool(int index, std::uint32_t* value)>& argument, std::string* out,
                  std::uint32_t* bad) {
    std::string f;
    if (!memory.text(format, &f, bad)) return false;
    out->clear();
    int next = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') {
            *out += f[i];
            continue;
        }
        const std::size_t start = i++;
        bool left = false, zeros = false;
        for (; i < f.size() && (f[i] == '-' || f[i] == '0'); ++i)
            (f[i] == '-' ? left : zeros) = true;
        std::size_t width = 0;
        for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i)
            width = std::min<std::size_t>(width * 10 + std::size_t(f[i] - '0'), 1024);
        while (i < f.size() && (f[i] == 'l' || f[i] == 'h'))
            ++i;
        if (i >= f.size()) {
            *out += f.substr(start);
            break;
        }
        const char conversion = f[i];
        if (conversion == '%') {
            *out += '%';
            continue;
        }
        if (std::string("diuxXscp").find(conversion) == std::string::npos) {
            *out += f.substr(start, i - start + 1);
            continue;
        }
        std::uint32_t value = 0;
        if (!argument(next++, &value)) return false;
        char digits[16];
        std::string body;
        switch (conversion) {
        case 'd':
        case 'i':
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
            zeros = false;
            break;
        }
        *out += pad(body, width, left, zeros && !left);
    }
    return true;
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
    for (const Entry& e : kCalls)
        if (e.table == table && e.number == number) return e.call;
    return Call::None;
}

std::string callName(std::uint32_t table, std::uint32_t number) {
    char text[32];
    std::snprintf(text, sizeof text, "%c(%02Xh)", table == 0xA0 ? 'A' : table == 0xB0 ? 'B' : 'C', number);
    return text;
}

} // namespace yarozesim
