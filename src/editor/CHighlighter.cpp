#include "editor/CHighlighter.h"

#include "editor/ColorGrid.h"
#include "editor/TSRichEdit.h"
#include "session/SyntaxScheme.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <limits>

namespace kelvane::editor {

using kelvane::session::SyntaxRules;
using kelvane::session::SyntaxScheme;

namespace {
constexpr int GenerationMask = 0x3FFFFFFF;
// Generation 0 marks a line whose comment state was guessed: it is never current. The others are
// counted over every highlighter of the run, so that one made again over the same text (colouring
// turned off and on) takes none of the lines the last one left for its own.
constexpr int Guessed = 0;
int g_lastGeneration = 0;
int nextGeneration() {
    g_lastGeneration = g_lastGeneration % GenerationMask + 1;
    return g_lastGeneration;
}
// More lines left coloured than this, and the idle slices go over the whole text again instead.
constexpr qsizetype MaxLeftColoured = 64;
} // namespace

CHighlighter::CHighlighter(const SyntaxScheme& scheme, TSRichEdit* editor)
    : QSyntaxHighlighter(static_cast<QObject*>(editor)), m_scheme(scheme), m_editor(editor) {
    for (int n = 1; n <= SyntaxScheme::Lists; ++n)
        m_rules.setKeywords(n, scheme.shownKeywordLines(n));
    takeStyles();
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, &CHighlighter::idleSlice);
    m_burstEnd.setSingleShot(true);
    m_burstEnd.setInterval(0);
    connect(&m_burstEnd, &QTimer::timeout, this, [this] { m_inBurst = false; });
    connect(&scheme, &SyntaxScheme::stylesChanged, this, [this] {
        takeStyles();
        recolourAll();
    });
    connect(&scheme, &SyntaxScheme::keywordsChanged, this, [this](int n) {
        takeKeywords(n);
        recolourAll();
    });
    // Lines scrolled into view that the idle slices have not reached yet are coloured as they come.
    connect(editor->verticalScrollBar(), &QScrollBar::valueChanged, this, &CHighlighter::recolourVisible);
    follow();
    // The editor's text is loaded into a new document: still empty, it is followed before the text
    // comes, which then arrives as a large change.
    connect(editor, &TSRichEdit::documentReplaced, this, [this] {
        m_leftColoured.clear();
        follow();
    });
}

void CHighlighter::follow() {
    // Connected ahead of the base class's own handler, which this one may stand in for.
    connect(m_editor->document(), &QTextDocument::contentsChange, this, &CHighlighter::takeLargeChange);
    // Every line is coloured once, the visible ones first; from then on only what an edit changes.
    setDocument(m_editor->document());
    recolourAll();
}

CHighlighter::~CHighlighter() {
    if (QTextDocument* doc = document())
        disconnect(doc, &QTextDocument::contentsChange, this, &CHighlighter::takeLargeChange);
}

QTextCharFormat CHighlighter::format(int type) const {
    return (type >= 0 && type < int(m_formats.size())) ? m_formats[std::size_t(type)] : QTextCharFormat();
}

void CHighlighter::takeStyles() {
    const kelvane::session::StyleTable t = m_scheme.shownStyles();
    for (std::size_t i = 0; i < m_formats.size(); ++i) {
        // Over the editor's own font: a flag that is off leaves the font as it is.
        // An index outside the grid, from a damaged file, leaves the editor's own colour.
        QTextCharFormat f;
        if (const QColor c = ColorGrid::cellColor(t.fgindex[i]); c.isValid()) f.setForeground(c);
        if (const QColor c = ColorGrid::cellColor(t.bgindex[i]); c.isValid()) f.setBackground(c);
        if (t.italic[i]) f.setFontItalic(true);
        if (t.bold[i]) f.setFontWeight(QFont::Bold);
        if (t.underline[i]) f.setFontUnderline(true);
        if (t.strikeout[i]) f.setFontStrikeOut(true);
        m_formats[i] = f;
    }
}

void CHighlighter::takeKeywords(int n) {
    m_rules.setKeywords(n, m_scheme.shownKeywordLines(n));
}

