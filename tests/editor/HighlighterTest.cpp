#include "ToolsFixture.h"
#include "editor/CHighlighter.h"

#include <QTextBlock>
#include <QTextLayout>

#include <ostream>
#include <tuple>
#include <vector>

using kelvane::session::StyleTable;

namespace {

// One coloured run of a line as the editor's layout holds it.
struct ColourRun {
    int start, length;
    QString foreground, background; // #rrggbb, empty when the run keeps the editor's own
    bool italic = false, bold = false;
    bool operator==(const ColourRun& o) const {
        return std::tie(start, length, foreground, background, italic, bold) ==
               std::tie(o.start, o.length, o.foreground, o.background, o.italic, o.bold);
    }
};
void PrintTo(const ColourRun& r, std::ostream* os) {
    *os << "(" << r.start << "," << r.length << " " << r.foreground.toStdString() << " on "
        << r.background.toStdString() << (r.italic ? " italic" : "") << (r.bold ? " bold" : "") << ")";
}

// Comments lime on black, strings yellow on navy and bold, includes aqua, keywords 1 fuchsia,
// keywords 2 red italic, keywords 3 white.
StyleTable styles() {
    StyleTable t;
    t.fgindex = {10, 11, 14, 13, 9, 15};
    t.bgindex = {0, 4, 0, 0, 0, 0};
    t.bold = {false, true, false, false, false, false};
    t.italic = {false, false, false, false, true, false};
    return t;
}

} // namespace

class Highlighter : public ToolsFixture {
protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        scheme.setStyles(styles());
        scheme.setKeywords(1, QStringLiteral("int\nreturn"));
        scheme.setKeywords(2, QStringLiteral("GsOT"));
        pages->setCurrentWidget(editor);
        show();
    }

    std::vector<ColourRun> runs(int line) const {
        std::vector<ColourRun> out;
        const QTextLayout* layout = prgwin()->document()->findBlockByNumber(line).layout();
        for (const QTextLayout::FormatRange& r : layout->formats()) {
            const QTextCharFormat& f = r.format;
            out.push_back({r.start, r.length,
                           f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : "",
                           f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color().name() : "",
                           f.fontItalic(), f.fontWeight() == QFont::Bold});
        }
        return out;
    }
    kelvane::editor::CHighlighter* highlighter() const {
        return prgwin()->findChild<kelvane::editor::CHighlighter*>();
    }
    void settle() const {
        // The idle slices colour what is out of view; each ends for a reason of its own.
        while (highlighter() && highlighter()->busy())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
};

const QString kLime = "#00ff00", kBlack = "#000000", kYellow = "#ffff00", kNavy = "#000080",
              kAqua = "#00ffff", kFuchsia = "#ff00ff", kRed = "#ff0000";

TEST_F(Highlighter, TurnedOnTheTextTakesTheStoredStylesAndTurnedOffItLosesThem) {
    setText(
        {"#include <libps.h> // the kit", "int main(void) { /* open", "return GsOT; */ \"s\\\"\" integer"});
    EXPECT_EQ(sbar->panelText(5), "");
    syntaxCommands->setColouring(true);
    EXPECT_EQ(sbar->panelText(5), "Syntax ON");
    settle();
    EXPECT_EQ(runs(0), (std::vector<ColourRun>{{0, 18, kAqua, kBlack}, {19, 10, kLime, kBlack}}));
    EXPECT_EQ(runs(1), (std::vector<ColourRun>{{0, 3, kFuchsia, kBlack}, {17, 7, kLime, kBlack}}));
    EXPECT_EQ(runs(2),
              (std::vector<ColourRun>{{0, 15, kLime, kBlack}, {16, 5, kYellow, kNavy, false, true}}));
    // The text itself is untouched: not modified, nothing to undo.
    EXPECT_FALSE(prgwin()->modified());
    EXPECT_FALSE(prgwin()->canUndo());

    syntaxCommands->setColouring(false);
    EXPECT_EQ(sbar->panelText(5), "Syntax OFF");
    for (int n = 0; n < 3; ++n)
        EXPECT_TRUE(runs(n).empty()) << n;
    EXPECT_FALSE(prgwin()->modified());
}

