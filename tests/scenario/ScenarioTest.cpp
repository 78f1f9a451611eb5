#include "QtPrinters.h"
#include "SimulatorProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

// The installed program, started as a user starts it, with a user played by the
// kelvanedriver plugin: the real executable, its real dialogs, the real cross tool chain and make,
// and the simulated Net Yaroze on a pseudo-terminal.
namespace {

const char* const kCrossCompiler = "mipsel-linux-gnu-gcc";

// A loadable segment of an ELF executable as the tool chain's readelf lists it.
struct Segment {
    quint32 offset = 0;
    quint32 address = 0;
    quint32 fileSize = 0;
    quint32 memorySize = 0;
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// What the tool chain itself says of an executable: its headers and its program headers.
QString readelf(const QString& option, const QString& path) {
    QProcess p;
    p.start(QStringLiteral("mipsel-linux-gnu-readelf"), {QStringLiteral("-W"), option, path});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromLatin1(p.readAllStandardOutput());
}

QVector<Segment> loadSegments(const QString& path) {
    QVector<Segment> segments;
    static const QRegularExpression row(
        QStringLiteral(R"(^\s*LOAD\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+0x[0-9a-f]+\s+)"
                       R"(0x([0-9a-f]+)\s+0x([0-9a-f]+))"),
        QRegularExpression::MultilineOption);
    auto it = row.globalMatch(readelf(QStringLiteral("-l"), path));
    while (it.hasNext()) {
        const auto m = it.next();
        segments.push_back({m.captured(1).toUInt(nullptr, 16), m.captured(2).toUInt(nullptr, 16),
                            m.captured(3).toUInt(nullptr, 16), m.captured(4).toUInt(nullptr, 16)});
    }
    return segments;
}

// The report's lines as key → values, in order.
QMultiMap<QString, QString> readReport(const QString& path) {
    QMultiMap<QString, QString> report;
    const QStringList lines = QString::fromUtf8(readAll(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        report.insert(it->section(QLatin1Char('\t'), 0, 0), it->section(QLatin1Char('\t'), 1));
    return report;
}

class Scenario : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        for (const char* sub : {"work", "bin", "config"})
            ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(sub)));
        // Installed as a user installs it; the folder of the installed program is the program
        // directory, and holds ports.dat and the settings files.
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(KELVANE_CMAKE),
                      {QStringLiteral("--install"), QStringLiteral(KELVANE_BUILD_DIR),
                       QStringLiteral("--prefix"), path("usr")});
        ASSERT_TRUE(install.waitForFinished(60000) && install.exitCode() == 0)
            << install.readAll().toStdString();
        for (const char* installed :
             {"usr/bin/kelvane", "usr/bin/yaroze-sim", "usr/share/applications/kelvane.desktop",
              "usr/share/icons/hicolor/scalable/apps/kelvane.svg"})
            ASSERT_TRUE(QFileInfo::exists(path(QString::fromLatin1(installed)))) << installed;
        const QByteArray desktop = readAll(path("usr/share/applications/kelvane.desktop"));
        EXPECT_TRUE(desktop.contains("\nExec=kelvane") && desktop.contains("\nIcon=kelvane"))
            << desktop.toStdString();
        const QDir sample(QStringLiteral(KELVANE_SAMPLES "/hello"));
        for (const QString& name : sample.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(sample.filePath(name), path("work/" + name)));
    }

    QString path(const QString& relative) const { return QDir(root.path()).filePath(relative); }

    // Runs the program with the driver until it ends; its exit code, or -1 when it had to be stopped.
    int runProgram(QString* output) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Nothing set up: no CC, so Compile finds the cross compiler itself.
        for (const char* name : {"MAKEFLAGS", "MFLAGS", "MAKELEVEL", "CFLAGS", "TERMINAL", "CC"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(KELVANE_PLUGIN_DIR));
        env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("kelvanedriver:") + root.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(root.path());
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(path("usr/bin/kelvane"), {});
        if (!program.waitForStarted(10000)) return -1;
        // The simulator's own output is read meanwhile, so the event loop runs rather than a blocking wait.
        const bool ended =
            SimulatorProcess::waitUntil([&] { return program.state() == QProcess::NotRunning; }, 280000);
        if (!ended) {
            program.kill();
            program.waitForFinished(5000);
        }
        *output = QString::fromLocal8Bit(program.readAll());
        return ended && program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    QTemporaryDir root;
    SimulatorProcess sim{{QStringLiteral("--rate"), QStringLiteral("9600")}};
};

