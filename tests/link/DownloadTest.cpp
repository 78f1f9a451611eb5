/*
 * Drives whole downloads through a Link talking to the simulated console and checks what reaches
 * the wire, what lands in the console's memory, and which notices, log lines and gauges result.
 * The Download fixture starts a batch with no total, writes input files into a temporary directory
 * and, through connectSim, opens a link to the simulator with the wire cleared, so each test reads
 * only its own bytes. A data write appears as "bwr\r", a 9-byte block header, one 2050-byte frame
 * per 2048 bytes of data, and one closing byte. Refused lines must send nothing, which tests prove
 * by sending "Z" and reading back a single byte.
 */
#include "DownloadExe.h"
#include "LinkFixture.h"
#include "TestBytes.h"
#include "base/TextFile.h"

#include <QTemporaryDir>

using kelvane::base::IoError;
using kelvane::link::Link;

namespace {

class Download : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        // A batch total of 0 leaves the all-files gauge at zero unless a test starts a batch with
        // its own total.
        comm.download().startBatch(0);
    }

    void write(const QString& name, const QByteArray& bytes) {
        // Creates any directories the name holds, so names such as "Data/Pic.TIM" can be written.
        QDir(dir.path()).mkpath(QFileInfo(name).path());
        QFile file(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void connectSim() {
        startSimulator();
        openLink();
        // Clearing after the link opens drops whatever the connection sent, so wire offsets in the
        // tests start at the download's first byte.
        sim().clearWire();
    }

    // Loads "main.exe", one small section at vaddr starting at entry, and forgets the wire.
    void loadOneSection(quint32 vaddr, quint32 entry) {
        // One 64-byte section fits one block, hence the wire read of 4 + 9 + 2050 + 1 bytes; the
        // finished load gives later "go" lines an entry to start at.
        DownloadExe exe;
        exe.sectionCount = 1;
        exe.entry = entry;
        exe.sections.push_back({".text", vaddr, pattern(64, 1)});
        write(QStringLiteral("main.exe"), exe.bytes());
        comm.sendfile(QStringLiteral("load@main.exe"), dir.path());
        sim().wire(4 + 9 + 2050 + 1);
        sim().clearWire();
    }

    QTemporaryDir dir;
};

// A dload line and the address its data must land at.
struct DloadCase {
    const char* line;
    quint32 address;
};

class DloadLines : public Download, public ::testing::WithParamInterface<DloadCase> {};

TEST_P(DloadLines, LandByteExactAtTheirAddress) {
    connectSim();
    const QByteArray data = pattern(300, 3);
    write(QStringLiteral("x"), data);
    comm.sendfile(QString::fromLatin1(GetParam().line), dir.path());
    // 300 bytes fit one block: "bwr\r", the 9-byte header at offset 4, one frame and the closing
    // byte.
    const QByteArray wire = sim().wire(4 + 9 + 2050 + 1);
    EXPECT_EQ(wire.mid(4, 9), blockHeader(GetParam().address, 300));
    EXPECT_EQ(sim().peek(GetParam().address, 300), data);
    EXPECT_TRUE(notices.isEmpty());
}

// The command word matches in any case, a '-' inside the address is passed over, and a 0x prefix
// is accepted, as the expected addresses show.
INSTANTIATE_TEST_SUITE_P(Table, DloadLines,
                         ::testing::Values(DloadCase{"dload@x@80140000", 0x80140000u},
                                           DloadCase{"DLOAD@x@80140000", 0x80140000u},
                                           DloadCase{"DLoad@x@8018-0000", 0x80180000u},
                                           DloadCase{"dload@x@0x80100000", 0x80100000u}));

TEST_F(Download, FiveThousandBytesAreThreeBlocksWithTheCurrentFileGauge) {
    connectSim();
    const QByteArray data = pattern(5000, 1);
    write(QStringLiteral("big.bin"), data);
    // A batch total equal to the file's size lets the all-files gauge reach 100 once this file is
    // sent.
    comm.download().startBatch(5000);
    comm.sendfile(QStringLiteral("dload@big.bin@80140000"), dir.path());
    const QByteArray wire = sim().wire(4 + 9 + 3 * 2050 + 1);
    EXPECT_EQ(wire.size(), 4 + 9 + 3 * 2050 + 1);
    EXPECT_EQ(wire.mid(4, 9), blockHeader(0x80140000, 5000));
    // The third frame's data starts at 13 + 2 * 2050 + 1; 5000 - 4096 = 904 real bytes fill it,
    // and the remaining 1144 of its 2048 are zeros.
    EXPECT_EQ(wire.mid(13 + 2 * 2050 + 1 + 904, 1144), QByteArray(1144, '\0'));
    EXPECT_EQ(sim().peek(0x80140000, 5000), data);
    // The current-file gauge moves after each block: 2048/5000 gives 41, 4096/5000 gives 82, and
    // the last block counts only its 904 real bytes, not the padding, to reach 100.
    EXPECT_EQ(cfile.changes, (QVector<int>{0, 41, 82, 100}));
    EXPECT_EQ(afile.value(), 100);
    EXPECT_EQ(comm.download().batchSent(), 5000);
    EXPECT_EQ(logLines().first(), QStringLiteral("Sending file : big.bin\t\tSize : 5000"));
}

TEST_F(Download, AnEmptyFileSendsTheHeaderAndNoBlock) {
    connectSim();
    write(QStringLiteral("empty"), QByteArray());
    comm.sendfile(QStringLiteral("dload@empty@80010000"), dir.path());
    // An empty file still sends the command and a header of size 0, then only the closing byte.
    EXPECT_EQ(sim().wire(4 + 9 + 1), QByteArray("bwr\r") + blockHeader(0x80010000, 0) + '\r');
    EXPECT_EQ(logLines().first(), QStringLiteral("Sending file : empty\t\tSize : 0"));
}

TEST_F(Download, TheReplyAppearsOnceInTheLog) {
    connectSim();
    write(QStringLiteral("x"), pattern(10, 0));
    comm.sendfile(QStringLiteral("dload@x@80140000"), dir.path());
    sim().wire(4 + 9 + 2050 + 1);
    // Lines holding ">>" are the console's replies; one reply must log exactly one such line.
    EXPECT_EQ(logLines().filter(QStringLiteral(">>")).size(), 1) << logLines().join('\n').toStdString();
}

TEST_F(Download, TheAllFilesGaugeStaysAtZeroWithoutABatchTotal) {
    connectSim();
    write(QStringLiteral("x"), pattern(3000, 0));
    // With no batch total the all-files gauge has nothing to scale by, yet the bytes sent still
    // add to batchSent.
    comm.download().startBatch(0);
    comm.sendfile(QStringLiteral("dload@x@80140000"), dir.path());
    EXPECT_EQ(afile.value(), 0);
    EXPECT_EQ(comm.download().batchSent(), 3000);
}

TEST_F(Download, DosNamesFindTheirFiles) {
    connectSim();
    const QByteArray data = pattern(100, 9);
    write(QStringLiteral("Data/Pic.TIM"), data);
    // The lower-case, backslash-separated name still finds Data/Pic.TIM on disk.
    comm.sendfile(QStringLiteral("dload@data\\pic.tim@80140000"), dir.path());
    EXPECT_EQ(sim().peek(0x80140000, 100), data);
}

struct RefusedCase {
    const char* line;
};

class DloadWithoutAddress : public Download, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(DloadWithoutAddress, IsRefusedNamingTheLine) {
    connectSim();
    write(QStringLiteral("x"), pattern(10, 0));
    comm.sendfile(QString::fromLatin1(GetParam().line), dir.path());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].title, QStringLiteral("Address Missing"));
    // In notice text "~~" separates the parts; the whole line is quoted as given.
    EXPECT_EQ(notices[0].text, QStringLiteral("The line %1 has no load address.~~A dload line reads "
                                              "dload@file@address.")
                                   .arg(QString::fromLatin1(GetParam().line)));
    EXPECT_EQ(notices[0].icon, kelvane::link::Notice::Exclamation);
    // Had anything gone out for the refused line, the first byte read back would not be "Z".
    comm.sendmsg(QStringLiteral("Z"));
    EXPECT_EQ(sim().wire(1), QByteArray("Z")) << "nothing went out before";
}

