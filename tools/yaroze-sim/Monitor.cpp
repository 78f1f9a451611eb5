#include "Monitor.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>

namespace yarozesim {

namespace {

const int kRates[] = {9600, 14400, 19200, 28800, 33600, 38400, 57600, 115200};

struct Entry {
    const char* name;
    bool directory;
    std::uint32_t size;
};

// The disc in the simulated drive. Names carry no "-": the PC ends a listing at its third line
// holding one.
const std::map<std::string, std::vector<Entry>>& disc() {
    static const std::map<std::string, std::vector<Entry>> tree = {
        {"", {{"DATA", true, 0}, {"SOUND", true, 0}, {"MAIN.EXE", false, 81920}, {"SYSTEM.CNF", false, 68}}},
        {"DATA", {{"LEVELS", true, 0}, {"SPRITE.TIM", false, 20512}, {"BACK.TIM", false, 153620}}},
        {"DATA\\LEVELS", {{"LEVEL1.DAT", false, 4096}, {"LEVEL2.DAT", false, 6144}}},
        {"SOUND", {{"MUSIC.VH", false, 2080}, {"MUSIC.VB", false, 98304}}},
    };
    return tree;
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

std::string hex8(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

bool parseHex(const std::string& text, std::uint32_t* value) {
    if (text.empty() || text.size() > 8) return false;
    std::uint32_t v = 0;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        v = v * 16 +
            std::uint32_t(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10);
    }
    *value = v;
    return true;
}

const char* const kRegisterNames[] = {"zr", "at", "v0", "v1", "a0",  "a1", "a2",   "a3", "t0", "t1",
                                      "t2", "t3", "t4", "t5", "t6",  "t7", "s0",   "s1", "s2", "s3",
                                      "s4", "s5", "s6", "s7", "t8",  "t9", "k0",   "k1", "gp", "sp",
                                      "fp", "ra", "hi", "lo", "epc", "sr", "cause"};

} // namespace

Monitor::Monitor(Bus& bus, int rate, Faults faults, std::string banner, int programMs, bool cannedGo)
    : m_rate(rate), m_faults(std::move(faults)), m_banner(std::move(banner)), m_programMs(programMs),
      m_cannedGo(cannedGo), m_bus(bus) {
    for (const char* name : kRegisterNames)
        m_registers.emplace_back(name, 0);
    for (auto& reg : m_registers)
        if (reg.first == "sp") reg.second = m_startSp;
}

bool Monitor::knownRate(int rate) {
    return std::find(std::begin(kRates), std::end(kRates), rate) != std::end(kRates);
}

std::vector<std::string> Monitor::takeEvents() {
    std::vector<std::string> out;
    out.swap(m_events);
    return out;
}

void Monitor::say(const std::string& text) {
    if (!m_actions.empty() && m_actions.back().kind == Action::Bytes)
        m_actions.back().bytes += text;
    else
        m_actions.push_back({Action::Bytes, text, 0});
}

void Monitor::receive(std::uint8_t byte) {
    // A monitor that greets at power-on: the PC reads the greeting before anything it typed.
    if (m_faults.greetDash && !m_bannerShown) {
        m_bannerShown = true;
        say(std::string(40, '-') + "\r\n" + m_banner + "\r\n");
    }
    if (m_running) {
        // A running program has the line; only the PC's break (Ctrl+C) reaches the monitor.
        if (byte == Break) breakProgram();
        return;
    }
    switch (m_mode) {
    case Mode::Header:
        headerByte(byte);
        return;
    case Mode::Block:
        blockByte(byte);
        return;
    case Mode::BaudConfirm:
        m_mode = Mode::Command;
        if (byte == '\r') {
            // The speed changes right after the word the PC waits for; the line end follows at the
            // new speed with whatever comes next.
            say("Set the host to " + std::to_string(m_pendingRate) + " bps and press RETURN");
            m_actions.push_back({Action::Rate, {}, m_pendingRate});
            m_freshLine = true;
        } else {
            say("baud: cancelled\r\n");
            prompt();
        }
        return;
    case Mode::Command:
        commandByte(byte);
        return;
    }
}

void Monitor::commandByte(std::uint8_t byte) {
    if (m_freshLine) {
        m_freshLine = false;
        say("\r\n");
    }
    if (byte == '\r') {
        say("\r\n");
        const std::string line = m_line;
        m_line.clear();
        execute(line);
    } else if (byte == 0x08 || byte == 0x7F) {
        if (!m_line.empty()) {
            m_line.pop_back();
            say("\b \b");
        }
    } else if (byte >= 0x20 && byte < 0x7F && m_line.size() < LineMax) {
        m_line += char(byte);
        say(std::string(1, char(byte)));
    }
}

void Monitor::execute(const std::string& line) {
    const std::vector<std::string> w = words(line);
    if (!m_bannerShown) {
        m_bannerShown = true;
        say(m_banner + "\r\n");
    }
    if (m_playing) {
        m_playing = false;
        say("DA play stopped\r\n");
        event("play stopped");
        if (w.empty()) {
            prompt();
            return;
        }
    }
    if (w.empty()) {
        prompt();
        return;
    }
    const std::string cmd = lower(w[0]);
    event("command " + line);
    if (cmd == "bwr") {
        say("binary");
        m_header.clear();
        m_mode = Mode::Header;
        return;
    }
    if (cmd == "sr") {
        std::uint32_t value = 0;
        if (w.size() != 3 || !parseHex(w[2], &value)) {
            say("sr: usage sr register hexvalue\r\n");
        } else {
            auto reg = std::find_if(m_registers.begin(), m_registers.end(),
                                    [&](const auto& r) { return r.first == lower(w[1]); });
            if (reg == m_registers.end())
                say("sr: unknown register " + w[1] + "\r\n");
            else
                reg->second = value;
            if (reg != m_registers.end() && reg->first == "sp") m_startSp = value;
        }
        prompt();
        return;
    }
    if (cmd == "go") {
        go();
        return;
    }
    if (cmd == "dr") {
        dr();
        prompt();
        return;
    }
    if (cmd == "dir") {
        dir();
        prompt();
        return;
    }
    if (cmd == "cd") {
        cd(w.size() > 1 ? w[1] : std::string());
        prompt();
        return;
    }
    if (cmd == "play") {
        int track = 0;
        if (w.size() == 2 && w[1].find_first_not_of("0123456789") == std::string::npos && w[1].size() < 4)
            track = std::stoi(w[1]);
        if (track >= 2 && track <= 20) {
            m_playing = true;
            event("play " + std::to_string(track));
            say("DA play [track " + std::to_string(track) + "]\r\n");
        } else {
            say("play: bad parameter\r\n");
            prompt();
        }
        return;
    }
    if (cmd == "baud") {
        int rate = 0;
        if (w.size() == 2 && w[1].find_first_not_of("0123456789") == std::string::npos && w[1].size() < 7)
            rate = std::stoi(w[1]);
        if (!knownRate(rate)) {
            say("baud: bad parameter\r\n");
            prompt();
            return;
        }
        m_pendingRate = rate;
        m_mode = Mode::BaudConfirm;
        say("baud: " + std::to_string(m_rate) + " -> " + std::to_string(rate) + " bps, CR to change\r\n");
        return;
    }
    if (cmd == "save") {
        event("save " + std::to_string(m_rate));
        say("Saved: " + std::to_string(m_rate) + " bps\r\n");
        prompt();
        return;
    }
    if (cmd == "cls" || cmd == "cb" || cmd == "rdb") {
        prompt();
        return;
    }
    say(w[0] + ": unknown command\r\n");
    prompt();
}

std::uint32_t& Monitor::reg(const char* name) {
    for (auto& r : m_registers)
        if (r.first == name) return r.second;
    return m_registers.front().second; // every name asked for is in the list
}

void Monitor::go() {
    const std::uint32_t epc = reg("epc");
    event("go " + hex8(epc));
    if (m_cannedGo) {
        say("Running program at " + hex8(epc) + "\r\n");
        m_actions.push_back({Action::Pause, {}, m_programMs});
        say("Hello from the simulated Net Yaroze\r\nProgram ended\r\n");
        prompt();
        return;
    }
    // The emulator keeps the code it translated for runs gone by until its buffer is full, and a
    // fresh one takes a few milliseconds: a new one every so many runs keeps the memory small.
    if (!m_cpu || ++m_runsOnCpu > 64) {
        m_cpu.reset();
        m_cpu = std::make_unique<Cpu>(m_bus);
        m_runsOnCpu = 0;
    }
    if (!m_cpu->error().empty()) {
        event("program not run");
        say("go: " + m_cpu->error() + "\r\n");
        prompt();
        return;
    }
    say("Running program at " + hex8(epc) + "\r\n");
    Registers r;
    for (int i = 0; i < 32; ++i)
        r.gpr[i] = m_registers[std::size_t(i)].second;
    r.gpr[0] = 0;
    // Not the sp a program left behind: after a stack overflow, every later program would stop.
    r.gpr[29] = m_startSp;
    r.hi = reg("hi");
    r.lo = reg("lo");
    r.pc = epc;
    m_cpu->start(r);
    m_running = true;
    m_outputAtLineStart = true;
}

void Monitor::runSlice(std::uint64_t instructions, std::int64_t micros) {
    if (!m_running) return;
    const RunEnd end = m_cpu->run(instructions, micros);
    programOutput(m_cpu->takeOutput());
    if (end.kind != RunEnd::Slice) programEnd(end);
}

void Monitor::programOutput(const std::string& text) {
    if (text.empty()) return;
    // The console's terminal output ends each line with CR LF, as the monitor's own lines.
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    m_outputAtLineStart = text.back() == '\n';
    if (!m_actions.empty() && m_actions.back().kind == Action::ProgramBytes)
        m_actions.back().bytes += out;
    else
        m_actions.push_back({Action::ProgramBytes, out, 0});
}

void Monitor::keepRegisters(const Registers& r) {
    for (int i = 0; i < 32; ++i)
        m_registers[std::size_t(i)].second = r.gpr[i];
    reg("hi") = r.hi;
    reg("lo") = r.lo;
}

void Monitor::programEnd(const RunEnd& end) {
    m_running = false;
    keepRegisters(m_cpu->registers());
    std::string line;
    char value[48];
    switch (end.kind) {
    case RunEnd::Returned:
    case RunEnd::Exited:
        // epc stays at the entry: "go" again runs the program again.
        std::snprintf(value, sizeof value, "%d (%08X)", std::int32_t(end.value), end.value);
        line = std::string("Program ended: ") + (end.kind == RunEnd::Returned ? "main returned " : "exit ") +
               value;
        event(std::string("program ") + (end.kind == RunEnd::Returned ? "returned " : "exit ") +
              std::to_string(std::int32_t(end.value)));
        break;
    case RunEnd::Stopped:
    case RunEnd::Slice:
        reg("epc") = end.epc;
        reg("cause") = end.cause << 2;
        line = "Program stopped: " + end.what;
        event("program stopped " + end.what);
        break;
    }
    if (!m_outputAtLineStart) say("\r\n");
    say(line + "\r\n");
    prompt();
}

void Monitor::breakProgram() {
    m_running = false;
    // What the program printed and the line has not taken yet is never sent: the answer to the
    // break would wait behind it.
    (void)m_cpu->takeOutput();
    const Registers r = m_cpu->registers();
    keepRegisters(r);
    reg("epc") = r.pc;
    reg("cause") = 0; // an interrupt
    m_actions.push_back({Action::Cut, {}, 0});
    say("Program stopped: break from the PC at epc " + hex8(r.pc) + "\r\n");
    event("program break " + hex8(r.pc));
    prompt();
}

void Monitor::headerByte(std::uint8_t byte) {
    if (m_header.empty() && byte != 0x01) {
        event("bwr bad-header");
        say("\r\nbwr: bad header\r\n");
        m_mode = Mode::Command;
        commandByte(byte);
        return;
    }
    m_header.push_back(byte);
    if (m_header.size() < 9) return;
    auto be32 = [&](int at) {
        return std::uint32_t(m_header[at]) << 24 | std::uint32_t(m_header[at + 1]) << 16 |
               std::uint32_t(m_header[at + 2]) << 8 | std::uint32_t(m_header[at + 3]);
    };
    m_address = be32(1);
    m_count = be32(5);
    m_inRange = Bus::fits(m_address, m_count);
    event("bwr " + hex8(m_address) + " " + std::to_string(m_count));
    if (!m_inRange) {
        event("bwr out-of-range");
        say("\r\nbwr: address out of range\r\n");
    }
    m_blocksLeft = long((std::uint64_t(m_count) + BlockData - 1) / BlockData);
    m_blockInWrite = 0;
    if (m_blocksLeft == 0) {
        event("bwr done " + hex8(m_address) + " 0");
        m_mode = Mode::Command;
        return;
    }
    m_block.clear();
    m_mode = Mode::Block;
}

void Monitor::blockByte(std::uint8_t byte) {
    if (m_block.empty() && byte != 0x02) {
        event("block " + std::to_string(m_blockInWrite + 1) + " bad-start");
        say("\r\nbwr: block expected\r\n");
        m_mode = Mode::Command;
        commandByte(byte);
        return;
    }
    m_block.push_back(byte);
    if (m_block.size() == BlockData + 2) endBlock();
}

void Monitor::endBlock() {
    ++m_blockInWrite;
    ++m_blocksSeen;
    --m_blocksLeft;
    std::uint8_t sum = 0;
    for (std::size_t i = 1; i <= BlockData; ++i)
        sum = std::uint8_t(sum + m_block[i]);
    const std::string which = "block " + std::to_string(m_blockInWrite);
    if (sum != m_block[BlockData + 1]) {
        event(which + " bad-checksum");
        say("\r\nbwr: checksum error\r\n");
    } else {
        if (m_inRange) {
            const std::uint64_t offset = std::uint64_t(m_blockInWrite - 1) * BlockData;
            const std::uint64_t length = std::min<std::uint64_t>(BlockData, m_count - offset);
            m_bus.write(m_address + std::uint32_t(offset), m_block.data() + 1, length);
        }
        event(which + " ok");
        if (m_faults.dropAck.count(m_blocksSeen)) {
            event(which + " ack-dropped");
        } else {
            if (m_faults.lateAckMs > 0) m_actions.push_back({Action::Pause, {}, m_faults.lateAckMs});
            say("Y");
        }
    }
    m_block.clear();
    if (m_blocksLeft == 0) {
        event("bwr done " + hex8(m_address) + " " + std::to_string(m_count));
        m_mode = Mode::Command;
    }
}

std::string Monitor::cwdText() const {
    std::string path;
    for (const auto& part : m_cwd)
        path += "\\" + part;
    return path.empty() ? "\\" : path;
}

void Monitor::flood(long lines) {
    if (lines <= 0) return;
    // Neither "-" nor ">>" in them: they must not end a directory reply early.
    std::string text;
    for (long n = 1; n <= lines; ++n)
        text += "flood line " + std::to_string(n) + " of " + std::to_string(lines) + "\r\n";
    say(text);
}

void Monitor::dir() {
    flood(m_faults.floodDir);
    std::string key;
    for (const auto& part : m_cwd)
        key += (key.empty() ? "" : "\\") + part;
    const std::string rule(40, '-');
    say(rule + "\r\n");
    say("Directory of cdrom:" + cwdText() + "\r\n");
    say(rule + "\r\n");
    say("001:.\r\n");
    int n = 2;
    for (const Entry& e : disc().at(key)) {
        char number[16];
        std::snprintf(number, sizeof number, "%03d:", n++);
        if (e.directory) {
            say(std::string(number) + e.name + "\r\n");
        } else {
            std::string name = std::string(e.name) + ";1";
            name.resize(std::max<std::size_t>(name.size() + 1, 16), ' ');
            say(std::string(number) + name + std::to_string(e.size) + "\r\n");
        }
    }
    say(rule + "\r\n");
}

void Monitor::cd(const std::string& arg) {
    if (arg.empty()) {
        say("cdrom:" + cwdText() + "\r\n");
        return;
    }
    if (arg == "..") {
        if (!m_cwd.empty()) m_cwd.pop_back();
        return;
    }
    if (arg == "\\") {
        m_cwd.clear();
        return;
    }
    std::string key;
    for (const auto& part : m_cwd)
        key += (key.empty() ? "" : "\\") + part;
    for (const Entry& e : disc().at(key)) {
        if (e.directory && upper(arg) == e.name) {
            m_cwd.push_back(e.name);
            return;
        }
    }
    say("cd: no such directory: " + arg + "\r\n");
}

void Monitor::dr() {
    std::string line;
    int column = 0;
    for (const auto& reg : m_registers) {
        std::string name = reg.first;
        name.insert(0, name.size() < 3 ? 3 - name.size() : 0, ' ');
        line += name + "=" + hex8(reg.second) + " ";
        if (++column == 4) {
            line.pop_back();
            say(line + "\r\n");
            line.clear();
            column = 0;
        }
    }
    if (!line.empty()) {
        line.pop_back();
        say(line + "\r\n");
    }
}

} // namespace yarozesim
