// The editor's margin in the whole main window over a C file of 5 MB: a keystroke with its repaint
// (the text and the margin) with line numbers on and the last build's marks on the file, beside the
// same keystroke with no margin; and the caret beside a bracket whose match is past the search's
// line limit, the most a caret move costs.
#include "CSample.h"
#include "QuietDesk.h"
#include "app/TfrmIDE.h"
#include "base/TextFile.h"
#include "editor/BracketMatch.h"
#include "editor/DiagnosticMarks.h"
#include "editor/EditorPage.h"
#include "editor/LineMargin.h"
#include "editor/TSRichEdit.h"
#include "session/BuildReport.h"
#include "session/EditorChoices.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using kelvane::app::TfrmIDE;
using kelvane::editor::TSRichEdit;

namespace {

constexpr int kFileSize = 5 * 1024 * 1024;

// A C file of small functions of about kFileSize bytes, CR LF line ends.
QByteArray cFile() {
    return cFunctions(kFileSize);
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
        open();
    }
    TSRichEdit* prgwin() const { return ide->findChild<kelvane::editor::EditorPage*>()->prgwin(); }
    // A failed build with an error on every 500th line of the file, or with errors errors spread
    // evenly over it.
    void buildWithMarks(int errors = 0) {
        auto* report = ide->findChild<kelvane::session::BuildReport*>(QStringLiteral("buildReport"));
        QStringList lines;
        const int count = prgwin()->lineCount();
        for (int n = 0; n < errors; ++n)
            lines << QStringLiteral("main.c:%1:2: error: 'frame' undeclared")
                         .arg(1 + qint64(n) * count / errors);
        for (int line = 1; errors == 0 && line < count; line += 500)
            lines << QStringLiteral("main.c:%1:2: error: 'frame' undeclared").arg(line);
        report->begin({QStringLiteral("Working directory: ") + workDir.path()});
        report->append(lines);
        report->end(kelvane::session::BuildOutcome::ofRun(2, false, {}));
    }
    void open() { ide->findChild<QAction*>(QStringLiteral("Open1"))->trigger(); }
    void paint() {
        prgwin()->viewport()->repaint();
        if (!prgwin()->margin()->isHidden()) prgwin()->margin()->repaint();
    }
    void key(int key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(prgwin(), &press);
        QApplication::sendEvent(prgwin(), &release);
        paint();
    }
    // The caret in the middle of the file, on a line with a bracket that is not beside it.
    void caretMidFile() {
        prgwin()->setFocus();
        prgwin()->setSelStart(prgwin()->lineIndex(prgwin()->lineCount() / 2 + 5) + 4);
        prgwin()->centerCursor();
        paint();
    }
};

void typeTwoKeys(benchmark::State& state, Window& w) {
    w.caretMidFile();
    for (auto _ : state) {
        w.key(Qt::Key_Backspace, QStringLiteral("\b"));
        w.key(Qt::Key_X, QStringLiteral("x"));
    }
    state.counters["lines"] = w.prgwin()->lineCount();
    state.counters["marks"] = double(w.prgwin()->marks()->lines().size());
    state.counters["marginWidth"] = w.prgwin()->margin()->isHidden() ? 0 : w.prgwin()->margin()->width();
}

void BM_TwoKeystrokes5MBWithoutMargin(benchmark::State& state) {
    Window w;
    typeTwoKeys(state, w);
}
BENCHMARK(BM_TwoKeystrokes5MBWithoutMargin)->Unit(benchmark::kMicrosecond);

void BM_TwoKeystrokes5MBLineNumbersAndMarks(benchmark::State& state) {
    Window w;
    w.ide->editorChoices().setLineNumbers(true);
    w.buildWithMarks();
    typeTwoKeys(state, w);
}
BENCHMARK(BM_TwoKeystrokes5MBLineNumbersAndMarks)->Unit(benchmark::kMicrosecond);

// A build's 20,003 errors on the 5 MB file the editor shows, then File > Open of it again: the
// marks of the text it replaces go, and the new text's are placed, up to the first paint.
void BM_Open5MBWith20003Errors(benchmark::State& state) {
    Window w;
    w.ide->editorChoices().setLineNumbers(true);
    w.buildWithMarks(20003);
    for (auto _ : state) {
        w.open();
        w.paint();
    }
    state.counters["marks"] = double(w.prgwin()->marks()->lines().size());
}
BENCHMARK(BM_Open5MBWith20003Errors)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TwoKeystrokes5MBWith20003Marks(benchmark::State& state) {
    Window w;
    w.ide->editorChoices().setLineNumbers(true);
    w.buildWithMarks(20003);
    typeTwoKeys(state, w);
}
BENCHMARK(BM_TwoKeystrokes5MBWith20003Marks)->Unit(benchmark::kMicrosecond);

// A "{" on the first line that nothing closes: each caret move onto it searches the whole limit.
void BM_CaretBesideAnUnmatchedBracket(benchmark::State& state) {
    Window w;
    w.prgwin()->insertLine(0, QStringLiteral("{"));
    for (auto _ : state) {
        w.prgwin()->setSelStart(0);
        w.prgwin()->setSelStart(3); // the next line, beside no bracket
    }
    state.counters["linesSearched"] = kelvane::editor::BracketMatch::ScanLines;
}
BENCHMARK(BM_CaretBesideAnUnmatchedBracket)->Unit(benchmark::kMicrosecond);

} // namespace
