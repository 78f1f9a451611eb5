// Syntax colouring on, in the whole main window: the latency of a key press with its repaint in a
// C file of 256,000 characters and in one of 5,000,000 (median and worst over every key), File >
// Open of the 5 MB file up to the editor's first paint, how long the idle slices then take to
// colour all of it, and the resident memory once they have (counter rss_mib, and rss_growth_mib
// since before the open; run the benchmark alone for a process of its own). The same open and the
// same keys with colouring off give the comparison.
#include "QuietDesk.h"
#include "app/TfrmIDE.h"
#include "base/TextFile.h"
#include "editor/CHighlighter.h"
#include "editor/EditorPage.h"
#include "editor/TSRichEdit.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using kelvane::app::TfrmIDE;
using kelvane::editor::TSRichEdit;

namespace {

// A C file of small functions with comments, strings, an include and keywords, cut to size
// characters (a line break counted as two) with CR LF line ends.
QByteArray cFile(int size, bool blockComments = true) {
    QByteArray out = "#include <libps.h>\r\n";
    const QString note = blockComments ? QStringLiteral("/* step %1 of the frame */\r\n")
                                       : QStringLiteral("// step %1 of the frame\r\n");
    for (int n = 0; out.size() < size; ++n) {
        out += (note + QStringLiteral("static int update%1(GsOT *ot, int frame)\r\n"
                                      "{\r\n"
                                      "\tint i, sum = 0; // running total\r\n"
                                      "\tfor (i = 0; i < frame; i++) {\r\n"
                                      "\t\tsum += i * %1 - ot->length;\r\n"
                                      "\t}\r\n"
                                      "\tprintf(\"frame %d: %d\\n\", frame, sum);\r\n"
                                      "\treturn sum;\r\n"
                                      "}\r\n\r\n"))
                   .arg(n)
                   .toLatin1();
    }
    out.truncate(size - 2);
    return out + "\r\n";
}

double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

struct Window {
    QTemporaryDir programDir;
    QTemporaryDir workDir;
    QuietDesk desk;
    std::unique_ptr<TfrmIDE> ide;

