// The simulated console's CPU. Three measures:
// - instructions a second on compute-bound programs built by the cross compiler (arithmetic in
//   registers; a sieve of bytes in memory, its bytes as the linker places them and on pages of
//   their own), run in process, over the CPU seconds they took: as a
//   ratio to the console's own CPU, 33.8688 MHz at about one instruction a cycle
//   (ratio_to_console; the goal is 10 or more);
// - the time from "go" sent on the line to the first byte of the sample's own output
//   (first_output_ms; the goal is 20 ms or less);
// - the CPU the simulator uses while a program that never returns runs and the user types at the
//   monitor, with --cpu-mhz 34 and without (cpu_s_per_s).
#include "Cpu.h"
#include "SystemCalls.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr double kConsoleHz = 33.8688e6;

// Two compute-bound programs: arithmetic in registers, and a sieve that loads and stores bytes. The
// linker's -N starts the sieve's bytes on the page where its code ends; built with OWN_PAGES they
// start on a page of their own (the emulator checks stores into pages holding code).
const char* const kPrograms[] = {R"(
int main(void)
{
    unsigned sum = 0, i, j;
    for (j = 0; j < 1000; j++)
        for (i = 0; i < 10000; i++)
            sum = sum * 31 + (i ^ j);
    return (int)sum;
}
)",
                                 R"(
#ifdef OWN_PAGES
static unsigned char flags[8192] __attribute__((aligned(4096)));
#else
static unsigned char flags[8192];
#endif
int main(void)
{
    int round, i, k, count = 0;
    unsigned sum = 0;
    for (round = 0; round < 40; round++) {
        for (i = 0; i < 8192; i++) flags[i] = 1;
        for (i = 2; i < 8192; i++)
            if (flags[i]) {
                count++;
                for (k = i + i; k < 8192; k += i) flags[k] = 0;
            }
        for (i = 0; i < 8192; i++) sum = sum * 31 + flags[i];
    }
    return count + (int)sum;
}
)"};

double cpuSecondsOf(pid_t pid) {
    if (pid == 0) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = stat.readAll().split(')').value(1).trimmed().split(' ');
    // Fields 14 and 15 of the line (user and system time), counted here from field 3.
    return double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) /
           double(sysconf(_SC_CLK_TCK));
}

// Builds sources (C text or file paths) with the console's flags; empty on failure.
QString build(const QTemporaryDir& dir, const QString& name, const QStringList& sources,
              const QString& optimise) {
    QProcess cc;
    cc.setWorkingDirectory(dir.path());
    cc.start(QStringLiteral("mipsel-linux-gnu-gcc"),
             QStringList{"-march=r3000", "-msoft-float", "-mno-abicalls", "-fno-pic", "-G0", "-ffreestanding",
                         "-nostdlib", "-static", "-no-pie", "-Wl,-N,-e,main,--build-id=none", "-nostdinc",
                         "-isystem", KELVANE_SAMPLES "/../share/kelvane/include", "-Wl,-Ttext,0x80140000",
                         optimise, "-o", name} +
                 sources);
    if (!cc.waitForFinished(120000) || cc.exitCode() != 0) return {};
    return dir.filePath(name);
}

struct Segment {
    quint32 address;
    QByteArray bytes; // the zeros after the file bytes included
};

// The loadable segments of an ELF executable and its entry.
QVector<Segment> segments(const QString& path, quint32* entry) {
    QFile f(path);
    QVector<Segment> out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QByteArray elf = f.readAll();
    auto u32 = [&](int at) { return qFromLittleEndian<quint32>(elf.constData() + at); };
    *entry = u32(24);
    for (int i = 0; i < qFromLittleEndian<quint16>(elf.constData() + 44); ++i) {
        const int at = int(u32(28)) + 32 * i;
        if (u32(at) != 1 || u32(at + 8) < 0x80000000u) continue;
        QByteArray bytes = elf.mid(int(u32(at + 4)), int(u32(at + 16)));
        bytes.append(QByteArray(int(u32(at + 20) - u32(at + 16)), '\0'));
        out.push_back({u32(at + 8), bytes});
    }
    return out;
}

