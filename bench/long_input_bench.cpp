// Inputs far longer than usual, where a rule that reads its input again for every line or word
// would take minutes:
// - the function list of a 5 MB file of indented one-line initialisers, on its lines and in the
//   editor;
// - Load Auto/Batch of a script line "dload" of 1 MB: a file and an address, then a long tail of
//   short words;
// - the File Schema of a main file of 32,000 include lines.
#include "FunctionListBench.h"
#include "app/IncludeSchema.h"
#include "base/FileResolver.h"
#include "link/ScriptImport.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

using namespace kelvane::editor;

namespace {

constexpr int kInitialiserFileSize = 5 * 1000 * 1000;
constexpr int kScriptLineSize = 1024 * 1024;
constexpr int kIncludeLines = 32000;

// A table header, then one-line initialisers indented by spaces, each with "{" and ";", up to
// 5,000,000 characters (a line break counted as two). Its function list is the header, twice.
const QStringList& initialiserLines() {
    static const QStringList lines = [] {
        QStringList out{QStringLiteral("static const SVECTOR points[] =")};
        int size = int(out.first().size()) + 2;
        for (int n = 0; size < kInitialiserFileSize; ++n) {
            out << QStringLiteral("    {%1, %2, %3};").arg(n % 320).arg(n % 240).arg(n % 97);
            size += int(out.last().size()) + 2;
        }
        return out;
    }();
    return lines;
}

void BM_JumpRulesOverInitialisers5MB(benchmark::State& state) {
    timeJumpRules(state, initialiserLines());
}
BENCHMARK(BM_JumpRulesOverInitialisers5MB)->Unit(benchmark::kMillisecond);

void BM_buildjumpsOverInitialisers5MB(benchmark::State& state) {
    timeBuildjumps(state, initialiserLines());
}
BENCHMARK(BM_buildjumpsOverInitialisers5MB)->Unit(benchmark::kMillisecond);

void BM_ImportScriptLineDload1MB(benchmark::State& state) {
    QString line = QStringLiteral("local dload pics\\back.tim 80140000");
    while (line.size() + 3 <= kScriptLineSize)
        line += QStringLiteral(" ab");
    QString batchLine;
    for (auto _ : state) {
        batchLine = kelvane::link::importScriptLine(line);
        benchmark::DoNotOptimize(batchLine);
    }
    state.counters["characters"] = double(line.size());
    state.counters["as_expected"] = batchLine == QLatin1String("dload@pics\\back.tim@80140000") ? 1 : 0;
}
BENCHMARK(BM_ImportScriptLineDload1MB)->Unit(benchmark::kMillisecond);

// The File Schema of a main file of lines, the working directory asked through existsInWorkDir.
void timeSchema(benchmark::State& state, const QStringList& lines,
                const std::function<bool(const QString&)>& existsInWorkDir) {
    QStringList schema;
    for (auto _ : state) {
        schema = kelvane::app::schemaFromSource(QStringLiteral("main.c"), lines, existsInWorkDir);
        benchmark::DoNotOptimize(schema);
    }
    state.counters["entries"] = double(schema.size());
}

// Every include names its own header; every other one has a ".c" namesake in the working directory.
void BM_SchemaFrom32000Includes(benchmark::State& state) {
    QStringList lines;
    QSet<QString> workDir;
    for (int n = 0; n < kIncludeLines; ++n) {
        const QString stem = QStringLiteral("mod%1").arg(n, 5, 10, QLatin1Char('0'));
        lines << QStringLiteral("#include \"%1.h\"").arg(stem);
        if (n % 2 == 0) workDir.insert(stem + QStringLiteral(".c"));
    }
    timeSchema(state, lines, [&workDir](const QString& name) { return workDir.contains(name); });
}
BENCHMARK(BM_SchemaFrom32000Includes)->Unit(benchmark::kMillisecond);

// The same lines with the working directory on the disc, asked as File > Open asks it: 100 files,
// and a ".c" namesake for every other header.
void BM_SchemaFrom32000IncludesOnDisc(benchmark::State& state) {
    QTemporaryDir dir;
    QStringList lines;
    for (int n = 0; n < kIncludeLines; ++n) {
        const QString stem = QStringLiteral("mod%1").arg(n % 200, 5, 10, QLatin1Char('0'));
        lines << QStringLiteral("#include \"%1.h\"").arg(stem);
        if (n < 200 && n % 2 == 0)
            QFile(dir.filePath(stem + QStringLiteral(".c"))).open(QIODevice::WriteOnly);
    }
    const QString path = dir.path();
    timeSchema(state, lines, [&path](const QString& name) {
        return QFileInfo::exists(kelvane::base::resolveFile(path, name));
    });
}
BENCHMARK(BM_SchemaFrom32000IncludesOnDisc)->Unit(benchmark::kMillisecond);

} // namespace
