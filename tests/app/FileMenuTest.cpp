#include "ProgramFixture.h"
#include "editor/EditorPage.h"
#include "editor/TSRichEdit.h"
#include "session/BuildReport.h"
#include "session/Diagnostics.h"
#include "session/WorkingDirectory.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace kelvane::common;

namespace {

const QByteArray kMain = "#include \"pad.h\"\r\n"
                         "int main(void) { return 0; }\r\n";

// File > New and the ways a file comes into the editor, as the user meets them in the shown window:
// keys, pages in front, the focus.
class FileMenu : public ProgramFixture {
protected:
    // The window shown and active over the working directory, with main.c open.
    void startWithMain() {
        writeBytes(workFile("main.c"), kMain);
        writeBytes(workFile("pad.c"), "int pad;\r\n");
        start();
        desk.answerFile(workFile("main.c"));
        trigger("Open1");
        ide().show();
        ide().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ide()));
        desk.fileDialogs.clear();
        desk.boxes.clear();
        ASSERT_EQ(ide().workspace().schema(), (QStringList{"main.c", "pad.c"}));
    }

    void trigger(const char* name) { child<QAction>(name)->trigger(); }
    kelvane::editor::TSRichEdit* prgwin() { return editorPage()->prgwin(); }
    QString label1() { return editorPage()->findChild<QLabel*>(QStringLiteral("Label1"))->text(); }
    QStringList panels() {
        QStringList shown;
        for (int panel = 0; panel <= 3; ++panel)
            shown << sbar()->panelText(panel);
        return shown;
    }
    static QString currentFileLabel(const QString& path) {
        return "Current file: " + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    }
    // A key pressed where the focus is, as the user presses it.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    }

    static bool crossCompilerMissing() {
        if (!QStandardPaths::findExecutable(QStringLiteral("mipsel-linux-gnu-gcc")).isEmpty()) return false;
        // On CI a missing tool chain is a missing install step, not a reason to skip.
        EXPECT_TRUE(qEnvironmentVariableIsEmpty("CI")) << "mipsel-linux-gnu-gcc is not installed";
        return true;
    }
};

} // namespace

