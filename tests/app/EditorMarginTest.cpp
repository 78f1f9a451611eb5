#include "ProgramFixture.h"
#include "editor/DiagnosticMarks.h"
#include "editor/EditorPage.h"
#include "editor/LineMargin.h"
#include "editor/TSRichEdit.h"
#include "session/BuildReport.h"
#include "session/EditorChoices.h"

#include <QAccessible>
#include <QAction>
#include <QPointer>
#include <QTextDocument>
#include <QTreeWidget>

#include <iterator>
#include <optional>

namespace {

using kelvane::editor::DiagnosticMarks;
using kelvane::session::Diagnostic;

// The editor's margin in the window: line numbers from the Edit menu, the last build's errors and
// warnings as marks on the file they name, and F4 / Shift+F4 through them.
class EditorMargin : public ProgramFixture {
protected:
    kelvane::editor::TSRichEdit* prgwin() { return editorPage()->prgwin(); }
    kelvane::editor::LineMargin* margin() { return prgwin()->margin(); }
    // What a screen reader reads as the margin's description.
    QString spoken() {
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(margin());
        return shown ? shown->text(QAccessible::Description) : QStringLiteral("(not accessible)");
    }
    const DiagnosticMarks& marks() { return *prgwin()->marks(); }
    kelvane::session::BuildReport& report() { return *child<kelvane::session::BuildReport>("buildReport"); }
    QTreeWidget* rows() { return child<QTreeWidget>("buildDiagnostics"); }

    void open(const char* name) {
        desk.answerFile(workFile(QString::fromLatin1(name)));
        child<QAction>("Open1")->trigger();
        ASSERT_TRUE(ide().workspace().editorFile().endsWith(QString::fromLatin1(name)));
    }
    // A build that printed lines and failed, fed to the report as make's output.
    void build(const QStringList& lines) {
        report().begin({QStringLiteral("Working directory: ") + workDir()});
        report().append(lines);
        report().end(kelvane::session::BuildOutcome::ofRun(2, false, {}));
    }
    // The marked lines as "line kind: texts" (line 1-based), for comparing at a glance.
    QStringList shownMarks() {
        QStringList shown;
        for (const DiagnosticMarks::LineMark& m : marks().lines())
            shown << QStringLiteral("%1 %2: %3")
                         .arg(m.line + 1)
                         .arg(m.kind == Diagnostic::Kind::Error ? "E" : "W")
                         .arg(m.texts.join(QStringLiteral(" | ")));
        return shown;
    }
    // The caret's place: file name, 1-based line.
    QString caret() {
        return QFileInfo(ide().workspace().editorFile()).fileName() + QLatin1Char(':') +
               QString::number(prgwin()->textCursor().blockNumber() + 1);
    }
};

TEST_F(EditorMargin, ShowsForLineNumbersOrForTheLastBuildsMarks) {
    start();
    writeBytes(workFile("main.c"), "int main(void)\r\n{\r\n    return x;\r\n}\r\n");
    open("main.c");
    QAction* numbers = child<QAction>("LineNumbers1");
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->text(), QStringLiteral("Line Numbers"));
    EXPECT_TRUE(numbers->isCheckable());
    EXPECT_FALSE(numbers->isChecked()) << "off at first";
    EXPECT_TRUE(margin()->isHidden());

    numbers->trigger();
    EXPECT_TRUE(ide().editorChoices().lineNumbers());
    EXPECT_TRUE(numbers->isChecked());
    EXPECT_FALSE(margin()->isHidden());
    const int numbersOnly = margin()->width();
    numbers->trigger();
    EXPECT_FALSE(ide().editorChoices().lineNumbers());
    EXPECT_TRUE(margin()->isHidden());

    // A build with an error in this file: the margin shows for its mark alone.
    build({QStringLiteral("main.c:3:12: error: 'x' undeclared (first use in this function)")});
    EXPECT_FALSE(margin()->isHidden());
    const int marksOnly = margin()->width();
    EXPECT_EQ(marksOnly, prgwin()->fontMetrics().height() + 4) << "a mark as high as a line, and 4 after it";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(margin())->text(QAccessible::Name),
              QStringLiteral("Line margin"));
    EXPECT_EQ(spoken(), QStringLiteral("Line 3: error: 'x' undeclared (first use in this function)"));
    ide().editorChoices().setLineNumbers(true);
    EXPECT_TRUE(numbers->isChecked()) << "the entry follows the choice";
    EXPECT_EQ(margin()->width(), numbersOnly + marksOnly);
    ide().editorChoices().setLineNumbers(false);

    // The next build finds nothing in this file: no marks, no margin.
    build({QStringLiteral("other.c:1:1: error: elsewhere")});
    EXPECT_TRUE(marks().isEmpty());
    EXPECT_TRUE(margin()->isHidden());
    EXPECT_EQ(spoken(), QString());
}