    Window(int size, bool colouring, bool blockComments = true) {
        desk.openAnswer = workDir.filePath(QStringLiteral("main.c"));
        kelvane::base::writeFileAtomically(desk.openAnswer, cFile(size, blockComments));
        ide = std::make_unique<TfrmIDE>(desk, programDir.path());
        ide->editorChoices().setColouring(colouring);
        ide->show();
        QApplication::processEvents();
    }
    TSRichEdit* prgwin() const { return ide->findChild<kelvane::editor::EditorPage*>()->prgwin(); }
    void open() { ide->findChild<QAction*>(QStringLiteral("Open1"))->trigger(); }
    void paint() { prgwin()->viewport()->repaint(); }
    bool colouring() const {
        const auto* h = prgwin()->findChild<kelvane::editor::CHighlighter*>();
        return h && h->busy();
    }
    // Lets the idle slices run until every line is coloured.
    void settle() {
        while (colouring())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // One key pressed and released, with the repaint; the event loop turns once after it, as it
    // would before the next key. Gives the milliseconds up to the repaint.
    double key(int key, const QString& text) {
        QElapsedTimer t;
        t.start();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(prgwin(), &press);
        QApplication::sendEvent(prgwin(), &release);
        paint();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        QApplication::processEvents();
        return ms;
    }
};

void report(benchmark::State& state, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
    state.counters["keys"] = double(ms.size());
}

// Mid-file, one character deleted and one typed per round; the lines below keep their state, so
// only the line typed in is coloured again.
void keysMidFile(benchmark::State& state, int size) {
    Window w(size, true);
    w.open();
    w.settle();
    w.prgwin()->setFocus();
    w.prgwin()->setSelStart(w.prgwin()->lineIndex(w.prgwin()->lineCount() / 2) + 8);
    w.prgwin()->centerCursor();
    w.paint();
    std::vector<double> ms;
    for (auto _ : state) {
        ms.push_back(w.key(Qt::Key_Backspace, QStringLiteral("\b")));
        ms.push_back(w.key(Qt::Key_X, QStringLiteral("x")));
    }
    report(state, ms);
    state.counters["characters"] = w.prgwin()->textLength();
}

void BM_KeyColoured256KB(benchmark::State& state) {
    keysMidFile(state, 256000);
}
BENCHMARK(BM_KeyColoured256KB)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_KeyColoured5MB(benchmark::State& state) {
    keysMidFile(state, 5000000);
}
BENCHMARK(BM_KeyColoured5MB)->Unit(benchmark::kMillisecond)->Iterations(100);

// The hardest key: in a file with no block comment, "/*" typed on the second line turns every
// line below into a comment, and deleting it turns them back. The lines in view change at once,
// the rest in idle slices. Without colouring, the same keys for comparison.
void commentOpenerAtTheTop(benchmark::State& state, bool colouring) {
    Window w(5000000, colouring, false);
    w.open();
    w.settle();
    w.prgwin()->setFocus();
    w.prgwin()->setSelStart(w.prgwin()->lineIndex(1));
    w.paint();
    std::vector<double> ms;
    for (auto _ : state) {
        ms.push_back(w.key(Qt::Key_Delete, QString())); // room for the two characters
        ms.push_back(w.key(Qt::Key_Delete, QString()));
        ms.push_back(w.key(Qt::Key_Slash, QStringLiteral("/")));
        ms.push_back(w.key(Qt::Key_Asterisk, QStringLiteral("*")));
        ms.push_back(w.key(Qt::Key_Backspace, QStringLiteral("\b")));
        ms.push_back(w.key(Qt::Key_Backspace, QStringLiteral("\b")));
        ms.push_back(w.key(Qt::Key_X, QStringLiteral("x")));
        ms.push_back(w.key(Qt::Key_Left, QString()));
        ms.push_back(w.key(Qt::Key_X, QStringLiteral("x")));
        ms.push_back(w.key(Qt::Key_Left, QString()));
    }
    report(state, ms);
}

void BM_CommentOpenerAtTheTop5MB(benchmark::State& state) {
    commentOpenerAtTheTop(state, true);
}
BENCHMARK(BM_CommentOpenerAtTheTop5MB)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SameKeysUncoloured5MB(benchmark::State& state) {
    commentOpenerAtTheTop(state, false);
}
BENCHMARK(BM_SameKeysUncoloured5MB)->Unit(benchmark::kMillisecond)->Iterations(10);

// File > Open of the 5 MB file up to the editor's first paint; then, not timed, until the idle
// slices have coloured all of it.
void openFirstPaint5MB(benchmark::State& state, bool colouring) {
    Window w(5000000, colouring);
    const double before = residentMiB();
    double allMs = 0;
    for (auto _ : state) {
        w.open();
        w.paint();
        state.PauseTiming();
        QElapsedTimer t;
        t.start();
        w.settle();
        allMs = double(t.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    state.counters["coloured_all_after_ms"] = allMs;
    state.counters["rss_mib"] = residentMiB();
    state.counters["rss_growth_mib"] = residentMiB() - before;
    state.counters["lines"] = w.prgwin()->lineCount();
}

void BM_OpenColoured5MBFirstPaint(benchmark::State& state) {
    openFirstPaint5MB(state, true);
}
BENCHMARK(BM_OpenColoured5MBFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_OpenUncoloured5MBFirstPaint(benchmark::State& state) {
    openFirstPaint5MB(state, false);
}
BENCHMARK(BM_OpenUncoloured5MBFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Colouring turned on with the 5 MB file open: from the switch to the repaint after the event
// loop's next turn, which is when the base class colours (or passes over) every line once.
void BM_TurnOnWith5MBOpen(benchmark::State& state) {
    Window w(5000000, false);
    w.open();
    w.paint();
    for (auto _ : state) {
        w.ide->editorChoices().setColouring(true);
        QApplication::processEvents();
        w.paint();
        state.PauseTiming();
        w.settle();
        w.ide->editorChoices().setColouring(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TurnOnWith5MBOpen)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