TEST_F(FileMenu, NewIsAnEmptyUntitledTextThatTheFirstSaveNamesAndMakesTheCurrentFile) {
    startWithMain();
    QAction* newEntry = child<QAction>("New1");
    EXPECT_EQ(newEntry->text(), "New");
    EXPECT_EQ(newEntry->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(child<QMenu>("File1")->actions().value(0), newEntry) << "first in the File menu";

    // Ctrl+N reaches the menu while the editor has the focus.
    prgwin()->setFocus();
    press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(prgwin()->toPlainText(), "");
    EXPECT_EQ(label1(), "Current file: (None)");
    // Line 1, column 1, no lines (an empty text holds none, as after Close), not modified.
    EXPECT_EQ(panels(), QStringList({"1", "1", "0", "Current"}));
    EXPECT_TRUE(desk.boxes.isEmpty()) << "nothing was modified: nothing to ask";
    // The schema and the working directory wait for the first save.
    EXPECT_EQ(ide().workspace().schema(), (QStringList{"main.c", "pad.c"}));
    EXPECT_EQ(ide().workingDirectory().path(), workDir());
    EXPECT_EQ(QApplication::focusWidget(), prgwin()) << "the caret is in the new text";

    QTest::keyClicks(prgwin(), "int main(void) { return 0; }");
    EXPECT_EQ(sbar()->panelText(3), "Modified");
    // The first F2 asks for a name, proposing none: Enter must not replace main.c.
    ASSERT_TRUE(QDir(workDir()).mkdir("first"));
    const QString hello = workFile("first/hello.c");
    desk.answerFile(hello);
    press(Qt::Key_F2);
    ASSERT_EQ(desk.fileDialogs.size(), 1);
    EXPECT_EQ(desk.fileDialogs[0].title, "Save file");
    EXPECT_EQ(desk.fileDialogs[0].proposedName, "");
    EXPECT_EQ(readBytes(hello), "int main(void) { return 0; }");
    EXPECT_EQ(readBytes(workFile("main.c")), kMain);
    // Named, it is the current file, as after Open.
    EXPECT_EQ(label1(), currentFileLabel(hello));
    EXPECT_EQ(ide().workspace().currentFile(), "hello.c");
    EXPECT_EQ(ide().workspace().schema(), QStringList{"hello.c"});
    EXPECT_EQ(ide().workingDirectory().path(), workFile("first"));
    EXPECT_EQ(sbar()->panelText(3), "Current");
    // The next F2 writes it without a dialog.
    QTest::keyClicks(prgwin(), " ");
    press(Qt::Key_F2);
    EXPECT_EQ(desk.fileDialogs.size(), 1);
    EXPECT_EQ(readBytes(hello), "int main(void) { return 0; } ");
    EXPECT_TRUE(desk.boxes.isEmpty());
    EXPECT_TRUE(desk.allScriptUsed());

    // And it is what the Compile menu builds.
    trigger("BuildMakefile1");
    EXPECT_TRUE(QFileInfo::exists(workFile("first/hello.mak")));
    if (crossCompilerMissing()) GTEST_SKIP() << "mipsel-linux-gnu-gcc is not installed";
    auto* report = child<kelvane::session::BuildReport>("buildReport");
    QSignalSpy ended(report, &kelvane::session::BuildReport::ended);
    trigger("Compile1");
    ASSERT_TRUE(!ended.isEmpty() || ended.wait(60000)) << "the build did not end";
    ASSERT_TRUE(report->lastOutcome().has_value());
    EXPECT_TRUE(report->lastOutcome()->finished()) << buildPane()->lines().join('\n').toStdString();
    EXPECT_EQ(readBytes(workFile("first/hello")).left(4), QByteArray("\x7f"
                                                                     "ELF"));
    buildCommands()->stopBuild();
}

// Whatever page is in front, a command that puts a file or a new text into the editor shows it.
TEST_F(FileMenu, OpenNewAndReloadFromAnotherPageBringTheEditorToTheFront) {
    enum Way { Open, OpenCancelled, New, Reload };
    const QByteArray changed = QByteArray(kMain) + "int theirs;\r\n";
    const struct {
        const char* name;
        Way way;
        const char* shown; // the editor's text afterwards
        const char* label; // the file Label1 names afterwards; "" for none
    } cases[] = {
        {"File > Open", Open, "int pad;\n", "pad.c"},
        {"File > Open, dialog cancelled", OpenCancelled, nullptr, "main.c"},
        {"File > New", New, "", ""},
        // F2 over main.c changed on disk meanwhile, Reload answered: the file as it is now.
        {"F2, file changed on disk, Reload", Reload,
         "#include \"pad.h\"\nint main(void) { return 0; }\nint theirs;\n", "main.c"},
    };
    for (const auto& c : cases) {
        for (const bool sioconsPage : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (sioconsPage ? ", from SIOCons" : ", from Compiler Options"));
            program.reset();
            startWithMain();
            const QString before = prgwin()->toPlainText();
            QWidget* page = sioconsPage ? static_cast<QWidget*>(siocons()) : compilerPages();
            mainPages()->setCurrentWidget(page);
            page->setFocus();

            switch (c.way) {
            case Open:
                desk.answerFile(workFile("pad.c"));
                trigger("Open1");
                break;
            case OpenCancelled:
                desk.cancelDialog();
                trigger("Open1");
                break;
            case New:
                trigger("New1");
                break;
            case Reload:
                prgwin()->insertPlainText("int mine;");
                writeBytes(workFile("main.c"), changed);
                desk.answerBox(AnswerExtra);
                trigger("Save1");
                ASSERT_EQ(desk.boxes.size(), 1);
                EXPECT_EQ(desk.boxes[0].title, "File Changed on Disk");
                desk.boxes.clear();
                break;
            }

            EXPECT_TRUE(desk.allScriptUsed());
            EXPECT_TRUE(desk.boxes.isEmpty());
            EXPECT_EQ(label1(), *c.label ? currentFileLabel(workFile(QString::fromLatin1(c.label)))
                                         : QStringLiteral("Current file: (None)"));
            if (!c.shown) {
                EXPECT_EQ(mainPages()->currentWidget(), page) << "nothing came into the editor";
                EXPECT_EQ(prgwin()->toPlainText(), before);
                continue;
            }
            EXPECT_EQ(prgwin()->toPlainText(), QString::fromLatin1(c.shown));
            EXPECT_EQ(mainPages()->currentWidget(), editorPage());
            EXPECT_EQ(QApplication::focusWidget(), prgwin());
        }
    }
}

// After New or Close the editor holds no file, though the current file's name stays for the save
// dialog: a Build Output row naming that file loads it, and is in front with its line.
TEST_F(FileMenu, ABuildOutputRowAfterNewOrCloseLoadsItsFile) {
    for (const char* entry : {"New1", "Clear1"}) {
        SCOPED_TRACE(entry);
        program.reset();
        startWithMain();
        trigger(entry);
        ASSERT_EQ(prgwin()->toPlainText(), "");
        mainPages()->setCurrentWidget(siocons());

        kelvane::session::Diagnostic row;
        row.file = QStringLiteral("main.c");
        row.line = 2;
        row.column = 5;
        row.message = QStringLiteral("a row");
        emit buildPane()->diagnosticActivated(row);

        EXPECT_EQ(mainPages()->currentWidget(), editorPage());
        EXPECT_EQ(prgwin()->toPlainText(), QString::fromLatin1(kMain).replace("\r\n", "\n"));
        EXPECT_EQ(label1(), "Current file: " + ide().workingDirectory().prefix() + "main.c");
        EXPECT_EQ(prgwin()->lineFromChar(prgwin()->selStart()), 1);
        EXPECT_TRUE(desk.boxes.isEmpty());
    }
}
