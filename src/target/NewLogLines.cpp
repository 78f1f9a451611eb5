#include "NewLogLines.h"

#include <QPlainTextEdit>
#include <QTextBlock>

#include <algorithm>
#include <atomic>

namespace kelvane::target {

namespace {
// Block states start at -1; readers take values far from what a highlighter would use.
int nextMark() {
    static std::atomic<int> mark{0x4B000000};
    return ++mark;
}
} // namespace

NewLogLines::NewLogLines(QPlainTextEdit* log) : m_log(log), m_mark(nextMark()) {}

NewLogLines::Taken NewLogLines::take() {
    Taken taken;
    if (!m_log) return taken;
    const QTextBlock last = m_log->document()->lastBlock();
    taken.last = last.text();
    // Back from the end to the first line already handed out: lines are only ever added at the
    // end (or just above the last one) and dropped at the top.
    QList<QTextBlock> fresh;
    for (QTextBlock block = last.previous(); block.isValid() && block.userState() != m_mark;
         block = block.previous())
        fresh.append(block);
    std::reverse(fresh.begin(), fresh.end());
    for (QTextBlock& block : fresh) {
        taken.completed.append(block.text());
        block.setUserState(m_mark);
    }
    return taken;
}

} // namespace kelvane::target
