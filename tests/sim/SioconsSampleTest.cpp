#include "ProgramFixture.h"

#include <QProcess>

// The sample end to end as a user without a shell step runs it: built by the cross compiler,
// loaded and started by siocons from its own folder with the command line of the original tools,
// COMM 1 being the simulator; its computed line comes back on siocons' output.
namespace {

class SioconsSample : public ProgramFixture {};

TEST_F(SioconsSample, PrintsTheLineTheSampleComputed) {
    startSimulator();
    for (const char* name : {"message.dat", "auto"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(KELVANE_SAMPLES "/hello/") + QLatin1String(name),
                                work.filePath(QLatin1String(name))));
    build(QStringLiteral("main"), {QStringLiteral(KELVANE_SAMPLES "/hello/main.c"),
                                   QStringLiteral(KELVANE_SAMPLES "/hello/count.c")});
    // siocons finds COMM 1 in the ports.dat beside it.
    QTemporaryDir programDir;
    const QString siocons = QDir(programDir.path()).filePath(QStringLiteral("siocons"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KELVANE_BIN_DIR "/siocons"), siocons));
    QFile ports(QDir(programDir.path()).filePath(QStringLiteral("ports.dat")));
    ASSERT_TRUE(ports.open(QIODevice::WriteOnly));
    ports.write(sim().device().toLatin1() + "\n");
    ports.close();

    QProcess p;
    p.setWorkingDirectory(work.path());
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(siocons, QStringLiteral("-p0x02e8,4 -B115200 auto").split(QLatin1Char(' ')));
    ASSERT_TRUE(SimulatorProcess::waitUntil([&] { return p.state() == QProcess::NotRunning; }, 60000));
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const qsizetype line = out.indexOf(QStringLiteral("message.dat has 46 letters"));
    EXPECT_GE(line, 0) << out.toStdString();
    EXPECT_GT(out.indexOf(QStringLiteral("Program ended: main returned 46 (0000002E)")), line)
        << out.toStdString();
}

} // namespace