// No address, an empty one and one with no hex digits are refused alike.
INSTANTIATE_TEST_SUITE_P(Table, DloadWithoutAddress,
                         ::testing::Values(RefusedCase{"dload@x"}, RefusedCase{"dload@x@"},
                                           RefusedCase{"dload@x@zz"}));

// A data file's write must lie wholly in the console's memory: the address as the line is read,
// the end once the file's size is known, and either way before a byte goes out.
TEST_F(Download, DataFilesAreWrittenOnlyInsideTheConsolesMemory) {
    struct Case {
        const char* line;
        int size;         // of the file "d"
        const char* text; // the notice; empty: sent
    };
    const char* memory = "~~The console's memory is 0x80000000 to 0x801FFFFF.";
    // End checks use the last byte written: 0x801FFFF1 + 16 - 1 = 0x80200000 lies past 0x801FFFFF,
    // as does 0x801FFFF0 + 204800 - 1 = 0x80231FEF. A zero-byte file at 0x801FFFFF is accepted,
    // but at 0x80200000 the address alone is outside. A size of -1 means no file is written.
    const Case cases[] = {
        {"dload@d@80000000", 16, ""},
        {"dload@d@801FFFF0", 16, ""},
        {"dload@d@801FFFFF", 0, ""},
        {"dload@d@7FFFFFFF", 16,
         "The line dload@d@7FFFFFFF loads at 0x7FFFFFFF, outside the console's memory."},
        {"dload@d@80200000", 0,
         "The line dload@d@80200000 loads at 0x80200000, outside the console's memory."},
        {"dload@d@BFC00000", 16,
         "The line dload@d@BFC00000 loads at 0xBFC00000, outside the console's memory."},
        {"dload@d@801FFFF1", 16,
         "The line dload@d@801FFFF1 writes 16 bytes at 0x801FFFF1, up to 0x80200000, past the end of the "
         "console's "
         "memory."},
        {"dload@d@801FFFF0", 200 * 1024,
         "The line dload@d@801FFFF0 writes 204800 bytes at 0x801FFFF0, up to 0x80231FEF, past the end of the "
         "console's memory."},
        // Refused for the address before the file is looked for.
        {"dload@gone@7FFFFFFF", -1,
         "The line dload@gone@7FFFFFFF loads at 0x7FFFFFFF, outside the console's memory."},
    };
    connectSim();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Removing the file each round makes a size of -1 really mean no file.
        QFile::remove(QDir(dir.path()).filePath(QStringLiteral("d")));
        if (c.size >= 0) write(QStringLiteral("d"), pattern(c.size, 1));
        notices.clear();
        sim().clearWire();
        comm.sendfile(QString::fromLatin1(c.line), dir.path());
        if (!*c.text) {
            EXPECT_TRUE(notices.isEmpty());
            // An accepted line has started its write.
            EXPECT_TRUE(sim().wire(4).startsWith("bwr\r"));
            continue;
        }
        ASSERT_EQ(notices.size(), 1);
        EXPECT_EQ(notices[0].title, QStringLiteral("Address Outside Memory"));
        EXPECT_EQ(notices[0].text, QString::fromLatin1(c.text) + QString::fromLatin1(memory));
        comm.sendmsg(QStringLiteral("Z"));
        EXPECT_EQ(sim().wire(1), QByteArray("Z")) << "something went out before the refusal";
    }
    // The size pass refuses nothing: each line is refused when its turn comes, as a missing address is.
    const kelvane::link::BatchPlan plan = kelvane::link::BatchPlan::make(
        {QStringLiteral("dload@gone@7FFFFFFF"), QStringLiteral("dload@gone")}, dir.path());
    ASSERT_EQ(plan.steps.size(), 2);
    EXPECT_EQ(plan.steps[0].refusal.title, QStringLiteral("Address Outside Memory"));
    EXPECT_EQ(plan.steps[1].refusal.title, QStringLiteral("Address Missing"));
    EXPECT_EQ(plan.total, 0);
}

