#pragma once

#include "session/SyntaxRules.h"

#include <QElapsedTimer>
#include <QList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>

#include <array>

namespace kelvane::session {
class SyntaxScheme;
}

namespace kelvane::editor {

class TSRichEdit;

// Colours C in the editor with the scheme's styles and keyword lists while it exists: made when
// colouring is turned on, deleted (the text back in the editor's one colour) when it is turned off.
//
// A block's state is its comment state (the rules' Plain or InComment) in bit 0 and the generation
// of styles and keyword lists it was coloured with above it (0 while its comment state was only
// guessed); -1 for a block never coloured. So
// after a change of styles or lists the visible lines are coloured at once and the others, still
// right about their comments, later. Work not done at once, in a burst of an edit or a change,
// lines out of view once the burst has had its few milliseconds, is done in idle slices from the
// first such line on; a change of many lines (a file loaded) has only its first screen coloured at
// once. So a 5 MB file opens and takes keys without waiting for all of it.
class CHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // How long a burst colours lines out of view, and an idle slice any lines, before yielding.
    static constexpr qint64 BurstNs = 4'000'000;
    static constexpr qint64 SliceNs = 8'000'000;
    // A change of more lines than this (a file loaded, a long paste) is coloured as it comes into
    // view and in idle slices, not all at once as the base class would.
    static constexpr int LargeChangeLines = 2000;

    // scheme outlives the highlighter; editor is the one whose document it colours.
    CHighlighter(const kelvane::session::SyntaxScheme& scheme, TSRichEdit* editor);
    // Leaves the document before the base class does: taking its formats off edits the text, which
    // must not reach this half-destroyed object.
    ~CHighlighter() override;

    // Whether idle slices still have lines to colour.
    bool busy() const { return m_idle.isActive(); }
    // The format of syntax type (0..5) as the styles give it.
    QTextCharFormat format(int type) const;

protected:
    void highlightBlock(const QString& text) override;

private:
    // Colours the editor's current document (connected to it), every line anew.
    void follow();
    void takeStyles();
    void takeKeywords(int n);
    // A new generation: the visible lines now, the others in idle slices.
    void recolourAll();
    void recolourVisible();
    void idleSlice();
    // Lines from this one on may be left for the idle slices.
    void takeLargeChange(int from, int removed, int added);
    void leaveFrom(int block, bool coloured);
    void startBurst(qint64 budgetNs);
    bool inView(int block) const;

    const kelvane::session::SyntaxScheme& m_scheme;
    TSRichEdit* m_editor;
    kelvane::session::SyntaxRules m_rules;
    std::array<QTextCharFormat, 6> m_formats;
    int m_generation = 0;
    int m_idleFrom = 0; // the first block the idle slices look at
    // Lines left that were coloured before, so carry a state that looks right: they are found by
    // where they are, which the cursors follow through edits.
    QList<QTextCursor> m_leftColoured;
    QTimer m_idle;
    QTimer m_burstEnd;
    QElapsedTimer m_burst;
    qint64 m_budgetNs = BurstNs;
    bool m_inBurst = false;
    bool m_inLargeChange = false;
    int m_viewFirst = 0;
    int m_viewLast = -1;
};

} // namespace kelvane::editor
