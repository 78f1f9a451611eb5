/*
 * Drives the whole program through its Compile menu, with the fixture's desk object answering and
 * recording file dialogs, message boxes and launched commands. openMain writes a C file that
 * includes libps.h and pad.h, plus a separate pad.c, then opens it; each test needs an opened file
 * before a build is possible. The tests compare the generated makefile with a stored fixture,
 * check the batch file that Compile writes, and check the siocons command lines that Run, Launch
 * SIOCONS and Build and Run build from the two combo boxes.
 */
#include "ProgramFixture.h"
#include "common/Tfprog.h"
#include "toolchain/BuildCommands.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace kelvane::common;

namespace {

// The Compile menu of the whole program, from opening a file to starting the tools.
class BuildMenuTest : public ProgramFixture {
protected:
    void openMain() {
        writeBytes(workFile("main.c"),
                   "#include <libps.h>\r\n#include \"pad.h\"\r\nint main(void) { return 0; }\r\n");
        writeBytes(workFile("pad.c"), "int pad;\r\n");
        desk.answerFile(workFile("main.c"));
        child<QAction>("Open1")->trigger();
        // The expected schema names pad.c, not pad.h, and lists the system header libps.h by name.
        ASSERT_EQ(ide().workspace().schema(), (QStringList{"main.c", "libps.h", "pad.c"}));
    }
    // Reads an expected file from the fixture tree named by the KELVANE_FIXTURES build define.
    static QByteArray fixture(const char* name) {
        return readBytes(QStringLiteral(KELVANE_FIXTURES "/build/") + QString::fromLatin1(name));
    }
};

TEST_F(BuildMenuTest, EmptySchemaRefusesTheBuild) {
    start();
    desk.answerBox();
    child<QAction>("BuildMakefile1")->trigger();
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].text, QStringLiteral("Nothing to build..  Load a file first"));
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("Compile Error"));
    // A refused build writes no makefile at all.
    EXPECT_FALSE(QFile::exists(workFile("main.mak")));
}

TEST_F(BuildMenuTest, OpenedFileIsBuiltCompiledAndRun) {
    start();
    openMain();
    child<QCheckBox>("CheckBox5")->setChecked(true);
    child<QCheckBox>("CheckBox7")->setChecked(true);
    // Counts modal activations first, so the test can check that hiding the progress window adds
    // exactly one.
    const int activations = desk.modalsShown;
    child<QAction>("BuildMakefile1")->trigger();
    EXPECT_EQ(readBytes(workFile("main.mak")), fixture("example.mak"));
    EXPECT_FALSE(program->fprog().isVisible());
    EXPECT_EQ(desk.modalsShown, activations + 1) << "hiding the progress window activates the main window";

    child<QCheckBox>("CheckBox13")->setChecked(true);
    child<QAction>("Compile1")->trigger();
    EXPECT_EQ(readBytes(workFile("build.bat")), QByteArray("L\r\nmake -f main.mak\r\npause\r\nexit\r\n"));
    EXPECT_TRUE(desk.launched.isEmpty()) << "the build runs in the window, not in a terminal";
    // Stops the build that Compile started, so it does not outlive the test.
    buildCommands()->stopBuild();

    // Indexes 0 and 6 give "-p0x02e8,4 -B115200"; the next test's indexes 1 and 5 give "-p0x02f8,3
    // -B57600".
    child<QComboBox>("ComboBox1")->setCurrentIndex(0);
    child<QComboBox>("ComboBox2")->setCurrentIndex(6);
    desk.answerBox();
    child<QAction>("Run1")->trigger();
    ASSERT_EQ(desk.launched.size(), 1);
    EXPECT_EQ(desk.launched[0].commandLine,
              QStringLiteral("siocons --wait-on-error -p0x02e8,4 -B115200 auto"));
    EXPECT_EQ(desk.launched[0].workDir, workDir());
    // Run also shows a warning box, which the answerBox call above answers.
    EXPECT_EQ(desk.boxes.last().title, QStringLiteral("Warning Notice"));
}

TEST_F(BuildMenuTest, BuildAndRunAndLaunchSioconsFromTheMenu) {
    start();
    child<QComboBox>("ComboBox1")->setCurrentIndex(1);
    child<QComboBox>("ComboBox2")->setCurrentIndex(5);
    desk.answerBox();
    // Launch SIOCONS passes no program name, unlike Run and Build and Run.
    child<QAction>("LaunchSIOCONS1")->trigger();
    ASSERT_EQ(desk.launched.size(), 1);
    EXPECT_EQ(desk.launched[0].commandLine, QStringLiteral("siocons --wait-on-error -p0x02f8,3 -B57600"));

    openMain();
    child<QLineEdit>("Edit3")->setText("auto2");
    desk.answerBox();
    // Writes the makefile and launches siocons in one step, with Edit3's text as the last
    // argument.
    child<QAction>("BuildandRun1")->trigger();
    EXPECT_TRUE(QFile::exists(workFile("main.mak")));
    ASSERT_EQ(desk.launched.size(), 2);
    EXPECT_EQ(desk.launched[1].commandLine,
              QStringLiteral("siocons --wait-on-error -p0x02f8,3 -B57600 auto2"));
}

} // namespace