TEST_F(Download, AMissingDataFileIsFileNotFound) {
    connectSim();
    try {
        // The address lies inside memory, so the file lookup is reached and throws an IoError
        // instead of raising a notice.
        comm.sendfile(QStringLiteral("dload@nothere@80140000"), dir.path());
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(e.runtimeText(), QStringLiteral("File not found"));
    }
}

TEST_F(Download, GoBeforeAnyLoadShowsNoLoadDone) {
    connectSim();
    comm.sendfile(QStringLiteral("go"), dir.path());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].title, QStringLiteral("No Load Done"));
    EXPECT_EQ(notices[0].text,
              QStringLiteral("No LOAD command was issued...~~You must select a file to LOAD as the PS EXE"));
    EXPECT_EQ(notices[0].icon, kelvane::link::Notice::Exclamation);
}

TEST_F(Download, AnUnknownWordShowsCommandUnknown) {
    // Runs without connectSim; the notice quotes the word after "~" and uses the Information icon,
    // unlike the other refusals here.
    comm.sendfile(QStringLiteral("run@x"), dir.path());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].title, QStringLiteral("Command Unknown"));
    EXPECT_EQ(notices[0].text, QStringLiteral("Filter error, unknown command ~run"));
    EXPECT_EQ(notices[0].icon, kelvane::link::Notice::Information);
}

