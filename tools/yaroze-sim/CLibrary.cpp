#include "CLibrary.h"

#include "SystemCalls.h"

#include <algorithm>
#include <cstdio>

namespace yarozesim {

namespace {

enum Reg : int { V0 = 2, A0 = 4, A1 = 5, A2 = 6, A3 = 7, S0 = 16, GP = 28, SP = 29, FP = 30, RA = 31 };

// The console refuses lengths with the top bit set.
constexpr std::uint32_t kLongest = 0x7FFFFFFFu;

std::string hex8(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// RAM as a service reads and writes it; the first address outside RAM is kept for the stop line.
class Access {
public:
    explicit Access(std::uint8_t* ram) : m_ram(ram) {}

    bool load(std::uint32_t address, std::uint8_t* value) {
        std::uint32_t offset = 0;
        if (!ProgramMemory::inRam(address, &offset)) return fail(address, false);
        *value = m_ram[offset];
        return true;
    }
    bool store(std::uint32_t address, std::uint8_t value) {
        std::uint32_t offset = 0;
        if (!ProgramMemory::inRam(address, &offset)) return fail(address, true);
        m_ram[offset] = value;
        return true;
    }
    bool loadWord(std::uint32_t address, std::uint32_t* value) {
        std::uint32_t offset = 0;
        if ((address & 3) || !ProgramMemory::inRam(address, &offset)) return fail(address, false);
        *value = std::uint32_t(m_ram[offset]) | std::uint32_t(m_ram[offset + 1]) << 8 |
                 std::uint32_t(m_ram[offset + 2]) << 16 | std::uint32_t(m_ram[offset + 3]) << 24;
        return true;
    }
    bool storeWord(std::uint32_t address, std::uint32_t value) {
        std::uint32_t offset = 0;
        if ((address & 3) || !ProgramMemory::inRam(address, &offset)) return fail(address, true);
        for (int i = 0; i < 4; ++i)
            m_ram[offset + std::uint32_t(i)] = std::uint8_t(value >> (8 * i));
        return true;
    }
    // The length of the text at address, up to its 0 byte.
    bool length(std::uint32_t address, std::uint32_t* n) {
        std::uint8_t c = 1;
        for (*n = 0;; ++*n) {
            if (!load(address + *n, &c)) return false;
            if (c == 0) return true;
        }
    }

    std::uint32_t bad = 0;
    bool badStore = false;

private:
    bool fail(std::uint32_t address, bool storing) {
        bad = address;
        badStore = storing;
        return false;
    }
    std::uint8_t* m_ram;
};

// The digit c is worth in bases up to 36, or 99.
std::uint32_t digitOf(std::uint8_t c) {
    if (c >= '0' && c <= '9') return std::uint32_t(c - '0');
    if (c >= 'a' && c <= 'z') return std::uint32_t(c - 'a' + 10);
    if (c >= 'A' && c <= 'Z') return std::uint32_t(c - 'A' + 10);
    return 99;
}

// The console's reading of a number (strtol, strtoul, atoi): blanks (09h-0Dh, 20h), a "-" when
// signed (no "+"), then a prefix that sets the base whatever was asked ("0x" 16, "0b" 2, and "o" 8,
// or for atoi a leading "0" 8), then digits below the base, without overflow checks. *end is where
// it stopped.
bool readNumber(Access& m, std::uint32_t text, std::uint32_t base, bool sign, bool zeroIsOctal,
                std::uint32_t* value, std::uint32_t* end) {
    if (base < 2 || base > 36) base = 10;
    std::uint32_t at = text;
    std::uint8_t c = 0;
    if (!m.load(at, &c)) return false;
    while (c == ' ' || (c >= 9 && c <= 13))
        if (!m.load(++at, &c)) return false;
    bool negative = false;
    if (sign && c == '-') {
        negative = true;
        if (!m.load(++at, &c)) return false;
    }
    std::uint8_t next = 0;
    if (c == '0') {
        if (!m.load(at + 1, &next)) return false;
        if (next == 'x' || next == 'X') {
            base = 16;
            at += 2;
        } else if (next == 'b' || next == 'B') {
            base = 2;
            at += 2;
        } else if (zeroIsOctal) {
            base = 8;
            at += 1;
        }
    } else if (!zeroIsOctal && (c == 'o' || c == 'O')) {
        base = 8;
        at += 1;
    }
    std::uint32_t result = 0;
    for (;; ++at) {
        if (!m.load(at, &c)) return false;
        const std::uint32_t digit = digitOf(c);
        if (digit >= base) break;
        result = result * base + digit;
    }
    *value = negative ? 0u - result : result;
    *end = at;
    return true;
}

} // namespace

std::uint32_t CLibrary::malloc(std::uint32_t size) {
    // The console rounds sizes up to words; first fit from the heap's start.
    const std::uint64_t want = (std::uint64_t(size) + 3) & ~std::uint64_t(3);
    const std::uint64_t need = want ? want : 4;
    std::uint64_t at = m_heapStart;
    for (const auto& [start, length] : m_blocks) {
        if (start - at >= need) break;
        at = std::uint64_t(start) + length;
    }
    if (at + need > m_heapEnd) return 0;
    m_blocks[std::uint32_t(at)] = std::uint32_t(need);
    return std::uint32_t(at);
}

bool CLibrary::free(std::uint32_t block) {
    return m_blocks.erase(block) == 1;
}

ServiceEnd CLibrary::serve(std::uint32_t number, Registers* r, std::uint8_t* ram) {
    std::uint32_t* g = r->gpr;
    const std::uint32_t a0 = g[A0], a1 = g[A1], a2 = g[A2];
    Access m(ram);
    std::uint32_t result = 0;
    std::uint32_t pc = g[RA];
    bool ok = true;
    // The stop line of a free or realloc given what malloc never gave.
    auto notABlock = [&](std::uint32_t block) {
        return ServiceEnd{ServiceEnd::Stopped,
                          "free of " + hex8(block) + ", which is no block of the heap, in system call " +
                              callName(0xA0, number) + ", return address " + hex8(g[RA]),
                          8};
    };
    switch (number) {
    case 0x0C: // strtoul
    case 0x0D: // strtol
    {
        if (a0 == 0) break; // 0, and *end left as it was
        std::uint32_t end = 0;
        ok = readNumber(m, a0, a2, number == 0x0D, false, &result, &end) && (a1 == 0 || m.storeWord(a1, end));
        break;
    }
    case 0x0E: // abs
    case 0x0F: // labs
        result = std::int32_t(a0) < 0 ? 0u - a0 : a0;
        break;
    case 0x10: // atoi
    case 0x11: // atol
    {
        if (a0 == 0) break;
        std::uint32_t end = 0;
        ok = readNumber(m, a0, 10, true, true, &result, &end);
        break;
    }
    case 0x13: // setjmp: ra, sp, fp, s0-s7, gp
    {
        const int saved[12] = {RA, SP, FP, S0, S0 + 1, S0 + 2, S0 + 3, S0 + 4, S0 + 5, S0 + 6, S0 + 7, GP};
        for (int i = 0; ok && i < 12; ++i)
            ok = m.storeWord(a0 + 4 * std::uint32_t(i), g[saved[i]]);
        break;
    }
    case 0x14: // longjmp: the saved registers back, and setjmp's caller gets the value (0 too)
    {
        const int saved[12] = {RA, SP, FP, S0, S0 + 1, S0 + 2, S0 + 3, S0 + 4, S0 + 5, S0 + 6, S0 + 7, GP};
        std::uint32_t words[12] = {};
        for (int i = 0; ok && i < 12; ++i)
            ok = m.loadWord(a0 + 4 * std::uint32_t(i), &words[i]);
        if (!ok) break;
        for (int i = 0; i < 12; ++i)
            g[saved[i]] = words[i];
        result = a1;
        pc = g[RA];
        break;
    }
    case 0x15: // strcat
    {
        if (a0 == 0 || a1 == 0) break;
        std::uint32_t n = 0, from = 0;
        ok = m.length(a0, &n) && m.length(a1, &from);
        for (std::uint32_t i = 0; ok && i <= from; ++i) {
            std::uint8_t c = 0;
            ok = m.load(a1 + i, &c) && m.store(a0 + n + i, c);
        }
        result = a0;
        break;
    }
    case 0x17: // strcmp
    case 0x18: // strncmp
    {
        if (a0 == 0 || a1 == 0) {
            result = a0 == a1 ? 0 : a0 == 0 ? 0xFFFFFFFFu : 1;
            break;
        }
        for (std::uint32_t i = 0; ok && (number == 0x17 || i < a2); ++i) {
            std::uint8_t p = 0, q = 0;
            ok = m.load(a0 + i, &p) && m.load(a1 + i, &q);
            if (ok && p != q) {
                // The two bytes sign-extended, then subtracted.
                result = std::uint32_t(std::int32_t(std::int8_t(p)) - std::int32_t(std::int8_t(q)));
                break;
            }
            if (p == 0) break;
        }
        break;
    }
    case 0x19: // strcpy
    case 0x1A: // strncpy: no 0 after maxlen characters, zeros after a shorter text
    {
        if (a0 == 0 || a1 == 0) break;
        bool ended = false;
        for (std::uint32_t i = 0; ok && (number == 0x19 ? !ended : i < a2); ++i) {
            std::uint8_t c = 0;
            if (!ended) ok = m.load(a1 + i, &c);
            ok = ok && m.store(a0 + i, c);
            ended = ended || c == 0;
        }
        result = a0;
        break;
    }
    case 0x1B: // strlen
        if (a0 != 0) ok = m.length(a0, &result);
        break;
    case 0x1C: // index
    case 0x1E: // strchr
    case 0x1D: // rindex
    case 0x1F: // strrchr
    {
        if (a0 == 0) break;
        const bool last = number == 0x1D || number == 0x1F;
        for (std::uint32_t at = a0; ok; ++at) {
            std::uint8_t c = 0;
            ok = m.load(at, &c);
            if (ok && c == std::uint8_t(a1)) {
                result = at;
                if (!last) break;
            }
            if (c == 0) break;
        }
        break;
    }
    case 0x25: // toupper
    case 0x26: // tolower
    {
        const std::uint32_t c = a0 & 0xFF;
        if (number == 0x25)
            result = c >= 'a' && c <= 'z' ? c - 32 : c;
        else
            result = c >= 'A' && c <= 'Z' ? c + 32 : c;
        break;
    }
    case 0x2A: // memcpy
        for (std::uint32_t i = 0; a0 != 0 && a2 <= kLongest && ok && i < a2; ++i) {
            std::uint8_t c = 0;
            ok = m.load(a1 + i, &c) && m.store(a0 + i, c);
        }
        result = a0;
        break;
    case 0x2B: // memset: 0 for a length of 0
        for (std::uint32_t i = 0; a0 != 0 && a2 <= kLongest && ok && i < a2; ++i)
            ok = m.store(a0 + i, std::uint8_t(a1));
        result = a2 == 0 || a2 > kLongest ? 0 : a0;
        break;
    case 0x2E: // memchr
        for (std::uint32_t i = 0; a0 != 0 && a2 <= kLongest && ok && i < a2; ++i) {
            std::uint8_t c = 0;
            ok = m.load(a0 + i, &c);
            if (ok && c == std::uint8_t(a1)) {
                result = a0 + i;
                break;
            }
        }
        break;
    case 0x2F: // rand
        m_seed = m_seed * 0x41C64E6Du + 0x3039u;
        result = (m_seed >> 16) & 0x7FFF;
        break;
    case 0x30: // srand
        m_seed = a0;
        break;
    case 0x33: // malloc
        result = malloc(a0);
        break;
    case 0x34: // free
        if (!free(a0)) return notABlock(a0);
        break;
    case 0x37: // calloc
    {
        const std::uint32_t size = a0 * a1;
        result = malloc(size);
        for (std::uint32_t i = 0; result && ok && i < size; ++i)
            ok = m.store(result + i, 0);
        break;
    }
    case 0x38: // realloc: the console copies the new size's bytes from the old block
    {
        if (a0 == 0) {
            result = malloc(a1);
            break;
        }
        if (!m_blocks.count(a0)) return notABlock(a0);
        if (a1 == 0) {
            free(a0);
            break;
        }
        result = malloc(a1);
        for (std::uint32_t i = 0; result && ok && i < a1; ++i) {
            std::uint8_t c = 0;
            // Past the end of RAM nothing is read: those bytes stay as they were.
            std::uint32_t offset = 0;
            if (!ProgramMemory::inRam(a0 + i, &offset)) break;
            ok = m.load(a0 + i, &c) && m.store(result + i, c);
        }
        if (result) free(a0);
        break;
    }
    case 0x39: // InitHeap: every block freed
        m_blocks.clear();
        m_heapStart = (a0 + 3) & ~3u;
        m_heapEnd = std::uint32_t(std::min<std::uint64_t>(std::uint64_t(a0) + a1, 0xFFFFFFFCu)) & ~3u;
        if (m_heapEnd < m_heapStart) m_heapEnd = m_heapStart;
        break;
    default:
        return {};
    }
    if (!ok)
        return {ServiceEnd::Stopped,
                std::string("bus error on ") + (m.badStore ? "store" : "load") + " in system call " +
                    callName(0xA0, number) + ", address " + hex8(m.bad) + ", return address " + hex8(g[RA]),
                7};
    g[V0] = result;
    r->pc = pc;
    return {ServiceEnd::Returned, {}, 0};
}

} // namespace yarozesim
