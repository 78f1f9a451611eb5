/*
 * Runs the siocons program as a child process against a simulated monitor serving over TCP, and
 * against a port where nothing listens. The fixture writes each test's files into a temporary
 * working directory, then run() starts siocons there and polls until it ends or 60 s pass, killing
 * it if it hangs. The first test checks the loaded bytes in the simulator's memory and its log
 * lines. The second expects exit status 3 and the refusal message.
 */
#include "TestBytes.h"
#include "DownloadExe.h"
#include "QtPrinters.h"
#include "SimulatorProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The console program against a Net Yaroze behind a serial-to-network server: the simulated monitor
// serving over TCP, the device named outright as socket://127.0.0.1:PORT.
namespace {

const QString kSiocons = QStringLiteral(KELVANE_BIN_DIR "/siocons");

// status stays -1 when the process did not start, did not end in time, or did not exit normally.
struct Outcome {
    int status = -1;
    QString err;
};

class SioconsNetwork : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(work.isValid()); }

    void write(const QString& name, const QByteArray& bytes) {
        QFile f(work.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    Outcome run(const QStringList& arguments) {
        QProcess p;
        p.setWorkingDirectory(work.path());
        // With standard input on the null device, the child reads end-of-file instead of the test
        // runner's input.
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(kSiocons, arguments);
        Outcome r;
        if (!p.waitForStarted(10000)) return r;
        if (!SimulatorProcess::waitUntil([&] { return p.state() == QProcess::NotRunning; }, 60000)) {
            p.kill();
            p.waitForFinished(5000);
            r.err = QStringLiteral("did not end within 60 s");
            return r;
        }
        // A crash gives -1, since exitCode() would still return a number then.
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    QTemporaryDir work;
};

TEST_F(SioconsNetwork, ABatchScriptLoadsOverTheConnectionAndStartsTheProgram) {
    SimulatorProcess sim({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--rate"),
                          QStringLiteral("9600"), QStringLiteral("--no-pace")});
    ASSERT_TRUE(sim.started()) << sim.error().toStdString();
    ASSERT_TRUE(sim.device().startsWith(QStringLiteral("socket://127.0.0.1:")));
    const QByteArray data = pattern(5000, 7);
    write(QStringLiteral("pic.tim"), data);
    DownloadExe exe;
    exe.sectionCount = 2;
    exe.entry = 0x8014ABC0;
    exe.sections = {{QStringLiteral(".text"), 0x80140000, pattern(3000, 8)},
                    {QStringLiteral(".data"), 0x80150000, pattern(100, 9)}};
    write(QStringLiteral("main.exe"), exe.bytes());
    // The script puts pic.tim at 0x80180000, loads main.exe's two sections to their addresses, and
    // starts it at the entry, logged as "go 8014ABC0".
    write(QStringLiteral("auto"), "local dload pic.tim 80180000\r\nlocal load main.exe\r\ngo\r\n");

    const Outcome r = run({QStringLiteral("--device"), sim.device(), QStringLiteral("-B9600"), QStringLiteral("--batch"),
                       QStringLiteral("auto")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(sim.peek(0x80180000, data.size()), data);
    EXPECT_EQ(sim.peek(0x80140000, 3000), pattern(3000, 8));
    EXPECT_EQ(sim.peek(0x80150000, 100), pattern(100, 9));
    EXPECT_FALSE(sim.take(QStringLiteral("go 8014ABC0")).isEmpty()) << sim.lines().join('\n').toStdString();
    EXPECT_FALSE(sim.take(QStringLiteral("disconnected")).isEmpty()) << "siocons let go of the connection";
}

TEST_F(SioconsNetwork, ARefusedConnectionIsAPortFailureWithItsLine) {
    // The server listens on a free port and closes at the end of this block, so connecting to that
    // port is then refused.
    quint16 port = 0;
    {
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        port = server.serverPort();
    }
    write(QStringLiteral("auto"), "go\r\n");
    const QString device = QStringLiteral("socket://127.0.0.1:%1").arg(port);
    const Outcome r = run({QStringLiteral("--device"), device, QStringLiteral("--batch"), QStringLiteral("auto")});
    EXPECT_EQ(r.status, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Cannot open %1: the connection was refused.").arg(device)))
        << r.err.toStdString();
}

} // namespace