// state.range(0): 0 the arithmetic, 1 the sieve, 2 the sieve with its bytes on pages of their own.
void BM_SimulatedCpuInstructionsPerSecond(benchmark::State& state) {
    QTemporaryDir dir;
    QFile source(dir.filePath(QStringLiteral("program.c")));
    source.open(QIODevice::WriteOnly);
    source.write(kPrograms[std::min<std::int64_t>(state.range(0), 1)]);
    source.close();
    QStringList sources{QStringLiteral("program.c")};
    if (state.range(0) == 2) sources.prepend(QStringLiteral("-DOWN_PAGES"));
    const QString program = build(dir, QStringLiteral("program"), sources, QStringLiteral("-O2"));
    quint32 entry = 0;
    const QVector<Segment> parts = segments(program, &entry);
    if (parts.isEmpty()) {
        state.SkipWithError("the cross compiler did not build the program");
        return;
    }
    yarozesim::Bus bus;
    for (const Segment& s : parts)
        std::memcpy(bus.ram() + (s.address & 0x1FFFFFu), s.bytes.constData(), std::size_t(s.bytes.size()));
    yarozesim::Cpu cpu(bus);
    if (!cpu.error().empty()) {
        state.SkipWithError(cpu.error().c_str());
        return;
    }
    std::uint64_t instructions = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        yarozesim::Registers r;
        r.pc = entry;
        r.gpr[29] = 0x801FFFF0u;
        cpu.start(r);
        const double before = cpuSecondsOf(0);
        // Slices as the simulator runs them, 2 ms each.
        yarozesim::RunEnd end;
        do {
            end = cpu.run(0, 2000);
            instructions += end.instructions;
        } while (end.kind == yarozesim::RunEnd::Slice);
        cpuSeconds += cpuSecondsOf(0) - before;
        if (end.kind != yarozesim::RunEnd::Returned) state.SkipWithError(end.what.c_str());
    }
    const double perSecond = cpuSeconds > 0 ? double(instructions) / cpuSeconds : 0;
    state.counters["instructions"] = double(instructions) / double(state.iterations());
    state.counters["mips_per_cpu_s"] = perSecond / 1e6;
    state.counters["ratio_to_console"] = perSecond / kConsoleHz;
}
BENCHMARK(BM_SimulatedCpuInstructionsPerSecond)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The simulator as a child, its line opened raw, as the link tests reach it.
class Simulator {
public:
    explicit Simulator(const QStringList& options) {
        m_process.setProgram(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("yaroze-sim")));
        m_process.setArguments(QStringList{QStringLiteral("--rate"), QStringLiteral("115200")} + options);
        m_process.start();
        if (!m_process.waitForReadyRead(10000)) return;
        const QByteArray first = m_process.readLine().trimmed();
        if (!first.startsWith("device ")) return;
        m_fd = ::open(first.mid(7).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios t{};
        tcgetattr(m_fd, &t);
        cfmakeraw(&t);
        cfsetispeed(&t, B115200);
        cfsetospeed(&t, B115200);
        tcsetattr(m_fd, TCSANOW, &t);
    }
    ~Simulator() {
        if (m_fd >= 0) ::close(m_fd);
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    bool ok() const { return m_fd >= 0; }
    QByteArray pending() const { return m_in; }
    pid_t pid() const { return pid_t(m_process.processId()); }

    void send(const QByteArray& bytes) {
        for (qsizetype at = 0; at < bytes.size();) {
            const ssize_t n = ::write(m_fd, bytes.constData() + at, std::size_t(bytes.size() - at));
            if (n > 0) {
                at += n;
            } else {
                pollfd p{m_fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
            }
        }
    }
    // Reads until end has come, or for timeoutMs; whether it came.
    bool readUntil(const QByteArray& end, int timeoutMs = 10000) {
        QElapsedTimer clock;
        clock.start();
        while (!m_in.contains(end) && clock.elapsed() < timeoutMs) {
            pollfd p{m_fd, POLLIN, 0};
            ::poll(&p, 1, 50);
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0)
                m_in.append(buffer, int(n));
        }
        const qsizetype at = m_in.indexOf(end);
        if (at < 0) return false;
        m_in.remove(0, at + end.size());
        return true;
    }
    bool command(const QByteArray& line) {
        send(line + '\r');
        return readUntil(">>");
    }
    bool load(const QString& program) {
        quint32 entry = 0;
        for (const Segment& s : segments(program, &entry)) {
            send("bwr\r");
            if (!readUntil("binary")) return false;
            QByteArray header(1, '\x01');
            for (quint32 v : {s.address, quint32(s.bytes.size())})
                for (int shift = 24; shift >= 0; shift -= 8)
                    header += char((v >> shift) & 0xFF);
            send(header);
            for (int at = 0; at < s.bytes.size(); at += 2048) {
                QByteArray block = s.bytes.mid(at, 2048);
                block.resize(2048, '\0');
                quint8 sum = 0;
                for (char c : block)
                    sum = quint8(sum + quint8(c));
                send('\x02' + block + char(sum));
                if (!readUntil("Y")) return false;
            }
        }
        return entry != 0 && command("sr epc " + QByteArray::number(entry, 16).toUpper());
    }

private:
    QProcess m_process;
    int m_fd = -1;
    QByteArray m_in;
};

void BM_FirstOutputByteAfterGo(benchmark::State& state) {
    QTemporaryDir dir;
    const QString hello = build(
        dir, QStringLiteral("hello"),
        {QStringLiteral(KELVANE_SAMPLES "/hello/main.c"), QStringLiteral(KELVANE_SAMPLES "/hello/count.c")},
        QStringLiteral("-O0"));
    Simulator sim({});
    if (hello.isEmpty() || !sim.ok() || !sim.load(hello)) {
        state.SkipWithError("the sample did not build or load");
        return;
    }
    double totalMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        sim.send("go\r");
        // The echo and the monitor's line come first, at the line's pace; then the program's.
        if (!sim.readUntil("\r\nm")) {
            state.SkipWithError(qPrintable("no output from the program: " + sim.pending()));
            break;
        }
        totalMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
        sim.readUntil(">>");
    }
    state.counters["first_output_ms"] = totalMs / double(state.iterations());
}
BENCHMARK(BM_FirstOutputByteAfterGo)->Unit(benchmark::kMillisecond)->Iterations(20);

