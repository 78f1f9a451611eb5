#include "ConsoleProgram.h"
#include "DownloadElf.h"
#include "DownloadExe.h"
#include "QtPrinters.h"
#include "SimulatorProcess.h"
#include "TestBytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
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

// A data file, an ECOFF executable of two sections and go, loaded byte for byte and started: over
// a pseudo-terminal in the DOS form Run writes (the device of COMM 1 from the ports.dat beside the
// program), and over TCP to a serial-to-network server (the device named outright). The executable
// is no program, so the simulator answers go with its canned lines.
TEST_F(Siocons, AWholeScriptLoadsByteForByteAndStartsTheProgram) {
    struct Case {
        const char* what;
        QStringList simulator;
        bool portsDat;             // the device from ports.dat beside an installed copy, else --device
        const char* arguments;     // before the device, when it is named
        const char* programSays;   // on standard output; "" when not looked at
        const char* simulatorSays; // after the run; "" when nothing
    };
    const Case cases[] = {
        {"COMM 1 over a pseudo-terminal",
         {"--rate", "115200", "--no-pace", "--canned-go"},
         true,
         "-p0x02e8,4 -B115200 auto",
         "Hello from the simulated Net Yaroze",
         ""},
        {"a serial-to-network server",
         {"--tcp", "0", "--rate", "9600", "--no-pace", "--canned-go"},
         false,
         "-B9600 --batch auto",
         "",
         "disconnected"},
    };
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

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatorProcess sim(c.simulator);
        ASSERT_TRUE(sim.started()) << sim.error().toStdString();
        QTemporaryDir programDir;
        QString program = kSiocons;
        QStringList arguments = QString::fromLatin1(c.arguments).split(QLatin1Char(' '));
        if (c.portsDat) {
            program = QDir(programDir.path()).filePath(QStringLiteral("siocons"));
            ASSERT_TRUE(QFile::copy(kSiocons, program));
            QFile ports(QDir(programDir.path()).filePath(QStringLiteral("ports.dat")));
            ASSERT_TRUE(ports.open(QIODevice::WriteOnly));
            ports.write(sim.device().toLatin1() + "\n");
        } else {
            arguments = QStringList{QStringLiteral("--device"), sim.device()} + arguments;
        }

        const Result r = run(arguments, program);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(sim.peek(0x80180000, data.size()), data);
        EXPECT_EQ(sim.peek(0x80140000, 3000), pattern(3000, 2));
        EXPECT_EQ(sim.peek(0x80150000, 100), pattern(100, 3));
        EXPECT_FALSE(sim.take(QStringLiteral("go 8014ABC0")).isEmpty())
            << sim.lines().join('\n').toStdString();
        // Progress as plain lines on a pipe, and the program's own output on standard output.
        EXPECT_TRUE(r.err.contains(QStringLiteral("siocons: sent pic.tim: 5000 bytes")))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("siocons: go at 8014ABC0"))) << r.err.toStdString();
        if (*c.programSays) {
            EXPECT_TRUE(r.out.contains(QLatin1String(c.programSays))) << r.out.toStdString();
        }
        if (*c.simulatorSays) {
            EXPECT_FALSE(sim.take(QLatin1String(c.simulatorSays)).isEmpty())
                << "siocons let go of the connection";
        }
    }
}

