/*
 * Builds a small MIPS program with the cross compiler and a linker script, converts it to ECOFF
 * with objcopy, and loads it into the simulated console. Every section in memory is then compared
 * with the bytes objcopy extracts for it. objdump -h gives each section's address and objdump -f
 * the start address, which go must set in epc before starting. The test skips when the tool chain
 * is absent, except on CI, where that is a failure.
 */
#include "LinkFixture.h"
#include "ToolRun.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// The program reads a read-only string, an initialised global and a variable placed in .sdata, so
// the linked file has .text, .rdata, .data and .sdata, the sections checked below.
const char* const kProgram = R"(static const char message[] = "hello from the yaroze";
int counter = 42;
int small __attribute__((section(".sdata"))) = 7;
int main(void) { volatile const char* p = message; return p[0] + counter + small; }
void _start(void) { main(); for (;;) {} }
)";

// Places the sections in order from 0x80140000 and discards every other input section, so the log
// reports four sections. _gp is defined for code that addresses .sdata relative to it.
const char* const kLinkerScript = R"(ENTRY(_start)
SECTIONS {
  . = 0x80140000;
  .text : { *(.text*) }
  .rdata : { *(.rodata*) *(.rdata*) }
  .data : { *(.data*) }
  .sdata : { _gp = . + 0x7ff0; *(.sdata*) }
  /DISCARD/ : { *(*) }
}
)";

// A real executable made by Debian's MIPS cross tools, checked against what those tools say of it.
class DownloadEcoff : public LinkFixture {
protected:
    // Runs a tool in the temporary directory through runTool; the bytes it returns are parsed as
    // the tool's output.
    QByteArray run(const QString& tool, const QStringList& args) { return runTool(dir.path(), tool, args); }

    QByteArray fileBytes(const QString& name) {
        QFile f(QDir(dir.path()).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QTemporaryDir dir;
};

TEST_F(DownloadEcoff, SectionsLandAsObjcopyExtractsThemAndGoUsesTheEntry) {
    const QString gcc = QStandardPaths::findExecutable(QStringLiteral("mipsel-linux-gnu-gcc"));
    if (gcc.isEmpty()) {
        // On CI a missing tool chain is a missing install step, not a reason to skip.
        EXPECT_TRUE(qEnvironmentVariableIsEmpty("CI")) << "mipsel-linux-gnu-gcc is not installed";
        GTEST_SKIP() << "mipsel-linux-gnu-gcc is not installed";
    }
    const QString objcopy = QStringLiteral("mipsel-linux-gnu-objcopy");
    {
        QFile c(QDir(dir.path()).filePath(QStringLiteral("prog.c")));
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        c.write(kProgram);
        QFile ld(QDir(dir.path()).filePath(QStringLiteral("prog.ld")));
        ASSERT_TRUE(ld.open(QIODevice::WriteOnly));
        ld.write(kLinkerScript);
    }
    // Compiled for the R3000 without PIC or abicalls, with -G0, soft float and no standard
    // library, so the output holds only what the linker script places.
    run(gcc, {QStringLiteral("-O1"), QStringLiteral("-G0"), QStringLiteral("-mno-abicalls"),
              QStringLiteral("-fno-pic"), QStringLiteral("-no-pie"), QStringLiteral("-ffreestanding"),
              QStringLiteral("-nostdlib"), QStringLiteral("-march=r3000"), QStringLiteral("-mfp32"),
              QStringLiteral("-msoft-float"), QStringLiteral("-Wl,--build-id=none"), QStringLiteral("-T"),
              QStringLiteral("prog.ld"), QStringLiteral("-o"), QStringLiteral("prog.elf"),
              QStringLiteral("prog.c")});
    // objcopy turns the ELF into an ECOFF, under an upper-case name.
    run(objcopy, {QStringLiteral("-O"), QStringLiteral("ecoff-littlemips"), QStringLiteral("prog.elf"),
                  QStringLiteral("PROG.EXE")});
    const QString headers = QString::fromLatin1(
        run(QStringLiteral("mipsel-linux-gnu-objdump"), {QStringLiteral("-h"), QStringLiteral("PROG.EXE")}));
    const QString summary = QString::fromLatin1(
        run(QStringLiteral("mipsel-linux-gnu-objdump"), {QStringLiteral("-f"), QStringLiteral("PROG.EXE")}));
    // objdump -f prints the start address as eight lower-case hex digits; it is kept for the go
    // check at the end.
    const auto entry = QRegularExpression(QStringLiteral("start address 0x([0-9a-f]{8})")).match(summary);
    ASSERT_TRUE(entry.hasMatch()) << summary.toStdString();

    startSimulator();
    openLink();
    // Declaring the executable's size as the batch total lets the test check afterwards that the
    // load counted every byte it sent.
    comm.download().startBatch(comm.getexe(QDir(dir.path()).filePath(QStringLiteral("PROG.EXE"))));
    EXPECT_GT(comm.download().batchTotal(), 0);
    sim().clearWire();
    // The line names prog.exe though objcopy wrote PROG.EXE; the test expects the send to find it
    // with no notice.
    comm.sendfile(QStringLiteral("load@prog.exe"), dir.path());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(comm.download().batchSent(), comm.download().batchTotal());

    const QStringList names{QStringLiteral(".text"), QStringLiteral(".rdata"), QStringLiteral(".data"),
                            QStringLiteral(".sdata")};
    for (const QString& name : names) {
        // In an objdump -h row, the first hex column after the name is the size and the second the
        // VMA, where the section should land.
        const auto row = QRegularExpression(QStringLiteral("\\s%1\\s+([0-9a-f]{8})\\s+([0-9a-f]{8})")
                                                .arg(QRegularExpression::escape(name)))
                             .match(headers);
        ASSERT_TRUE(row.hasMatch()) << name.toStdString() << "\n" << headers.toStdString();
        const quint32 vma = row.captured(2).toUInt(nullptr, 16);
        // objcopy -j extracts one section's bytes to a file such as text.bin, the reference that
        // the simulator's memory must match at the VMA.
        run(objcopy, {QStringLiteral("-O"), QStringLiteral("binary"), QStringLiteral("-j"), name,
                      QStringLiteral("PROG.EXE"), name.mid(1) + QStringLiteral(".bin")});
        const QByteArray expected = fileBytes(name.mid(1) + QStringLiteral(".bin"));
        ASSERT_FALSE(expected.isEmpty()) << name.toStdString();
        EXPECT_EQ(sim().peek(vma, int(expected.size())), expected) << name.toStdString();
        // Each section also leaves its own log line naming it among four.
        EXPECT_TRUE(
            logLines().contains(QStringLiteral("Sending PS EXE Section [%1]  Sections : 4").arg(name)));
    }

    sim().clearWire();
    comm.sendfile(QStringLiteral("go"), dir.path());
    // go first sets epc to the entry in upper case, then sends go. The wire check takes exactly
    // those bytes: sr.size() plus the three of go and its carriage return.
    const QByteArray sr = "sr epc " + entry.captured(1).toUpper().toLatin1() + "\r";
    EXPECT_EQ(sim().wire(sr.size() + 3), sr + "go\r");
}

} // namespace
