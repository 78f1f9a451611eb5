#include "ProgramFixture.h"

#include "FullDisk.h"
#include "common/Settings.h"
#include "editor/EditorPage.h"
#include "editor/TSRichEdit.h"
#include "yaroze/BatchCommands.h"
#include "yaroze/ConsoleCommands.h"
#include "yaroze/SIOConsPage.h"
#include "yaroze/SendFilesPage.h"
#include "yaroze/Tf_comm.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <functional>
#include <sys/stat.h>

using namespace kelvane::common;

namespace {

// What a full disk, a file holding NUL bytes, a damaged settings file or a named pipe does to the
// whole program: every file the user had stays as it was, and the user is told.
class NothingLost : public ProgramFixture {
protected:
    void trigger(const char* name) { child<QAction>(name)->trigger(); }

    void openMain(const QByteArray& bytes) {
        writeBytes(workFile("main.c"), bytes);
        desk.answerFile(workFile("main.c"));
        trigger("Open1");
    }
};

TEST_F(NothingLost, AFullDiskKeepsEveryFileTheProgramWritesAndSaysSo) {
    FullDisk work(workDir());
    FullDisk settings(programFile(""));
    if (!work.usable() || !settings.usable()) GTEST_SKIP() << work.whyNot().toStdString();
    // The working directory now lies on the small disk.
    QDir::setCurrent(workDir());
    start();
    openMain("int main(void) { return 0; }\r\n");
    program->f_comm().log().attach();
    program->f_comm().addlog(QStringLiteral("dir\n>>"));
    ide().batchList().add(QStringLiteral("go"));

    struct Kind {
        const char* file;
        bool named;                  // the user names the file in a save dialog
        std::function<void()> write; // what the user does to write it
    };
    const std::vector<Kind> kinds = {
        {"main.c", true, [&] { trigger("Save3"); }},
        {"main.mak", false, [&] { trigger("BuildMakefile1"); }},
        {"build.bat", false, [&] { trigger("Compile1"); }},
        {"psxio.txt", false, [&] { consoleCommands()->Memo4DblClick(); }},
        {"list.BSF", true, [&] { batchCommands()->SaveFile1Click(); }},
    };
    // Each kind written once with room to spare: that is the content a full disk must not lose.
    QMap<QString, QByteArray> before;
    for (const Kind& kind : kinds) {
        if (kind.named) desk.answerFile(workFile(kind.file));
        kind.write();
        before[kind.file] = readBytes(workFile(kind.file));
        ASSERT_FALSE(before[kind.file].isEmpty()) << kind.file;
    }
    ASSERT_TRUE(ide().FormClose());
    const QByteArray defs = readBytes(programFile("defs.dat"));
    const QByteArray cols = readBytes(programFile("cols.dat"));
    const qsizetype launched = desk.launched.size();

    // Every kind now holds something new to write.
    editorPage()->prgwin()->loadText(QStringLiteral("int main(void) { return 1; }\n"));
    child<QCheckBox>("CheckBox7")->setChecked(true);
    child<QCheckBox>("CheckBox13")->setChecked(true);
    program->f_comm().clearlog();
    program->f_comm().addlog(QStringLiteral("dir\nMAIN.EXE\n>>"));
    ide().batchList().add(QStringLiteral("load@main"));
    siocons()->sendFiles()->syncDelayBox()->setValue(700);
    ide().workspace().settings().synctime = 700;
    work.fill();
    settings.fill();
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.file);
        desk.boxes.clear();
        if (kind.named) desk.answerFile(workFile(kind.file));
        desk.answerError();
        kind.write();
        ASSERT_EQ(desk.boxes.size(), 1) << "the user is told";
        EXPECT_TRUE(desk.boxes[0].error);
        EXPECT_EQ(readBytes(workFile(kind.file)), before[kind.file]);
    }
    EXPECT_EQ(desk.launched.size(), launched) << "a build.bat that was not written is not run";

    desk.boxes.clear();
    desk.answerError();
    EXPECT_FALSE(ide().FormClose()) << "the window stays open";
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_TRUE(desk.boxes[0].text.contains("No space left on device")) << desk.boxes[0].text.toStdString();
    EXPECT_EQ(readBytes(programFile("defs.dat")), defs);
    EXPECT_EQ(readBytes(programFile("cols.dat")), cols);

    // With room again, the close goes through.
    settings.clear();
    ASSERT_TRUE(ide().FormClose());
    EXPECT_EQ(SettingsRecord::decode(readBytes(programFile("defs.dat"))).synctime, 700);
}

