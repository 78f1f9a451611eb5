/*
 * Generates main.mak from the window's build settings and runs it under the host's make. A dry run
 * with CC=cc checks the planned compile and link commands. Where the MIPS cross compiler is on
 * PATH, a real build checks the objects and the map file, and readElf32 reads back the
 * executable's machine, its .text address, and its debug and symbol sections. Each test starts
 * from the same two-source program that SetUp writes, and skips when the tool it needs is absent.
 */
#include "BuildFixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QtEndian>
#include <map>

// The generated makefile under the real GNU make, and with the console's cross compiler when it is
// installed: nobody here wrote make or gcc, so this is the check that the makefile is real.
namespace {

const char* const kCrossCompiler = "mipsel-linux-gnu-gcc";
// What a free-standing program for the console's R3000 needs: no host start-up files or libraries,
// no position-independent code, no small-data section, main as the entry point.
const char* const kConsoleFlags =
    " -march=r3000 -msoft-float -mno-abicalls -fno-pic -G0 -ffreestanding -nostdlib -static -Wl,-e,main";

// Holds what readElf32 found. valid stays false whenever the header or section table cannot be
// read. machine is the header's e_machine field.
struct ElfImage {
    bool valid = false;
    quint16 machine = 0;
    std::map<QByteArray, quint32> sections; // name → load address
};

// The section addresses of a 32-bit little-endian ELF file.
ElfImage readElf32(const QByteArray& f) {
    // Reads the ELF header's e_machine, e_shoff, e_shentsize, e_shnum and e_shstrndx at offsets
    // 18, 32, 46, 48 and 50. Then, for each section header, it takes the name offset (at +0) and
    // the address (at +12). Names are looked up in the string table whose file offset sits at +16
    // of section header e_shstrndx.
    ElfImage image;
    auto u16 = [&f](qsizetype at) { return qFromLittleEndian<quint16>(f.constData() + at); };
    auto u32 = [&f](qsizetype at) { return qFromLittleEndian<quint32>(f.constData() + at); };
    // The image stays invalid when the file is shorter than the 52-byte ELF32 header, lacks the
    // magic, or has class byte 4 or data byte 5 other than 1 (32-bit, little-endian).
    if (f.size() < 52 ||
        !f.startsWith("\x7f"
                      "ELF") ||
        f[4] != 1 || f[5] != 1)
        return image;
    image.machine = u16(18);
    const quint32 shoff = u32(32);
    const quint16 shentsize = u16(46), shnum = u16(48), shstrndx = u16(50);
    // 40 bytes is the size of an ELF32 section header. The table's end is summed in qsizetype, so
    // a large e_shoff cannot wrap and pass the check.
    if (shentsize < 40 || shstrndx >= shnum || qsizetype(shoff) + qsizetype(shnum) * shentsize > f.size())
        return image;
    const quint32 strings = u32(shoff + shstrndx * shentsize + 16);
    for (quint16 i = 0; i < shnum; ++i) {
        const qsizetype header = shoff + qsizetype(i) * shentsize;
        const qsizetype nameAt = qsizetype(strings) + u32(header);
        // A name offset at or past the file's end leaves the image invalid, with the sections
        // found so far.
        if (nameAt >= f.size()) return image;
        image.sections[QByteArray(f.constData() + nameAt)] = u32(header + 12);
    }
    image.valid = true;
    return image;
}

// main.c calls padRead, which is defined in pad.c and declared in pad.h, so the link only succeeds
// when both objects are built and linked together.
const QByteArray kMain = "#include \"pad.h\"\r\n"
                         "\r\n"
                         "int main(void) {\r\n"
                         "    return padRead(0) + padRead(1);\r\n"
                         "}\r\n";
const QByteArray kPadHeader = "int padRead(int port);\r\n";
const QByteArray kPad = "#include \"pad.h\"\r\n"
                        "\r\n"
                        "static volatile int pads[2];\r\n"
                        "\r\n"
                        "int padRead(int port) {\r\n"
                        "    return pads[port & 1];\r\n"
                        "}\r\n";

class ToolchainTest : public BuildFixture {
protected:
    void SetUp() override {
        BuildFixture::SetUp();
        writeBytes(workFile("main.c"), kMain);
        writeBytes(workFile("pad.h"), kPadHeader);
        writeBytes(workFile("pad.c"), kPad);
        // Of the three files in the workspace, only the two .c files become objects in the plans
        // checked below.
        ws.setSchema({"main.c", "pad.c", "pad.h"});
    }