TEST_F(Scenario, FromMainCToTheProgramRunningOnTheConsole) {
    if (QStandardPaths::findExecutable(QString::fromLatin1(kCrossCompiler)).isEmpty()) {
        // On CI a missing tool chain is a missing install step, not a reason to skip.
        EXPECT_TRUE(qEnvironmentVariableIsEmpty("CI")) << kCrossCompiler << " is not installed";
        GTEST_SKIP() << kCrossCompiler << " is not installed";
    }
    ASSERT_TRUE(sim.started()) << sim.error().toStdString();
    writeAll(path("usr/bin/ports.dat"), sim.device().toLatin1() + "\n");

    QString output;
    const int exitCode = runProgram(&output);
    const auto report = readReport(path("report.txt"));
    const std::string trace =
        readAll(path("report.txt")).toStdString() + "\n--- program output ---\n" + output.toStdString();
    ASSERT_EQ(exitCode, 0) << trace;
    ASSERT_TRUE(report.contains(QStringLiteral("done"))) << trace;
    EXPECT_FALSE(report.contains(QStringLiteral("fail"))) << trace;
    EXPECT_FALSE(report.contains(QStringLiteral("message"))) << "no message box on the way\n" << trace;
    EXPECT_EQ(report.values(QStringLiteral("dialog")),
              (QStringList{QStringLiteral("Open Source File"), QStringLiteral("Open Batch Send File")}))
        << trace;
    // The about window greets at start and again when the progress window of Build Makefile hides.
    EXPECT_EQ(report.values(QStringLiteral("window")),
              (QStringList{QStringLiteral("About Kelvane"), QStringLiteral("About Kelvane")}))
        << trace;

    // Open: the schema from the #include lines, the function list, the working directory.
    EXPECT_EQ(report.value(QStringLiteral("schema")), QStringLiteral("main.c|stdio.h|count.c"));
    EXPECT_EQ(report.value(QStringLiteral("functions")), QStringLiteral("int main(void)"));
    EXPECT_EQ(QDir(report.value(QStringLiteral("cwd"))).canonicalPath(), QDir(path("work")).canonicalPath());

    // The Compile menu's commands were chosen from the keyboard: the menu opens on its first entry.
    EXPECT_EQ(report.values(QStringLiteral("keys")),
              (QStringList{QStringLiteral("Compile > Build Makefile: Alt+C Return"),
                           QStringLiteral("Compile > Compile: Alt+C Down Return")}))
        << trace;

    // Build: the makefile, make's objects and the linked program, at the build address. The
    // makefile as the default options make it: no map file, -O0, no debug information, no strip.
    EXPECT_EQ(readAll(path("work/main.mak")), QByteArray("PROG = main\r\n"
                                                         "OBJS = main.o count.o\r\n"
                                                         " \r\n"
                                                         "CFLAGS = -O0\r\n"
                                                         "LINKER = -Xlinker -Ttext -Xlinker 80140000\r\n"
                                                         " \r\n"
                                                         "all: $(PROG)\r\n"
                                                         " \r\n"
                                                         "$(PROG): $(OBJS)\r\n"
                                                         "\t$(CC) $(OBJS) $(LINKER) -o $(PROG)\r\n"
                                                         " \r\n"));
    // Compile ran in the window: the pane shows the compiler it found and how the build ended.
    EXPECT_EQ(report.value(QStringLiteral("build")),
              QStringLiteral("Build finished — 0 errors, 0 warnings, 0 notes"))
        << trace;
    const QStringList pane = report.value(QStringLiteral("pane")).split(QLatin1Char('|'));
    EXPECT_TRUE(pane.value(1).startsWith(QStringLiteral("CC=")) &&
                pane.value(1).contains(QLatin1String(kCrossCompiler)) &&
                pane.value(1).endsWith(QStringLiteral("(found on the search path)")))
        << trace;
    EXPECT_EQ(pane.constLast(), QStringLiteral("Build finished")) << trace;
    for (const char* made : {"build.bat", "main.o", "count.o", "main"})
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("work/") + QLatin1String(made)))) << made;
    // The segments for the console's memory; the linker also makes one for the MIPS ABI flags
    // alone, at a low address, which the console never needs and Kelvane does not send.
    QVector<Segment> segments = loadSegments(path("work/main"));
    segments.erase(
        std::remove_if(segments.begin(), segments.end(),
                       [](const Segment& s) { return s.address < 0x80000000u || s.address >= 0x80200000u; }),
        segments.end());
    ASSERT_FALSE(segments.isEmpty());
    EXPECT_EQ(segments.first().address, 0x80140000u);

    // The batch list from the auto script, then every byte where the script put it: the ELF file's
    // segments as they are, and zeros after each segment's file bytes.
    EXPECT_EQ(report.value(QStringLiteral("batch")),
              QStringLiteral("dload@message.dat@80180000|load@main|go"));
    EXPECT_EQ(report.value(QStringLiteral("speed")), QStringLiteral("115200"));
    const QByteArray message = readAll(path("work/message.dat"));
    EXPECT_EQ(sim.peek(0x80180000, int(message.size())), message);
    const QByteArray exe = readAll(path("work/main"));
    for (const Segment& s : segments) {
        SCOPED_TRACE(QString::number(s.address, 16).toStdString());
        ASSERT_LE(qint64(s.offset) + s.fileSize, exe.size());
        EXPECT_EQ(sim.peek(s.address, int(s.fileSize)), exe.mid(s.offset, s.fileSize));
        EXPECT_EQ(sim.peek(s.address + s.fileSize, int(s.memorySize - s.fileSize)),
                  QByteArray(int(s.memorySize - s.fileSize), '\0'));
    }
    const auto entry = QRegularExpression(QStringLiteral("Entry point address:\\s+0x([0-9a-f]+)"))
                           .match(readelf(QStringLiteral("-h"), path("work/main")));
    ASSERT_TRUE(entry.hasMatch());
    EXPECT_FALSE(
        sim.take(QStringLiteral("go ") + entry.captured(1).rightJustified(8, QLatin1Char('0'))).isEmpty())
        << sim.lines().join('\n').toStdString();
    const QString log = report.value(QStringLiteral("log"));
    // The program ran on the simulated CPU: its own line, then the monitor's with what main returned
    // (the report writes each line end as a backslash and an n).
    EXPECT_TRUE(log.contains(
        QStringLiteral("message.dat has 46 letters\\nProgram ended: main returned 46 (0000002E)")))
        << log.toStdString();

    // The root of the simulated disc, every line of it: the entries and the rule that closes them.
    EXPECT_EQ(report.value(QStringLiteral("dir")).split(QLatin1Char('|')),
              (QStringList{"001:.", "002:DATA", "003:SOUND", "004:MAIN.EXE;1      81920",
                           "005:SYSTEM.CNF;1    68", "----------------------------------------"}))
        << trace;

    // Closed: the settings beside the program, with the speed the user chose; nothing elsewhere.
    // defs.dat, little-endian: background colour, font size, font colour, speed index (6 for
    // 115200), port index, sync time; jump table shown, syntax and wrap off; the font name's
    // count and its 50 bytes; font style and a padding byte.
    const QByteArray defs = QByteArray::fromHex("00000000 09000000 ffffff00 06000000 00000000 64000000"
                                                "01 00 00 0d") +
                            QByteArray("MS Sans Serif") + QByteArray(50 - 13, '\0') +
                            QByteArray::fromHex("00 00");
    ASSERT_EQ(defs.size(), 80);
    EXPECT_EQ(readAll(path("usr/bin/defs.dat")), defs);
    // cols.dat: six foreground colour indexes (15), six background indexes (0), then italic,
    // bold, underline and strikeout for the six types, all off.
    const QByteArray cols = QByteArray::fromHex("0f000000 0f000000 0f000000 0f000000 0f000000 0f000000") +
                            QByteArray(6 * 4 + 4 * 6, '\0');
    ASSERT_EQ(cols.size(), 72);
    EXPECT_EQ(readAll(path("usr/bin/cols.dat")), cols);
    // (Qt's file dialog keeps its own history in the configuration folder; Kelvane keeps nothing there.)
    EXPECT_FALSE(QFileInfo::exists(path("config/kelvane")));
}

} // namespace
