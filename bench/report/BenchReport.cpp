// Runs every benchmark program and the real kelvane with the probe plugin, then prints one Markdown
// table. Everything it starts has a time limit, so a hung program costs a row, not the run.
#include "SimulatorProcess.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>

namespace {

// Directory of this executable, set first thing in main; the benchmark programs and the kelvane
// binary are looked up in it, and the probe plugin one level up, in ../plugins.
QString g_bin;

// Same steady clock the probe plugin stamps its times with, so a start time taken here and a paint
// time taken inside kelvane can be subtracted across the two processes.
qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Progress goes to stderr and is flushed at once, so it interleaves with the children's forwarded
// stderr while stdout carries only the report.
void progress(const QString& text) {
    std::fprintf(stderr, "bench: %s\n", qPrintable(text));
    std::fflush(stderr);
}

// Every child inherits this process's environment with the offscreen Qt platform added, so the
// window benchmarks and kelvane paint without a display.
QProcessEnvironment offscreenEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Ends a child that overran its time, and its exit code otherwise.
std::optional<int> finish(QProcess& process, int timeoutMs, const QString& what) {
    // A crash counts as -1 rather than its exit code, so a caller sees it as failure but can tell
    // it apart from std::nullopt, which means the child was killed.
    if (process.waitForFinished(timeoutMs))
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    progress(what + QStringLiteral(" did not end within %1 s: killed").arg(timeoutMs / 1000));
    process.kill();
    // Up to 5 s for the killed child to be reaped, so its stdout can still be read afterwards.
    process.waitForFinished(5000);
    return std::nullopt;
}

// Every result of every benchmark program, by name, and in the order they ran.
std::map<QString, QJsonObject> g_results;
// Results in run order. g_results is keyed by name, so a later program's benchmark of the same
// name replaces the earlier one there, while this list keeps both for the details table.
QList<QJsonObject> g_inOrder;

// Runs one program with JSON output and files each benchmark entry under its name, tagged with the
// program. Returns true only for a normal exit with code 0.
bool runBenchmarks(const QString& program, const QStringList& extra, int timeoutMs) {
    progress(QStringLiteral("running %1").arg(program));
    QProcess process;
    process.setProcessEnvironment(offscreenEnvironment());
    // Only stdout is captured, and it must hold just the JSON; the child's stderr goes straight
    // through to ours.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QDir(g_bin).filePath(program),
                  QStringList{QStringLiteral("--benchmark_format=json")} + extra);
    const std::optional<int> code = finish(process, timeoutMs, program);
    // Read once the child has ended or been killed. Output that does not parse gives an empty
    // document, so nothing is added, and the exit code alone decides the result.
    const QJsonDocument doc = QJsonDocument::fromJson(process.readAllStandardOutput());
    for (const QJsonValue& entry : doc.object().value(QStringLiteral("benchmarks")).toArray()) {
        QJsonObject result = entry.toObject();
        result[QStringLiteral("program")] = program;
        g_results[result.value(QStringLiteral("name")).toString()] = result;
        g_inOrder << result;
    }
    // A kill (nullopt) or a crash (-1) fails just as a non-zero exit does.
    if (!code || *code != 0) progress(QStringLiteral("%1 failed").arg(program));
    return code && *code == 0;
}

// The result whose name is name or name/<arguments>.
const QJsonObject* result(const QString& name) {
    // Matches the exact name or the name followed by a slash. "BM_X/5" does not match "BM_X/50",
    // because the slash must come right after the name. Among several argument variants, the first
    // in the map's key order wins: "BM_X/10" comes before "BM_X/5". The pointer stays valid while
    // g_results is not changed.
    for (const auto& [key, value] : g_results)
        if (key == name || key.startsWith(name + QLatin1Char('/'))) return &value;
    return nullptr;
}