    // Runs make in the working directory; its output, both channels.
    QString make(const QStringList& arguments, bool* ok) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Build variables inherited from the caller's environment are removed, so they cannot add
        // flags to, or replace CC in, the commands the tests compare.
        for (const char* name : {"MAKEFLAGS", "MFLAGS", "MAKELEVEL", "CFLAGS", "CC"})
            env.remove(QString::fromLatin1(name));
        // workFile("bin") goes first on PATH, so a strip linked there is found before any host
        // strip.
        env.insert("PATH", workFile("bin") + ":" + env.value("PATH"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(workDir());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start("make", arguments);
        *ok = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
              process.exitCode() == 0;
        return QString::fromLocal8Bit(process.readAll());
    }

    // Returns true when the compiler is not on PATH, so the caller skips. Under CI the EXPECT also
    // fails the test, so the skip cannot pass silently.
    static bool crossCompilerMissing() {
        if (!QStandardPaths::findExecutable(kCrossCompiler).isEmpty()) return false;
        // On CI a missing tool chain is a missing install step, not a reason to skip.
        EXPECT_TRUE(qEnvironmentVariableIsEmpty("CI")) << kCrossCompiler << " is not installed";
        return true;
    }
};

TEST_F(ToolchainTest, MakeReadsTheMakefileAndPlansTheBuild) {
    if (QStandardPaths::findExecutable("make").isEmpty()) GTEST_SKIP() << "GNU make is not installed";
    check("CheckBox5")->setChecked(true);
    check("CheckBox7")->setChecked(true);
    commands->BuildMakefile1Click();
    bool ok = false;
    // -n prints the commands without running them; with CC=cc each command begins "cc".
    const QString plan = make({"-n", "-f", "main.mak", "CC=cc"}, &ok);
    ASSERT_TRUE(ok) << plan.toStdString();
    const QStringList lines = plan.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << plan.toStdString();
    EXPECT_TRUE(lines[0].startsWith("cc -O0 -g ") && lines[0].endsWith(" -c -o main.o main.c"))
        << plan.toStdString();
    EXPECT_TRUE(lines[1].startsWith("cc -O0 -g ") && lines[1].endsWith(" -c -o pad.o pad.c"))
        << plan.toStdString();
    // With the address field untouched, the link line carries 80140000 as the text address, the
    // same .text address the strip test later reads from the ELF.
    EXPECT_EQ(lines[2],
              "cc main.o pad.o -Xlinker -Map -Xlinker main.map -Xlinker -Ttext -Xlinker 80140000 -o main");
}

TEST_F(ToolchainTest, CrossCompilerBuildsAndLinksAtTheBuildAddress) {
    if (crossCompilerMissing()) GTEST_SKIP() << kCrossCompiler << " is not installed";
    check("CheckBox5")->setChecked(true);
    check("CheckBox7")->setChecked(true);
    edit("Edit1")->setText("80120000");
    commands->BuildMakefile1Click();
    bool ok = false;
    const QString log =
        make({"-f", "main.mak", QStringLiteral("CC=%1%2").arg(kCrossCompiler, kConsoleFlags)}, &ok);
    ASSERT_TRUE(ok) << log.toStdString();
    EXPECT_TRUE(QFile::exists(workFile("main.o")));
    EXPECT_TRUE(QFile::exists(workFile("pad.o")));
    EXPECT_GT(readBytes(workFile("main.map")).size(), 0) << "Create Mapfile";
    const ElfImage image = readElf32(readBytes(workFile("main")));
    ASSERT_TRUE(image.valid);
    EXPECT_EQ(image.machine, 8) << "MIPS";
    ASSERT_EQ(image.sections.count(".text"), 1u);
    // The 80120000 typed into Edit1 reaches the linker as the text address, and readElf32 finds it
    // as .text's load address.
    EXPECT_EQ(image.sections.at(".text"), 0x80120000u);
    EXPECT_EQ(image.sections.count(".debug_info"), 1u) << "Debug Information";
}

TEST_F(ToolchainTest, StripLineRemovesTheSymbols) {
    if (crossCompilerMissing()) GTEST_SKIP() << kCrossCompiler << " is not installed";
    // The makefile's "strip" is the console tool chain's own strip.
    ASSERT_TRUE(QDir(workDir()).mkdir("bin"));
    // The cross tool chain's strip is linked as bin/strip, which make finds first through the PATH
    // that make() builds.
    ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable("mipsel-linux-gnu-strip"), workFile("bin/strip")));
    opts()->setItemIndex(2);
    check("CheckBox8")->setChecked(true);
    commands->BuildMakefile1Click();
    bool ok = false;
    const QString log =
        make({"-f", "main.mak", QStringLiteral("CC=%1%2").arg(kCrossCompiler, kConsoleFlags)}, &ok);
    ASSERT_TRUE(ok) << log.toStdString();
    // Option index 2 shows in the commands as -O2.
    EXPECT_TRUE(log.contains("-O2")) << log.toStdString();
    const ElfImage image = readElf32(readBytes(workFile("main")));
    ASSERT_TRUE(image.valid);
    EXPECT_EQ(image.sections.at(".text"), 0x80140000u);
    // The strip line leaves no .symtab section in the executable.
    EXPECT_EQ(image.sections.count(".symtab"), 0u);
}

} // namespace
