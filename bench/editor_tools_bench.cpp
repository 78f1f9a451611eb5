// What a user waits for in the editor tools, over a C file of 256,000 characters (the editor's text
// limit, a line break counted as two): listing its functions, and one Find Next that has to read
// the whole file.
#include "FunctionListBench.h"
#include "QuietDesk.h"
#include "common/Workspace.h"
#include "editor/EditorLines.h"
#include "editor/EditorPage.h"
#include "editor/FindReplace.h"
#include "editor/JumpRules.h"
#include "editor/JumpTable.h"
#include "editor/SearchDialog.h"
#include "editor/SearchState.h"
#include "editor/TSRichEdit.h"

#include <QLineEdit>
#include <QListWidget>
#include <benchmark/benchmark.h>

using namespace kelvane::editor;

namespace {

constexpr int kFileSize = 256000;

// A C file of small functions, each with a comment, locals, a loop and an if/else.
QStringList cFile() {
    QStringList lines;
    int size = 0;
    const auto add = [&](const QString& line) {
        lines << line;
        size += int(line.size()) + 2;
    };
    for (int n = 0; size < kFileSize - 200; ++n) {
        add(QStringLiteral("/* step %1 of the frame */").arg(n));
        add(QStringLiteral("static int update%1(GsOT *ot, int frame)").arg(n));
        add(QStringLiteral("{"));
        add(QStringLiteral("    int i, sum = 0;"));
        add(QStringLiteral("    for (i = 0; i < frame; i++) {"));
        add(QStringLiteral("        if (i & 1) {"));
        add(QStringLiteral("            sum += i * %1;").arg(n));
        add(QStringLiteral("        } else {"));
        add(QStringLiteral("            sum -= ot->length;"));
        add(QStringLiteral("        }"));
        add(QStringLiteral("    }"));
        add(QStringLiteral("    return sum;"));
        add(QStringLiteral("}"));
        add(QString());
    }
    lines << QStringLiteral("/* the end marker */");
    return lines;
}

const QStringList& sourceLines() {
    static const QStringList lines = cFile();
    return lines;
}

void BM_JumpRulesOverTheLines(benchmark::State& state) {
    timeJumpRules(state, sourceLines());
}
BENCHMARK(BM_JumpRulesOverTheLines)->Unit(benchmark::kMillisecond);

void BM_buildjumpsInTheEditor(benchmark::State& state) {
    timeBuildjumps(state, sourceLines());
}
BENCHMARK(BM_buildjumpsInTheEditor)->Unit(benchmark::kMillisecond);

// The text occurs only on the last line: each press reads the whole file once.
void BM_FindNextOverTheLines(benchmark::State& state) {
    QStringList lines = sourceLines();
    StringListLines source(lines);
    SearchState search;
    for (auto _ : state)
        benchmark::DoNotOptimize(search.findNext(source, QStringLiteral("end marker")));
}
BENCHMARK(BM_FindNextOverTheLines)->Unit(benchmark::kMillisecond);

// The worst press: a hit was found, then nothing is left, so the file is read twice.
void BM_FindNextNothingLeftOverTheLines(benchmark::State& state) {
    QStringList lines = sourceLines();
    StringListLines source(lines);
    SearchState search;
    for (auto _ : state) {
        search.found = true;
        benchmark::DoNotOptimize(search.findNext(source, QStringLiteral("not in the file")));
    }
}
BENCHMARK(BM_FindNextNothingLeftOverTheLines)->Unit(benchmark::kMillisecond);

// One press of Find Next in the find dialog, through the editor, to the selection of the hit.
void BM_FindNextInTheEditor(benchmark::State& state) {
    kelvane::common::Workspace ws;
    QuietDesk desk;
    EditorPage page;
    page.prgwin()->loadText(sourceLines().join(QLatin1Char('\n')));
    FindReplace find(ws, desk, FindReplace::Controls{&page, nullptr, nullptr, nullptr});
    find.FindDialog1->setFindText(QStringLiteral("end marker"));
    for (auto _ : state)
        find.FindDialog1Find();
    state.counters["selStart"] = page.prgwin()->selStart();
}
BENCHMARK(BM_FindNextInTheEditor)->Unit(benchmark::kMillisecond);

} // namespace
