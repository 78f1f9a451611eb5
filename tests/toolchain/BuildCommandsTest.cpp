/*
 * Drives the build menu commands through a BuildFixture window and a ScriptedDesk. The tests check
 * the files each command writes in the working directory, the message boxes it shows and the
 * command lines it hands to launch. The first group runs without a build pane. CompileInPane adds
 * a second BuildCommands wired to a BuildReport, a save-first callback and a counter for the pane
 * being shown, and runs a real make with CC set to true so that Compile's output lands in the
 * report. Scripted answers must fit the boxes each command shows, in the order shown.
 */
#include "BuildFixture.h"
#include "RecordingMake.h"
#include "session/BuildReport.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>

using namespace kelvane::common;

namespace {

// Box titles and texts the commands show; kWarning is the notice shown before each SIOCONS launch.
const QString kCompileError = QStringLiteral("Compile Error");
const QString kNothingLoaded = QStringLiteral("Nothing loaded.  Can not comply with request.");
const QString kWarning = QStringLiteral("Remember to quit SIOCONS before you resume use of the compiler");

class BuildCommandsTest : public BuildFixture {
protected:
    // Checks one recorded box by index as a plain exclamation box with OK only; when too few boxes
    // were shown, ASSERT_GT returns from this helper and the calling test goes on.
    void expectBox(int index, const QString& text, const QString& title) {
        ASSERT_GT(desk.boxes.size(), index);
        EXPECT_EQ(desk.boxes[index].text, text);
        EXPECT_EQ(desk.boxes[index].title, title);
        EXPECT_EQ(desk.boxes[index].icon, IconExclamation);
        EXPECT_EQ(desk.boxes[index].buttons, ButtonsOk);
        EXPECT_FALSE(desk.boxes[index].error);
    }
    // Everything in the working directory except . and .., so a test can show that a command wrote
    // nothing beyond what it should.
    QStringList workFiles() const {
        return QDir(workDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
};

TEST_F(BuildCommandsTest, BuildMakefileWritesTheExampleUnderTheProgressWindow) {
    ws.setSchema({"main.c", "libps.h", "pad.c"});
    check("CheckBox5")->setChecked(true);
    check("CheckBox7")->setChecked(true);
    // hidden must fire exactly once, because the progress window is shown during the write and
    // hidden after it; its label and gauge keep what the build set.
    QSignalSpy hidden(fprog.get(), &Tfprog::hidden);
    trigger("BuildMakefile1");
    // Compared byte for byte with a stored fixture; the schema's first entry, main.c, names the
    // makefile main.mak.
    EXPECT_EQ(readBytes(workFile("main.mak")), fixture("example.mak"));
    EXPECT_EQ(hidden.count(), 1) << "shown, then hidden";
    EXPECT_FALSE(fprog->isVisible());
    EXPECT_EQ(fprog->findChild<QLabel*>("Label1")->text(),
              QStringLiteral("Building Makefile..\n\nOne moment.."));
    EXPECT_EQ(fprog->findChild<QProgressBar*>("Gauge1")->value(), 0);
    EXPECT_TRUE(desk.boxes.isEmpty());
    EXPECT_EQ(workFiles(), QStringList{"main.mak"});
}

// Someone else's source whose include names would run a command, through make's own function or
// through the shell that runs make's commands: the entry is named, no makefile is written, and a
// real make in the folder runs nothing.
TEST_F(BuildCommandsTest, HostileIncludeNamesWriteNoMakefileAndRunNothing) {
    // Each case pairs the raw include name with the way the box shows it, with tabs written as \t.
    const struct {
        const char* include;
        const char* shown;
    } cases[] = {{"z$(shell\ttouch\tPWNED).c", "z$(shell\\ttouch\\tPWNED).c"},
                 {"z$(touch${IFS}PWNED).c", "z$(touch${IFS}PWNED).c"}};
    writeBytes(workFile("main.c"), "int main(void) { return 0; }\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const QString include = QString::fromUtf8(c.include);
        // The file named by the include really exists, so only its name can stop the write.
        writeBytes(workFile(include), "");
        ws.setSchema({"main.c", "pad.h", include});
        // The previous case's boxes are cleared, and one OK answer is scripted for this case's
        // refusal.
        desk.boxes.clear();
        desk.answerBox();
        trigger("BuildMakefile1");
        expectBox(
            0,
            QStringLiteral("The makefile was not written: the schema entry \"%1\" can not go into it, as "
                           "it holds \"$(\", which make or the shell that runs its commands would read "
                           "as more than a file name.~~Rename the file.")
                .arg(QString::fromUtf8(c.shown)),
            kCompileError);
        EXPECT_FALSE(QFile::exists(workFile("main.mak")));
        EXPECT_FALSE(fprog->isVisible());
        // runRecordingMake runs in the folder anyway; PWNED must still be absent afterwards.
        runRecordingMake(workDir(), QStringLiteral("main.mak"));
        EXPECT_FALSE(QFile::exists(workFile("PWNED"))) << "a name ran a command";
        // Removed so that the folder holds one of these files at a time.
        QFile::remove(workFile(include));
    }
}

TEST_F(BuildCommandsTest, BuildAndRunWithAHostileNameStartsNothing) {
    // A ';' is refused the same way, and Build and Run stops before its warning box and before any
    // launch.
    ws.setSchema({"main.c", "a;b.c"});
    desk.answerBox();
    trigger("BuildandRun1");
    expectBox(
        0,
        QStringLiteral("The makefile was not written: the schema entry \"a;b.c\" can not go into it, as it "
                       "holds \";\", which make or the shell that runs its commands would read as more than "
                       "a file name.~~Rename the file."),
        kCompileError);
    EXPECT_EQ(desk.boxes.size(), 1) << "no SIOCONS warning: nothing is started";
    EXPECT_TRUE(desk.launched.isEmpty());
    EXPECT_TRUE(workFiles().isEmpty());
}

TEST_F(BuildCommandsTest, BuildMakefileReadsEveryControl) {
    ws.setSchema({"main.c", "pad.c"});
    // Option index 2 and the four check boxes must each show up in strip.mak; the second half
    // clears them, sets CheckBox5 and empties Edit1 to give empty-address.mak.
    opts()->setItemIndex(2);
    check("CheckBox8")->setChecked(true);
    check("CheckBox10")->setChecked(true);
    check("CheckBox11")->setChecked(true);
    check("CheckBox12")->setChecked(true);
    commands->BuildMakefile1Click();
    EXPECT_EQ(readBytes(workFile("main.mak")), fixture("strip.mak"));

    ws.setSchema({"main.c"});
    opts()->setItemIndex(0);
    check("CheckBox8")->setChecked(false);
    check("CheckBox10")->setChecked(false);
    check("CheckBox11")->setChecked(false);
    check("CheckBox12")->setChecked(false);
    check("CheckBox5")->setChecked(true);
    edit("Edit1")->clear();
    commands->BuildMakefile1Click();
    EXPECT_EQ(readBytes(workFile("main.mak")), fixture("empty-address.mak"));
}

TEST_F(BuildCommandsTest, BuildMakefileWritesInTheWorkingDirectoryUnderTheProgramName) {
    // The makefile's name comes from the schema's first entry, even a header, and keeps only the
    // text before its first dot: my.prog.c gives my.mak.
    ws.setSchema({"pad.h", "main.c"});
    commands->BuildMakefile1Click();
    EXPECT_EQ(readBytes(workFile("pad.mak")), fixture("header-first.mak"));
    ws.setSchema({"my.prog.c"});
    check("CheckBox5")->setChecked(true);
    commands->BuildMakefile1Click();
    EXPECT_EQ(readBytes(workFile("my.mak")), fixture("dotted.mak"));
}

TEST_F(BuildCommandsTest, EmptySchemaShowsTheMessageAndWritesNothing) {
    // One OK answer for the refusal box.
    desk.answerBox();
    QSignalSpy hidden(fprog.get(), &Tfprog::hidden);
    trigger("BuildMakefile1");
    ASSERT_EQ(desk.boxes.size(), 1);
    expectBox(0, QStringLiteral("Nothing to build..  Load a file first"), kCompileError);
    // The refusal comes before the progress window is touched: it is never hidden and its label is
    // still empty.
    EXPECT_EQ(hidden.count(), 0);
    EXPECT_TRUE(fprog->findChild<QLabel*>("Label1")->text().isEmpty())
        << "the progress window was never set up";
    EXPECT_TRUE(workFiles().isEmpty());
    // makefile() stays empty when nothing was built.
    EXPECT_TRUE(commands->makefile().isEmpty());
}

TEST_F(BuildCommandsTest, FailedWriteShowsTheRuntimeTextAndLeavesTheProgressWindowUp) {
    ws.setSchema({"main.c"});
    // A folder named main.mak makes the makefile write fail.
    ASSERT_TRUE(QDir(workDir()).mkdir("main.mak"));
    // The failed write shows as an error box, so the script holds an ErrorOk step.
    desk.answerError();
    commands->BuildMakefile1Click();
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_TRUE(desk.boxes[0].error);
    EXPECT_TRUE(desk.boxes[0].text.startsWith(QStringLiteral("File access denied")))
        << desk.boxes[0].text.toStdString();
    // After a failure the progress window stays up; the next good write hides it and shows no new
    // box.
    EXPECT_TRUE(fprog->isVisible());

    ASSERT_TRUE(QDir(workDir()).rmdir("main.mak"));
    commands->BuildMakefile1Click();
    EXPECT_FALSE(fprog->isVisible()) << "the next successful run hides it";
    EXPECT_EQ(desk.boxes.size(), 1);
}

TEST_F(BuildCommandsTest, CompileWritesBuildBatAndLaunchesItsFullPath) {
    ws.setSchema({"main.c", "pad.c"});
    trigger("Compile1");
    // build.bat uses CRLF line ends; the launch gets its full path together with the working
    // directory.
    EXPECT_EQ(readBytes(workFile("build.bat")), QByteArray("L\r\nmake -f main.mak\r\nexit\r\n"));
    ASSERT_EQ(desk.launched.size(), 1);
    EXPECT_EQ(desk.launched[0].commandLine, workFile("build.bat"));
    EXPECT_EQ(desk.launched[0].workDir, workDir());
    EXPECT_EQ(workFiles(), QStringList{"build.bat"}) << "Compile writes no makefile";

    // CheckBox13 adds a pause line before exit; the makefile name follows the new first entry, so
    // pad.h gives pad.mak.
    check("CheckBox13")->setChecked(true);
    ws.setSchema({"pad.h"});
    trigger("Compile1");
    EXPECT_EQ(readBytes(workFile("build.bat")), QByteArray("L\r\nmake -f pad.mak\r\npause\r\nexit\r\n"));
    EXPECT_EQ(desk.launched.size(), 2);
    EXPECT_TRUE(desk.boxes.isEmpty());
}

TEST_F(BuildCommandsTest, CompileUsesTheWorkingDirectoryPrefix) {
    ASSERT_TRUE(QDir(workDir()).mkdir("game"));
    // Entering game moves the working directory, so build.bat is written and launched there.
    ASSERT_TRUE(folder.enter(workFile("game")));
    ws.setSchema({"main.c"});
    commands->Compile1Click();
    EXPECT_EQ(readBytes(workFile("game/build.bat")), QByteArray("L\r\nmake -f main.mak\r\nexit\r\n"));
    ASSERT_EQ(desk.launched.size(), 1);
    EXPECT_EQ(desk.launched[0].commandLine, workFile("game/build.bat"));
    EXPECT_EQ(desk.launched[0].workDir, workFile("game"));
}

TEST_F(BuildCommandsTest, CompileThatCannotWriteStartsNothing) {
    ws.setSchema({"main.c"});
    // A folder in build.bat's place makes the write fail, and nothing is launched after the error
    // box.
    ASSERT_TRUE(QDir(workDir()).mkdir("build.bat"));
    desk.answerError();
    commands->Compile1Click();
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_TRUE(desk.boxes[0].error);
    EXPECT_TRUE(desk.launched.isEmpty());
}

TEST_F(BuildCommandsTest, CommandsRefuseAnEmptySchemaOnce) {
    // For an empty schema each of the three commands shows kNothingLoaded once; boxes is cleared
    // and one answer scripted for each command.
    for (const char* action : {"Compile1", "Run1", "BuildandRun1"}) {
        desk.boxes.clear();
        desk.answerBox();
        trigger(action);
        ASSERT_EQ(desk.boxes.size(), 1) << action;
        expectBox(0, kNothingLoaded, kCompileError);
    }
    EXPECT_TRUE(desk.launched.isEmpty());
    EXPECT_TRUE(workFiles().isEmpty());
}

TEST_F(BuildCommandsTest, RunWarnsThenStartsSioconsInTheWorkingDirectory) {
    ASSERT_TRUE(QDir(workDir()).mkdir("game"));
    ASSERT_TRUE(folder.enter(workFile("game")));
    ws.setSchema({"main.c"});
    // The combo indexes pick port and speed: index 0 and index 6 give -p0x02e8,4 and -B115200
    // below.
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(6);
    desk.answerBox();
    trigger("Run1");
    ASSERT_EQ(desk.boxes.size(), 1);
    expectBox(0, kWarning, QStringLiteral("Warning Notice"));
    ASSERT_EQ(desk.launched.size(), 1);
    EXPECT_EQ(desk.launched[0].commandLine,
              QStringLiteral("siocons --wait-on-error -p0x02e8,4 -B115200 auto"));
    EXPECT_EQ(desk.launched[0].workDir, workFile("game"));
    // Run also moves the process's current directory to the working directory, besides passing it
    // to launch.
    EXPECT_EQ(QDir::currentPath(), workFile("game"));
}

TEST_F(BuildCommandsTest, RunWithAnEmptyLoadFileKeepsTheSpace) {
    ws.setSchema({"main.c"});
    ComboBox1->setCurrentIndex(2);
    ComboBox2->setCurrentIndex(0);
    // With Edit3 cleared, the command line still ends in the space that comes before the load
    // file.
    edit("Edit3")->clear();
    desk.answerBox();
    commands->Run1Click();
    ASSERT_EQ(desk.launched.size(), 1);
    EXPECT_EQ(desk.launched[0].commandLine, QStringLiteral("siocons --wait-on-error -p0x03e8,4 -B9600 "));
}

// The built-in simulator stands for COMM 1 in this run only: Run and Launch SIOCONS name its device,
// since ports.dat does not hold it; COMM 2 keeps the line as it was.
TEST_F(BuildCommandsTest, RunAndLaunchNameTheBuiltInSimulatorsDevice) {
    ws.setSchema({"main.c"});
    const QString sim = QStringLiteral("/tmp/kelvane-sim-Ab12/simulated-net-yaroze");
    // setRunDevice gives a device path for COMM 1 only; the empty string returned for other ports
    // keeps the port and address form.
    commands->setRunDevice([&sim](int comPort) { return comPort == 1 ? sim : QString(); });
    ComboBox2->setCurrentIndex(6);
    for (int i = 0; i < 4; ++i)
        desk.answerBox();
    ComboBox1->setCurrentIndex(0);
    commands->Run1Click();
    commands->LaunchSIOCONS1Click();
    ComboBox1->setCurrentIndex(1);
    commands->Run1Click();
    commands->LaunchSIOCONS1Click();
    ASSERT_EQ(desk.launched.size(), 4);
    // Naming the device, Run adds --break before auto; Launch SIOCONS lines carry neither auto nor
    // --break.
    EXPECT_EQ(desk.launched[0].commandLine,
              QStringLiteral("siocons --wait-on-error --device %1 -B115200 --break auto").arg(sim));
    EXPECT_EQ(desk.launched[1].commandLine,
              QStringLiteral("siocons --wait-on-error --device %1 -B115200").arg(sim));
    EXPECT_EQ(desk.launched[2].commandLine,
              QStringLiteral("siocons --wait-on-error -p0x02f8,3 -B115200 auto"));
    EXPECT_EQ(desk.launched[3].commandLine, QStringLiteral("siocons --wait-on-error -p0x02f8,3 -B115200"));
}

TEST_F(BuildCommandsTest, RunInAWorkingDirectoryThatIsGoneStartsNothing) {
    // The folder was entered, then removed behind Kelvane's back.
    ASSERT_TRUE(QDir(workDir()).mkdir("gone"));
    ASSERT_TRUE(folder.enter(workFile("gone")));
    // Removing the folder after entering it leaves a working directory that no longer exists.
    ASSERT_TRUE(QDir(workDir()).rmdir("gone"));
    ws.setSchema({"main.c"});
    // The warning box comes first, then the Path not found error box; launch is never reached.
    desk.answerBox();
    desk.answerError();
    commands->Run1Click();
    ASSERT_EQ(desk.boxes.size(), 2);
    EXPECT_TRUE(desk.boxes[1].error);
    EXPECT_TRUE(desk.boxes[1].text.startsWith(QStringLiteral("Path not found")))
        << desk.boxes[1].text.toStdString();
    EXPECT_TRUE(desk.launched.isEmpty());
}

TEST_F(BuildCommandsTest, BuildAndRunWritesTheMakefileThenRunsWithoutCompiling) {
    ws.setSchema({"main.c", "libps.h", "pad.c"});
    check("CheckBox5")->setChecked(true);
    check("CheckBox7")->setChecked(true);
    ComboBox1->setCurrentIndex(3);
    ComboBox2->setCurrentIndex(2);
    // Edit3's text takes the place of auto at the end of the command line.
    edit("Edit3")->setText("batch");
    desk.answerBox();
    trigger("BuildandRun1");
    EXPECT_EQ(readBytes(workFile("main.mak")), fixture("example.mak"));
    // Build and Run writes the makefile but no build.bat, since it runs without compiling.
    EXPECT_FALSE(QFile::exists(workFile("build.bat")));
    ASSERT_EQ(desk.boxes.size(), 1);
    expectBox(0, kWarning, QStringLiteral("Warning Notice"));
    ASSERT_EQ(desk.launched.size(), 1);
    EXPECT_EQ(desk.launched[0].commandLine,
              QStringLiteral("siocons --wait-on-error -p0x03f8,3 -B19200 batch"));
}

TEST_F(BuildCommandsTest, BuildAndRunStopsWhenTheMakefileCannotBeWritten) {
    ws.setSchema({"main.c"});
    ASSERT_TRUE(QDir(workDir()).mkdir("main.mak"));
    // A failed makefile write stops before the warning box, so only the error box is shown.
    desk.answerError();
    commands->BuildandRun1Click();
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_TRUE(desk.boxes[0].error);
    EXPECT_TRUE(desk.launched.isEmpty());
}

TEST_F(BuildCommandsTest, LaunchSioconsNeedsNoSchema) {
    // No schema is set: Launch SIOCONS shows the warning, launches anyway, and its line ends after
    // the speed.
    ComboBox1->setCurrentIndex(1);
    ComboBox2->setCurrentIndex(5);
    desk.answerBox();
    trigger("LaunchSIOCONS1");
    ASSERT_EQ(desk.boxes.size(), 1);
    expectBox(0, kWarning, QStringLiteral("Warning Notice"));
    ASSERT_EQ(desk.launched.size(), 1);
    EXPECT_EQ(desk.launched[0].commandLine, QStringLiteral("siocons --wait-on-error -p0x02f8,3 -B57600"));
    EXPECT_EQ(desk.launched[0].workDir, workDir());
}

} // namespace

namespace {

using kelvane::common::SaveFirst;
using kelvane::toolchain::BuildCommands;

// Compile with the Build Output pane, as the main window has it: a report takes the output and a
// real make runs the makefile in the working directory.
class CompileInPane : public BuildCommandsTest {
protected:
    // CC is saved and set to true so that the makefiles' compiler calls succeed without compiling;
    // TearDown puts it back or unsets it.
    void SetUp() override {
        BuildCommandsTest::SetUp();
        // Any CC will do: the makefiles here compile nothing.
        m_hadCc = qEnvironmentVariableIsSet("CC");
        m_cc = qgetenv("CC");
        qputenv("CC", "true");
        // The second commands report into report and count each time the pane is brought into
        // view; window is their parent.
        paneCommands = new BuildCommands(
            ws, folder, desk, BuildCommands::Controls{options, warnings, &report, [this] { ++shown; }},
            window.get());
        // Each save-first question is counted and answered with the member answer, which a test
        // sets before it compiles.
        paneCommands->setSaveFirst([this] {
            ++asked;
            return answer;
        });
        ws.setSchema({"main.c"});
    }
    void TearDown() override {
        // A build still running is stopped before CC is restored and the fixture is torn down.
        paneCommands->stopBuild();
        if (m_hadCc)
            qputenv("CC", m_cc);
        else
            qunsetenv("CC");
        BuildCommandsTest::TearDown();
    }