// Google Benchmark's real_time is the per-iteration time in time_unit; for UseManualTime
// benchmarks it is the time they set. For example, 2.5 in "s" gives 2500. "ms" and any other unit
// are returned unchanged.
double milliseconds(const QJsonObject& r) {
    const QString unit = r.value(QStringLiteral("time_unit")).toString();
    const double t = r.value(QStringLiteral("real_time")).toDouble();
    if (unit == QLatin1String("ns")) return t / 1e6;
    if (unit == QLatin1String("us")) return t / 1e3;
    if (unit == QLatin1String("s")) return t * 1e3;
    return t;
}

// A copy of kelvane in a directory of its own: the program directory holds ports.dat and the
// settings files, and those stay out of the build tree.
class ProgramCopy {
public:
    // Fails, and nothing is started, if the temporary directory could not be made, the copy
    // failed, or the owner's execute bit could not be set on the copy.
    bool make() {
        if (!m_dir.isValid()) return false;
        const QString target = executable();
        if (!QFile::copy(QDir(g_bin).filePath(QStringLiteral("kelvane")), target)) return false;
        return QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner);
    }
    QString dir() const { return m_dir.path(); }
    QString executable() const { return m_dir.filePath(QStringLiteral("kelvane")); }

private:
    // Removed with everything in it when the ProgramCopy is destroyed, so settings written by one
    // run survive only for the later runs of the same copy.
    QTemporaryDir m_dir;
};

// One start of kelvane with the probe; its JSON results with "start_ns" added, or "error".
QJsonObject probeRun(const ProgramCopy& copy, const QString& mode, int timeoutMs) {
    // Removed first, so a result left by the previous run of this copy is never read as this
    // one's.
    const QString output = QDir(copy.dir()).filePath(QStringLiteral("probe.json"));
    QFile::remove(output);
    QProcessEnvironment env = offscreenEnvironment();
    // Made absolute because the child runs with the copy's directory as its working directory.
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QDir(g_bin).absoluteFilePath(QStringLiteral("../plugins")));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"),
               QStringLiteral("kelvaneprobe:%1:%2").arg(mode, output));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(copy.dir());
    // Its warnings are shown only when the run went wrong.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Taken just before the launch, so paint_done_ns minus start_ns covers the process start,
    // library loading and the first paint.
    const qint64 startNs = nowNs();
    process.start(copy.executable(), {});
    const std::optional<int> code = finish(process, timeoutMs, QStringLiteral("kelvane"));
    QFile file(output);
    QJsonObject r;
    // A missing or unparsable file leaves r empty; it still gets start_ns and then the "no
    // results" error below.
    if (file.open(QIODevice::ReadOnly)) r = QJsonDocument::fromJson(file.readAll()).object();
    r[QStringLiteral("start_ns")] = startNs;
    // The probe writes paint_done_ns in every run that reached a first paint; without it and
    // without the probe's own error, the run still counts as failed.
    if (r.value(QStringLiteral("paint_done_ns")).isUndefined() && !r.contains(QStringLiteral("error")))
        r[QStringLiteral("error")] = QStringLiteral("no results from the probe");
    // A kill overrides any error the probe wrote. A non-zero exit is kept as "exit", not "error":
    // main then keeps the numbers but lists a problem. This covers, for example, 2 from the probe
    // when it had no main window to close, or 3 from its watchdog.
    if (!code)
        r[QStringLiteral("error")] = QStringLiteral("killed after %1 s").arg(timeoutMs / 1000);
    else if (*code != 0)
        r[QStringLiteral("exit")] = *code;
    // The merged output was collected in full by finish, so it is all available here.
    if (r.contains(QStringLiteral("error")) || r.contains(QStringLiteral("exit"))) {
        progress(QStringLiteral("kelvane (%1) said:").arg(mode));
        std::fprintf(stderr, "%s\n", process.readAll().constData());
        if (r.contains(QStringLiteral("dialog")))
            progress(QStringLiteral("open dialog: %1").arg(r.value(QStringLiteral("dialog")).toString()));
        if (r.contains(QStringLiteral("log")))
            progress(QStringLiteral("transfer log: %1").arg(r.value(QStringLiteral("log")).toString()));
    }
    return r;
}

// Summary of a set of samples. It stays all zero, count included, when there are none.
struct Spread {
    double median = 0, low = 0, high = 0;
    int count = 0;
};