TEST_F(EditorMargin, MarksStandOnTheirLinesAndMoveWithEditsUntilTheNextBuild) {
    start();
    writeBytes(workFile("main.c"), "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n");
    writeBytes(workFile("other.c"), "x\r\n");
    open("main.c");
    build({QStringLiteral("main.c:3:1: error: first"), QStringLiteral("main.c:3:2: warning: second"),
           QStringLiteral("main.c:5:1: warning: third"), QStringLiteral("main.c:4:1: note: explained"),
           QStringLiteral("other.c:1:1: error: elsewhere"), QStringLiteral("MAIN.C:1:1: error: in capitals"),
           QStringLiteral("main.o: undefined reference to `f'")});
    EXPECT_EQ(shownMarks(), (QStringList{"1 E: error: in capitals", "3 E: error: first | warning: second",
                                         "5 W: warning: third"}));
    EXPECT_EQ(spoken(),
              QStringLiteral("Line 1: error: in capitals; Line 3: error: first; Line 3: warning: second; "
                             "Line 5: warning: third"));

    // Two lines typed above line 3 (one at the very start of the text), one below line 5.
    prgwin()->insertLine(0, QStringLiteral("// top"));
    prgwin()->insertLine(3, QStringLiteral("// above c"));
    prgwin()->insertLine(7, QStringLiteral("// below e"));
    EXPECT_EQ(shownMarks(), (QStringList{"2 E: error: in capitals", "5 E: error: first | warning: second",
                                         "7 W: warning: third"}));
    EXPECT_EQ(spoken(),
              QStringLiteral("Line 2: error: in capitals; Line 5: error: first; Line 5: warning: second; "
                             "Line 7: warning: third"));

    // A file opened anew is marked from the build again; the next build forgets them all.
    desk.answerBox(kelvane::common::AnswerNo); // the edits are not saved
    open("other.c");
    EXPECT_EQ(shownMarks(), QStringList{"1 E: error: elsewhere"});
    report().begin({QStringLiteral("Working directory: ") + workDir()});
    EXPECT_TRUE(marks().isEmpty());
    EXPECT_TRUE(margin()->isHidden());
    report().append({QStringLiteral("other.c:1:1: warning: as it comes")});
    EXPECT_EQ(shownMarks(), QStringList{"1 W: warning: as it comes"})
        << "a row of the running build marks at once";
}

TEST_F(EditorMargin, F4AndShiftF4GoThroughTheErrorsAndWarningsAcrossFiles) {
    start();
    writeBytes(workFile("a.c"), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
    writeBytes(workFile("b.c"), "1\r\n2\r\n3\r\nfour\r\n");
    open("a.c");
    build({QStringLiteral("a.c:2:1: error: a2"), QStringLiteral("b.c:4:3: warning: b4"),
           QStringLiteral("a.c:5:1: error: a5"), QStringLiteral("b.c:1:1: note: b1"),
           QStringLiteral("collect2: error: ld returned 1 exit status")});
    QAction* next = child<QAction>("NextDiagnostic1");
    QAction* previous = child<QAction>("PreviousDiagnostic1");
    ASSERT_TRUE(next && previous);
    EXPECT_EQ(next->shortcut(), QKeySequence(Qt::Key_F4));
    EXPECT_EQ(previous->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F4));
    EXPECT_EQ(next->text(), QStringLiteral("Next Error or Warning"));
    EXPECT_EQ(previous->text(), QStringLiteral("Previous Error or Warning"));

    struct Step {
        QAction* action;
        const char* caret; // file:line after the step
        int row;           // the pane's row selected
    };
    const Step steps[] = {
        {next, "a.c:2", 0},     {next, "b.c:4", 1},     {next, "a.c:5", 2}, // the note and the line-less
        {next, "a.c:2", 0},                                                 // error are passed over
        {previous, "a.c:5", 2}, {previous, "b.c:4", 1}, {previous, "a.c:2", 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.caret);
        s.action->trigger();
        EXPECT_EQ(caret(), QString::fromLatin1(s.caret));
        EXPECT_EQ(rows()->indexOfTopLevelItem(rows()->currentItem()), s.row);
    }
    EXPECT_TRUE(desk.boxes.isEmpty()) << "nothing to ask: the text was not changed";
    // b.c's warning stands at its column; a.c shows its own marks again.
    next->trigger();
    EXPECT_EQ(prgwin()->textCursor().positionInBlock(), 2);
    EXPECT_EQ(shownMarks(), QStringList{"4 W: warning: b4"});
    next->trigger();
    EXPECT_EQ(shownMarks(), (QStringList{"2 E: error: a2", "5 E: error: a5"}));
}