TEST_F(Download, MagicWithFourEmptySectionsIsRefused) {
    DownloadExe exe;
    exe.sectionCount = 4;
    for (int i = 0; i < 4; ++i)
        exe.sections.push_back({".text", 0x80140000u, QByteArray()});
    write(QStringLiteral("empty.exe"), exe.bytes());
    // getexe returns the loadable size, 0 here since all four sections are empty.
    EXPECT_EQ(comm.getexe(QDir(dir.path()).filePath(QStringLiteral("empty.exe"))), 0);
    comm.sendfile(QStringLiteral("load@empty.exe"), dir.path());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].title, QStringLiteral("Executable Error"));
    // The right magic with nothing to load is refused in the same words as a wrong one, showing
    // 354 against the 354 expected.
    EXPECT_EQ(notices[0].text, QStringLiteral("empty.exe is not a valid PSX file.~~354 = 354"));
    EXPECT_EQ(notices[0].icon, kelvane::link::Notice::Exclamation);
    EXPECT_FALSE(comm.loaddone());
}

TEST_F(Download, AFileOfAnotherKindShowsItsMagic) {
    // The first two bytes, 'A' and 'A', read little-endian as the magic 0x4141 = 16705.
    write(QStringLiteral("text.exe"), QByteArray(600, 'A'));
    comm.sendfile(QStringLiteral("load@text.exe"), dir.path());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text, QStringLiteral("text.exe is not a valid PSX file.~~16705 = 354"));
}

TEST_F(Download, AShortExecutableReadsBeyondEndOfFile) {
    // 100 bytes are shorter than the header record, so getexe throws before any magic is judged.
    write(QStringLiteral("short.exe"), QByteArray(100, '\0'));
    try {
        comm.getexe(QDir(dir.path()).filePath(QStringLiteral("short.exe")));
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(e.runtimeText(), QStringLiteral("Read beyond end of file"));
    }
}

