#include "yaroze/BatchCommands.h"
#include "DownloadExe.h"
#include "QtPrinters.h"
#include "ScriptedDesk.h"
#include "SimulatorProcess.h"
#include "TestBytes.h"
#include "base/TextFile.h"
#include "common/Workspace.h"
#include "session/BatchList.h"
#include "yaroze/SIOConsPage.h"
#include "yaroze/SendFilesPage.h"
#include "yaroze/Tf_comm.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using kelvane::yaroze::BatchCommands;
using kelvane::yaroze::SIOConsPage;
using kelvane::yaroze::Tf_comm;

namespace {

// One ".text" section of code at 0x80140000, entry at its start.
QByteArray oneSectionExe(const QByteArray& code) {
    DownloadExe exe;
    exe.sectionCount = 1;
    exe.entry = 0x80140000u;
    exe.sections.push_back({QStringLiteral(".text"), 0x80140000u, code});
    return exe.bytes();
}

// The batch send list and its commands over a link whose COMM 1 is a simulated Net Yaroze at
// 115200 bit/s; the working directory is a temporary folder.
class Batch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_programDir.isValid());
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(sim.started()) << sim.error().toStdString();
        m_oldDir = QDir::currentPath();
        QDir::setCurrent(work.path());
        ws.setProgramDir(m_programDir.path());
        QFile ports(QDir(m_programDir.path()).filePath(QStringLiteral("ports.dat")));
        ASSERT_TRUE(ports.open(QIODevice::WriteOnly));
        ports.write(sim.device().toLatin1() + "\n");
        ports.close();
        comm.setProgramDir(m_programDir.path());
        comm.Timer1()->setInterval(10);
        comm.bind(desk, page.transferLog());
        page.sendFiles()->follow(comm.batch());
        commands =
            std::make_unique<BatchCommands>(ws, desk,
                                            BatchCommands::Controls{&page, &comm, nullptr,
                                                                    [this](const QString& dir) {
                                                                        workingDirectories << dir;
                                                                        QDir::setCurrent(dir);
                                                                    },
                                                                    [this] { return failedBuild; }, &batch});
        page.sendFiles()->showBatch(batch);
        comm.setcom(0);
        comm.setSpeed(115200);
    }

    void TearDown() override { QDir::setCurrent(m_oldDir); }

    void connectLink() {
        comm.openport();
        ASSERT_TRUE(comm.isOpen());
        ws.setConnected(true);
        sim.clearWire();
    }

    void write(const QString& name, const QByteArray& bytes) {
        QDir(work.path()).mkpath(QFileInfo(name).path());
        QFile file(QDir(work.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void setLines(const QStringList& lines) { batch.replace(lines); }

    QListWidget* list() { return page.sendFiles()->findChild<QListWidget*>(QStringLiteral("ListBox1")); }
    void trigger(const char* name) {
        QAction* action = page.sendFiles()->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }

    SimulatorProcess sim{{QStringLiteral("--rate"), QStringLiteral("115200")}};
    ScriptedDesk desk;
    kelvane::common::Workspace ws;
    SIOConsPage page;
    Tf_comm comm;
    kelvane::session::BatchList batch;
    std::unique_ptr<BatchCommands> commands;
    QTemporaryDir work;
    QStringList workingDirectories;
    QDateTime failedBuild; // when the last build failed, as the window reports it

private:
    QTemporaryDir m_programDir;
    QString m_oldDir;
};

struct RefusalCase {
    const char* item;
    bool connected;
    const char* title;
    const char* text;
};

class SendRefusals : public Batch, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SendRefusals, ShowTheirBoxAndLeaveTheGaugesAlone) {
    ws.setConnected(GetParam().connected);
    if (GetParam().connected)
        setLines({});
    else
        setLines({QStringLiteral("go")});
    page.sendFiles()->findChild<QProgressBar*>(QStringLiteral("afile"))->setValue(37);
    page.sendFiles()->findChild<QProgressBar*>(QStringLiteral("cfile"))->setValue(12);
    desk.answerBox();
    trigger(GetParam().item);
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].title, QString::fromLatin1(GetParam().title));
    EXPECT_EQ(desk.boxes[0].text, QString::fromLatin1(GetParam().text));
    EXPECT_EQ(desk.boxes[0].icon, kelvane::common::IconInformation);
    EXPECT_EQ(desk.boxes[0].sound, kelvane::common::SoundInformation);
    EXPECT_EQ(page.sendFiles()->findChild<QProgressBar*>(QStringLiteral("afile"))->value(), 37);
    EXPECT_EQ(page.sendFiles()->findChild<QProgressBar*>(QStringLiteral("cfile"))->value(), 12);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SendRefusals,
    ::testing::Values(
        RefusalCase{"SendSelected1", false, "Not Connected", "Please Connect to the Yaroze first"},
        RefusalCase{"SendAll1", false, "Not Connected", "Please Connect to the Yaroze first"},
        RefusalCase{"SendAllandRun1", false, "Not Connected", "Please Connect to the Yaroze first"},
        RefusalCase{"SendSelected1", true, "Batch Error",
                    "No batch file selected.. Please select one first."},
        RefusalCase{"SendAll1", true, "Batch Error", "No batch file selected.. Please select one first."},
        RefusalCase{"SendAllandRun1", true, "Batch Error",
                    "No batch file selected.. Please select one first."}));