// What the margin paints on each line in view and the tooltip under the pointer, through its rows:
// the numbers from 1, the worse mark of a line whatever the order its marks came in, and the tooltip
// of the line under the pointer from its first pixel row to its last.
TEST_F(EditorMargin, EachLineInViewShowsItsNumberAndItsWorseMarkWithItsOwnTooltip) {
    start();
    writeBytes(workFile("main.c"), "a\r\nbb\r\ncc\r\nd\r\ne\r\n");
    open("main.c");
    ide().editorChoices().setLineNumbers(true);
    build({QStringLiteral("main.c:2:1: warning: w first"), QStringLiteral("main.c:2:2: error: e then"),
           QStringLiteral("main.c:3:1: error: e first"), QStringLiteral("main.c:3:2: warning: w then"),
           QStringLiteral("main.c:4:1: warning: w alone")});
    using Kind = Diagnostic::Kind;
    const struct {
        const char* number;
        std::optional<Kind> mark;
        const char* tip;
    } expected[] = {
        {"1", std::nullopt, ""},
        {"2", Kind::Error, "warning: w first\nerror: e then"},
        {"3", Kind::Error, "error: e first\nwarning: w then"},
        {"4", Kind::Warning, "warning: w alone"},
        {"5", std::nullopt, ""},
        {"6", std::nullopt, ""}, // the empty line after the last line break
    };
    const QList<kelvane::editor::LineMargin::Row> rows = margin()->rowsBetween(0, margin()->height());
    ASSERT_EQ(rows.size(), std::size(expected));
    const int lineHeight = rows.at(1).top - rows.at(0).top;
    ASSERT_GT(lineHeight, 1);
    for (int n = 0; n < rows.size(); ++n) {
        SCOPED_TRACE(n);
        const auto& row = rows.at(n);
        EXPECT_EQ(row.line, n);
        EXPECT_EQ(row.number, QString::fromLatin1(expected[n].number));
        EXPECT_EQ(row.mark, expected[n].mark);
        EXPECT_EQ(row.caret, n == 0) << "the caret stays on the first line";
        EXPECT_EQ(row.top, rows.at(0).top + n * lineHeight);
        EXPECT_EQ(margin()->toolTipAt(row.top), QString::fromLatin1(expected[n].tip)) << "first pixel row";
        EXPECT_EQ(margin()->toolTipAt(row.top + lineHeight - 1), QString::fromLatin1(expected[n].tip))
            << "last pixel row";
    }
    // Without numbers the rows carry none; the rows of part of the strip are the lines it crosses.
    ide().editorChoices().setLineNumbers(false);
    const QList<kelvane::editor::LineMargin::Row> part =
        margin()->rowsBetween(rows.at(2).top + 1, rows.at(3).top + 1);
    ASSERT_EQ(part.size(), 2);
    EXPECT_EQ(part.at(0).line, 2);
    EXPECT_EQ(part.at(1).line, 3);
    EXPECT_EQ(part.at(0).number, QString());
}

// A build's marks are places in the text (cursors) that every inserted line moves, and Qt keeps
// room for every cursor a document ever had: a file of many lines loaded after thousands of errors
// took 90 s for 20,003 errors and a file of 5 MB. The marks are let go before the text goes, and the
// file comes into a new document that has never held them. The report's marks are placed in line
// order whatever the order of the report, a line past the end on the last line.
TEST_F(EditorMargin, MarksAreLetGoBeforeATextReplacesThemAndPlacedInLineOrder) {
    start();
    writeBytes(workFile("main.c"), "a\r\nb\r\nc\r\n");
    writeBytes(workFile("other.c"), "x\r\ny\r\nz\r\n");
    open("main.c");
    build({QStringLiteral("main.c:3:1: error: three"), QStringLiteral("main.c:1:1: error: one"),
           QStringLiteral("other.c:3:9: warning: z at its end"),
           QStringLiteral("other.c:99:1: error: past the end"), QStringLiteral("other.c:1:1: warning: x"),
           QStringLiteral("other.c:3:2: error: z too"), QStringLiteral("OTHER.C:2:1: error: y")});
    ASSERT_EQ(shownMarks(), (QStringList{"1 E: error: one", "3 E: error: three"}));

    QList<int> marksAtTheChange;
    QObject listening; // gone before the list is
    QObject::connect(prgwin(), &kelvane::editor::TSRichEdit::documentReplaced, &listening,
                     [&] { marksAtTheChange << int(marks().lines().size()); });
    const QPointer<QTextDocument> marked = prgwin()->document();
    open("other.c");
    EXPECT_EQ(marksAtTheChange, QList<int>{0}) << "no mark held when the document changes";
    EXPECT_TRUE(marked.isNull()) << "the document that held the marks is gone";
    EXPECT_EQ(shownMarks(),
              (QStringList{"1 W: warning: x", "2 E: error: y", "3 E: warning: z at its end | error: z too",
                           "4 E: error: past the end"}));
}

} // namespace
