#include "DownloadExe.h"
#include "ProgramFixture.h"
#include "SimulatorProcess.h"
#include "common/Tfprog.h"
#include "yaroze/Tf_comm.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QtEndian>

namespace {

// The batch send list's menu as the main window wires it.
class BatchSendWindow : public ProgramFixture {
protected:
    void trigger(const char* name) {
        QMenu* bsl = child<QMenu>("bsl");
        ASSERT_NE(bsl, nullptr);
        QAction* action = bsl->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    QStringList listLines() {
        QStringList lines;
        QListWidget* list = child<QListWidget>("ListBox1");
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
};

TEST_F(BatchSendWindow, LoadAutoBatchImportsAScriptAndMovesTheWorkingDirectory) {
    start();
    QDir(workDir()).mkdir(QStringLiteral("game"));
    const QString script = workFile(QStringLiteral("game/AUTO"));
    writeBytes(script, "LOCAL  DLOAD TIM\\SPRITE.TIM 80140000\r\nlocal load main\r\ngo\r\n");
    desk.answerFile(script);
    const QString before = QDir::currentPath();
    trigger("AutoBatchFile1");
    EXPECT_EQ(listLines(), (QStringList{QStringLiteral("dload@tim\\sprite.tim@80140000"),
                                        QStringLiteral("load@main"), QStringLiteral("go")}));
    EXPECT_EQ(QDir::currentPath(), QFileInfo(script).absolutePath());
    ASSERT_EQ(desk.fileDialogs.size(), 1);
    EXPECT_EQ(desk.fileDialogs[0].title, QStringLiteral("Open Batch Send File"));
    // The dialog starts in the working directory, not where a dialog was last.
    EXPECT_EQ(desk.fileDialogs[0].directory, before);
    EXPECT_TRUE(desk.fileDialogs[0].filter.endsWith(QStringLiteral("|All Files (*.*)|*.*")));
}

TEST_F(BatchSendWindow, SendAllBeforeConnectingAsksToConnect) {
    start();
    desk.answerBox();
    trigger("SendAll1");
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("Not Connected"));
}

// A program at 80140000 that writes "Hello 42" through the console's puts (A0h table, 3Eh) and
// then waits in a loop, as a built program would after its output.
QByteArray helloExe() {
    const quint32 code[] = {
        0x3C048014u, // lui   a0, 0x8014
        0x34840100u, // ori   a0, a0, 0x0100     the text at 80140100
        0x3409003Eu, // ori   t1, zero, 0x3E     puts
        0x340800A0u, // ori   t0, zero, 0xA0     the A0h table
        0x0100F809u, // jalr  t0
        0x00000000u, // nop
        0x1000FFFFu, // beq   zero, zero, .      wait here
        0x00000000u, // nop
    };
    QByteArray text(0x100, '\0');
    for (int i = 0; i < int(std::size(code)); ++i)
        qToLittleEndian<quint32>(code[i], text.data() + 4 * i);
    text += QByteArray("Hello 42", 9);
    DownloadExe exe;
    exe.sectionCount = 1;
    exe.entry = 0x80140000u;
    exe.sections.push_back({QStringLiteral(".text"), 0x80140000u, text});
    return exe.bytes();
}

// Build Makefile's progress window hands the activation back to the window, which marks the target
// not connected: Send All and Run then asks, and the box's Connect connects and runs the program.
TEST_F(BatchSendWindow, AfterBuildMakefileTheBoxsConnectSendsAndRuns) {
    SimulatorProcess sim{{QStringLiteral("--rate"), QStringLiteral("115200")}};
    ASSERT_TRUE(sim.started()) << sim.error().toStdString();
    writeBytes(programFile("ports.dat"), sim.device().toLatin1() + "\n");
    start();
    program->f_comm().setcom(0);                       // as the main window's activation does
    child<QComboBox>("ComboBox2")->setCurrentIndex(6); // 115200 bit/s, which the activation keeps
    writeBytes(workFile("main.c"), "int main(void) { return 0; }\r\n");
    desk.answerFile(workFile("main.c"));
    child<QAction>("Open1")->trigger();
    writeBytes(workFile("main.exe"), helloExe());
    ide().batchList().replace({QStringLiteral("load@main.exe"), QStringLiteral("go")});

    child<QPushButton>("btnConnect")->click();
    ASSERT_TRUE(ide().workspace().connected());
    child<QAction>("BuildMakefile1")->trigger();
    ASSERT_FALSE(program->fprog().isVisible());
    ASSERT_FALSE(ide().workspace().connected()) << "the activation no longer clears the flag";

    desk.answerBox(kelvane::common::AnswerExtra);
    trigger("SendAllandRun1");
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("Not Connected"));
    EXPECT_EQ(desk.boxes[0].text, QStringLiteral("Please Connect to the Yaroze first"));
    EXPECT_EQ(desk.boxes[0].extra, QStringLiteral("&Connect"));
    EXPECT_TRUE(ide().workspace().connected());
    const auto* log = child<QPlainTextEdit>("Memo4");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return log->toPlainText().contains(QStringLiteral("Hello 42")); }, 5000))
        << log->toPlainText().toStdString();
    EXPECT_EQ(desk.boxes.size(), 1);
}

TEST_F(BatchSendWindow, RemoveSelectedRemovesLines) {
    start();
    ide().batchList().replace({QStringLiteral("go"), QStringLiteral("load@main")});
    QListWidget* list = child<QListWidget>("ListBox1");
    list->item(0)->setSelected(true);
    trigger("RemoveFile1");
    EXPECT_EQ(listLines(), QStringList{QStringLiteral("load@main")});
}

} // namespace