// Each of the seven speeds reaches the line as itself: the simulated monitor at that speed answers,
// the file lands, and no byte came at another speed.
TEST_F(Siocons, EachSpeedIsSetOnTheLineAsGiven) {
    write(QStringLiteral("data.bin"), pattern(300, 11));
    write(QStringLiteral("auto"), "local dload data.bin 80180000\r\n");
    for (const int rate : {9600, 14400, 19200, 28800, 33600, 57600, 115200}) {
        SCOPED_TRACE(rate);
        const QString speed = QString::number(rate);
        SimulatorProcess sim({QStringLiteral("--rate"), speed, QStringLiteral("--no-pace")});
        ASSERT_TRUE(sim.started());
        const Result r = run(
            {QStringLiteral("--device"), sim.device(), QStringLiteral("-B") + speed, QStringLiteral("auto")});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(sim.peek(0x80180000, 300), pattern(300, 11));
        // A byte at any other speed is noise to the monitor.
        EXPECT_FALSE(sim.saw(QStringLiteral("noise"))) << sim.lines().join('\n').toStdString();
    }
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
        ASSERT_EQ(run({QStringLiteral("--device"), sim.device(), QStringLiteral("--baud"),
                       QStringLiteral("57600"), QStringLiteral("first")})
                      .status,
                  0);
    }
    DownloadElf elf;
    elf.entry = 0x80140010;
    elf.segments = {{0x80140000, pattern(4096, 5), 4096 + 64}};
    write(QStringLiteral("main"), elf.bytes());
    write(QStringLiteral("auto"), "local load main\r\ngo\r\n");
    const Result r = run({QStringLiteral("--device"), sim.device(), QStringLiteral("-B57600"),
                          QStringLiteral("--batch"), QStringLiteral("auto")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(sim.peek(0x80140000, 4096), pattern(4096, 5));
    EXPECT_EQ(sim.peek(0x80141000, 64), QByteArray(64, '\0'));
    EXPECT_FALSE(sim.take(QStringLiteral("go 80140010")).isEmpty()) << sim.lines().join('\n').toStdString();
}

// After the script, --watch keeps showing what the target sends for the seconds given and then
// ends by itself; without it the run ends with the script. The target speaks only after siocons
// says it is watching, so nothing hangs on which of two waits ends first.
TEST_F(Siocons, WatchShowsTheProgramsOutputForTheSecondsGiven) {
    write(QStringLiteral("data.bin"), pattern(100, 1));
    write(QStringLiteral("auto"), "local dload data.bin 80180000\r\n");
    const QString watching = QStringLiteral("siocons: showing the program's output for 5 s\n");
    const QByteArray words = "the program's own words\r\n";
    for (const bool watch : {false, true}) {
        SCOPED_TRACE(watch ? "--watch 5" : "no --watch");
        SimulatorProcess sim(
            {QStringLiteral("--rate"), QStringLiteral("115200"), QStringLiteral("--no-pace")});
        ASSERT_TRUE(sim.started());
        QStringList arguments{QStringLiteral("--device"), sim.device(), QStringLiteral("-B115200"),
                              QStringLiteral("auto")};
        if (watch) arguments << QStringLiteral("--watch") << QStringLiteral("5");
        QProcess p;
        p.setWorkingDirectory(work.path());
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(kSiocons, arguments);
        ASSERT_TRUE(p.waitForStarted(10000));
        QByteArray err, out;
        auto collect = [&] {
            err += p.readAllStandardError();
            out += p.readAllStandardOutput();
        };
        if (watch) {
            ASSERT_TRUE(SimulatorProcess::waitUntil(
                [&] {
                    collect();
                    return err.contains(watching.toLatin1());
                },
                60000))
                << err.toStdString();
            sim.send(words);
        }
        ASSERT_TRUE(SimulatorProcess::waitUntil([&] { return p.state() == QProcess::NotRunning; }, 60000));
        collect();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
        EXPECT_EQ(err.contains(watching.toLatin1()), watch) << err.toStdString();
        EXPECT_EQ(out, watch ? words : QByteArray()) << out.toStdString();
    }
}

// Standard output a pipe nobody reads while the target talks: the program still ends when its
// watch is over and at once on SIGTERM. What the pipe took is the start of what the target sent,
// in order; the rest is left out, and standard error says so.
TEST_F(Siocons, AFullOutputPipeHoldsUpNeitherTheWatchNorASignal) {
    write(QStringLiteral("data.bin"), pattern(100, 1));
    write(QStringLiteral("auto"), "local dload data.bin 80180000\r\n");
    struct Case {
        const char* what;
        const char* watch;
        int signalNumber; // sent once the target has talked; 0: none
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"the watch ends", "2", 0, 0,
         "bytes of the program's output were left out: standard output was not read fast enough"},
        {"SIGTERM", "600", SIGTERM, 143, "siocons: stopped by signal 15"},
        {"SIGHUP", "600", SIGHUP, 129, "siocons: stopped by signal 1"},
    };
    // Far more than a pipe and the program's queue hold: 64 KiB lines of one letter each.
    QByteArray talk;
    for (int n = 0; n < 8; ++n)
        talk += QByteArray(65535, char('a' + n)) + '\n';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatorProcess sim(
            {QStringLiteral("--rate"), QStringLiteral("115200"), QStringLiteral("--no-pace")});
        ASSERT_TRUE(sim.started());
        int pipe[2];
        ASSERT_EQ(::pipe2(pipe, O_CLOEXEC | O_NONBLOCK), 0);
        QProcess p;
        p.setWorkingDirectory(work.path());
        p.setStandardInputFile(QProcess::nullDevice());
        const int output = pipe[1];
        p.setChildProcessModifier([output] {
            // Blocking for the program, as a shell's pipe is.
            ::fcntl(output, F_SETFL, ::fcntl(output, F_GETFL) & ~O_NONBLOCK);
            ::dup2(output, STDOUT_FILENO);
        });
        p.start(kSiocons, {QStringLiteral("--device"), sim.device(), QStringLiteral("-B115200"),
                           QStringLiteral("--watch"), QLatin1String(c.watch), QStringLiteral("auto")});
        ASSERT_TRUE(p.waitForStarted(10000));
        ::close(pipe[1]);
        QByteArray err;
        ASSERT_TRUE(SimulatorProcess::waitUntil(
            [&] {
                err += p.readAllStandardError();
                return err.contains("siocons: showing the program's output");
            },
            60000))
            << err.toStdString();
        for (int at = 0; at < talk.size(); at += 65536)
            sim.send(talk.mid(at, 65536));
        if (c.signalNumber) ::kill(pid_t(p.processId()), c.signalNumber);
        const bool ended =
            SimulatorProcess::waitUntil([&] { return p.state() == QProcess::NotRunning; }, 20000);
        if (!ended) {
            p.kill();
            p.waitForFinished(5000);
        }
        QByteArray kept;
        char buffer[65536];
        ssize_t got;
        while ((got = ::read(pipe[0], buffer, sizeof buffer)) > 0)
            kept += QByteArray(buffer, int(got));
        ::close(pipe[0]);
        ASSERT_TRUE(ended) << "still running with its output full";
        err += p.readAllStandardError();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.status) << err.toStdString();
        EXPECT_FALSE(kept.isEmpty());
        EXPECT_EQ(kept, talk.left(kept.size())) << "what went out is the start, in order";
        EXPECT_TRUE(err.contains(c.says)) << err.toStdString();
        EXPECT_TRUE(err.contains("bytes of the program's output were left out")) << err.toStdString();
    }
}

