/*
 * Tests TSRichEdit's text interface: offsets and lengths that count each line break as two
 * characters (CR LF), mapped to and from Qt positions, which count it as one. Further tests cover
 * selections, line access, line insertion, loads that replace the document, and the text limit
 * that typing, pasting and loading keep. Each test builds its own editor, mostly from kText.
 */
#include "editor/TSRichEdit.h"
#include "QtPrinters.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using kelvane::editor::TSRichEdit;

namespace {
// Lines "ab", "", "cde", "f": offsets of the line starts 0, 4, 6, 11; Qt positions 0, 3, 4, 8.
const QString kText = QStringLiteral("ab\n\ncde\nf");
} // namespace

TEST(TSRichEditText, OffsetsCountALineBreakAsTwoCharacters) {
    TSRichEdit edit;
    edit.loadText(kText);
    struct Case {
        int offset;
        int qtPosition;
        int line;
    };
    // Each line break before an offset takes two offsets but one Qt position, so offset 6 ("cde")
    // is Qt 4. Offsets past the end clamp to the end, Qt 9.
    const Case cases[] = {
        {0, 0, 0}, {1, 1, 0}, {2, 2, 0}, // end of "ab"
        {3, 2, 0},                       // between CR and LF: end of its line
        {4, 3, 1}, {5, 3, 1},            // the empty line and its break
        {6, 4, 2}, {9, 7, 2}, {10, 7, 2}, {11, 8, 3}, {12, 9, 3}, {50, 9, 3}, // past the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(edit.toQtPosition(c.offset), c.qtPosition);
        EXPECT_EQ(edit.lineFromChar(c.offset), c.line);
    }
    // The reverse mapping adds one offset per line break before the position, so Qt 3 is offset 4
    // and the end, Qt 9, is offset 12.
    for (const auto& [qt, offset] :
         std::vector<std::pair<int, int>>{{0, 0}, {2, 2}, {3, 4}, {4, 6}, {8, 11}, {9, 12}})
        EXPECT_EQ(edit.toOffset(qt), offset) << qt;
    EXPECT_EQ(edit.lineIndex(0), 0);
    EXPECT_EQ(edit.lineIndex(1), 4);
    EXPECT_EQ(edit.lineIndex(2), 6);
    EXPECT_EQ(edit.lineIndex(3), 11);
    EXPECT_EQ(edit.lineIndex(4), -1);
}

TEST(TSRichEditText, SelectionIsReportedFromItsLowerEndInEitherDirection) {
    TSRichEdit edit;
    edit.loadText(kText);
    // Qt 1 to 9 covers eight characters and three breaks, which makes 11 offsets from offset 1,
    // with each break reported as CR LF in selText.
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards);
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(backwards ? 9 : 1);
        cursor.setPosition(backwards ? 1 : 9, QTextCursor::KeepAnchor);
        edit.setTextCursor(cursor);
        EXPECT_EQ(edit.selStart(), 1);
        EXPECT_EQ(edit.selLength(), 11);
        EXPECT_EQ(edit.selText(), "b\r\n\r\ncde\r\nf");
    }
    edit.select(6, 3);
    EXPECT_EQ(edit.selText(), "cde");
    // Setting the start drops the selection; offset 11 is the start of "f", Qt position 8.
    edit.setSelStart(11);
    EXPECT_EQ(edit.selLength(), 0);
    EXPECT_EQ(edit.textCursor().position(), 8);
}