TEST_F(NothingLost, AFileWithANulByteIsNotCutWithoutTheUsersConsent) {
    const QByteArray bytes = QByteArray("int a;\r\n", 8) + QByteArray("\0\1binary\0tail", 13);
    start();
    writeBytes(workFile("main.c"), bytes);
    desk.answerFile(workFile("main.c"));
    desk.answerBox(); // the notice on opening
    trigger("Open1");
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].title, "NUL Byte in File");
    EXPECT_TRUE(desk.boxes[0].text.contains("after 8 of its 21 bytes")) << desk.boxes[0].text.toStdString();
    EXPECT_EQ(editorPage()->prgwin()->toPlainText(), "int a;\n");

    // Saving over it asks; No keeps every byte.
    desk.answerFile(workFile("main.c"));
    desk.answerBox(AnswerNo);
    trigger("Save3");
    ASSERT_EQ(desk.boxes.size(), 2);
    EXPECT_EQ(desk.boxes[1].buttons, ButtonsYesNo);
    EXPECT_TRUE(desk.boxes[1].text.contains("13 bytes")) << desk.boxes[1].text.toStdString();
    EXPECT_EQ(readBytes(workFile("main.c")), bytes);

    // File > Save asks as well.
    desk.answerBox(AnswerNo);
    trigger("Save1");
    ASSERT_EQ(desk.boxes.size(), 3);
    EXPECT_EQ(desk.boxes[2].title, "NUL Byte in File");
    EXPECT_EQ(readBytes(workFile("main.c")), bytes);

    // Saving under another name loses nothing and asks nothing.
    desk.answerFile(workFile("other.c"));
    trigger("Save3");
    EXPECT_EQ(desk.boxes.size(), 3);
    EXPECT_EQ(readBytes(workFile("other.c")), "int a;\r\n");
    EXPECT_EQ(readBytes(workFile("main.c")), bytes);

    // Yes saves what the editor shows, once the user has agreed (and agreed to replace main.c, no
    // longer the file in the editor).
    desk.answerFile(workFile("main.c"));
    desk.answerBox(AnswerYes);
    desk.answerBox(AnswerYes);
    trigger("Save3");
    ASSERT_EQ(desk.boxes.size(), 5);
    EXPECT_EQ(desk.boxes[3].title, "Confirm Save As");
    EXPECT_EQ(desk.boxes[4].title, "NUL Byte in File");
    EXPECT_EQ(readBytes(workFile("main.c")), "int a;\r\n");
    // main.c is the file in the editor now, and cut already.
    desk.answerFile(workFile("main.c"));
    trigger("Save3");
    EXPECT_EQ(desk.boxes.size(), 5) << "the cut file is asked about once";
    EXPECT_TRUE(desk.allScriptUsed());
}

TEST_F(NothingLost, ASyncDelayOutOfRangeIsAppliedAndStoredAsTheBoxShowsIt) {
    for (const int stored : {3600000, -5}) {
        SCOPED_TRACE(stored);
        SettingsRecord record = SettingsRecord::defaults();
        record.synctime = stored;
        writeBytes(programFile("defs.dat"), record.encode());
        start();
        ide().FormActivate();
        const int shown = siocons()->sendFiles()->syncDelayBox()->value();
        EXPECT_EQ(shown, stored > 0 ? 2000 : 0);
        EXPECT_EQ(program->f_comm().Timer1()->interval(), shown);
        ASSERT_TRUE(ide().FormClose());
        EXPECT_EQ(SettingsRecord::decode(readBytes(programFile("defs.dat"))).synctime, shown);
        program.reset();
    }
}

TEST_F(NothingLost, SettingsFilesThatCouldNotBeReadAreNotOverwrittenAtClose) {
    SettingsRecord record = SettingsRecord::defaults();
    record.synctime = 250;
    record.baudidx = 6;
    record.setFontname(QStringLiteral("Courier"));
    const QByteArray defs = record.encode();
    writeBytes(programFile("defs.dat"), defs);
    writeBytes(programFile("cols.dat"), QByteArray(40, '\x0f')); // short of its 72 bytes
    writeBytes(programFile("key1.dat"), "sprite\r\n");
    writeBytes(programFile("cc.dat"), "mipsel-custom-gcc -march=r3000\r\n");
    desk.answerError();
    start();
    ASSERT_EQ(desk.boxes.size(), 1);
    const QString text = desk.boxes[0].text;
    EXPECT_TRUE(text.startsWith("Read beyond end of file")) << text.toStdString();
    EXPECT_TRUE(text.contains("left as they are when Kelvane closes: cols.dat, key1.dat, defs.dat.\n"))
        << text.toStdString();

    ASSERT_TRUE(ide().FormClose());
    EXPECT_EQ(readBytes(programFile("defs.dat")), defs)
        << "the user's settings were not read, so not replaced";
    EXPECT_EQ(readBytes(programFile("cols.dat")), QByteArray(40, '\x0f'));
    EXPECT_EQ(readBytes(programFile("key1.dat")), "sprite\r\n");
    // Kelvane's own cross compiler setting does not hang on the settings files: read, and kept.
    EXPECT_EQ(child<QLineEdit>("EditCC")->text(), "mipsel-custom-gcc -march=r3000");
    EXPECT_EQ(readBytes(programFile("cc.dat")), "mipsel-custom-gcc -march=r3000\r\n");
}

TEST_F(NothingLost, ANamedPipeCalledReadmeDoesNotHoldUpTheStart) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(workFile("readme")).constData(), 0644), 0);
    start(); // opening the pipe would wait for a writer for ever
    EXPECT_NE(ide().findChild<QDialog*>("frmAboutbox"), nullptr);
}

} // namespace
