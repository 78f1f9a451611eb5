#include "ProgramFixture.h"
#include "common/StatusPanels.h"
#include "editor/DiagnosticMarks.h"
#include "editor/EditorPage.h"
#include "editor/LineMargin.h"
#include "editor/TSRichEdit.h"
#include "session/BuildReport.h"
#include "toolchain/BuildCommands.h"
#include "toolchain/BuildOutputPane.h"
#include "yaroze/SIOConsPage.h"
#include "yaroze/SendFilesPage.h"

#include <QAction>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sys/stat.h>

namespace {

// Compile as a user meets it: make and Debian's cross compiler run in the "Build Output" pane, with
// no CC exported; errors come up as rows that lead to their line.
class BuildPane : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // As started from a desktop menu: no CC of the user's own.
        m_cc = qgetenv("CC");
        m_hadCc = qEnvironmentVariableIsSet("CC");
        qunsetenv("CC");
        m_path = qgetenv("PATH");
    }
    void TearDown() override {
        if (program) buildCommands()->stopBuild();
        if (m_hadCc) qputenv("CC", m_cc);
        qputenv("PATH", m_path);
        ProgramFixture::TearDown();
    }

    bool crossCompilerMissing() {
        if (!QStandardPaths::findExecutable(QStringLiteral("mipsel-linux-gnu-gcc")).isEmpty()) return false;
        // On CI a missing tool chain is a missing install step, not a reason to skip.
        EXPECT_TRUE(qEnvironmentVariableIsEmpty("CI")) << "mipsel-linux-gnu-gcc is not installed";
        return true;
    }

    void openAndBuildMakefile(const QByteArray& source) {
        writeBytes(workFile("main.c"), source);
        desk.answerFile(workFile("main.c"));
        child<QAction>("Open1")->trigger();
        child<QAction>("BuildMakefile1")->trigger();
        ASSERT_TRUE(QFile::exists(workFile("main.mak")));
    }

    kelvane::toolchain::BuildOutputPane& pane() {
        return *child<kelvane::toolchain::BuildOutputPane>("BuildOutputPane");
    }
    kelvane::session::BuildReport& report() { return *child<kelvane::session::BuildReport>("buildReport"); }
    QTreeWidget* rows() { return child<QTreeWidget>("buildDiagnostics"); }
    QLabel* summary() { return child<QLabel>("buildSummary"); }

    // Compile, then wait (bounded) until the pane says how the build ended.
    QString compile() {
        child<QAction>("Compile1")->trigger();
        QElapsedTimer clock;
        clock.start();
        while (summary()->text().startsWith(QStringLiteral("Build running")) && clock.elapsed() < 120000) {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return pane().lines().value(pane().lines().size() - 1);
    }

private:
    QByteArray m_cc;
    bool m_hadCc = false;
    QByteArray m_path;
};