TEST_F(Highlighter, AStyleChangeAndAnAddedKeywordShowAtOnceInTheVisibleText) {
    setText({"/* note */ PadRead(x);", "int y;"});
    syntaxCommands->setColouring(true);
    settle();
    ASSERT_EQ(runs(0), (std::vector<ColourRun>{{0, 10, kLime, kBlack}}));
    // Comments made red and italic on the style page, as the user does it.
    cb()->setCurrentRow(0);
    QTest::mouseClick(cg(), Qt::LeftButton, {}, cg()->cellRect(9).center());
    QTest::mouseClick(box("c_it"), Qt::LeftButton);
    EXPECT_EQ(runs(0), (std::vector<ColourRun>{{0, 10, kRed, kBlack, true}}));
    EXPECT_EQ(runs(1), (std::vector<ColourRun>{{0, 3, kFuchsia, kBlack}}));

    // Add Keyword: the selected word goes to list 2 and is coloured as one of its words.
    prgwin()->select(11, 7);
    ASSERT_EQ(prgwin()->selText(), "PadRead");
    entry("List__2")->trigger();
    EXPECT_EQ(runs(0), (std::vector<ColourRun>{{0, 10, kRed, kBlack, true}, {11, 7, kRed, kBlack, true}}));
}

TEST_F(Highlighter, TypingACommentOpenerColoursTheLinesBelowAndClosingItUncoloursThem) {
    setText({"x = 1;", "int a;", "int b; */ int c;"});
    syntaxCommands->setColouring(true);
    settle();
    prgwin()->setFocus();
    prgwin()->setSelStart(0);
    QTest::keyClicks(prgwin(), "/*");
    EXPECT_EQ(runs(0), (std::vector<ColourRun>{{0, 8, kLime, kBlack}}));
    EXPECT_EQ(runs(1), (std::vector<ColourRun>{{0, 6, kLime, kBlack}}));
    EXPECT_EQ(runs(2), (std::vector<ColourRun>{{0, 9, kLime, kBlack}, {10, 3, kFuchsia, kBlack}}));
    QTest::keyClicks(prgwin(), "*/");
    EXPECT_EQ(runs(1), (std::vector<ColourRun>{{0, 3, kFuchsia, kBlack}}));
    EXPECT_EQ(runs(2), (std::vector<ColourRun>{{0, 3, kFuchsia, kBlack}, {10, 3, kFuchsia, kBlack}}));
}

// Lines far out of view are left to idle slices, which reach the end and carry the comment state.
TEST_F(Highlighter, ALongTextIsColouredToItsEndWithTheCommentLeftOpenAtItsStart) {
    QStringList lines{"/* open"};
    for (int n = 0; n < 40000; ++n)
        lines << QStringLiteral("int v%1 = %1;").arg(n);
    setText(lines);
    syntaxCommands->setColouring(true);
    settle();
    EXPECT_EQ(runs(40000), (std::vector<ColourRun>{{0, 19, kLime, kBlack}}));
    // Closed at the top (an edit of the document: the text is beyond the limit typing keeps to),
    // the end of the text follows once the slices are through.
    QTextCursor at(prgwin()->document()->findBlockByNumber(0));
    at.movePosition(QTextCursor::EndOfBlock);
    at.insertText(QStringLiteral("*/"));
    EXPECT_TRUE(highlighter()->busy()); // the lines far below were left for later
    settle();
    EXPECT_EQ(runs(40000), (std::vector<ColourRun>{{0, 3, kFuchsia, kBlack}}));
    EXPECT_EQ(runs(1), (std::vector<ColourRun>{{0, 3, kFuchsia, kBlack}}));
    // Off and on again over the same lines: coloured anew, not taken as already done.
    syntaxCommands->setColouring(false);
    EXPECT_TRUE(runs(40000).empty());
    syntaxCommands->setColouring(true);
    settle();
    EXPECT_EQ(runs(40000), (std::vector<ColourRun>{{0, 3, kFuchsia, kBlack}}));
}

// A file loaded while colouring is on: its first screen is coloured before the editor next paints,
// the rest follows.
TEST_F(Highlighter, ALongTextLoadedWhileColouringIsOnShowsItsStartAtOnceAndItsEndLater) {
    syntaxCommands->setColouring(true);
    settle();
    QStringList lines{"/* open"};
    for (int n = 0; n < 40000; ++n)
        lines << QStringLiteral("int v%1 = %1;").arg(n);
    setText(lines);
    EXPECT_EQ(runs(0), (std::vector<ColourRun>{{0, 7, kLime, kBlack}}));
    EXPECT_EQ(runs(1), (std::vector<ColourRun>{{0, 11, kLime, kBlack}}));
    settle();
    EXPECT_EQ(runs(40000), (std::vector<ColourRun>{{0, 19, kLime, kBlack}}));
    // Loaded again over it, closed at once: nothing of the old text's comment stays.
    lines[0] = QStringLiteral("/* closed */");
    setText(lines);
    EXPECT_EQ(runs(1), (std::vector<ColourRun>{{0, 3, kFuchsia, kBlack}}));
    settle();
    EXPECT_EQ(runs(40000), (std::vector<ColourRun>{{0, 3, kFuchsia, kBlack}}));
}