void CHighlighter::takeLargeChange(int from, int, int added) {
    QTextDocument* doc = document();
    if (m_inLargeChange || !doc) return;
    QTextBlock first = doc->findBlock(from);
    QTextBlock last = doc->findBlock(from + added);
    if (!last.isValid()) last = doc->lastBlock();
    if (last.blockNumber() - first.blockNumber() <= LargeChangeLines) return;
    // The base class would colour every line of it now, before the editor shows any. Its handler
    // is left out of this one change (connected again, it is called from the next change on).
    const char* signal = SIGNAL(contentsChange(int, int, int));
    const char* slot = SLOT(_q_reformatBlocks(int, int, int));
    if (!disconnect(doc, signal, this, slot)) return;
    connect(doc, signal, this, slot);
    m_inLargeChange = true;
    // Its lines are new to the highlighter, the two it was joined to as well.
    first.setUserState(-1);
    last.setUserState(-1);
    m_idleFrom = std::min(m_idleFrom, first.blockNumber());
    // The first screen of it at once (a file loaded shows its start), the rest as it comes.
    startBurst(BurstNs);
    m_viewLast = first.blockNumber() + (m_viewLast - m_viewFirst);
    m_viewFirst = first.blockNumber();
    rehighlightBlock(first);
    m_inBurst = false;
    m_inLargeChange = false;
    QTimer::singleShot(0, this, &CHighlighter::recolourVisible);
    if (!m_idle.isActive()) m_idle.start();
}

void CHighlighter::startBurst(qint64 budgetNs) {
    m_inBurst = true;
    m_budgetNs = budgetNs;
    m_burst.start();
    m_viewFirst = m_editor->firstVisibleLine();
    const int lineHeight = std::max(1, m_editor->fontMetrics().lineSpacing());
    m_viewLast = m_viewFirst + m_editor->viewport()->height() / lineHeight + 1;
}

bool CHighlighter::inView(int block) const {
    return block >= m_viewFirst && block <= m_viewLast;
}

void CHighlighter::leaveFrom(int block, bool coloured) {
    if (coloured && m_leftColoured.size() >= MaxLeftColoured) {
        // Each cursor costs every edit a little: past a few, one new generation is cheaper.
        m_leftColoured.clear();
        m_generation = nextGeneration();
        m_idleFrom = 0;
    } else if (coloured)
        m_leftColoured.append(QTextCursor(document()->findBlockByNumber(block)));
    else
        m_idleFrom = std::min(m_idleFrom, block);
    if (!m_idle.isActive()) m_idle.start();
}

void CHighlighter::highlightBlock(const QString& text) {
    if (!m_inBurst) {
        // An edit's burst: it ends when the event loop turns again.
        startBurst(BurstNs);
        m_burstEnd.start();
    }
    const QTextBlock block = currentBlock();
    const int number = block.blockNumber();
    if (!inView(number) && m_burst.nsecsElapsed() > m_budgetNs) {
        // The state stays as it was, so the edit's run of lines stops here; the idle slices go on.
        const int before = currentBlockState();
        setCurrentBlockState(before);
        leaveFrom(number, before != -1 && (before >> 1) == m_generation);
        return;
    }
    const int previous = previousBlockState();
    // Above a line never coloured the comment state is not known yet: taken as none, and the line
    // is marked for the idle slices to colour again.
    const bool guessed = number > 0 && previous == -1;
    const SyntaxRules::Line line = m_rules.colour(text, previous == -1 ? SyntaxRules::Plain : (previous & 1));
    for (const SyntaxRules::Span& s : line.spans)
        setFormat(s.start, s.length, m_formats[std::size_t(s.type)]);
    const int generation = guessed ? Guessed : m_generation;
    setCurrentBlockState((generation << 1) | line.endState);
    if (guessed) leaveFrom(number, false);
}

void CHighlighter::recolourAll() {
    m_generation = nextGeneration();
    m_idleFrom = 0;
    recolourVisible();
    if (!m_idle.isActive()) m_idle.start();
}

void CHighlighter::recolourVisible() {
    startBurst(BurstNs);
    const QTextDocument* doc = document();
    for (QTextBlock b = doc->findBlockByNumber(m_viewFirst); b.isValid() && b.blockNumber() <= m_viewLast;
         b = b.next()) {
        const int state = b.userState();
        if (state == -1 || (state >> 1) != m_generation) rehighlightBlock(b);
    }
    m_inBurst = false;
}

void CHighlighter::idleSlice() {
    startBurst(SliceNs);
    while (!m_leftColoured.isEmpty() && m_burst.nsecsElapsed() < SliceNs)
        rehighlightBlock(m_leftColoured.takeFirst().block());
    const QTextDocument* doc = document();
    const int from = m_idleFrom;
    m_idleFrom = std::numeric_limits<int>::max();
    QTextBlock b = doc->findBlockByNumber(from);
    while (b.isValid() && m_burst.nsecsElapsed() < SliceNs) {
        const int state = b.userState();
        if (state == -1 || (state >> 1) != m_generation) rehighlightBlock(b);
        b = b.next();
    }
    m_idleFrom = std::min(m_idleFrom, b.isValid() ? b.blockNumber() : doc->blockCount());
    m_inBurst = false;
    if (m_idleFrom >= doc->blockCount() && m_leftColoured.isEmpty()) m_idle.stop();
}

} // namespace kelvane::editor
