#include "ProgramFixture.h"

#include "common/Settings.h"
#include "editor/CHighlighter.h"
#include "editor/ColorGrid.h"
#include "editor/TSRichEdit.h"

#include <QAccessible>
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

using namespace kelvane::common;

// The colouring switch: status panel 5 and the Edit menu's "Syntax Colouring" turn it; the
// settings record keeps it off as it always has, and "editor.dat" brings the user's choice back.
class SyntaxSwitch : public ProgramFixture {
protected:
    void restart() {
        program.reset();
        desk.boxes.clear();
        start();
    }
    QLabel* panel() { return sbar()->panel(5); }
    QAction* menuEntry() { return child<QAction>("SyntaxColouring1"); }
    bool highlighted() {
        return editorPage()->prgwin()->findChild<kelvane::editor::CHighlighter*>() != nullptr;
    }
    void expectOn(bool on) {
        EXPECT_EQ(sbar()->panelText(5), on ? "Syntax ON" : "Syntax OFF");
        EXPECT_EQ(menuEntry()->isChecked(), on);
        EXPECT_EQ(ide().editorChoices().colouring(), on);
        EXPECT_EQ(highlighted(), on);
        // What a screen reader hears: a check box named for the switch, its state and its words.
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(panel());
        ASSERT_NE(spoken, nullptr);
        EXPECT_EQ(spoken->role(), QAccessible::CheckBox);
        EXPECT_TRUE(spoken->state().checkable);
        EXPECT_EQ(bool(spoken->state().checked), on);
        EXPECT_EQ(spoken->text(QAccessible::Name), "Syntax Colouring");
        EXPECT_EQ(spoken->text(QAccessible::Description), on ? "Syntax ON" : "Syntax OFF");
    }
    char defsByte25() { return readBytes(programFile("defs.dat")).at(25); }
};

TEST_F(SyntaxSwitch, PanelFiveAndTheMenuTurnItAndDefsDatStaysOffByteForByte) {
    start();
    ide().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ide()));
    expectOn(false);
    EXPECT_EQ(panel()->accessibleName(), "Syntax Colouring");
    EXPECT_EQ(panel()->focusPolicy(), Qt::StrongFocus);

    QTest::mouseClick(panel(), Qt::LeftButton);
    expectOn(true);
    panel()->setFocus();
    QTest::keyClick(panel(), Qt::Key_Space);
    expectOn(false);
    QTest::keyClick(panel(), Qt::Key_Return);
    expectOn(true);
    menuEntry()->trigger();
    expectOn(false);
    menuEntry()->trigger();
    expectOn(true);
    // A screen reader's own press turns it too.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(panel());
    ASSERT_NE(spoken->actionInterface(), nullptr);
    spoken->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    expectOn(false);
    spoken->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    expectOn(true);

    const QByteArray defsBefore = readBytes(programFile("defs.dat"));
    ASSERT_TRUE(ide().FormClose());
    EXPECT_EQ(defsByte25(), 0);
    EXPECT_EQ(readBytes(programFile("defs.dat")), defsBefore); // nothing else changed either
    EXPECT_EQ(readBytes(programFile("editor.dat")), "colouring=on\r\nline-numbers=off\r\n");

    // The next start: the start steps leave the record's switch off, then the choice is applied.
    restart();
    EXPECT_FALSE(ide().workspace().settings().syntaxon);
    expectOn(true);
    EXPECT_TRUE(desk.boxes.isEmpty());
    // Turned off again: kept off.
    menuEntry()->trigger();
    ASSERT_TRUE(ide().FormClose());
    EXPECT_EQ(readBytes(programFile("editor.dat")), "colouring=off\r\nline-numbers=off\r\n");
    EXPECT_EQ(defsByte25(), 0);
}

TEST_F(SyntaxSwitch, WithoutAChoiceNothingIsWrittenAndARecordHoldingTheSwitchOnStartsOff) {
    start();
    ASSERT_TRUE(ide().FormClose());
    EXPECT_FALSE(QFile::exists(programFile("editor.dat")));
    // A record with the switch on, as an old run may have left it.
    QByteArray defs = readBytes(programFile("defs.dat"));
    defs[25] = 1;
    writeBytes(programFile("defs.dat"), defs);
    restart();
    expectOn(false);
    ASSERT_TRUE(ide().FormClose());
    EXPECT_EQ(defsByte25(), 0);
    EXPECT_FALSE(QFile::exists(programFile("editor.dat")));
}