// Taken by value so the caller's samples keep their order. {30, 10, 20, 40} sorts to 10 20 30 40;
// mid is 2 and the count is even, so the median is (20 + 30) / 2 = 25, with low 10 and high 40.
// For {5, 1, 3} it is the middle value, 3.
Spread spread(std::vector<double> values) {
    Spread s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    s.count = int(values.size());
    s.low = values.front();
    s.high = values.back();
    const size_t mid = values.size() / 2;
    s.median = values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
    return s;
}

// Fixed-point, never exponent form: number(1234.56, 0) gives "1235", number(12, 1) gives "12.0".
QString number(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

// The value of the first line that starts with key, from a "key: value" or key="value" file.
QString firstLine(const QString& path, const QString& key) {
    // A key ending in '=' is split at '=', any other at ':'. "model name : ABC" gives "ABC";
    // PRETTY_NAME="Foo 1" gives Foo 1 once the first and last characters, taken as quotes, are
    // cut.
    QFile file(path);
    // Files under /proc report a size of 0: read them whole rather than by stream.
    if (!file.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& bytes : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(bytes);
        if (!line.startsWith(key)) continue;
        QString value =
            line.mid(line.indexOf(key.endsWith(QLatin1Char('=')) ? QLatin1Char('=') : QLatin1Char(':')) + 1)
                .trimmed();
        if (value.startsWith(QLatin1Char('"'))) value = value.mid(1).chopped(1);
        return value;
    }
    return {};
}

} // namespace