// The counter sample runs for 3 s while a key is typed every 100 ms; the simulator's CPU seconds
// over those seconds. state.range(0): the --cpu-mhz given, 0 for none.
void BM_SimulatorCpuWhileALoopRuns(benchmark::State& state) {
    QTemporaryDir dir;
    const QString counter = build(dir, QStringLiteral("counter"),
                                  {QStringLiteral(KELVANE_SAMPLES "/counter/main.c")}, QStringLiteral("-O0"));
    const int mhz = int(state.range(0));
    Simulator sim(mhz ? QStringList{QStringLiteral("--cpu-mhz"), QString::number(mhz)} : QStringList{});
    if (counter.isEmpty() || !sim.ok() || !sim.load(counter)) {
        state.SkipWithError("the counter sample did not build or load");
        return;
    }
    double cpuPerSecond = 0;
    for (auto _ : state) {
        sim.send("go\r");
        const double before = cpuSecondsOf(sim.pid());
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 3000) {
            sim.send("x");
            sim.readUntil("never comes", 100);
        }
        cpuPerSecond = (cpuSecondsOf(sim.pid()) - before) / (static_cast<double>(clock.nsecsElapsed()) / 1e9);
        sim.send("\x03");
        if (!sim.readUntil("Program stopped: break from the PC"))
            state.SkipWithError("the break did not stop it");
        sim.readUntil(">>");
    }
    state.counters["cpu_s_per_s"] = cpuPerSecond;
}
BENCHMARK(BM_SimulatorCpuWhileALoopRuns)
    ->Arg(5)
    ->Arg(34)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
