/*
 * Loads ELF executables into the simulated console and checks memory, the wire, the log and both
 * gauges afterwards. DownloadElf builds files from a list of segments, so a test can reshape or
 * damage one field at a time. fill first writes 0xee over the target memory through a dload, so
 * zeros from .bss or from missing bytes show. It then resets the log, gauges and wire, so only the
 * load under test is seen. startBatch with getexe's size sets the total the batch gauge is
 * measured against. A last test links a real program with the MIPS cross tools and checks it
 * against readelf and nm.
 */
#include "DownloadElf.h"
#include "LinkFixture.h"
#include "TestBytes.h"
#include "ToolRun.h"
#include "base/TextFile.h"
#include "link/BatchPlan.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>

using kelvane::base::IoError;

namespace {

using Segment = DownloadElf::Segment;

// ELF executables loaded into the simulated Net Yaroze over the serial line.
class DownloadElfLoad : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    // Starts the simulator and opens the link, then clears the wire so the opening traffic does
    // not count.
    void connectSim() {
        startSimulator();
        openLink();
        sim().clearWire();
    }

    void write(const QString& name, const QByteArray& bytes) {
        QFile file(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // Memory that is not zero to begin with, so the zeros are seen to arrive; then a fresh log,
    // fresh gauges and a quiet wire.
    void fill(const QList<QPair<quint32, int>>& runs) {
        // Each run is sent as a dload of 0xee bytes, rewriting fill.bin to the run's length.
        for (const auto& run : runs) {
            write(QStringLiteral("fill.bin"), QByteArray(run.second, '\xee'));
            comm.sendfile(QStringLiteral("dload@fill.bin@%1").arg(run.first, 8, 16), dir.path());
        }
        // Clearing after the fill matters: otherwise the dloads would add log lines, gauge changes
        // and wire bytes to what the load is checked against.
        comm.clearlog();
        cfile = {};
        afile = {};
        sim().clearWire();
    }

    // Keeps only the per-piece lines a load logs: its header, load address, size and file offset.
    static QStringList pieceLines(const QStringList& log) {
        QStringList lines;
        for (const QString& line : log)
            if (line.startsWith(QLatin1String("Sending PS EXE")) ||
                line.startsWith(QLatin1String("loadaddr")) || line.startsWith(QLatin1String("Size")) ||
                line.startsWith(QLatin1String("fpos")))
                lines << line;
        return lines;
    }

    QTemporaryDir dir;
};

DownloadElf twoSegments() {
    DownloadElf e;
    e.entry = 0x80100040u;
    // The entry is 0x40 into the first segment. The second has 1000 file bytes and a memory size
    // of 5000, so 4000 bytes of .bss must be zeroed.
    e.segments = {Segment{0x80100000u, pattern(3000, 1)}, Segment{0x80180000u, pattern(1000, 2), 5000}};
    return e;
}

TEST_F(DownloadElfLoad, SegmentsLandByteForByteWithTheirBssZeroedAndGoStartsAtTheEntry) {
    connectSim();
    DownloadElf elf = twoSegments();
    write(QStringLiteral("prog.elf"), elf.bytes());
    // Each fill reaches one byte past its segment, so a write running long would change that
    // trailing 0xee.
    fill({{0x80100000u, 3001}, {0x80180000u, 5001}});
    comm.download().startBatch(comm.getexe(path(QStringLiteral("prog.elf"))));
    // The batch total counts memory sizes, 3000 plus 5000, not the 4000 bytes the file holds for
    // them.
    EXPECT_EQ(comm.download().batchTotal(), 3000 + 5000);

    comm.sendfile(QStringLiteral("load@prog.elf"), dir.path());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(sim().peek(0x80100000u, 3001), elf.segments[0].data + '\xee');
    EXPECT_EQ(sim().peek(0x80180000u, 5001), elf.segments[1].data + QByteArray(4000, '\0') + '\xee');
    const QByteArray wire = sim().wire();
    // One bwr write per segment: the .bss zeros travel within the second segment's write, not as a
    // write of their own.
    EXPECT_EQ(wire.count("bwr\r"), 2);
    EXPECT_TRUE(wire.contains(blockHeader(0x80180000u, 5000))) << "the memory size goes in the header";
    // fpos is the file offset: 116 is the ELF header's 52 bytes plus two 32-byte program headers,
    // and 3116 follows the first segment's 3000 bytes.
    EXPECT_EQ(pieceLines(logLines()),
              (QStringList{"Sending PS EXE Segment [1]  Segments : 2", "loadaddr = 80100000",
                           "Size     = 3000", "fpos     = 116", "Sending PS EXE Segment [2]  Segments : 2",
                           "loadaddr = 80180000", "Size     = 5000", "fpos     = 3116"}));
    // The .bss zeros count: the second segment's gauge runs 41, 82, 100 and not 20, 20, 20.
    EXPECT_EQ(cfile.changes, (QVector<int>{0, 68, 100, 0, 41, 82, 100}));
    // The batch gauge is rounded against 8000: 2048 gives 26, 3000 gives 38 (37.5 rounded up),
    // 5048 gives 63 and 7096 gives 89.
    EXPECT_EQ(afile.changes, (QVector<int>{26, 38, 63, 89, 100}));
    EXPECT_EQ(comm.download().batchSent(), comm.download().batchTotal());
    EXPECT_TRUE(comm.loaddone());

    sim().clearWire();
    comm.sendfile(QStringLiteral("go"), dir.path());
    EXPECT_EQ(sim().wire(19), QByteArray("sr epc 80100040\rgo\r"));
}

// As an ECOFF section past the end of its file: zeros for the missing bytes, which the gauges do
// not count.
TEST_F(DownloadElfLoad, FileBytesPastTheEndOfTheFileGoAsZeros) {
    connectSim();
    DownloadElf elf = twoSegments();
    // The second segment's bytes end the file, so cutting 400 bytes leaves it 600 of its 1000.
    write(QStringLiteral("cut.elf"), elf.bytes().chopped(400));
    fill({{0x80180000u, 5001}});
    comm.download().startBatch(comm.getexe(path(QStringLiteral("cut.elf"))));
    comm.sendfile(QStringLiteral("load@cut.elf"), dir.path());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(sim().peek(0x80180000u, 5001),
              elf.segments[1].data.left(600) + QByteArray(4400, '\0') + '\xee');
    // The 400 missing bytes are sent as zeros but not counted, so 7600 of 8000 is counted as sent
    // and the gauge ends at 95.
    EXPECT_EQ(comm.download().batchSent(), 8000 - 400);
    EXPECT_EQ(afile.value(), 95);
    EXPECT_TRUE(comm.loaddone());
    EXPECT_EQ(comm.execaddr(), 0x80100040u);
}

// The size pass reads every executable before a byte goes out, so a damaged one stops the batch
// with nothing sent, and so does a single load.
TEST_F(DownloadElfLoad, ADamagedExecutableIsRefusedBeforeAnythingIsSent) {
    connectSim();
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* refusal;
    };
    DownloadElf outside = twoSegments();
    // Moved below 0x80000000, outside the console's memory.
    outside.segments[1].vaddr = 0x00400000u;
    DownloadElf overlapping = twoSegments();
    // 0x80100000 plus 3000 is 0x80100BB8, so this start shares only the first segment's last byte.
    overlapping.segments[1].vaddr = 0x80100BB7u; // a byte into the first
    const Case cases[] = {
        {"outside", outside.bytes(), "Segment outside the console's memory"},
        {"overlapping", overlapping.bytes(), "Segments overlap in the console's memory"},
        {"truncated", twoSegments().bytes().left(100), "Read beyond end of file"},
    };
    // A valid dload ahead of the bad load shows that make refuses the whole plan, not just the
    // failing line.
    write(QStringLiteral("data.bin"), pattern(100, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(QStringLiteral("bad.elf"), c.bytes);
        try {
            kelvane::link::BatchPlan::make({QStringLiteral("dload@data.bin@80100000"),
                                            QStringLiteral("load@bad.elf"), QStringLiteral("go")},
                                           dir.path());
            ADD_FAILURE() << "the plan was made";
        } catch (const IoError& e) {
            EXPECT_EQ(e.runtimeText(), QString::fromLatin1(c.refusal));
        }
        // A single load is refused with the same text, and leaves neither a load done nor an entry
        // for a later go.
        try {
            comm.sendfile(QStringLiteral("load@bad.elf"), dir.path());
            ADD_FAILURE() << "the load went on";
        } catch (const IoError& e) {
            EXPECT_EQ(e.runtimeText(), QString::fromLatin1(c.refusal));
        }
        EXPECT_FALSE(comm.loaddone());
        EXPECT_EQ(comm.execaddr(), 0u);
        // A carriage return is sent after the refusal, so the wire has one known byte to find;
        // anything from the refused load would have gone out before it.
        comm.sendmsg(QStringLiteral("\r"));
        EXPECT_EQ(sim().wire(1), QByteArray("\r")) << "something went out before the refusal";
        // Cleared so the next case starts with an empty wire.
        sim().clearWire();
    }
}

// An ELF file of another kind says what it is, in the size pass and at a single load; one of the
// loaded kind with nothing to load is no valid PSX file, as any other file.
TEST_F(DownloadElfLoad, AnElfFileOfAnotherKindSaysWhatItIs) {
    struct Case {
        const char* name;
        void (*change)(DownloadElf&);
        const char* refusal; // empty: the "Executable Error" notice
    };
    // dataEncoding 2 and elfClass 2 are the ELF identification values for big-endian and 64-bit.
    // Machine 0x3E and types 1 and 3 are named by the expected texts.
    const Case cases[] = {
        {"big-endian", [](DownloadElf& e) { e.dataEncoding = 2; }, "A big-endian ELF file"},
        {"64-bit", [](DownloadElf& e) { e.elfClass = 2; }, "A 64-bit ELF file"},
        {"another machine", [](DownloadElf& e) { e.machine = 0x3E; }, "An ELF file for x86-64, not MIPS"},
        {"relocatable", [](DownloadElf& e) { e.type = 1; },
         "An ELF relocatable object (ET_REL), not linked into an executable"},
        {"shared", [](DownloadElf& e) { e.type = 3; },
         "An ELF shared object or position-independent executable (ET_DYN)"},
        {"no PT_LOAD",
         [](DownloadElf& e) {
             // Retyping every segment leaves nothing to load. That is handled as an invalid file
             // with a notice, not an exception.
             for (auto& s : e.segments)
                 s.type = DownloadElf::MipsAbiFlags;
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadElf elf = twoSegments();
        c.change(elf);
        write(QStringLiteral("other.elf"), elf.bytes());
        notices.clear();
        // A non-empty refusal means sendfile throws, and the exception's message adds the path and
        // what a load takes.
        if (*c.refusal) {
            try {
                comm.sendfile(QStringLiteral("load@other.elf"), dir.path());
                ADD_FAILURE() << "the load went on";
            } catch (const IoError& e) {
                EXPECT_EQ(e.runtimeText(), QString::fromLatin1(c.refusal));
                EXPECT_EQ(e.message(),
                          QString::fromLatin1(c.refusal) + QLatin1Char('\n') + path("other.elf") +
                              QStringLiteral("\nA load takes a 32-bit, little-endian MIPS executable "
                                             "(ELF type ET_EXEC) or an ECOFF one."));
            }
            // A refusal by exception puts up no notice of its own.
            EXPECT_TRUE(notices.isEmpty());
        } else {
            // getexe sizes this file as 0, and the load then puts up the Executable Error notice.
            EXPECT_EQ(comm.getexe(path(QStringLiteral("other.elf"))), 0);
            comm.sendfile(QStringLiteral("load@other.elf"), dir.path());
            ASSERT_EQ(notices.size(), 1);
            EXPECT_EQ(notices[0].title, QStringLiteral("Executable Error"));
            EXPECT_EQ(notices[0].text, QStringLiteral("other.elf is not a valid PSX file.\n\n17791 = 354"));
        }
        // In every case nothing is counted as loaded.
        EXPECT_FALSE(comm.loaddone());
    }
}

// A .bss segment whose file bytes come before another segment's in the file: its zeros are zeros,
// not the bytes that follow it in the file.
TEST_F(DownloadElfLoad, ABssSegmentBeforeAnotherSegmentsBytesGetsZeros) {
    connectSim();
    DownloadElf elf;
    elf.entry = 0x80100000u;
    // The first segment's 1000 file bytes are followed in the file by the second's 3000, so its
    // 4000 zeros must not be read on from the file.
    elf.segments = {Segment{0x80100000u, pattern(1000, 1), 5000}, Segment{0x80180000u, pattern(3000, 2)}};
    write(QStringLiteral("bss.elf"), elf.bytes());
    fill({{0x80100000u, 5001}, {0x80180000u, 3001}});
    comm.download().startBatch(comm.getexe(path(QStringLiteral("bss.elf"))));
    comm.sendfile(QStringLiteral("load@bss.elf"), dir.path());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(sim().peek(0x80100000u, 5001), pattern(1000, 1) + QByteArray(4000, '\0') + '\xee');
    EXPECT_EQ(sim().peek(0x80180000u, 3001), pattern(3000, 2) + '\xee');
}

// Many tiny segments close together go out as one write: their bytes where each belongs, zeros
// between them.
TEST_F(DownloadElfLoad, NearSegmentsGoOutAsOneWrite) {
    connectSim();
    DownloadElf elf;
    elf.entry = 0x80100000u;
    QByteArray expected;
    // 64 segments of 16 bytes at 32-byte steps; expected gets each segment's bytes, then its
    // 16-byte gap as zeros.
    for (int i = 0; i < 64; ++i) {
        elf.segments.push_back(Segment{0x80100000u + 32u * std::uint32_t(i), pattern(16, i)});
        expected += pattern(16, i) + QByteArray(16, '\0');
    }
    // The last gap is dropped because the write ends with the last segment: 63 times 32 plus 16 is
    // 2032.
    expected.chop(16);
    write(QStringLiteral("tiny.elf"), elf.bytes());
    fill({{0x80100000u, 2048}});
    comm.download().startBatch(comm.getexe(path(QStringLiteral("tiny.elf"))));
    // The batch total counts the zeros between segments too, since they are written.
    EXPECT_EQ(comm.download().batchTotal(), 64 * 32 - 16);
    comm.sendfile(QStringLiteral("load@tiny.elf"), dir.path());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(sim().peek(0x80100000u, 64 * 32 - 16), expected);
    EXPECT_EQ(sim().wire().count("bwr\r"), 1);
    EXPECT_TRUE(sim().wire().contains(blockHeader(0x80100000u, 64 * 32 - 16)));
    // Logged as a single segment at offset 2100: the first segment's bytes follow the 52-byte
    // header and 64 program headers of 32 bytes.
    EXPECT_EQ(pieceLines(logLines()),
              (QStringList{"Sending PS EXE Segment [1]  Segments : 1", "loadaddr = 80100000",
                           "Size     = 2032", "fpos     = 2100"}));
    EXPECT_EQ(comm.download().batchSent(), 2032);
}

// The initialised table is held in the file. The zero-initialised 1500-int scratch becomes .bss,
// 6000 bytes the file does not hold.
const char* const kProgram = R"(int table[64] = {0x11223344, 0x55667788, 3, 4, 5, 6, 7, 8};
int scratch[1500];
int main(void) { scratch[3] = table[1]; return scratch[2] + table[0]; }
)";

// A real executable linked by Debian's MIPS cross tools, loaded as the linker wrote it and
// checked against what binutils say of it.
class DownloadElfBuild : public DownloadElfLoad {
protected:
    QByteArray run(const QString& tool, const QStringList& args) { return runTool(dir.path(), tool, args); }
};

TEST_F(DownloadElfBuild, SegmentsLandAsTheFileHoldsThemWithBssZeroedAndGoUsesTheEntry) {
    const QString gcc = QStandardPaths::findExecutable(QStringLiteral("mipsel-linux-gnu-gcc"));
    if (gcc.isEmpty()) {
        // On CI a missing tool chain is a missing install step, not a reason to skip.
        EXPECT_TRUE(qEnvironmentVariableIsEmpty("CI")) << "mipsel-linux-gnu-gcc is not installed";
        GTEST_SKIP() << "mipsel-linux-gnu-gcc is not installed";
    }
    write(QStringLiteral("prog.c"), kProgram);
    // Linked as the makefile links: -Ttext alone. .MIPS.abiflags and .reginfo then make a segment
    // of their own at the linker's default 0x004000xx, which is not sent.
    run(gcc, {QStringLiteral("-O1"), QStringLiteral("-march=r3000"), QStringLiteral("-msoft-float"),
              QStringLiteral("-mno-abicalls"), QStringLiteral("-fno-pic"), QStringLiteral("-G0"),
              QStringLiteral("-ffreestanding"), QStringLiteral("-nostdlib"), QStringLiteral("-static"),
              QStringLiteral("-no-pie"), QStringLiteral("-Wl,-N,-e,main,--build-id=none"),
              QStringLiteral("-Wl,-Ttext=0x80100000"), QStringLiteral("-o"), QStringLiteral("prog.elf"),
              QStringLiteral("prog.c")});
    // readelf -h gives the entry point and -l the program headers, in wide form so each LOAD row
    // stays on one line.
    const QString program = QString::fromLatin1(run(QStringLiteral("mipsel-linux-gnu-readelf"),
                                                    {QStringLiteral("-hlW"), QStringLiteral("prog.elf")}));
    const auto entry =
        QRegularExpression(QStringLiteral("Entry point address:\\s+0x([0-9a-f]+)")).match(program);
    ASSERT_TRUE(entry.hasMatch()) << program.toStdString();
    struct Load {
        quint32 offset, vaddr, fileSize, memorySize;
    };
    QList<Load> loads;
    // From each LOAD row the regex takes the offset and the virtual address, skips the physical
    // address, then takes the file size and the memory size.
    auto rows =
        QRegularExpression(QStringLiteral("^\\s*LOAD\\s+0x([0-9a-f]+)\\s+0x([0-9a-f]+)\\s+0x[0-9a-f]+\\s+"
                                          "0x([0-9a-f]+)\\s+0x([0-9a-f]+)"),
                           QRegularExpression::MultilineOption)
            .globalMatch(program);
    int notes = 0;
    while (rows.hasNext()) {
        const auto row = rows.next();
        const Load load{row.captured(1).toUInt(nullptr, 16), row.captured(2).toUInt(nullptr, 16),
                        row.captured(3).toUInt(nullptr, 16), row.captured(4).toUInt(nullptr, 16)};
        // A segment below 0x80000000 is the ABI notes' segment, which is not sent; the rest are
        // checked.
        if (load.vaddr < 0x80000000u)
            ++notes;
        else
            loads.append(load);
    }
    ASSERT_EQ(notes, 1) << "the ABI notes' segment outside the console's memory\n" << program.toStdString();
    // With -N, text and data share one loadable segment, and it must have a .bss for the zeroing
    // to be tested.
    ASSERT_EQ(loads.size(), 1) << program.toStdString();
    ASSERT_TRUE(
        std::any_of(loads.begin(), loads.end(), [](const Load& l) { return l.memorySize > l.fileSize; }))
        << "the program has a .bss\n"
        << program.toStdString();
    const QString symbols =
        QString::fromLatin1(run(QStringLiteral("mipsel-linux-gnu-nm"), {QStringLiteral("prog.elf")}));
    auto symbol = [&](const char* name) {
        // nm shows a 32-bit address sign-extended to 64 bits.
        const auto m =
            QRegularExpression(QStringLiteral("^(?:ffffffff)?([0-9a-f]{8}) \\w %1$").arg(QLatin1String(name)),
                               QRegularExpression::MultilineOption)
                .match(symbols);
        EXPECT_TRUE(m.hasMatch()) << name << "\n" << symbols.toStdString();
        return m.captured(1).toUInt(nullptr, 16);
    };

    connectSim();
    QList<QPair<quint32, int>> runs;
    // Fill each segment's memory size plus one byte with 0xee.
    for (const Load& l : loads)
        runs.append({l.vaddr, int(l.memorySize) + 1});
    fill(runs);
    comm.download().startBatch(comm.getexe(path(QStringLiteral("prog.elf"))));
    comm.sendfile(QStringLiteral("load@prog.elf"), dir.path());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(comm.download().batchSent(), comm.download().batchTotal());
    // The batch gauge reaches 100 only if every counted byte went out.
    EXPECT_EQ(afile.value(), 100);

    QFile elf(path(QStringLiteral("prog.elf")));
    ASSERT_TRUE(elf.open(QIODevice::ReadOnly));
    const QByteArray bytes = elf.readAll();
    for (int i = 0; i < loads.size(); ++i) {
        const Load& l = loads[i];
        SCOPED_TRACE(i + 1);
        // What the segment should hold: its file bytes from the linker's offset, then memory size
        // minus file size in zeros.
        const QByteArray expected =
            bytes.mid(l.offset, l.fileSize) + QByteArray(l.memorySize - l.fileSize, '\0');
        EXPECT_EQ(sim().peek(l.vaddr, int(l.memorySize) + 1), expected + '\xee');
        EXPECT_TRUE(
            logLines().contains(QStringLiteral("Sending PS EXE Segment [%1]  Segments : 1").arg(i + 1)));
        EXPECT_TRUE(
            logLines().contains(QStringLiteral("loadaddr = ") +
                                QStringLiteral("%1").arg(l.vaddr, 8, 16, QLatin1Char('0')).toUpper()));
    }
    // Where the program looks for its variables.
    EXPECT_EQ(sim().peek(symbol("table"), 8), QByteArray::fromHex("4433221188776655"));
    // scratch lies in the .bss, so all 6000 of its bytes must now be zeros where 0xee was.
    EXPECT_EQ(sim().peek(symbol("scratch"), 1500 * 4), QByteArray(1500 * 4, '\0'));

    sim().clearWire();
    comm.sendfile(QStringLiteral("go"), dir.path());
    // readelf prints the entry without leading zeros, so it is padded to eight digits and
    // upper-cased to match the sr line.
    const QByteArray sr =
        "sr epc " + entry.captured(1).rightJustified(8, QLatin1Char('0')).toUpper().toLatin1() + "\r";
    EXPECT_EQ(sim().wire(sr.size() + 3), sr + "go\r");
}

} // namespace