TEST_F(SyntaxSwitch, AnEditorDatKelvaneCannotReadIsNamedAndLeftAsItIs) {
    const struct {
        const char* name;
        QByteArray bytes;
        bool colouring;
        const char* refused; // the line named; none: read
    } cases[] = {
        {"LF and blanks", " colouring = on\nline-numbers=off\n\n", true, nullptr},
        {"only one choice", "line-numbers=on\r\n", false, nullptr},
        {"another value", "colouring=yes\r\n", false, "colouring=yes"},
        {"another name", "colouring=on\r\ncolours=on\r\n", false, "colours=on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(programFile("editor.dat"), c.bytes);
        if (c.refused) desk.answerError();
        restart();
        expectOn(c.colouring);
        if (c.refused) {
            ASSERT_EQ(desk.boxes.size(), 1);
            EXPECT_EQ(desk.boxes[0].text, "The editor's choices in \"" + programFile("editor.dat") +
                                              "\" hold a line Kelvane does not know: \"" + c.refused +
                                              "\". A line reads colouring=on or line-numbers=off.\n\nNot "
                                              "read, and left as it is when Kelvane closes: editor.dat.\n"
                                              "Repair or remove it to use the stored settings again.");
            menuEntry()->trigger(); // a change the user makes is not written over the file either
        } else {
            EXPECT_TRUE(desk.boxes.isEmpty());
        }
        ASSERT_TRUE(ide().FormClose());
        if (c.refused) {
            EXPECT_EQ(readBytes(programFile("editor.dat")), c.bytes);
        }
    }
}

// A fresh install: the style table untouched and no keyword. Turned on, the colouring shows the
// built-in scheme (comments lime, keywords aqua on the black background), the Syntax Coloring page
// shows its colours and C's keywords, and nothing of it is written at close; the first change on
// the page makes it the user's, written then.
TEST_F(SyntaxSwitch, AFreshInstallColoursWithTheBuiltInSchemeAndWritesItOnlyOnceChanged) {
    start();
    ide().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ide()));
    const QByteArray colsBefore = readBytes(programFile("cols.dat"));
    ASSERT_EQ(colsBefore.size(), 72);
    mainPages()->setCurrentWidget(editorPage());
    auto* editor = editorPage()->prgwin();
    editor->loadText(
        QStringLiteral("/* a comment that is long enough to see */\nint main(void) { return 0; }"));
    editor->setModified(false);
    menuEntry()->trigger();
    expectOn(true);
    // Pixels of a colour's hue: the glyphs' edges are blended with the black behind them.
    const auto pixelsOf = [editor](QRgb colour) {
        const QImage shot = editor->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const auto on = [](int channel) { return channel > 0x80; };
        const auto off = [](int channel) { return channel < 0x40; };
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                const bool matches[] = {qRed(colour) ? on(qRed(p)) : off(qRed(p)),
                                        qGreen(colour) ? on(qGreen(p)) : off(qGreen(p)),
                                        qBlue(colour) ? on(qBlue(p)) : off(qBlue(p))};
                count += matches[0] && matches[1] && matches[2];
            }
        return count;
    };
    const QRgb lime = 0x00FF00, aqua = 0x00FFFF;
    EXPECT_TRUE(QTest::qWaitFor([&] { return pixelsOf(lime) > 50; }, 5000)) << pixelsOf(lime);
    EXPECT_GT(pixelsOf(aqua), 20) << "the keywords are not coloured";

    // The page shows the colours in use: Comments lime on black, C's keywords in list 1.
    mainPages()->setCurrentWidget(syntaxPage());
    child<QListWidget>("cb")->setCurrentRow(0);
    EXPECT_EQ(child<kelvane::editor::ColorGrid>("cg")->foregroundIndex(), 10);
    EXPECT_EQ(child<kelvane::editor::ColorGrid>("cg")->backgroundIndex(), 0);
    child<QListWidget>("cb")->setCurrentRow(3);
    EXPECT_EQ(child<kelvane::editor::ColorGrid>("cg")->foregroundIndex(), 14);
    EXPECT_TRUE(child<QPlainTextEdit>("Memo1")->toPlainText().startsWith("auto\nbreak\ncase\n"));
    EXPECT_EQ(child<QPlainTextEdit>("Memo2")->toPlainText(), "");

    ASSERT_TRUE(ide().FormClose());
    EXPECT_EQ(readBytes(programFile("cols.dat")), colsBefore);
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(QFile::exists(programFile(QStringLiteral("key%1.dat").arg(n)))) << n;

    // The next start shows it again; a colour chosen for Strings makes the scheme the user's.
    restart();
    mainPages()->setCurrentWidget(syntaxPage());
    child<QListWidget>("cb")->setCurrentRow(1);
    EXPECT_EQ(child<kelvane::editor::ColorGrid>("cg")->foregroundIndex(), 11);
    child<kelvane::editor::ColorGrid>("cg")->setForegroundIndex(9);
    ASSERT_TRUE(ide().FormClose());
    QByteArray expected(72, '\0');
    const int fg[] = {10, 9, 13, 14, 15, 15}; // the built-in colours, Strings red
    for (int i = 0; i < 6; ++i)
        expected[4 * i] = char(fg[i]);
    expected[48 + 6 * 1 + 3] = 1; // bold Keywords 1
    EXPECT_EQ(readBytes(programFile("cols.dat")).toHex(), expected.toHex());
    EXPECT_TRUE(readBytes(programFile("key1.dat")).startsWith("auto\r\nbreak\r\n"));
    EXPECT_FALSE(QFile::exists(programFile("key2.dat")));
}
