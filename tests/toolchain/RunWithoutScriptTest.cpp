#include "BuildFixture.h"
#include "common/BatchScript.h"

#include <QProcess>

namespace {

class RunFromTheWindow : public BuildFixture {};

// Run and Build and Run in a folder that holds no script, started as the launcher starts them
// (under /bin/sh, the console program beside Kelvane found first): what the user sees in the
// terminal names the script that was looked for and the folder, with the status of a missing file.
// Standard input is no terminal here, so nothing waits for a key.
TEST_F(RunFromTheWindow, RunWithoutItsScriptSaysWhichScriptAndWhere) {
    writeBytes(workFile("main.c"), "int main(void) { return 0; }\n");
    ws.setSchema({"main.c"});
    ComboBox2->setCurrentIndex(6);
    for (const char* action : {"Run1", "BuildandRun1"}) {
        SCOPED_TRACE(action);
        desk.launched.clear();
        desk.answerBox();
        trigger(action);
        ASSERT_EQ(desk.launched.size(), 1);
        EXPECT_EQ(desk.launched[0].commandLine,
                  QStringLiteral("siocons --wait-on-error -p0x02e8,4 -B115200 auto"));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), kelvane::common::launchSearchPath(
                                               env.value(QStringLiteral("PATH")),
                                               QStringLiteral(KELVANE_BIN_DIR), desk.launched[0].workDir));
        QProcess shell;
        shell.setProcessEnvironment(env);
        shell.setWorkingDirectory(desk.launched[0].workDir);
        shell.setStandardInputFile(QProcess::nullDevice());
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), desk.launched[0].commandLine});
        ASSERT_TRUE(shell.waitForFinished(20000));
        const QString err = QString::fromLocal8Bit(shell.readAllStandardError());
        EXPECT_EQ(shell.exitCode(), 5) << err.toStdString();
        EXPECT_TRUE(
            err.startsWith(QStringLiteral("siocons: no script auto in %1 (no file there is named auto, "
                                          "AUTO or any other case of it).")
                               .arg(QDir::toNativeSeparators(workDir()))))
            << err.toStdString();
    }
}

} // namespace
