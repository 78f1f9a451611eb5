#pragma once

#include "QuietDesk.h"
#include "common/Workspace.h"
#include "editor/EditorPage.h"
#include "editor/JumpRules.h"
#include "editor/JumpTable.h"
#include "editor/TSRichEdit.h"
#include "session/JumpListModel.h"

#include <QListWidget>
#include <QStringList>
#include <benchmark/benchmark.h>

// The function list timed two ways over the same lines, for the benchmarks of every file size.

// The rule alone, on the lines.
inline void timeJumpRules(benchmark::State& state, const QStringList& lines) {
    qsizetype found = 0;
    for (auto _ : state) {
        kelvane::editor::JumpList list;
        kelvane::editor::appendJumps(lines, list);
        found = list.headers.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["lines"] = double(lines.size());
    state.counters["functions"] = double(found);
}

// What the editor does once the file is loaded: read its lines back and fill the list.
inline void timeBuildjumps(benchmark::State& state, const QStringList& lines) {
    using kelvane::editor::JumpTable;
    kelvane::common::Workspace ws;
    QuietDesk desk;
    kelvane::editor::EditorPage page;
    kelvane::session::JumpListModel jumps;
    page.showJumps(jumps);
    page.prgwin()->loadText(lines.join(QLatin1Char('\n')));
    JumpTable table(ws, desk, JumpTable::Controls{&page, nullptr, nullptr, nullptr, nullptr, &jumps});
    for (auto _ : state) {
        jumps.clear();
        table.buildjumps();
    }
    state.counters["functions"] = jumps.count();
    state.counters["characters"] = page.prgwin()->lineIndex(page.prgwin()->lineCount() - 1) +
                                   int(page.prgwin()->line(page.prgwin()->lineCount() - 1).size());
}