// Runs every benchmark program, then the start-up and idle runs of kelvane, then writes the table,
// the machine line and the full results to stdout. The exit code is 1 if anything went on the
// problem list.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Must be set before runBenchmarks and ProgramCopy read g_bin.
    g_bin = QCoreApplication::applicationDirPath();
    // Measured start-up runs. One more, run 0, is made before them and not counted: six starts in
    // all.
    const int startRuns = 5;
    const int idleSeconds = 5;

    // Each entry becomes a "Problem:" line after the report and turns the exit code into 1.
    QStringList problems;
    // Every benchmark program in the build, so a new one is run without being listed here.
    const QStringList programs =
        QDir(g_bin).entryList({QStringLiteral("*_bench")}, QDir::Files | QDir::Executable, QDir::Name);
    for (const QString& program : programs) {
        QStringList extra;
        // Its 40 KiB write at 9600 bit/s takes most of a minute; the 4 KiB one gives the table's row.
        if (program == QLatin1String("link_transfer_bench"))
            extra << QStringLiteral("--benchmark_filter=-BM_BinaryWrite40KiBAt9600Sync10");
        // Up to 120 s per program; a program that overruns is killed and keeps whatever results it
        // printed only if its output still parses.
        if (!runBenchmarks(program, extra, 120000)) problems << QStringLiteral("%1 failed").arg(program);
    }

    // Start-up: one run to load the libraries and write the settings files, then the measured ones.
    std::vector<double> paintMs, rssMiB;
    {
        // One copy for all six starts, so the settings files written by run 0 are in place for the
        // measured runs.
        ProgramCopy copy;
        if (!copy.make()) {
            problems << QStringLiteral("could not copy kelvane into a temporary directory");
        } else {
            progress(QStringLiteral("starting kelvane %1 times").arg(startRuns + 1));
            for (int run = 0; run <= startRuns; ++run) {
                // 40 s covers the probe's start mode: its own limit is 20 s and its watchdog ends
                // the process at 30 s, leaving 10 s more.
                const QJsonObject r = probeRun(copy, QStringLiteral("start"), 40000);
                if (r.contains(QStringLiteral("error"))) {
                    problems << QStringLiteral("start-up run %1: %2")
                                    .arg(run)
                                    .arg(r.value(QStringLiteral("error")).toString());
                    // A run with an error gives no samples, the warm-up included.
                    continue;
                }
                // An exit code is only reported; the run's numbers still count.
                if (r.contains(QStringLiteral("exit")))
                    problems << QStringLiteral("start-up run %1: kelvane exited with %2")
                                    .arg(run)
                                    .arg(r.value(QStringLiteral("exit")).toInt());
                // Run 0 is dropped even when it succeeded, since it pays for library loading and
                // first-time settings.
                if (run == 0) continue;
                paintMs.push_back(double(r.value(QStringLiteral("paint_done_ns")).toInteger() -
                                         r.value(QStringLiteral("start_ns")).toInteger()) /
                                  1e6);
                // Resident memory as the probe read it a second after the first paint.
                rssMiB.push_back(r.value(QStringLiteral("rss_bytes")).toDouble() / (1024.0 * 1024.0));
            }
        }
    }

    // Idle with an open port: COMM 1 on the simulator, at the speed both ends start with.
    std::optional<double> idleCpu;
    {
        // A separate copy in a new temporary directory. Its ports.dat, written below, names the
        // simulator's device on the first line, which is COMM 1.
        ProgramCopy copy;
        SimulatorProcess sim;
        if (!copy.make() || !sim.started()) {
            problems << QStringLiteral("idle run: no simulator or no program copy");
        } else {
            QFile ports(QDir(copy.dir()).filePath(QStringLiteral("ports.dat")));
            ports.open(QIODevice::WriteOnly);
            ports.write(sim.device().toLatin1() + "\n");
            ports.close();
            progress(QStringLiteral("kelvane connected to yaroze-sim, idle for %1 s").arg(idleSeconds));
            const QJsonObject r =
                probeRun(copy, QStringLiteral("idle=%1").arg(idleSeconds), 60000 + idleSeconds * 1000);
            if (r.contains(QStringLiteral("error")))
                problems << QStringLiteral("idle run: %1").arg(r.value(QStringLiteral("error")).toString());
            else
                idleCpu = r.value(QStringLiteral("idle_cpu_s_per_s")).toDouble();
            // As with the start-up runs, an exit code is listed alongside whatever was measured.
            if (r.contains(QStringLiteral("exit")))
                problems << QStringLiteral("idle run: kelvane exited with %1")
                                .arg(r.value(QStringLiteral("exit")).toInt());
        }
    }

    // The table.
    QTextStream out(stdout);
    const QString missing = QStringLiteral("not measured");
    // One Markdown row of two cells.
    auto row = [&out](const QString& measure, const QString& value) {
        out << "| " << measure << " | " << value << " |\n";
    };
    // A benchmark's per-iteration real time in milliseconds to one decimal, or "not measured" when
    // no result has that name.
    auto timeOf = [&](const char* name) -> QString {
        const QJsonObject* r = result(QLatin1String(name));
        return r ? number(milliseconds(*r), 1) + QStringLiteral(" ms") : missing;
    };
    auto overWire = [&](const char* name) -> QString {
        const QJsonObject* r = result(QLatin1String(name));
        if (!r) return missing;
        // Until the simulator has the whole write: at 9600 bit/s the PC can be done before the line.
        const double landed = r->value(QStringLiteral("landed_over_wire")).toDouble();
        // landed_over_wire is 0 when the simulator did not report the whole write in time.
        if (landed <= 0) return QStringLiteral("the write never landed");
        return number(landed, 2) + QStringLiteral(" (wire time %1 s)")
                                       .arg(number(r->value(QStringLiteral("wire_s")).toDouble(), 1));
    };

    out << "| measure | value |\n|---|---|\n";
    const Spread paint = spread(paintMs);
    const Spread rss = spread(rssMiB);
    // For example "412 ms (median of 5, 398–450)": a median, the count of measured runs, and the
    // lowest and highest.
    row(QStringLiteral("start-up to first paint"), paint.count
                                                       ? QStringLiteral("%1 ms (median of %2, %3–%4)")
                                                             .arg(number(paint.median, 0))
                                                             .arg(paint.count)
                                                             .arg(number(paint.low, 0), number(paint.high, 0))
                                                       : missing);
    row(QStringLiteral("resident memory after start"),
        rss.count ? QStringLiteral("%1 MiB").arg(number(rss.median, 1)) : missing);
    row(QStringLiteral("open + function list of a 256,000-character file"), timeOf("BM_OpenAndFirstPaint"));
    row(QStringLiteral("Find Next through it"), timeOf("BM_FindNextInTheEditor"));
    {
        // Syntax colouring on (colouring_bench): every key's latency up to its repaint.
        const auto keys = [&](const char* name) -> QString {
            const QJsonObject* r = result(QLatin1String(name));
            if (!r) return missing;
            return QStringLiteral("median %1 ms, worst %2 ms (%3 keys)")
                .arg(number(r->value(QStringLiteral("median_ms")).toDouble(), 2),
                     number(r->value(QStringLiteral("worst_ms")).toDouble(), 1))
                .arg(r->value(QStringLiteral("keys")).toDouble());
        };
        row(QStringLiteral("key press with colouring on, 256,000 characters"), keys("BM_KeyColoured256KB"));
        row(QStringLiteral("key press with colouring on, 5 MB"), keys("BM_KeyColoured5MB"));
        // Two lookups joined in one cell: if only one is missing, "not measured" shows up inside
        // the text rather than replacing it.
        row(QStringLiteral("\"/*\" typed and deleted at the top of 5 MB with colouring on (off)"),
            keys("BM_CommentOpenerAtTheTop5MB") + QStringLiteral(" (") + keys("BM_SameKeysUncoloured5MB") +
                QStringLiteral(")"));
        const QJsonObject* on = result(QStringLiteral("BM_OpenColoured5MBFirstPaint"));
        const QJsonObject* off = result(QStringLiteral("BM_OpenUncoloured5MBFirstPaint"));
        // Needs both opens; the colouring delay is read from the coloured run only.
        row(QStringLiteral("open of 5 MB to first paint with colouring on (off)"),
            on && off ? QStringLiteral("%1 ms (%2 ms); all of it coloured %3 ms later")
                            .arg(number(milliseconds(*on), 0), number(milliseconds(*off), 0),
                                 number(on->value(QStringLiteral("coloured_all_after_ms")).toDouble(), 0))
                      : missing);
        row(QStringLiteral("colouring turned on with 5 MB open, to the repaint"),
            timeOf("BM_TurnOnWith5MBOpen"));
        row(QStringLiteral("resident memory gained by that open, colouring on (off)"),
            on && off ? QStringLiteral("%1 MiB (%2 MiB)")
                            .arg(number(on->value(QStringLiteral("rss_growth_mib")).toDouble(), 1),
                                 number(off->value(QStringLiteral("rss_growth_mib")).toDouble(), 1))
                      : missing);
    }
    row(QStringLiteral("transfer time / wire time at 115200 bit/s (256 KiB)"),
        overWire("BM_BinaryWrite256KiBAt115200"));
    row(QStringLiteral("transfer time / wire time at 9600 bit/s (4 KiB)"),
        overWire("BM_BinaryWrite4KiBAt9600"));
    {
        const QJsonObject* r = result(QStringLiteral("BM_BinaryWrite256KiBAt115200"));
        row(QStringLiteral("CPU seconds per second of transfer (115200 bit/s)"),
            r ? number(r->value(QStringLiteral("cpu_s_per_s")).toDouble(), 3) : missing);
    }
    row(QStringLiteral("giving up on a target silent after 6,000 bytes of a 64 KiB write (115200 bit/s)"),
        timeOf("BM_GiveUpOnASilentTargetAt115200"));
    row(QStringLiteral("ELF of 64 segments of 16 bytes, 32 bytes apart (joined: one write)"),
        timeOf("BM_Load64NearSegmentsAt115200"));
    row(QStringLiteral("ELF of 64 segments of 16 bytes, 4 KiB apart (64 writes)"),
        timeOf("BM_Load64FarSegmentsAt115200"));
    row(QStringLiteral("idle CPU with an open port"),
        idleCpu ? QStringLiteral("%1 CPU s/s (over %2 s)").arg(number(*idleCpu, 5)).arg(idleSeconds)
                : missing);
    row(QStringLiteral("function list of a 5 MB file of one-line initialisers"),
        timeOf("BM_buildjumpsOverInitialisers5MB"));
    row(QStringLiteral("Load Auto/Batch of a script line \"dload\" of 1 MB"),
        timeOf("BM_ImportScriptLineDload1MB"));
    row(QStringLiteral("File Schema of 32,000 include lines"), timeOf("BM_SchemaFrom32000Includes"));
    row(QStringLiteral("Compile to the first line of make's output in the Build Output pane"),
        timeOf("BM_CompileToFirstOutputLine"));
    {
        // Total time with the longest stall counter written by the pane benchmark.
        const QJsonObject* r = result(QStringLiteral("BM_PaneTakes100000Lines"));
        row(QStringLiteral("Build Output pane taking 100,000 lines"),
            r ? QStringLiteral("%1 ms, longest stall %2 ms")
                    .arg(number(milliseconds(*r), 0),
                         number(r->value(QStringLiteral("stall_ms")).toDouble(), 1))
              : missing);
    }
    // A flood and an endless line, up to the end line shown: the longest stall and what is held after.
    for (const auto& [name, text] :
         {std::pair{"BM_PaneTakes4MLinesAndEnds", "Build Output pane: 4,000,000 lines, then the end"},
          std::pair{"BM_PaneTakesA300MiBLine", "Build Output pane: one line of 300 MiB, then the end"}}) {
        const QJsonObject* r = result(QString::fromLatin1(name));
        row(QString::fromUtf8(text),
            r ? QStringLiteral("%1 ms, longest stall %2 ms, %3 CPU s, %4 MiB resident after")
                    .arg(number(milliseconds(*r), 0),
                         number(r->value(QStringLiteral("stall_ms")).toDouble(), 1),
                         number(r->value(QStringLiteral("cpu_s")).toDouble(), 1),
                         number(r->value(QStringLiteral("rss_mib")).toDouble(), 1))
              : missing);
    }
    {
        const QJsonObject* r = result(QStringLiteral("BM_SioconsHeadless256KiBAt115200"));
        row(QStringLiteral("siocons headless: transfer time / wire time at 115200 bit/s (256 KiB)"),
            r ? number(r->value(QStringLiteral("over_wire")).toDouble(), 3) : missing);
        row(QStringLiteral("siocons: start to the first byte on the wire"),
            r ? QStringLiteral("%1 ms").arg(number(r->value(QStringLiteral("first_byte_ms")).toDouble(), 1))
              : missing);
    }
    {
        const QJsonObject* r = result(QStringLiteral("BM_DirectoryRequestUnderFlood"));
        QString value = missing;
        // error_occurred and error_message are the fields Google Benchmark writes for a benchmark
        // that stopped with an error; the message then takes the place of the number.
        if (r && r->value(QStringLiteral("error_occurred")).toBool()) {
            value = r->value(QStringLiteral("error_message")).toString();
        } else if (r) {
            value = QStringLiteral("%1 CPU s").arg(number(r->value(QStringLiteral("cpu_s")).toDouble(), 2));
            // An "answered" counter other than 1 means the CPU time was measured without the
            // listing arriving.
            if (r->value(QStringLiteral("answered")).toDouble() != 1)
                value += QStringLiteral(" (no listing)");
        }
        row(QStringLiteral("directory request while the target floods 20,000 lines"), value);
    }

    {
        for (const auto& [arg, what] : {std::pair<const char*, const char*>{"0", "arithmetic"},
                                        {"1", "a sieve in memory"},
                                        {"2", "the sieve, its bytes on pages of their own"}}) {
            // Looked up with the argument in the name, so each of 0, 1 and 2 gets its own row.
            const QJsonObject* r =
                result(QStringLiteral("BM_SimulatedCpuInstructionsPerSecond/") + QLatin1String(arg));
            row(QStringLiteral("simulated CPU, %1: instructions a second / the console's 33.8688 MHz")
                    .arg(QLatin1String(what)),
                r ? QStringLiteral("%1 (%2 million a CPU second)")
                        .arg(number(r->value(QStringLiteral("ratio_to_console")).toDouble(), 1),
                             number(r->value(QStringLiteral("mips_per_cpu_s")).toDouble(), 0))
                  : missing);
        }
        const QJsonObject* r = nullptr;
        r = result(QStringLiteral("BM_FirstOutputByteAfterGo"));
        row(QStringLiteral("simulator: go to the program's first output byte (115200 bit/s)"),
            r ? QStringLiteral("%1 ms").arg(number(r->value(QStringLiteral("first_output_ms")).toDouble(), 1))
              : missing);
        // Arguments 5 and 34 appear in the row as --cpu-mhz values and 0 as the run without it;
        // the row needs all three.
        const QJsonObject* slow = result(QStringLiteral("BM_SimulatorCpuWhileALoopRuns/5"));
        const QJsonObject* paced = result(QStringLiteral("BM_SimulatorCpuWhileALoopRuns/34"));
        const QJsonObject* free = result(QStringLiteral("BM_SimulatorCpuWhileALoopRuns/0"));
        auto cpu = [](const QJsonObject* sample) {
            return number(sample->value(QStringLiteral("cpu_s_per_s")).toDouble(), 2);
        };
        row(QStringLiteral("simulator CPU while a looping program runs and keys are typed"),
            slow && paced && free ? QStringLiteral("%1 CPU s/s with --cpu-mhz 5, %2 with 34, %3 without")
                                        .arg(cpu(slow), cpu(paced), cpu(free))
                                  : missing);
    }

    // /proc/cpuinfo repeats "model name" once per core; only the first is read.
    QString cpu = firstLine(QStringLiteral("/proc/cpuinfo"), QStringLiteral("model name"));
    if (cpu.isEmpty()) cpu = QStringLiteral("unknown CPU");
    // Falls back to Qt's product name where the file or the key is missing.
    QString os = firstLine(QStringLiteral("/etc/os-release"), QStringLiteral("PRETTY_NAME="));
    if (os.isEmpty()) os = QSysInfo::prettyProductName();
    out << "\nMachine: " << cpu << ", " << QThread::idealThreadCount() << " cores, " << os << ", Qt "
        << qVersion() << ", "
        << QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'")) << "\n";

    // Every benchmark that ran, for whoever wants more than the table.
    out << "\n<details><summary>All benchmark results</summary>\n\n| benchmark | time | counters "
           "|\n|---|---|---|\n";
    // Every result in the order the programs printed them, including ones whose names were
    // replaced in g_results.
    for (const QJsonObject& r : g_inOrder) {
        QStringList counters;
        // Fields of a Google Benchmark entry that are not counters, plus "program", which is added
        // here.
        static const QStringList known{QStringLiteral("name"),
                                       QStringLiteral("run_name"),
                                       QStringLiteral("run_type"),
                                       QStringLiteral("repetitions"),
                                       QStringLiteral("repetition_index"),
                                       QStringLiteral("threads"),
                                       QStringLiteral("iterations"),
                                       QStringLiteral("real_time"),
                                       QStringLiteral("cpu_time"),
                                       QStringLiteral("time_unit"),
                                       QStringLiteral("program"),
                                       QStringLiteral("family_index"),
                                       QStringLiteral("per_family_instance_index")};
        // Only numeric fields are shown, each with four significant digits: 0.123456 becomes
        // 0.1235.
        for (auto it = r.begin(); it != r.end(); ++it)
            if (!known.contains(it.key()) && it.value().isDouble())
                counters << QStringLiteral("%1=%2").arg(it.key()).arg(it.value().toDouble(), 0, 'g', 4);
        out << "| " << r.value(QStringLiteral("program")).toString() << " "
            << r.value(QStringLiteral("name")).toString() << " | " << number(milliseconds(r), 3) << " ms | "
            << counters.join(QStringLiteral(", ")) << " |\n";
    }
    out << "\n</details>\n";

    for (const QString& p : problems)
        out << "\nProblem: " << p << "\n";
    out.flush();
    // Any problem, from a failed program to a run without results, makes the exit code 1 even
    // though the table was printed.
    return problems.isEmpty() ? 0 : 1;
}
