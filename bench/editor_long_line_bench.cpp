// Long lines in the whole main window, with syntax colouring off and on. Qt lays a line out as one
// piece, so a line costs every keystroke and every paint on it: the text put in the editor up to
// its first paint, and a keystroke with its repaint at the end of its one long line, for lines
// below, at and over the longest line a file may have to be opened (LongestLine::Limit), each a
// table of strings (a colouring span every five characters, the worst case measured). And
// File > Open of a file that is one line of 10 MB, which the editor refuses after reading it.
#include "QuietDesk.h"
#include "app/TfrmIDE.h"
#include "base/TextFile.h"
#include "editor/EditorPage.h"
#include "editor/LongestLine.h"
#include "editor/TSRichEdit.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using kelvane::app::TfrmIDE;
using kelvane::editor::TSRichEdit;

namespace {

// One line of C of length characters: a table of strings.
QString oneLine(int length) {
    QString out = QStringLiteral("char *names[] = {");
    while (out.size() < length - 2)
        out += QStringLiteral("\"a\", ");
    out.truncate(length - 2);
    return out + QStringLiteral("};");
}

struct Window {
    QTemporaryDir programDir;
    QTemporaryDir workDir;
    QuietDesk desk;
    std::unique_ptr<TfrmIDE> ide;

    explicit Window(bool colouring) {
        ide = std::make_unique<TfrmIDE>(desk, programDir.path());
        ide->editorChoices().setColouring(colouring);
        ide->show();
        QApplication::processEvents();
    }
    TSRichEdit* prgwin() const { return ide->findChild<kelvane::editor::EditorPage*>()->prgwin(); }
    void key(int key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(prgwin(), &press);
        QApplication::sendEvent(prgwin(), &release);
        prgwin()->viewport()->repaint();
    }
};

void BM_LoadOneLine(benchmark::State& state) {
    Window w(state.range(1) != 0);
    const QString text = oneLine(int(state.range(0))) + QLatin1Char('\n');
    for (auto _ : state) {
        w.prgwin()->loadText(text);
        w.prgwin()->viewport()->repaint();
    }
}

void BM_KeystrokeAtTheEndOfOneLine(benchmark::State& state) {
    Window w(state.range(1) != 0);
    w.prgwin()->loadText(oneLine(int(state.range(0))) + QLatin1Char('\n'));
    w.prgwin()->viewport()->repaint();
    w.prgwin()->setFocus();
    w.prgwin()->moveCursor(QTextCursor::Start);
    w.prgwin()->moveCursor(QTextCursor::EndOfLine);
    w.prgwin()->viewport()->repaint();
    for (auto _ : state) {
        w.key(Qt::Key_X, QStringLiteral("x"));
        w.key(Qt::Key_Backspace, QStringLiteral("\b"));
    }
}

void lengths(benchmark::internal::Benchmark* b) {
    for (const int length : {64000, kelvane::editor::LongestLine::Limit, 1024000})
        for (const int colouring : {0, 1})
            b->Args({length, colouring});
}
BENCHMARK(BM_LoadOneLine)->Apply(lengths)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_KeystrokeAtTheEndOfOneLine)->Apply(lengths)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenOneLineOf10MB(benchmark::State& state) {
    Window w(true);
    w.desk.openAnswer = w.workDir.filePath(QStringLiteral("main.c"));
    kelvane::base::writeFileAtomically(w.desk.openAnswer, oneLine(10 * 1000 * 1000).toLatin1() + "\r\n");
    for (auto _ : state) {
        w.ide->findChild<QAction*>(QStringLiteral("Open1"))->trigger();
        w.prgwin()->viewport()->repaint();
    }
    state.counters["lines"] = w.prgwin()->lineCount();
}
BENCHMARK(BM_OpenOneLineOf10MB)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