// Each failure ends at once with its status and one line on standard error naming what failed.
TEST_F(Siocons, EachFailureHasItsStatusAndItsLine) {
    SimulatorProcess sim({QStringLiteral("--rate"), QStringLiteral("115200"), QStringLiteral("--no-pace")});
    SimulatorProcess silent({QStringLiteral("--rate"), QStringLiteral("115200"),
                             QStringLiteral("--silent-after"), QStringLiteral("0")});
    // Answers the carriage return before the script, then nothing.
    SimulatorProcess fallsSilent({QStringLiteral("--rate"), QStringLiteral("115200"),
                                  QStringLiteral("--no-pace"), QStringLiteral("--silent-after"),
                                  QStringLiteral("2")});
    ASSERT_TRUE(sim.started() && silent.started() && fallsSilent.started());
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
        {"silent target",
         {"--device", silent.device(), "-B115200", "good"},
         4,
         "does not answer at 115200 bit/s"},
        {"wrong speed", {"--device", dev, "-B9600", "good"}, 4, "does not answer at 9600 bit/s"},
        {"falls silent",
         {"--device", fallsSilent.device(), "-B115200", "good"},
         4,
         fallsSilent.device() + ": 1 of 1 blocks were not acknowledged while data.bin was sent"},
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

// The script is looked for before the port is opened, its name in any case of its letters; when
// there is none, the line says which name was looked for and in which folder, with the status of a
// missing file, also when the line asks to wait for a key (there is no terminal to wait on here).
TEST_F(Siocons, AMissingScriptSaysWhichNameWasLookedForAndWhere) {
    struct Case {
        const char* what;
        const char* present; // a file in the work folder; "" for none
        QStringList arguments;
        int status;
        const char* says;
    };
    const QString folder = QDir::toNativeSeparators(work.path());
    const QString noScript = QStringLiteral("siocons: no script auto in %1 (no file there is named auto, "
                                            "AUTO or any other case of it).")
                                 .arg(folder);
    const Case cases[] = {
        {"an empty folder, as Run starts it",
         "",
         {"--wait-on-error", "--device", "/dev/kelvane-no-such-tty", "-B115200", "auto"},
         5,
         "A script holds the lines to run: local dload FILE ADDRESS, local load FILE, go."},
        {"the script in capitals is found: the port is next",
         "AUTO",
         {"--device", "/dev/kelvane-no-such-tty", "auto"},
         3,
         "no such device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (*c.present) write(QLatin1String(c.present), "go\r\n");
        const Result r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
        EXPECT_EQ(r.err.contains(noScript), c.status == 5) << r.err.toStdString();
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << "one line: " << r.err.toStdString();
    }
}

// Started with standard output closed (siocons >&-): the output goes nowhere, and nothing else the
// program opens (the serial port, the event loop's own descriptors) takes its place and its bytes.
TEST_F(Siocons, AClosedStandardOutputTakesTheOutputToNowhere) {
    const Result r = run({QStringLiteral("--help")}, kSiocons,
                         [](QProcess& p) { p.setChildProcessModifier([] { ::close(STDOUT_FILENO); }); });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, QString());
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
    const Result r =
        run({QStringLiteral("--device"), sim.device(), QStringLiteral("good")}, kSiocons, [](QProcess& p) {
            p.setChildProcessModifier([] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
            });
        });
    EXPECT_EQ(r.status, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("permission denied"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("dialout"))) << r.err.toStdString();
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
    const Result r =
        run({QStringLiteral("--device"), device, QStringLiteral("--batch"), QStringLiteral("auto")});
    EXPECT_EQ(r.status, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Cannot open %1: the connection was refused.").arg(device)))
        << r.err.toStdString();
}

// A monitor played by the test on a pseudo-terminal: what siocons sends is read as it comes, and
// answered only when the test says, so that the order of the bytes shows what siocons waited for.
class SioconsBreak : public Siocons {
protected:
    void SetUp() override {
        Siocons::SetUp();
        ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        termios raw = {};
        ::tcgetattr(slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        device = QString::fromLatin1(::ttyname(slave));
    }
    void TearDown() override {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
        ::close(master);
        ::close(slave);
    }
    void start(const QStringList& arguments) {
        process.setWorkingDirectory(work.path());
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(kSiocons, arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }
    // Everything siocons sent so far, once there are at least atLeast bytes (within 10 s).
    QByteArray heard(int atLeast) {
        SimulatorProcess::waitUntil(
            [&] {
                char buffer[256];
                ssize_t got;
                while ((got = ::read(master, buffer, sizeof buffer)) > 0)
                    wire += QByteArray(buffer, int(got));
                return wire.size() >= atLeast;
            },
            10000);
        return wire;
    }
    void answer(const QByteArray& bytes) {
        ASSERT_EQ(::write(master, bytes.constData(), size_t(bytes.size())), bytes.size());
    }
    bool ended() {
        return SimulatorProcess::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 10000);
    }

    int master = -1, slave = -1;
    QString device;
    QProcess process;
    QByteArray wire;
};

// --break: the break byte first, then nothing until the monitor's prompt has come back; only then
// the probe and the script.
TEST_F(SioconsBreak, TheBreakComesFirstAndThePromptIsAwaited) {
    write(QStringLiteral("auto"), "go\r\n");
    start({QStringLiteral("--device"), device, QStringLiteral("-B115200"), QStringLiteral("--break"),
           QStringLiteral("--batch"), QStringLiteral("auto")});
    ASSERT_EQ(heard(1), QByteArray("\x03"));
    // Nothing else goes out while the prompt has not come.
    SimulatorProcess::waitUntil([] { return false; }, 200);
    EXPECT_EQ(heard(1), QByteArray("\x03"));
    answer("\r\nProgram stopped by the break\r\n>>");
    EXPECT_EQ(heard(2), QByteArray("\x03\r")) << "the probe follows the prompt";
    answer("\r\n>>");
    ASSERT_TRUE(ended());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("siocons: break sent, the monitor's prompt is back")))
        << err.toStdString();
    // The script ran: its "go" without a load is refused as ever.
    EXPECT_EQ(process.exitCode(), 6) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("No LOAD command"))) << err.toStdString();
}