TEST_F(Batch, AMissingDataFileStopsTheSendBeforeAnyByte) {
    connectLink();
    write(QStringLiteral("a.bin"), pattern(100, 1));
    setLines({QStringLiteral("dload@a.bin@80140000"), QStringLiteral("dload@nothere.bin@80150000")});
    desk.answerError();
    trigger("SendAll1");
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_TRUE(desk.boxes[0].error);
    EXPECT_TRUE(desk.boxes[0].text.startsWith(QStringLiteral("File not found")))
        << desk.boxes[0].text.toStdString();
    EXPECT_EQ(page.sendFiles()->findChild<QProgressBar*>(QStringLiteral("afile"))->value(), 0);
    comm.sendmsg(QStringLiteral("Z"));
    EXPECT_EQ(sim.wire(1), QByteArray("Z"));
}

// What the size pass finds wrong ends the batch before its first byte: no data file goes out ahead
// of an executable that would be refused, and a named pipe is not waited on.
TEST_F(Batch, FilesThatCannotBeSentStopTheBatchBeforeAnyByte) {
    connectLink();
    write(QStringLiteral("a.bin"), pattern(100, 1));
    ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(work.path()).filePath("pipe.bin")).constData(), 0644), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(work.path()).filePath("pipe.exe")).constData(), 0644), 0);
    QByteArray rom = oneSectionExe(pattern(64, 2));
    qToLittleEndian<quint32>(0xBFC00000u, rom.data() + 76 + 12);
    write(QStringLiteral("rom.exe"), rom);
    struct Case {
        const char* line;
        const char* text; // how the error box starts
    };
    const Case cases[] = {
        {"dload@nothere.bin@80150000", "File not found"},
        {"dload@pipe.bin@80150000", "File access denied"},
        {"load@pipe.exe", "File access denied"},
        {"load@rom.exe", "Section outside the console's memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        sim.clearWire();
        desk.boxes.clear();
        setLines({QStringLiteral("dload@a.bin@80140000"), QString::fromLatin1(c.line), QStringLiteral("go")});
        desk.answerError();
        trigger("SendAllandRun1");
        ASSERT_EQ(desk.boxes.size(), 1);
        EXPECT_TRUE(desk.boxes[0].error);
        EXPECT_TRUE(desk.boxes[0].text.startsWith(QString::fromLatin1(c.text)))
            << desk.boxes[0].text.toStdString();
        comm.sendmsg(QStringLiteral("Z"));
        EXPECT_EQ(sim.wire(1), QByteArray("Z"));
    }
}

// Send Selected names a line by where it stands in the whole list, not within the selection.
TEST_F(Batch, ABadSelectedLineIsNamedByItsPlaceInTheList) {
    connectLink();
    write(QStringLiteral("a.bin"), pattern(100, 1));
    setLines({QStringLiteral("dload@a.bin@80140000"), QStringLiteral("go"),
              QStringLiteral("dload@a.bin@80150000"), QStringLiteral("/home/me/AUTO.TXT")});
    list()->item(2)->setSelected(true);
    list()->item(3)->setSelected(true);
    desk.answerBox();
    trigger("SendSelected1");
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("Batch Error"));
    EXPECT_TRUE(desk.boxes[0].text.startsWith(QStringLiteral("Line 4 of the list is not a batch line")))
        << desk.boxes[0].text.toStdString();
}