TEST_F(BuildPane, AnErrorIsARowThatLeadsToItsLineAndTheFixedProgramBuilds) {
    if (crossCompilerMissing()) GTEST_SKIP() << "mipsel-linux-gnu-gcc is not installed";
    start();
    openAndBuildMakefile("int main(void)\r\n{\r\n    return missing;\r\n}\r\n");
    EXPECT_EQ(compile(), QStringLiteral("Build failed (exit status 2)"))
        << pane().lines().join('\n').toStdString();
    EXPECT_FALSE(buildOutput()->isHidden()) << "Compile brings the pane into view";
    const QStringList shown = pane().lines();
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown.at(0), QStringLiteral("Working directory: ") + workDir());
    EXPECT_TRUE(shown.at(1).startsWith(QStringLiteral("CC=")) &&
                shown.at(1).contains(QStringLiteral("mipsel-linux-gnu-gcc -march=r3000 -msoft-float")))
        << shown.at(1).toStdString();
    EXPECT_TRUE(shown.at(1).endsWith(QStringLiteral("(found on the search path)")));
    EXPECT_TRUE(shown.contains(QStringLiteral("$ make -f main.mak")));
    EXPECT_TRUE(siocons()
                    ->sendFiles()
                    ->findChild<QLabel*>(QStringLiteral("buildState"))
                    ->text()
                    .contains(QStringLiteral("FAILED")));

    ASSERT_GE(rows()->topLevelItemCount(), 1);
    QTreeWidgetItem* row = rows()->topLevelItem(0);
    EXPECT_EQ(row->text(0), QStringLiteral("main.c"));
    EXPECT_EQ(row->text(1), QStringLiteral("3"));
    EXPECT_EQ(row->text(2), QStringLiteral("error"));
    // One mistake is one error: make's knock-on line is the outcome, not a second error row.
    EXPECT_EQ(report().counts().errors, 1);
    EXPECT_EQ(summary()->text(),
              QStringLiteral("Build failed (exit status 2) — make: [main.o] Error 1 — 1 error, "
                             "0 warnings, 1 note"));
    for (int i = 0; i < rows()->topLevelItemCount(); ++i)
        EXPECT_FALSE(rows()->topLevelItem(i)->text(3).contains(QStringLiteral("Error 1")));
    // The editor marks the error's line in its margin, without line numbers.
    auto* editor = editorPage()->prgwin();
    const auto marked = editor->marks()->lines();
    ASSERT_EQ(marked.size(), 1);
    EXPECT_EQ(marked.at(0).line, 2);
    EXPECT_EQ(marked.at(0).kind, kelvane::session::Diagnostic::Kind::Error);
    EXPECT_TRUE(marked.at(0).texts.value(0).startsWith(QStringLiteral("error: ")));
    EXPECT_FALSE(editor->margin()->isHidden());
    // The editor moves away first, so that landing on the line is seen.
    editor->setSelStart(0);
    emit rows()->itemActivated(row, 0);
    EXPECT_EQ(editor->lineFromChar(editor->selStart()), 2);
    EXPECT_EQ(editor->selStart() - editor->lineIndex(2), 11) << "the caret stands at column 12, on 'missing'";
    EXPECT_EQ(sbar()->panelText(0), QStringLiteral("3"));

    writeBytes(workFile("main.c"), "int main(void)\r\n{\r\n    return 0;\r\n}\r\n");
    EXPECT_EQ(compile(), QStringLiteral("Build finished"));
    EXPECT_EQ(rows()->topLevelItemCount(), 0);
    EXPECT_TRUE(editor->marks()->isEmpty());
    EXPECT_TRUE(editor->margin()->isHidden());
    EXPECT_TRUE(siocons()
                    ->sendFiles()
                    ->findChild<QLabel*>(QStringLiteral("buildState"))
                    ->text()
                    .startsWith(QStringLiteral("Last build: finished")));
    const QByteArray elf = readBytes(workFile("main"));
    ASSERT_GE(elf.size(), 20);
    EXPECT_EQ(elf.left(4), QByteArray("\x7f"
                                      "ELF"));
    EXPECT_EQ(quint8(elf.at(18)), 8) << "a MIPS program";
}

TEST_F(BuildPane, WithoutACrossCompilerNothingStartsAndThePaneSaysWhatToInstall) {
    start();
    openAndBuildMakefile("int main(void) { return 0; }\r\n");
    qputenv("PATH", QFile::encodeName(workFile("no-such-dir")));
    child<QAction>("Compile1")->trigger();
    const QStringList shown = pane().lines();
    EXPECT_TRUE(shown.join('\n').contains(QStringLiteral("sudo apt install gcc-mipsel-linux-gnu")))
        << shown.join('\n').toStdString();
    EXPECT_EQ(shown.last(), QStringLiteral("Build not started"));
    EXPECT_EQ(child<QLabel>("buildState")->text(), QStringLiteral("Last build: none in this run"))
        << "nothing ran, so there is no last build to report";
    EXPECT_FALSE(buildCommands()->buildRunning());
    EXPECT_FALSE(QFile::exists(workFile("main.o")));
}

TEST_F(BuildPane, ASecondCompileWhileOneRunsAsksFirst) {
    start();
    openAndBuildMakefile("int main(void) { return 0; }\r\n");
    // A make that takes its time, standing in for a long build.
    writeBytes(workFile("main.mak"), "main:\n\t@echo slow; sleep 30\n");
    child<QAction>("Compile1")->trigger();
    ASSERT_TRUE(buildCommands()->buildRunning());
    desk.answerBox(kelvane::common::AnswerNo);
    child<QAction>("Compile1")->trigger();
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("Build Running"));
    EXPECT_TRUE(buildCommands()->buildRunning()) << "No leaves the running build alone";
    desk.answerBox(kelvane::common::AnswerYes);
    writeBytes(workFile("main.mak"), "main:\n\t@echo quick\n");
    EXPECT_EQ(compile(), QStringLiteral("Build finished"));
    EXPECT_TRUE(pane().lines().contains(QStringLiteral("quick")));
}