// A break that nobody answers (no program was running, or a monitor that ignores it) is said, and
// the wait for it ends.
TEST_F(SioconsBreak, ABreakNobodyAnswersIsSaidAndTheWaitEnds) {
    start({QStringLiteral("--device"), device, QStringLiteral("--break"), QStringLiteral("--batch")});
    ASSERT_EQ(heard(1), QByteArray("\x03"));
    ASSERT_TRUE(ended());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("siocons: break sent, no prompt came back")))
        << err.toStdString();
    EXPECT_EQ(heard(1), QByteArray("\x03"));
}

// With the simulator running programs: one that loops forever holds the monitor until the break;
// "--break" stops it, and the next program is loaded and started.
TEST_F(Siocons, BreakStopsALoopingProgramSoTheNextOneLoads) {
    if (!crossCompilerInstalled()) GTEST_SKIP() << kCrossCompiler << " is not installed";
    write(QStringLiteral("loop.c"), "int main(void) { volatile unsigned n = 0; for (;;) ++n; }\n");
    buildConsoleProgram(work.path(), QStringLiteral("loop"),
                        {QStringLiteral("-O1"), QStringLiteral("loop.c")}, QStringLiteral("0x80100000"));
    ASSERT_FALSE(::testing::Test::HasFailure());
    write(QStringLiteral("auto"), "local load loop\r\ngo\r\n");
    SimulatorProcess sim({QStringLiteral("--rate"), QStringLiteral("115200"), QStringLiteral("--no-pace")});
    ASSERT_TRUE(sim.started()) << sim.error().toStdString();
    const QStringList line{QStringLiteral("--device"), sim.device(), QStringLiteral("-B115200"),
                           QStringLiteral("--batch")};
    const Result first = run(line + QStringList{QStringLiteral("auto")});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    ASSERT_FALSE(sim.take(QStringLiteral("go ")).isEmpty());
    const Result again = run(line + QStringList{QStringLiteral("--break"), QStringLiteral("auto")});
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains(QStringLiteral("siocons: break sent, the monitor's prompt is back")))
        << again.err.toStdString();
    EXPECT_FALSE(sim.take(QStringLiteral("go ")).isEmpty()) << sim.lines().join('\n').toStdString();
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

    // Starts the program with the terminal as its standard input, output and error, and as its
    // controlling terminal unless told otherwise (then no hang-up signal comes when it closes).
    void start(const QStringList& arguments, const QString& program = kSiocons, bool controlling = true) {
        const int tty = slave;
        process.setWorkingDirectory(work.path());
        process.setChildProcessModifier([tty, controlling] {
            ::setsid();
            if (controlling) ::ioctl(tty, TIOCSCTTY, 0);
            ::dup2(tty, 0);
            ::dup2(tty, 1);
            ::dup2(tty, 2);
            // No core files from the signals that would leave one.
            const rlimit none = {0, 0};
            ::setrlimit(RLIMIT_CORE, &none);
        });
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.setInputChannelMode(QProcess::ForwardedInputChannel);
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // The one child process of parent (from /proc), or 0.
    static pid_t childOf(pid_t parent) {
        const QStringList entries =
            QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            bool number = false;
            const pid_t pid = pid_t(entry.toInt(&number));
            if (!number) continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!stat.open(QIODevice::ReadOnly)) continue;
            // "pid (name) state ppid ...": the name may hold spaces and brackets, the last ")" ends it.
            const QByteArray text = stat.readAll();
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields.at(1).toInt() == parent) return pid;
        }
        return 0;
    }

    // What the screen has shown, once it holds text (times times, within 10 s).
    bool screenShows(const QString& text, int times = 1) {
        return SimulatorProcess::waitUntil(
            [&] {
                char buffer[4096];
                ssize_t got;
                while ((got = ::read(master, buffer, sizeof buffer)) > 0)
                    screen += QByteArray(buffer, int(got));
                return QString::fromLatin1(screen).count(text) >= times;
            },
            10000);
    }
    void type(const QByteArray& keys) {
        ASSERT_EQ(::write(master, keys.constData(), size_t(keys.size())), keys.size());
    }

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

