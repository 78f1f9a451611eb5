#include "TestBytes.h"
#include "DownloadElf.h"
#include "DownloadExe.h"
#include "QtPrinters.h"
#include "SimulatorProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// The console program as make, a shell or Kelvane's Run start it: the real binary against the
// simulated Net Yaroze over a pseudo-terminal, the bytes checked where they landed.
namespace {

const QString kSiocons = QStringLiteral(KELVANE_BIN_DIR "/siocons");

struct Result {
    int status = -1;
    QString err;
    QString out;
};

class Siocons : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(work.isValid()); }

    void write(const QString& name, const QByteArray& bytes) {
        QFile f(work.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Runs program with arguments in the work folder, standard input not a terminal.
    Result run(const QStringList& arguments, const QString& program = kSiocons,
               const std::function<void(QProcess&)>& setup = {}) {
        QProcess p;
        p.setWorkingDirectory(work.path());
        p.setStandardInputFile(QProcess::nullDevice());
        if (setup) setup(p);
        p.start(program, arguments);
        Result r;
        if (!p.waitForStarted(10000)) return r;
        // The simulator's output is read meanwhile.
        if (!SimulatorProcess::waitUntil([&] { return p.state() == QProcess::NotRunning; }, 60000)) {
            p.kill();
            p.waitForFinished(5000);
            r.err = QStringLiteral("did not end within 60 s");
            return r;
        }
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        return r;
    }

    QTemporaryDir work;
};

// A data file, an ECOFF executable of two sections and go, in the DOS form Run writes, with the
// device of COMM 1 taken from the ports.dat beside the program.
TEST_F(Siocons, HeadlessRunLoadsTheScriptByteForByteAndStartsTheProgram) {
    // The executable's bytes are no program: the simulator answers go with its canned lines.
    SimulatorProcess sim({QStringLiteral("--rate"), QStringLiteral("115200"), QStringLiteral("--no-pace"),
                          QStringLiteral("--canned-go")});
    ASSERT_TRUE(sim.started()) << sim.error().toStdString();
    QTemporaryDir programDir;
    const QString installed = QDir(programDir.path()).filePath(QStringLiteral("siocons"));
    ASSERT_TRUE(QFile::copy(kSiocons, installed));
    QFile ports(QDir(programDir.path()).filePath(QStringLiteral("ports.dat")));
    ASSERT_TRUE(ports.open(QIODevice::WriteOnly));
    ports.write(sim.device().toLatin1() + "\n");
    ports.close();

    const QByteArray data = pattern(5000, 1);
    write(QStringLiteral("PIC.TIM"), data);
    DownloadExe exe;
    exe.sectionCount = 2;
    exe.entry = 0x8014ABC0;
    exe.sections = {{QStringLiteral(".text"), 0x80140000, pattern(3000, 2)},
                    {QStringLiteral(".data"), 0x80150000, pattern(100, 3)}};
    write(QStringLiteral("main.exe"), exe.bytes());
    // DOS-written names in another case, as the scripts of the original tools have them.
    write(QStringLiteral("auto"), "local dload pic.tim 80180000\r\nlocal load MAIN.EXE\r\ngo\r\n");

    const Result r = run(QStringLiteral("-p0x02e8,4 -B115200 auto").split(QLatin1Char(' ')), installed);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(sim.peek(0x80180000, data.size()), data);
    EXPECT_EQ(sim.peek(0x80140000, 3000), pattern(3000, 2));
    EXPECT_EQ(sim.peek(0x80150000, 100), pattern(100, 3));
    EXPECT_FALSE(sim.take(QStringLiteral("go 8014ABC0")).isEmpty()) << sim.lines().join('\n').toStdString();
    // Progress as plain lines on a pipe, and the program's own output on standard output.
    EXPECT_TRUE(r.err.contains(QStringLiteral("siocons: sent pic.tim: 5000 bytes"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("siocons: go at 8014ABC0"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Hello from the simulated Net Yaroze"))) << r.out.toStdString();
}

// An ELF executable as the cross linker writes it: its segment with the zeros of .bss after it.
TEST_F(Siocons, AnElfExecutableLoadsAsItIs) {
    SimulatorProcess sim({QStringLiteral("--rate"), QStringLiteral("57600"), QStringLiteral("--no-pace")});
    ASSERT_TRUE(sim.started()) << sim.error().toStdString();
    // Memory that the .bss part must overwrite with zeros.
    const QByteArray junk(64, '\x5a');
    {
        write(QStringLiteral("junk.bin"), junk);
        write(QStringLiteral("first"), "local dload junk.bin 80141000\r\n");
        ASSERT_EQ(run({QStringLiteral("--device"), sim.device(), QStringLiteral("--baud"), QStringLiteral("57600"),
                       QStringLiteral("first")})
                      .status,
                  0);
    }
    DownloadElf elf;
    elf.entry = 0x80140010;
    elf.segments = {{0x80140000, pattern(4096, 5), 4096 + 64}};
    write(QStringLiteral("main"), elf.bytes());
    write(QStringLiteral("auto"), "local load main\r\ngo\r\n");
    const Result r =
        run({QStringLiteral("--device"), sim.device(), QStringLiteral("-B57600"), QStringLiteral("--batch"), QStringLiteral("auto")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(sim.peek(0x80140000, 4096), pattern(4096, 5));
    EXPECT_EQ(sim.peek(0x80141000, 64), QByteArray(64, '\0'));
    EXPECT_FALSE(sim.take(QStringLiteral("go 80140010")).isEmpty()) << sim.lines().join('\n').toStdString();
}

// A program that runs longer than the monitor's wait after go: without --watch its output is not
// awaited; with --watch the program's output keeps coming to standard output for that long.
TEST_F(Siocons, WatchShowsTheProgramsOutputForTheSecondsGiven) {
    DownloadExe exe;
    exe.sectionCount = 1;
    exe.entry = 0x80140000;
    exe.sections = {{QStringLiteral(".text"), 0x80140000, pattern(100, 1)}};
    write(QStringLiteral("main.exe"), exe.bytes());
    write(QStringLiteral("auto"), "local load main.exe\r\ngo\r\n");
    for (const bool watch : {false, true}) {
        SCOPED_TRACE(watch ? "--watch 4" : "no --watch");
        SimulatorProcess sim({QStringLiteral("--rate"), QStringLiteral("115200"), QStringLiteral("--no-pace"),
                              QStringLiteral("--canned-go"), QStringLiteral("--program-ms"), QStringLiteral("2500")});
        ASSERT_TRUE(sim.started());
        QStringList arguments{QStringLiteral("--device"), sim.device(), QStringLiteral("-B115200"), QStringLiteral("auto")};
        if (watch) arguments << QStringLiteral("--watch") << QStringLiteral("4");
        const Result r = run(arguments);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("Running program at 80140000"))) << r.out.toStdString();
        EXPECT_EQ(r.out.contains(QStringLiteral("Program ended")), watch) << r.out.toStdString();
    }
}

// Each failure ends at once with its status and one line on standard error naming what failed.
TEST_F(Siocons, EachFailureHasItsStatusAndItsLine) {
    SimulatorProcess sim({QStringLiteral("--rate"), QStringLiteral("115200"), QStringLiteral("--no-pace")});
    SimulatorProcess silent({QStringLiteral("--rate"), QStringLiteral("115200"), QStringLiteral("--silent-after"),
                             QStringLiteral("0")});
    ASSERT_TRUE(sim.started() && silent.started());
    write(QStringLiteral("data.bin"), pattern(100, 4));
    write(QStringLiteral("junk.exe"), pattern(4000, 6));
    write(QStringLiteral("short.exe"), "ECOFF?");
    write(QStringLiteral("good"), "local dload data.bin 80180000\r\n");
    write(QStringLiteral("missing"), "local dload data.bin 80170000\r\nlocal dload gone.tim 80190000\r\n");
    write(QStringLiteral("badexe"), "local load junk.exe\r\ngo\r\n");
    write(QStringLiteral("shortexe"), "local load short.exe\r\n");
    write(QStringLiteral("noload"), "go\r\n");
    write(QStringLiteral("empty"), "rem nothing to do\r\n");

    struct Case {
        QString what;
        QStringList arguments;
        int status;
        QString says;
    };
    const QString dev = sim.device();
    const QList<Case> cases = {
        {"no device", {"--device", "/dev/kelvane-no-such-tty", "good"}, 3, "no such device"},
        {"bad speed", {"--device", dev, "-B1200", "good"}, 2, "not one of the speeds"},
        {"silent target", {"--device", silent.device(), "-B115200", "good"}, 4, "does not answer at 115200 bit/s"},
        {"wrong speed", {"--device", dev, "-B9600", "good"}, 4, "does not answer at 9600 bit/s"},
        {"missing script", {"--device", dev, "-B115200", "nothere"}, 5, "nothere"},
        {"missing file", {"--device", dev, "-B115200", "missing"}, 5, "gone.tim"},
        {"bad executable", {"--device", dev, "-B115200", "badexe"}, 6, "junk.exe is not a valid PSX file"},
        {"short executable", {"--device", dev, "-B115200", "shortexe"}, 6, "short.exe: not an executable"},
        {"go before load", {"--device", dev, "-B115200", "noload"}, 6, "No LOAD command"},
        {"no script line", {"--device", dev, "-B115200", "empty"}, 5, "no \"local dload\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        const Result r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().startsWith(QStringLiteral("siocons: ")) && lines.last().contains(c.says))
            << "the failure is the last line, whole: " << r.err.toStdString();
    }
    // Nothing of the missing file's script went out: the size pass stops it first.
    EXPECT_NE(sim.peek(0x80170000, 100), pattern(100, 4));
}

TEST_F(Siocons, APortHeldByAnotherProgramIsBusy) {
    SimulatorProcess sim({QStringLiteral("--rate"), QStringLiteral("9600"), QStringLiteral("--no-pace")});
    ASSERT_TRUE(sim.started());
    QSerialPort holder(sim.device());
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    write(QStringLiteral("good"), "go\r\n");
    const Result r = run({QStringLiteral("--device"), sim.device(), QStringLiteral("good")});
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("busy, held by another program"))) << r.err.toStdString();
}

TEST_F(Siocons, APortWithoutPermissionSaysHowToGetIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
    SimulatorProcess sim({QStringLiteral("--rate"), QStringLiteral("9600"), QStringLiteral("--no-pace")});
    ASSERT_TRUE(sim.started());
    write(QStringLiteral("good"), "go\r\n");
    // The program runs as "nobody": the pseudo-terminal belongs to root and the tty group.
    const Result r = run({QStringLiteral("--device"), sim.device(), QStringLiteral("good")}, kSiocons, [](QProcess& p) {
        p.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
        });
    });
    EXPECT_EQ(r.status, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("permission denied"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("dialout"))) << r.err.toStdString();
}

// A Net Yaroze behind a serial-to-network server: the simulated monitor serving over TCP, the
// device named outright as socket://127.0.0.1:PORT.
TEST_F(Siocons, ABatchScriptLoadsOverTheConnectionAndStartsTheProgram) {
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
    write(QStringLiteral("auto"), "local dload pic.tim 80180000\r\nlocal load main.exe\r\ngo\r\n");

    const Result r = run({QStringLiteral("--device"), sim.device(), QStringLiteral("-B9600"), QStringLiteral("--batch"),
                       QStringLiteral("auto")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(sim.peek(0x80180000, data.size()), data);
    EXPECT_EQ(sim.peek(0x80140000, 3000), pattern(3000, 8));
    EXPECT_EQ(sim.peek(0x80150000, 100), pattern(100, 9));
    EXPECT_FALSE(sim.take(QStringLiteral("go 8014ABC0")).isEmpty()) << sim.lines().join('\n').toStdString();
    EXPECT_FALSE(sim.take(QStringLiteral("disconnected")).isEmpty()) << "siocons let go of the connection";
}

TEST_F(Siocons, ARefusedConnectionIsAPortFailureWithItsLine) {
    quint16 port = 0;
    {
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        port = server.serverPort();
    }
    write(QStringLiteral("auto"), "go\r\n");
    const QString device = QStringLiteral("socket://127.0.0.1:%1").arg(port);
    const Result r = run({QStringLiteral("--device"), device, QStringLiteral("--batch"), QStringLiteral("auto")});
    EXPECT_EQ(r.status, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Cannot open %1: the connection was refused.").arg(device)))
        << r.err.toStdString();
}

// The program on a terminal: a pseudo-terminal pair stands for the user's terminal window.
class SioconsTerminal : public Siocons {
protected:
    void SetUp() override {
        Siocons::SetUp();
        ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        ASSERT_EQ(::tcgetattr(slave, &before), 0);
    }
    void TearDown() override {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
        ::close(master);
        ::close(slave);
    }

    // Starts the program with the terminal as its standard input, output and error.
    void start(const QStringList& arguments) {
        const int tty = slave;
        process.setWorkingDirectory(work.path());
        process.setChildProcessModifier([tty] {
            ::setsid();
            ::ioctl(tty, TIOCSCTTY, 0);
            ::dup2(tty, 0);
            ::dup2(tty, 1);
            ::dup2(tty, 2);
        });
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.setInputChannelMode(QProcess::ForwardedInputChannel);
        process.start(kSiocons, arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // What the screen has shown, once it holds text (within 10 s).
    bool screenShows(const QString& text) {
        return SimulatorProcess::waitUntil(
            [&] {
                char buffer[4096];
                ssize_t got;
                while ((got = ::read(master, buffer, sizeof buffer)) > 0) screen += QByteArray(buffer, int(got));
                return QString::fromLatin1(screen).contains(text);
            },
            10000);
    }
    void type(const QByteArray& keys) { ASSERT_EQ(::write(master, keys.constData(), size_t(keys.size())), keys.size()); }

    bool ended() {
        return SimulatorProcess::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 10000);
    }
    termios now() {
        termios t = {};
        ::tcgetattr(slave, &t);
        return t;
    }
    bool sameAsBefore() {
        const termios t = now();
        return t.c_iflag == before.c_iflag && t.c_oflag == before.c_oflag && t.c_lflag == before.c_lflag &&
               t.c_cflag == before.c_cflag;
    }

    int master = -1, slave = -1;
    termios before = {};
    QProcess process;
    QByteArray screen;
};

TEST_F(SioconsTerminal, KeysReachTheTargetItsAnswersTheScreenAndTheQuitKeyRestoresTheTerminal) {
    SimulatorProcess sim({QStringLiteral("--rate"), QStringLiteral("9600"), QStringLiteral("--no-pace")});
    ASSERT_TRUE(sim.started());
    start({QStringLiteral("--device"), sim.device()});
    ASSERT_TRUE(screenShows(QStringLiteral("Ctrl+] quits"))) << screen.toStdString();
    EXPECT_FALSE(now().c_lflag & ECHO) << "keys go through raw while the program talks to the target";
    // Enter is a carriage return on the line.
    type("dir\n");
    EXPECT_FALSE(sim.take(QStringLiteral("command dir")).isEmpty()) << sim.lines().join('\n').toStdString();
    EXPECT_TRUE(screenShows(QStringLiteral("MAIN.EXE"))) << screen.toStdString();
    type("\x1d");
    ASSERT_TRUE(ended());
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(sameAsBefore());
}

TEST_F(SioconsTerminal, TerminationAndHangUpRestoreTheTerminalToo) {
    for (int signalNumber : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        SimulatorProcess sim({QStringLiteral("--rate"), QStringLiteral("9600"), QStringLiteral("--no-pace")});
        ASSERT_TRUE(sim.started());
        screen.clear();
        start({QStringLiteral("--device"), sim.device()});
        ASSERT_TRUE(screenShows(QStringLiteral("Ctrl+] quits"))) << screen.toStdString();
        ASSERT_FALSE(now().c_lflag & ECHO);
        ::kill(pid_t(process.processId()), signalNumber);
        ASSERT_TRUE(ended());
        EXPECT_EQ(process.exitCode(), 128 + signalNumber);
        EXPECT_TRUE(sameAsBefore());
    }
}

TEST_F(SioconsTerminal, AnUnpluggedAdapterEndsTheSessionWithTheTerminalRestored) {
    SimulatorProcess sim({QStringLiteral("--rate"), QStringLiteral("9600"), QStringLiteral("--no-pace")});
    ASSERT_TRUE(sim.started());
    start({QStringLiteral("--device"), sim.device()});
    ASSERT_TRUE(screenShows(QStringLiteral("Ctrl+] quits"))) << screen.toStdString();
    sim.hangUp();
    ASSERT_TRUE(ended());
    EXPECT_EQ(process.exitCode(), 4);
    EXPECT_TRUE(screenShows(QStringLiteral("was lost"))) << screen.toStdString();
    EXPECT_TRUE(sameAsBefore());
}

} // namespace