TEST(TSRichEditText, LinesIgnoreAFinalLineBreak) {
    struct Case {
        QString text;
        QStringList lines;
    };
    // Only one final break is dropped: "a\n\n" still has an empty second line, and "\n" is one
    // empty line.
    const Case cases[] = {
        {"", {}},       {"a", {"a"}},
        {"a\n", {"a"}}, {"a\n\n", {"a", ""}},
        {"\n", {""}},   {kText, {"ab", "", "cde", "f"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TSRichEdit edit;
        edit.loadText(c.text);
        EXPECT_EQ(edit.lines(), c.lines);
        EXPECT_EQ(edit.lineCount(), c.lines.size());
        for (int i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(edit.line(i), c.lines[i]);
    }
}

TEST(TSRichEditText, InsertAndReplaceLines) {
    struct Case {
        QString text;
        int at;
        QString expected;
    };
    const Case inserts[] = {
        {"a\nb", 0, "new\na\nb"},     {"a\nb", 1, "a\nnew\nb"}, {"a\nb", 2, "a\nb\nnew\n"},
        {"a\nb\n", 2, "a\nb\nnew\n"}, {"", 0, "new\n"},
    };
    for (const Case& c : inserts) {
        SCOPED_TRACE(c.text.toStdString() + " @" + std::to_string(c.at));
        TSRichEdit edit;
        edit.loadText(c.text);
        edit.insertLine(c.at, "new");
        EXPECT_EQ(edit.toPlainText(), c.expected);
        EXPECT_TRUE(edit.modified());
    }
    TSRichEdit edit;
    edit.loadText("a\nbb\nc");
    edit.replaceLine(1, "XYZ");
    EXPECT_EQ(edit.toPlainText(), "a\nXYZ\nc");
    edit.replaceLine(7, "ignored");
    EXPECT_EQ(edit.toPlainText(), "a\nXYZ\nc");
}

TEST(TSRichEditText, LongTextIsLoadedWholeAndRaisesTheLimit) {
    TSRichEdit edit;
    EXPECT_EQ(edit.textLimit(), 256000);
    const QString big(300000, QLatin1Char('x'));
    // A text longer than the limit still loads whole, and the limit rises to its length.
    edit.loadText(big);
    EXPECT_EQ(edit.toPlainText().size(), 300000);
    EXPECT_EQ(edit.textLimit(), 300000);
}

// Each text loaded (or emptied) goes into a new document: Qt keeps room for every cursor a document
// ever had and walks it for each line put in, so a build's thousands of marks would slow every later
// load. The new one keeps the editor's font, tab stops and wrapping; the old one is gone, and with it
// the undo history, as a load always took it.
TEST(TSRichEditText, EachLoadTakesANewDocumentWithTheSameLook) {
    TSRichEdit edit;
    edit.resize(400, 300);
    QFont font(QStringLiteral("Courier"));
    font.setPointSize(13);
    edit.setFont(font);
    edit.setTabStopDistance(33);
    edit.setWordWrap(true);
    edit.loadText(QStringLiteral("first"));
    edit.insertLine(1, QStringLiteral("typed"));
    ASSERT_TRUE(edit.canUndo());
    int replaced = 0;
    // documentReplaced fires before the new text is put in, so the handler sees an empty document.
    QObject::connect(&edit, &TSRichEdit::documentReplaced, &edit, [&] {
        ++replaced;
        EXPECT_TRUE(edit.document()->isEmpty()) << "replaced before the text comes";
    });
    for (const bool load : {true, false}) {
        SCOPED_TRACE(load ? "loadText" : "clear");
        // A QPointer becomes null when its object is deleted, which proves the old document is
        // gone after the load or clear.
        const QPointer<QTextDocument> before = edit.document();
        if (load)
            edit.loadText(kText);
        else
            edit.clear();
        EXPECT_TRUE(before.isNull());
        EXPECT_EQ(edit.toPlainText(), load ? kText : QString());
        EXPECT_FALSE(edit.canUndo());
        EXPECT_FALSE(edit.modified());
        EXPECT_EQ(edit.document()->defaultFont().family(), font.family());
        EXPECT_EQ(edit.document()->defaultFont().pointSize(), 13);
        EXPECT_EQ(edit.tabStopDistance(), 33);
        EXPECT_EQ(edit.lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // Typing still marks the text modified and reports it.
        int changes = 0;
        // The connection is made to the new document's editor, proving that modification and
        // selection signals survive the document swap.
        QObject::connect(&edit, &TSRichEdit::selectionChange, &edit, [&] { ++changes; });
        edit.insertLine(0, QStringLiteral("x"));
        EXPECT_TRUE(edit.modified());
        EXPECT_GT(changes, 0);
        QObject::disconnect(&edit, &TSRichEdit::selectionChange, &edit, nullptr);
    }
    EXPECT_EQ(replaced, 2);
}

TEST(TSRichEditLimit, TextLengthCountsALineBreakAsTwoCharacters) {
    const std::pair<QString, int> cases[] = {{"", 0},     {"abc", 3},  {"a\n", 3},
                                             {"a\nb", 4}, {kText, 12}, {"\n\n", 4}};
    for (const auto& [text, length] : cases) {
        SCOPED_TRACE(text.toStdString());
        TSRichEdit edit;
        edit.loadText(text);
        EXPECT_EQ(edit.textLength(), length);
    }
}

TEST(TSRichEditLimit, TypingStopsAtTheLimitAndReplacingASelectionStillWorks) {
    TSRichEdit edit;
    edit.setTextLimit(10);
    edit.loadText("abcdefg");
    edit.moveCursor(QTextCursor::End);
    QTest::keyClicks(&edit, "xyz");
    EXPECT_EQ(edit.toPlainText(), "abcdefgxyz");
    // At length 10, a break (2) and a tab (1) are both refused.
    QTest::keyClick(&edit, Qt::Key_Return); // a line break needs two
    QTest::keyClick(&edit, Qt::Key_Tab);
    EXPECT_EQ(edit.toPlainText(), "abcdefgxyz");
    edit.select(0, 2);
    // The two selected characters go out before the break goes in, so the length stays 10.
    // Backspace then removes the break (2 characters), leaving room for "Q".
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.toPlainText(), "\ncdefgxyz");
    EXPECT_EQ(edit.textLength(), 10);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, "Q");
    EXPECT_EQ(edit.toPlainText(), "Qcdefgxyz");
}

TEST(TSRichEditLimit, ShiftEnterStartsARealLine) {
    TSRichEdit edit;
    edit.loadText("ab");
    edit.setSelStart(1);
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(edit.lines(), QStringList({"a", "b"}));
    EXPECT_EQ(edit.lineCount(), 2);
    // The split gives two real lines, and the caret sits at offset 3, after "a" and its
    // two-character break.
    EXPECT_EQ(edit.selStart(), 3);
}

TEST(TSRichEditLimit, PasteIsCutToTheRoomLeftAndNeverInsideALineBreak) {
    struct Case {
        int limit;
        QString clip;
        QString expected;
    };
    const Case cases[] = {
        {100, "12\r\n34", "abcdef12\n34"}, // room enough: all of it
        {10, "12\r\n34", "abcdef12\n"},    // room 4: two characters and the break
        {9, "12\r\n34", "abcdef12"},       // room 3: the break would not fit
        {6, "12", "abcdef"},               // no room
    };
    // "abcdef" fills 6, so the room is the limit minus 6.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        TSRichEdit edit;
        edit.setTextLimit(c.limit);
        edit.loadText("abcdef");
        edit.moveCursor(QTextCursor::End);
        QGuiApplication::clipboard()->setText(c.clip);
        edit.paste();
        EXPECT_EQ(edit.toPlainText(), c.expected);
    }
}

TEST(TSRichEditLimit, ALongLoadedTextCanBeShortenedButNotLengthenedAndTheNextLoadResetsTheLimit) {
    TSRichEdit edit;
    edit.setTextLimit(5);
    edit.loadText("abcdefgh");
    // A longer load raises the limit to its length, 8. Typing after Backspace fills that 8 again,
    // so only "X" fits. The next short load brings back the limit of 5 set before.
    EXPECT_EQ(edit.textLimit(), 8);
    edit.moveCursor(QTextCursor::End);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, "XY");
    EXPECT_EQ(edit.toPlainText(), "abcdefgX");
    edit.loadText("ab");
    EXPECT_EQ(edit.textLimit(), 5);
}