struct NotABatchLine {
    QString line;
    QString text;
};

class LinesThatAreNoBatchLines : public Batch, public ::testing::WithParamInterface<NotABatchLine> {};

TEST_P(LinesThatAreNoBatchLines, AreReportedBeforeAnythingIsSent) {
    connectLink();
    write(QStringLiteral("a.bin"), pattern(100, 1));
    setLines({QStringLiteral("dload@a.bin@80140000"), GetParam().line});
    desk.answerBox();
    trigger("SendAllandRun1");
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("Batch Error"));
    EXPECT_EQ(desk.boxes[0].text, GetParam().text);
    EXPECT_EQ(desk.boxes[0].icon, kelvane::common::IconExclamation);
    comm.sendmsg(QStringLiteral("Z"));
    EXPECT_EQ(sim.wire(1), QByteArray("Z"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinesThatAreNoBatchLines,
    ::testing::Values(
        NotABatchLine{QString(), QStringLiteral("Line 2 of the list is empty.\n\nBatch lines read "
                                                "dload@file@address, load@file or go.")},
        NotABatchLine{
            QStringLiteral("/home/me/AUTO.TXT"),
            QStringLiteral("Line 2 of the list is not a batch line:\n/home/me/AUTO.TXT\n\nBatch lines read "
                           "dload@file@address, load@file or go.")}));

TEST_F(Batch, SendAllAndRunLoadsDataAndProgramAndStartsIt) {
    connectLink();
    const QByteArray data = pattern(2500, 4);
    const QByteArray code = pattern(700, 9);
    write(QStringLiteral("Data/Back.TIM"), data);
    write(QStringLiteral("main.exe"), oneSectionExe(code));
    setLines({QStringLiteral("dload@data\\back.tim@80180000"), QStringLiteral("load@main.exe"),
              QStringLiteral("go")});
    trigger("SendAllandRun1");
    EXPECT_TRUE(desk.boxes.isEmpty());
    EXPECT_EQ(comm.download().batchTotal(), 3200);
    EXPECT_EQ(comm.download().batchSent(), 3200);
    EXPECT_EQ(page.sendFiles()->findChild<QProgressBar*>(QStringLiteral("afile"))->value(), 100);
    EXPECT_EQ(page.sendFiles()->findChild<QProgressBar*>(QStringLiteral("cfile"))->value(), 100);
    EXPECT_EQ(sim.peek(0x80180000, data.size()), data);
    EXPECT_EQ(sim.peek(0x80140000, code.size()), code);
    EXPECT_TRUE(sim.wire().endsWith("sr epc 80140000\rgo\r"));
}

// A block whose "Y" never came: the log and the end of the send say how many, and the batch stops
// before the program is started.
TEST_F(Batch, ASendWithBlocksNotAcknowledgedSaysSoAndStartsNothing) {
    SimulatorProcess dropping{{QStringLiteral("--rate"), QStringLiteral("115200"),
                               QStringLiteral("--drop-ack"), QStringLiteral("2")}};
    ASSERT_TRUE(dropping.started()) << dropping.error().toStdString();
    QFile ports(QDir(ws.programDir()).filePath(QStringLiteral("ports.dat")));
    ASSERT_TRUE(ports.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ports.write(dropping.device().toLatin1() + "\n");
    ports.close();
    connectLink();
    write(QStringLiteral("main.exe"), oneSectionExe(pattern(3 * 2048, 9)));
    setLines({QStringLiteral("load@main.exe"), QStringLiteral("go")});
    desk.answerError();
    trigger("SendAllandRun1");
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_TRUE(desk.boxes[0].error);
    EXPECT_EQ(desk.boxes[0].text,
              QStringLiteral("COMM 1 (%1): 1 of 3 blocks were not acknowledged while main.exe was "
                             "sent.\nThe Net Yaroze may not hold what was sent: send it again.")
                  .arg(dropping.device()));
    EXPECT_TRUE(
        page.transferLog()->toPlainText().contains(QStringLiteral("1 of 3 blocks were not acknowledged")));
    EXPECT_FALSE(dropping.wire().contains("go\r")) << "the program was started";
}

// After a failed build the executable on disc is what an earlier build made: sending it asks first.
TEST_F(Batch, AnExecutableOlderThanAFailedBuildIsSentOnlyWhenTheUserAgrees) {
    connectLink();
    write(QStringLiteral("data.bin"), pattern(10, 3));
    write(QStringLiteral("main.exe"), oneSectionExe(pattern(100, 2)));
    setLines({QStringLiteral("dload@data.bin@80180000"), QStringLiteral("load@main.exe")});
    failedBuild = QFileInfo(QDir(work.path()).filePath(QStringLiteral("main.exe"))).lastModified().addSecs(5);
    desk.answerBox(kelvane::common::AnswerNo);
    trigger("SendAll1");
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("Build Failed"));
    EXPECT_TRUE(desk.boxes[0].text.contains(QStringLiteral("main.exe is older than that build")));
    EXPECT_EQ(desk.boxes[0].buttons, kelvane::common::ButtonsYesNo);
    comm.sendmsg(QStringLiteral("Z"));
    EXPECT_EQ(sim.wire(1), QByteArray("Z")) << "No sends nothing at all";

    sim.clearWire();
    desk.answerBox(kelvane::common::AnswerYes);
    trigger("SendAll1");
    EXPECT_EQ(sim.peek(0x80140000, 100), pattern(100, 2)) << "Yes sends the older file";

    // A newer file, or no failed build, goes without a question.
    desk.boxes.clear();
    failedBuild = failedBuild.addSecs(-3600);
    trigger("SendAll1");
    failedBuild = QDateTime();
    trigger("SendAll1");
    EXPECT_TRUE(desk.boxes.isEmpty());
}

TEST_F(Batch, SendAllLeavesOutGoLines) {
    connectLink();
    write(QStringLiteral("main.exe"), oneSectionExe(pattern(100, 2)));
    setLines({QStringLiteral("load@main.exe"), QStringLiteral("Go")});
    trigger("SendAll1");
    EXPECT_TRUE(desk.boxes.isEmpty());
    EXPECT_FALSE(sim.wire().contains("sr epc"));
    EXPECT_TRUE(comm.loaddone());
}

TEST_F(Batch, SendAllAndRunOnGoLinesRunsEachInTurn) {
    connectLink();
    write(QStringLiteral("main.exe"), oneSectionExe(pattern(100, 2)));
    comm.sendfile(QStringLiteral("load@main.exe"), work.path());
    ASSERT_TRUE(comm.loaddone());
    sim.clearWire();
    setLines({QStringLiteral("go"), QStringLiteral("GO")});
    trigger("SendAllandRun1");
    EXPECT_TRUE(desk.boxes.isEmpty());
    const QByteArray one("sr epc 80140000\rgo\r");
    EXPECT_EQ(sim.wire(2 * one.size()), one + one);
}

TEST_F(Batch, SendSelectedWithOnlyGoLinesSendsNothing) {
    connectLink();
    setLines({QStringLiteral("go"), QStringLiteral("dload@x@80140000")});
    list()->item(0)->setSelected(true);
    trigger("SendSelected1");
    EXPECT_TRUE(desk.boxes.isEmpty());
    comm.sendmsg(QStringLiteral("Z"));
    EXPECT_EQ(sim.wire(1), QByteArray("Z"));
}

TEST_F(Batch, SendSelectedSendsTheSelectedLinesOnly) {
    connectLink();
    write(QStringLiteral("a"), pattern(50, 1));
    write(QStringLiteral("b"), pattern(60, 2));
    setLines({QStringLiteral("dload@a@80140000"), QStringLiteral("dload@b@80150000")});
    list()->item(1)->setSelected(true);
    trigger("SendSelected1");
    EXPECT_EQ(comm.download().batchTotal(), 60);
    EXPECT_EQ(sim.peek(0x80150000, 60), pattern(60, 2));
    EXPECT_EQ(sim.wire().count("bwr\r"), 1);
}

TEST_F(Batch, RemoveSelectedRemovesTheSelectedLines) {
    setLines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    list()->item(1)->setSelected(true);
    list()->item(3)->setSelected(true);
    trigger("RemoveFile1");
    EXPECT_EQ(batch.lines(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    // The list shows the lines that are left.
    ASSERT_EQ(list()->count(), 2);
    EXPECT_EQ(list()->item(0)->text(), QStringLiteral("a"));
    EXPECT_EQ(list()->item(1)->text(), QStringLiteral("c"));
}

TEST_F(Batch, SaveListThenLoadGivesTheSameLines) {
    const QStringList lines{QStringLiteral("dload@tim\\a.tim@80140000"), QString(),
                            QStringLiteral("load@main"), QStringLiteral("  odd line "), QStringLiteral("go")};
    setLines(lines);
    const QString path = QDir(work.path()).filePath(QStringLiteral("LIST.BSF"));
    desk.answerFile(path);
    trigger("SaveFile1");
    ASSERT_EQ(desk.fileDialogs.size(), 1);
    EXPECT_EQ(desk.fileDialogs[0].title, QStringLiteral("Save Batch Send File"));
    EXPECT_EQ(desk.fileDialogs[0].defaultExt, QStringLiteral("BSF"));
    EXPECT_EQ(kelvane::base::readFileBytes(path),
              QByteArray("dload@tim\\a.tim@80140000\r\n\r\nload@main\r\n  odd line \r\ngo\r\n"));
    setLines({QStringLiteral("other")});
    desk.answerFile(path);
    trigger("AutoBatchFile1");
    EXPECT_EQ(batch.lines(), lines);
    EXPECT_TRUE(workingDirectories.isEmpty());
}

TEST_F(Batch, ALowerCaseBsfNameIsImportedAsAScript) {
    QDir(work.path()).mkdir(QStringLiteral("proj"));
    const QString script = QDir(work.path()).filePath(QStringLiteral("proj/list.bsf"));
    write(QStringLiteral("proj/list.bsf"),
          "local dload data\\a.tim 80140000\r\nlocal load main.exe\r\nREM nothing\r\ngo\r\n");
    desk.answerFile(script);
    trigger("AutoBatchFile1");
    EXPECT_EQ(batch.lines(), (QStringList{QStringLiteral("dload@data\\a.tim@80140000"),
                                          QStringLiteral("load@main.exe"), QStringLiteral("go")}));
    EXPECT_EQ(workingDirectories, QStringList{QFileInfo(script).absolutePath()});
}

// As the editor does with a source file: the lines before a NUL byte are taken, and the user is
// told the rest was not read.
TEST_F(Batch, AScriptWithANulByteSaysTheLinesAfterItAreNotRead) {
    const QString script = QDir(work.path()).filePath(QStringLiteral("auto"));
    write(QStringLiteral("auto"), QByteArray("local load main\r\n\0go\r\n", 22));
    desk.answerFile(script);
    desk.answerBox(kelvane::common::AnswerOk);
    trigger("AutoBatchFile1");
    EXPECT_EQ(batch.lines(), QStringList{QStringLiteral("load@main")});
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("NUL Byte in File"));
    EXPECT_EQ(desk.boxes[0].text,
              QDir::toNativeSeparators(script) +
                  QStringLiteral(" holds a NUL byte after 17 of its 22 bytes; the lines after it "
                                 "are not read."));
}

TEST_F(Batch, ACancelledLoadKeepsTheList) {
    setLines({QStringLiteral("go")});
    desk.cancelDialog();
    trigger("AutoBatchFile1");
    EXPECT_EQ(batch.lines(), QStringList{QStringLiteral("go")});
}

TEST_F(Batch, AddFileAppendsTheFullPath) {
    write(QStringLiteral("AUTO.TXT"), "go\r\n");
    const QString path = QDir(work.path()).filePath(QStringLiteral("AUTO.TXT"));
    desk.answerFile(path);
    trigger("AddFile2");
    EXPECT_EQ(batch.lines(), QStringList{path});
    EXPECT_EQ(desk.fileDialogs[0].title, QStringLiteral("Add File"));
}

TEST_F(Batch, TheSpeedListChangesTheSpeedAtOnce) {
    connectLink();
    page.sendFiles()->findChild<QComboBox*>(QStringLiteral("ComboBox2"))->setCurrentIndex(5);
    emit page.sendFiles()->findChild<QComboBox*>(QStringLiteral("ComboBox2"))->activated(5);
    EXPECT_EQ(comm.baudRate(), 57600);
    EXPECT_TRUE(comm.isOpen());
    EXPECT_TRUE(SimulatorProcess::waitUntil([&] { return sim.pcRate() == 57600; }));
}

} // namespace