    // Compile, and wait (bounded) for the build's end when one started.
    void compile() {
        // The spy exists before Compile, so an end signalled during the call is not missed; the
        // wait, up to 30 s, happens only when no end has come yet and a build is still running.
        QSignalSpy ended(&report, &kelvane::session::BuildReport::ended);
        paneCommands->Compile1Click();
        if (ended.isEmpty() && paneCommands->buildRunning()) {
            ASSERT_TRUE(ended.wait(30000));
        }
    }

    kelvane::session::BuildReport report; // outlives the commands, which the window takes along
    BuildCommands* paneCommands = nullptr;
    SaveFirst answer = SaveFirst::NotModified;
    int asked = 0;
    int shown = 0; // the pane brought into view

private:
    bool m_hadCc = false;
    QByteArray m_cc;
};

// The answer before the build: Cancel leaves everything as it was, the other two build, and a
// build over unsaved changes says so at its head and in its summary.
TEST_F(CompileInPane, TheAnswerBeforeTheBuildDecidesWhatHappens) {
    // A makefile whose one rule echoes built, so a real build leaves that line in the report.
    writeBytes(workFile("main.mak"), "main:\n\t@echo built\n");
    // The last Cancelled case checks that a pane already holding a build stays as it was.
    const struct {
        SaveFirst answer;
        bool builds;
        bool unsaved;
    } cases[] = {
        {SaveFirst::Cancelled, false, false},
        {SaveFirst::BuildAsIs, true, true},
        {SaveFirst::NotModified, true, false},
        {SaveFirst::Cancelled, false, false},
    };
    int builds = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        const QString before = report.summary();
        // build.bat is removed on each pass, so finding it shows whether this pass wrote it.
        QFile::remove(workFile("build.bat"));
        answer = c.answer;
        const int askedBefore = asked;
        compile();
        // Each Compile asks exactly once, whatever the answer.
        EXPECT_EQ(asked, askedBefore + 1);
        if (!c.builds) {
            EXPECT_FALSE(QFile::exists(workFile("build.bat"))) << "Cancel writes nothing";
            EXPECT_FALSE(paneCommands->buildRunning());
            EXPECT_EQ(report.summary(), before) << "the pane stays as it was";
            // shown counts only builds: Cancel does not bring the pane into view.
            EXPECT_EQ(shown, builds);
            continue;
        }
        ++builds;
        EXPECT_EQ(shown, builds);
        EXPECT_TRUE(report.lines().contains(QStringLiteral("built")));
        EXPECT_EQ(report.lines().last(), QStringLiteral("Build finished"));
        // Only BuildAsIs marks the build as made over unsaved changes, both at the end of the
        // summary and as a line in the report.
        EXPECT_EQ(report.builtUnsaved(), c.unsaved);
        EXPECT_EQ(report.summary().endsWith(QStringLiteral(" — built with unsaved changes in the editor")),
                  c.unsaved)
            << report.summary().toStdString();
        EXPECT_EQ(report.lines().contains(QStringLiteral(
                      "Built with unsaved changes in the editor: make reads the files as they are on disk.")),
                  c.unsaved);
    }
    // No case shows a message box; the pane takes all the output.
    EXPECT_TRUE(desk.boxes.isEmpty());
}

TEST_F(CompileInPane, BuildAndRunCancelledWritesAndStartsNothing) {
    answer = SaveFirst::Cancelled;
    // Cancelled stops Build and Run before the makefile, the warning and the launch.
    paneCommands->BuildandRun1Click();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(desk.boxes.isEmpty()) << "not even the SIOCONS warning";
    EXPECT_TRUE(desk.launched.isEmpty());
    EXPECT_TRUE(workFiles().isEmpty());

    answer = SaveFirst::BuildAsIs;
    // BuildAsIs goes on: one answer for the warning box, after which the makefile is written and
    // siocons is launched.
    desk.answerBox();
    paneCommands->BuildandRun1Click();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(QFile::exists(workFile("main.mak")));
    EXPECT_EQ(desk.launched.size(), 1);
}

// An empty schema is refused before anything is asked.
TEST_F(CompileInPane, NothingIsAskedWithNothingLoaded) {
    ws.setSchema({});
    // Two answers for the two kNothingLoaded refusals; asked stays at 0 because the empty schema
    // is refused first.
    desk.answerBox();
    desk.answerBox();
    paneCommands->Compile1Click();
    paneCommands->BuildandRun1Click();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(desk.boxes.size(), 2);
}

// Compile before Build Makefile: the pane says what to do first, in the outcome itself; make, which
// would only say it has no rule for the makefile, is not run. build.bat is written as ever.
TEST_F(CompileInPane, WithoutTheMakefileThePaneSaysToBuildItFirst) {
    ws.setSchema({"game.c", "pad.c"});
    // game.mak does not exist yet, so Compile writes build.bat, shows the pane and reports the
    // outcome without running make.
    compile();
    EXPECT_FALSE(paneCommands->buildRunning());
    EXPECT_EQ(readBytes(workFile("build.bat")), QByteArray("L\r\nmake -f game.mak\r\nexit\r\n"));
    EXPECT_EQ(shown, 1);
    ASSERT_GE(report.lines().size(), 2);
    EXPECT_EQ(report.lines().last(),
              QStringLiteral(
                  "Build not started: there is no game.mak yet. Choose Compile > Build Makefile first."));
    EXPECT_FALSE(report.lines().join('\n').contains(QStringLiteral("No rule")));
    // No last outcome and no errors, since nothing ran.
    EXPECT_FALSE(report.lastOutcome().has_value()) << "nothing ran: no last build";
    EXPECT_EQ(report.counts().errors, 0);
    EXPECT_TRUE(desk.boxes.isEmpty());

    // Built, the same Compile runs make.
    commands->BuildMakefile1Click();
    ASSERT_TRUE(QFile::exists(workFile("game.mak")));
    // The built makefile is replaced by one whose rule echoes made, so the second Compile's make
    // run shows in the report.
    writeBytes(workFile("game.mak"), "game:\n\t@echo made\n");
    compile();
    EXPECT_TRUE(report.lines().contains(QStringLiteral("made")));
    EXPECT_EQ(report.lines().last(), QStringLiteral("Build finished"));
}

} // namespace