TEST_F(Download, SectionLinesOfASixSectionExecutable) {
    connectSim();
    DownloadExe exe;
    exe.sectionCount = 6;
    exe.entry = 0x80140000u;
    // The log's fpos line below shows this section's fourth value, 4096.
    exe.sections.push_back({".text", 0x80140000u, pattern(4096, 5), 4096});
    exe.sections.push_back({".rdata", 0x80141000u, pattern(16, 6)});
    exe.sections.push_back({".data", 0x80141010u, pattern(32, 7)});
    exe.sections.push_back({".sdata", 0x80141030u, pattern(8, 8)});
    exe.sections.push_back({".sbss", 0x80141038u, QByteArray()});
    exe.sections.push_back({".bss", 0x80141040u, QByteArray()});
    write(QStringLiteral("six.exe"), exe.bytes());
    comm.sendfile(QStringLiteral("load@six.exe"), dir.path());
    const QStringList lines = logLines();
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.mid(0, 4),
              (QStringList{QStringLiteral("Sending PS EXE Section [.text]  Sections : 6"),
                           QStringLiteral("loadaddr = 80140000"), QStringLiteral("Size     = 4096"),
                           QStringLiteral("fpos     = 4096")}));
    // Four sections are sent although the header counts six.
    EXPECT_EQ(lines.filter(QStringLiteral("Sending PS EXE Section")).size(), 4);
    EXPECT_TRUE(lines.contains(QStringLiteral("Sending PS EXE Section [.sdata]  Sections : 6")));
    EXPECT_EQ(sim().peek(0x80140000, 4096), exe.sections[0].data);
    EXPECT_EQ(sim().peek(0x80141010, 32), exe.sections[2].data);
    EXPECT_TRUE(comm.loaddone());
    // execaddr is the header's entry, kept for a later "go".
    EXPECT_EQ(comm.execaddr(), 0x80140000u);
}

TEST_F(Download, ThreeSectionsLandAndNothingElseIsSent) {
    connectSim();
    DownloadExe exe;
    exe.sectionCount = 3;
    exe.entry = 0x80150010u;
    exe.sections.push_back({".text", 0x80150000u, pattern(3000, 1)});
    exe.sections.push_back({".rdata", 0x80160000u, pattern(100, 2)});
    exe.sections.push_back({".data", 0x80170000u, pattern(2100, 3)});
    QByteArray bytes = exe.bytes();
    // What follows the third section header looks like a fourth one, as padding may.
    const int fourth = 76 + 3 * 40;
    bytes.replace(fourth + 12, 8, QByteArray::fromHex("0000188000100000"));
    write(QStringLiteral("three.exe"), bytes);
    EXPECT_EQ(comm.getexe(QDir(dir.path()).filePath(QStringLiteral("three.exe"))), 5200);
    comm.sendfile(QStringLiteral("load@three.exe"), dir.path());
    for (const auto& s : exe.sections)
        EXPECT_EQ(sim().peek(s.vaddr, s.data.size()), s.data) << s.name.toStdString();
    const QByteArray wire = sim().wire();
    EXPECT_EQ(wire.count("bwr\r"), 3);
    EXPECT_EQ(logLines().filter(QStringLiteral("Sending PS EXE Section")).size(), 3);
    EXPECT_TRUE(comm.loaddone());
}

TEST_F(Download, GoAfterALoadRunsAnyNumberOfTimes) {
    connectSim();
    loadOneSection(0x80140000u, 0x80140000u);
    comm.sendfile(QStringLiteral("go"), dir.path());
    comm.sendfile(QStringLiteral("GO"), dir.path());
    // Each "go" sends the same 19 bytes, setting the program counter to the entry and starting it,
    // with no second load needed.
    const QByteArray one("sr epc 80140000\rgo\r");
    EXPECT_EQ(sim().wire(2 * one.size()), one + one);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_FALSE(logLines().contains(QStringLiteral("Waiting for Program to Finish")))
        << "the log was emptied after the program ended";
}

TEST_F(Download, GoSetsTheEntryAsEightUpperCaseHexDigits) {
    connectSim();
    // An entry containing letters shows the address goes out as eight upper-case hex digits.
    loadOneSection(0x8014A000u, 0x8014ABC0u);
    comm.sendfile(QStringLiteral("go"), dir.path());
    EXPECT_EQ(sim().wire(19), QByteArray("sr epc 8014ABC0\rgo\r"));
}

} // namespace
