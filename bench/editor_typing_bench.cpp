// What a user waits for in the editor itself, in the whole main window, over a C file of exactly
// 256,000 characters (the editor's text limit, a line break counted as two): File > Open up to the
// first paint of the editor, a keystroke with its repaint, and cut, paste and undo of the whole
// text. Each paint is a real one into the window's backing store (offscreen platform).
#include "CSample.h"
#include "QuietDesk.h"
#include "app/SchemaCommands.h"
#include "app/TfrmIDE.h"
#include "base/TextFile.h"
#include "common/StatusPanels.h"
#include "editor/EditorCommands.h"
#include "editor/EditorPage.h"
#include "editor/TSRichEdit.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using kelvane::app::TfrmIDE;
using kelvane::editor::TSRichEdit;

namespace {

constexpr int kFileSize = 256000;

// A C file of small functions, cut to exactly kFileSize characters with CR LF line ends.
QByteArray cFile() {
    return cFunctions(kFileSize).left(kFileSize - 2) + "\r\n";
}

// The main window on the screen with the file opened through File > Open.
struct Window {
    QTemporaryDir programDir;
    QTemporaryDir workDir;
    QuietDesk desk;
    std::unique_ptr<TfrmIDE> ide;

    Window() {
        desk.openAnswer = workDir.filePath(QStringLiteral("main.c"));
        kelvane::base::writeFileAtomically(desk.openAnswer, cFile());
        ide = std::make_unique<TfrmIDE>(desk, programDir.path());
        ide->show();
        QApplication::processEvents();
    }
    TSRichEdit* prgwin() const { return ide->findChild<kelvane::editor::EditorPage*>()->prgwin(); }
    void open() { ide->findChild<QAction*>(QStringLiteral("Open1"))->trigger(); }
    void paint() { prgwin()->viewport()->repaint(); }
    void run(const char* entry) {
        ide->findChild<QAction*>(QString::fromLatin1(entry))->trigger();
        paint();
    }
    void key(int key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(prgwin(), &press);
        QApplication::sendEvent(prgwin(), &release);
        paint();
    }
};

void BM_OpenAndFirstPaint(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        w.open();
        w.paint();
    }
    state.counters["characters"] = w.prgwin()->textLength();
    state.counters["lines"] = w.prgwin()->lineCount();
}
BENCHMARK(BM_OpenAndFirstPaint)->Unit(benchmark::kMillisecond);

// The file fills the editor to its limit, so each round deletes a character and types one:
// two keystrokes, each with the status panels and a repaint.
void BM_TwoKeystrokesMidFile(benchmark::State& state) {
    Window w;
    w.open();
    w.prgwin()->setFocus();
    w.prgwin()->setSelStart(w.prgwin()->lineIndex(w.prgwin()->lineCount() / 2) + 8);
    w.prgwin()->centerCursor();
    w.paint();
    for (auto _ : state) {
        w.key(Qt::Key_Backspace, QStringLiteral("\b"));
        w.key(Qt::Key_X, QStringLiteral("x"));
    }
    state.counters["characters"] = w.prgwin()->textLength();
    state.counters["caretLine"] =
        w.ide->findChild<kelvane::common::StatusPanels*>(QStringLiteral("sbar"))->panelText(0).toInt();
}
BENCHMARK(BM_TwoKeystrokesMidFile)->Unit(benchmark::kMicrosecond);

// Cut, Paste and Undo of the whole text through the Edit menu's entries, each with a repaint;
// what puts the text back between rounds is not timed.
void BM_CutWholeText(benchmark::State& state) {
    Window w;
    w.open();
    for (auto _ : state) {
        state.PauseTiming();
        w.run("SelectAll1");
        state.ResumeTiming();
        w.run("Cut2");
        state.PauseTiming();
        w.run("Undo2");
        state.ResumeTiming();
    }
    state.counters["characters"] = w.prgwin()->textLength();
}
BENCHMARK(BM_CutWholeText)->Unit(benchmark::kMillisecond);

void BM_PasteWholeText(benchmark::State& state) {
    Window w;
    w.open();
    w.run("SelectAll1");
    w.run("Copy1");
    for (auto _ : state) {
        state.PauseTiming();
        w.run("SelectAll1");
        state.ResumeTiming();
        w.run("Paste2");
        state.PauseTiming();
        w.run("Undo2");
        state.ResumeTiming();
    }
    state.counters["characters"] = w.prgwin()->textLength();
}
BENCHMARK(BM_PasteWholeText)->Unit(benchmark::kMillisecond);

void BM_UndoWholeTextPaste(benchmark::State& state) {
    Window w;
    w.open();
    w.run("SelectAll1");
    w.run("Copy1");
    for (auto _ : state) {
        state.PauseTiming();
        w.run("SelectAll1");
        w.run("Paste2");
        state.ResumeTiming();
        w.run("Undo2");
    }
    state.counters["characters"] = w.prgwin()->textLength();
}
BENCHMARK(BM_UndoWholeTextPaste)->Unit(benchmark::kMillisecond);

} // namespace