// A row that names no file the editor can open says what the name is, and leaves the editor as it
// was: a folder, a named pipe and a device with the editor's own words for them, a file too large
// for the editor with its size before any of it is read.
TEST_F(BuildPane, ARowNamingNoFileForTheEditorSaysWhatItIs) {
    start();
    writeBytes(workFile("main.c"), "int main(void) { return 0; }\r\n");
    desk.answerFile(workFile("main.c"));
    child<QAction>("Open1")->trigger();
    ASSERT_TRUE(QDir(workDir()).mkdir(QStringLiteral("sub")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(workFile("pipe.c")).constData(), 0600), 0);
    for (const auto& [name, size] :
         {std::pair{"big.c", qint64(108000000)}, std::pair{"over.c", qint64(16777217)}}) {
        QFile big(workFile(QString::fromLatin1(name)));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(size));
    }
    const QString notRegular =
        QStringLiteral("It is not a regular file (a named pipe, a device or a socket), so it is not read.");
    const struct {
        const char* file;
        bool error; // an error box (the read's own words), else a message box
        QString text;
        const char* title;
    } cases[] = {
        {"sub", true, "File access denied\n" + workFile("sub") + "\nIt is a folder, not a file.", ""},
        {"pipe.c", true, "File access denied\n" + workFile("pipe.c") + "\n" + notRegular, ""},
        {"/dev/null", true, "File access denied\n/dev/null\n" + notRegular, ""},
        {"big.c", false,
         workFile("big.c") + " is 108000000 bytes long, too large for the editor, which opens files of up to "
                             "16777216 bytes (16 MiB).",
         "File Too Large"},
        {"over.c", false,
         workFile("over.c") + " is 16777217 bytes long, too large for the editor, which opens files of up to "
                              "16777216 bytes (16 MiB).",
         "File Too Large"},
        {"gone.c", false,
         workFile("gone.c") + " can not be loaded: there is no such file in the working directory.",
         "File not found"},
    };
    auto* editor = editorPage()->prgwin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        report().begin({QStringLiteral("Working directory: ") + workDir()});
        report().append({QString::fromLatin1(c.file) + QStringLiteral(":3:1: error: x")});
        report().end(kelvane::session::BuildOutcome::ofRun(2, false, {}));
        ASSERT_EQ(rows()->topLevelItemCount(), 1);
        desk.boxes.clear();
        if (c.error)
            desk.answerError();
        else
            desk.answerBox();
        emit rows()->itemActivated(rows()->topLevelItem(0), 0);
        ASSERT_EQ(desk.boxes.size(), 1);
        EXPECT_EQ(desk.boxes[0].error, c.error);
        EXPECT_EQ(desk.boxes[0].text, c.text);
        if (!c.error) {
            EXPECT_EQ(desk.boxes[0].title, QString::fromLatin1(c.title));
        }
        EXPECT_EQ(editor->lines(), QStringList{QStringLiteral("int main(void) { return 0; }")});
    }
}

} // namespace

namespace {

// The pane shares the window's height when it opens: a window at the bottom edge of the screen
// keeps its height, and none of it falls off the bottom.
TEST_F(BuildPane, OpeningThePaneKeepsTheWholeWindowOnTheScreen) {
    start();
    auto& window = ide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect room = window.screen()->availableGeometry();
    // At the bottom edge of the screen, as a window placed low by the user.
    window.move(room.left(), room.bottom() + 1 - window.frameGeometry().height());
    QTest::qWait(50);
    ASSERT_TRUE(room.contains(window.frameGeometry()));
    child<QAction>("BuildOutput1")->trigger();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return buildPane()->isVisible() && window.height() == 437 &&
                   room.contains(window.frameGeometry());
        },
        5000))
        << "window " << window.frameGeometry().top() << ".." << window.frameGeometry().bottom() << ", screen "
        << room.top() << ".." << room.bottom();
}

} // namespace