// Raw keys, but the output still turns each line end into CR LF: the program's messages and the
// target's lines start at the left instead of a staircase.
TEST_F(SioconsTerminal, TheRawTerminalStillStartsEachLineAtTheLeft) {
    SimulatorProcess sim({QStringLiteral("--rate"), QStringLiteral("9600"), QStringLiteral("--no-pace")});
    ASSERT_TRUE(sim.started());
    start({QStringLiteral("--device"), sim.device()});
    ASSERT_TRUE(screenShows(QStringLiteral("Ctrl+T shows this."))) << screen.toStdString();
    const termios raw = now();
    EXPECT_EQ(raw.c_oflag & (OPOST | ONLCR), tcflag_t(OPOST | ONLCR));
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), tcflag_t(0));
    EXPECT_TRUE(screenShows(QStringLiteral("Ctrl+] quits, Ctrl+T shows this.\r\n"))) << screen.toStdString();
    type("\x1d");
    ASSERT_TRUE(ended());
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(sameAsBefore());
}

// Ctrl+C is a key for the target, the break that stops its program: it goes out as it is and
// siocons goes on.
TEST_F(SioconsTerminal, CtrlCIsTheBreakForTheTargetNotTheEndOfSiocons) {
    SimulatorProcess sim({QStringLiteral("--rate"), QStringLiteral("9600"), QStringLiteral("--no-pace")});
    ASSERT_TRUE(sim.started());
    start({QStringLiteral("--device"), sim.device()});
    ASSERT_TRUE(screenShows(QStringLiteral("Ctrl+C as the break"))) << screen.toStdString();
    type("\x03");
    EXPECT_EQ(sim.wire(1), QByteArray("\x03"));
    type("cls\n");
    EXPECT_EQ(sim.wire(5), QByteArray("\x03"
                                      "cls\r"));
    EXPECT_EQ(process.state(), QProcess::Running);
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

// The terminal hangs up under the program: its window closed (the master side of the pair closed).
// That is the end a SIGHUP gives, status 129, whether the hang-up signal comes too (the terminal
// is the controlling one) or only the read finds it; also while a failure waits for its key. (The
// settings cannot be read back from a terminal that is gone; the SIGHUP test above checks them.)
TEST_F(SioconsTerminal, ATerminalThatHangsUpEndsTheRunWithStatus129) {
    struct Case {
        const char* what;
        bool controlling;
        QStringList arguments; // the device added when the simulator's is wanted: "SIM"
        const char* shown;     // on screen before the hang-up
    };
    const Case cases[] = {
        {"talking, the controlling terminal", true, {"--device", "SIM"}, "Ctrl+] quits"},
        {"talking, another terminal", false, {"--device", "SIM"}, "Ctrl+] quits"},
        {"waiting for a key after a failure",
         false,
         {"--wait-on-error", "--device", "/dev/kelvane-no-such-tty"},
         "Press a key to close."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatorProcess sim({QStringLiteral("--rate"), QStringLiteral("9600"), QStringLiteral("--no-pace")});
        ASSERT_TRUE(sim.started());
        ::close(master);
        ::close(slave);
        ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        // Closed here is closed: no child holds the master side open.
        ::fcntl(master, F_SETFD, FD_CLOEXEC);
        ::fcntl(slave, F_SETFD, FD_CLOEXEC);
        screen.clear();
        QStringList arguments = c.arguments;
        arguments.replaceInStrings(QStringLiteral("SIM"), sim.device());
        start(arguments, kSiocons, c.controlling);
        ASSERT_TRUE(screenShows(QLatin1String(c.shown))) << screen.toStdString();
        ::close(master);
        master = -1;
        ASSERT_TRUE(ended());
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 129);
        process.close();
    }
}

// Under dash, which leaves the terminal as the program left it: every signal whose default ends a
// process puts the terminal back first. TERM, HUP and INT end the run through its normal path, the
// others end the program as they would without it; either way the shell sees 128+n. SIGPIPE comes
// as a user gets it: the output piped to "head -c 3000" while the target lists a directory longer
// than the pipe holds, so that the program still writes after head has gone.
TEST_F(SioconsTerminal, EverySignalThatEndsTheProgramUnderDashRestoresTheTerminal) {
    struct Case {
        const char* what;
        int signalNumber; // sent to siocons; 0: none
        const char* script;
        const char* status;
        bool goesOn = false; // the signal is ignored: the program still answers the keys, and quits
    };
    const char* const alone = "\"$0\" --device \"$1\"; echo \"siocons ended: $?\"";
    const char* const ignored = "trap '' HUP USR1; \"$0\" --device \"$1\"; echo \"siocons ended: $?\"";
    const Case cases[] = {
        {"SIGPIPE from head", 0,
         "{ \"$0\" --device \"$1\"; echo \"siocons ended: $?\" >&2; } | head -c 3000 >/dev/null",
         "siocons ended: 141"},
        {"SIGPIPE", SIGPIPE, alone, "siocons ended: 141"},
        {"SIGQUIT", SIGQUIT, alone, "siocons ended: 131"},
        {"SIGUSR1", SIGUSR1, alone, "siocons ended: 138"},
        {"SIGUSR2", SIGUSR2, alone, "siocons ended: 140"},
        {"SIGALRM", SIGALRM, alone, "siocons ended: 142"},
        {"SIGVTALRM", SIGVTALRM, alone, "siocons ended: 154"},
        // As abort() sends it, from a failed check (the sanitizers keep SIGSEGV for their reports).
        {"SIGABRT", SIGABRT, alone, "siocons ended: 134"},
        {"SIGTERM", SIGTERM, alone, "siocons ended: 143"},
        {"SIGHUP", SIGHUP, alone, "siocons ended: 129"},
        {"SIGINT", SIGINT, alone, "siocons ended: 130"},
        // Ignored when it started (as under nohup): it goes on, and the quit key ends it.
        {"SIGHUP ignored", SIGHUP, ignored, "siocons ended: 0", true},
        {"SIGUSR1 ignored", SIGUSR1, ignored, "siocons ended: 0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimulatorProcess sim({QStringLiteral("--rate"), QStringLiteral("9600"), QStringLiteral("--no-pace"),
                              QStringLiteral("--flood-dir"), QStringLiteral("4000")});
        ASSERT_TRUE(sim.started());
        screen.clear();
        start({QStringLiteral("-c"), QLatin1String(c.script), kSiocons, sim.device()},
              QStringLiteral("/bin/dash"));
        ASSERT_TRUE(screenShows(QStringLiteral("Ctrl+] quits"))) << screen.toStdString();
        ASSERT_FALSE(now().c_lflag & ECHO);
        if (c.signalNumber) {
            pid_t siocons = 0;
            ASSERT_TRUE(SimulatorProcess::waitUntil(
                [&] { return (siocons = childOf(pid_t(process.processId()))) != 0; }));
            ::kill(siocons, c.signalNumber);
            if (c.goesOn) {
                // The keys come after the signal was there: its turn came first or with them.
                type("\x14");
                EXPECT_TRUE(screenShows(QStringLiteral("Ctrl+] quits"), 2)) << screen.toStdString();
                type("\x1d");
            }
        } else {
            type("dir\r");
        }
        EXPECT_TRUE(screenShows(QLatin1String(c.status)))
            << screen.toStdString() << sim.lines().join('\n').toStdString();
        ASSERT_TRUE(ended());
        EXPECT_TRUE(sameAsBefore());
        // The next row starts from the same settings.
        ::tcsetattr(slave, TCSANOW, &before);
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

// Kelvane's launches give --wait-on-error: after a failure the terminal window stays until a key
// is pressed, with the failure and the status on it; the key ends the program with its status and
// the terminal as it was. Nothing waits after a success.
TEST_F(SioconsTerminal, AFailureWaitsForAKeyAndASuccessDoesNot) {
    SimulatorProcess sim({QStringLiteral("--rate"), QStringLiteral("9600"), QStringLiteral("--no-pace")});
    ASSERT_TRUE(sim.started());
    struct Case {
        const char* what;
        QStringList arguments;
        int status;
        const char* says; // the failure's line; "" for a success
    };
    const Case cases[] = {
        {"Run in a folder without its script",
         {"--wait-on-error", "-p0x02e8,4", "-B115200", "auto"},
         5,
         "siocons: no script auto in "},
        {"a port that cannot be opened",
         {"--wait-on-error", "--device", "/dev/kelvane-no-such-tty"},
         3,
         "no such device"},
        {"a command line refused", {"--wait-on-error", "-p-B9600"}, 2, "not a port address"},
        {"a success", {"--wait-on-error", "--device", sim.device(), "--batch"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen.clear();
        start(c.arguments);
        if (*c.says) {
            ASSERT_TRUE(screenShows(QStringLiteral("Press a key to close."))) << screen.toStdString();
            EXPECT_TRUE(screen.contains(c.says)) << screen.toStdString();
            EXPECT_TRUE(screen.contains(
                QStringLiteral("siocons ended with an error (exit status %1).").arg(c.status).toLatin1()))
                << screen.toStdString();
            // The line is on screen: the program now waits, with the key read as it is typed.
            EXPECT_EQ(process.state(), QProcess::Running);
            EXPECT_FALSE(now().c_lflag & ICANON) << "any key ends the wait, not only Enter";
            type("x");
        }
        ASSERT_TRUE(ended()) << screen.toStdString();
        EXPECT_EQ(process.exitCode(), c.status) << screen.toStdString();
        if (!*c.says) {
            EXPECT_FALSE(screen.contains("Press a key")) << "waited after a success";
        }
        EXPECT_TRUE(sameAsBefore());
        process.close();
    }
}

// Ctrl+T after the monitor's prompt: the keys on lines of their own, then the prompt again to type
// after.
TEST_F(SioconsTerminal, TheKeysStartOnTheirOwnLineAndThePromptComesBack) {
    SimulatorProcess sim({QStringLiteral("--rate"), QStringLiteral("9600"), QStringLiteral("--no-pace")});
    ASSERT_TRUE(sim.started());
    start({QStringLiteral("--device"), sim.device()});
    ASSERT_TRUE(screenShows(QStringLiteral("Ctrl+] quits"))) << screen.toStdString();
    type("\r");
    ASSERT_TRUE(screenShows(QStringLiteral(">>"))) << screen.toStdString();
    const qsizetype shownFrom = screen.size();
    type("\x14");
    ASSERT_TRUE(screenShows(QStringLiteral("Ctrl+T shows this."), 2)) << screen.toStdString();
    EXPECT_TRUE(screenShows(QStringLiteral(">>"), 2)) << screen.toStdString();
    // Carriage returns aside (the terminal may add its own to each line end), byte for byte.
    QByteArray shown = screen.mid(shownFrom);
    shown.replace("\r", "");
    EXPECT_EQ(shown, QByteArray("\nsiocons: keys go to the Net Yaroze (Enter as CR, Ctrl+C as the break that "
                                "stops its program). Ctrl+] quits, Ctrl+T shows this.\n>>"));
    type("\x1d");
    ASSERT_TRUE(ended());
    EXPECT_EQ(process.exitCode(), 0);
}

} // namespace
