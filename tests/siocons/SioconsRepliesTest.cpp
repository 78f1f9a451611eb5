#include "DownloadElf.h"
#include "QtPrinters.h"
#include "SimulatorProcess.h"
#include "TestBytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The console program against a Net Yaroze whose replies go wrong, and against script lines that
// must be refused before anything is sent: the status, and the one line that says why.
namespace {

const QString kSiocons = QStringLiteral(KELVANE_BIN_DIR "/siocons");

struct Case {
    const char* what;
    QStringList simulator; // options beyond the speed
    QByteArray script;
    int status;
    const char* says;    // in the last line of standard error
    const char* notSays; // nowhere in standard error; empty: not looked for
};

class SioconsReplies : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { ASSERT_TRUE(work.isValid()); }

    void write(const QString& name, const QByteArray& bytes) {
        QFile f(work.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir work;
};

TEST_P(SioconsReplies, EndWithTheirStatusAndSayWhy) {
    const Case& c = GetParam();
    SimulatorProcess sim(
        QStringList{QStringLiteral("--rate"), QStringLiteral("115200"), QStringLiteral("--no-pace")} +
        c.simulator);
    ASSERT_TRUE(sim.started()) << sim.error().toStdString();
    write(QStringLiteral("data.bin"), pattern(8000, 3));       // 4 blocks
    write(QStringLiteral("big.bin"), pattern(64 * 1024, 5));   // 32 blocks
    write(QStringLiteral("wide.bin"), pattern(200 * 1024, 6)); // 200 KB
    DownloadElf elf;
    elf.entry = 0xBFC00000u;
    elf.segments = {DownloadElf::Segment{0x80100000u, pattern(64, 1)}};
    write(QStringLiteral("rom.elf"), elf.bytes());
    write(QStringLiteral("script"), c.script);

    QProcess p;
    p.setWorkingDirectory(work.path());
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(kSiocons,
            {QStringLiteral("--device"), sim.device(), QStringLiteral("-B115200"), QStringLiteral("script")});
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(SimulatorProcess::waitUntil([&] { return p.state() == QProcess::NotRunning; }, 60000))
        << "did not end within 60 s";
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.status) << err.toStdString();
    const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("siocons: ")) &&
                lines.last().contains(QString::fromLatin1(c.says)))
        << err.toStdString();
    if (*c.notSays) {
        EXPECT_FALSE(err.contains(QString::fromLatin1(c.notSays))) << err.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SioconsReplies,
    ::testing::Values(
        // A block whose "Y" never came: the file may not have landed, though the send went on.
        Case{"one acknowledgement dropped",
             {QStringLiteral("--drop-ack"), QStringLiteral("2")},
             "local dload data.bin 80100000\r\n",
             4,
             "1 of 4 blocks were not acknowledged while data.bin was sent",
             ""},
        // Noise that holds a prompt but never a "Y": lost after three blocks, not sent as a success.
        Case{"a line of noise",
             {QStringLiteral("--garbage")},
             "local dload data.bin 80100000\r\nlocal dload big.bin 80110000\r\n",
             4,
             "the Net Yaroze stopped answering: 3 of 3 blocks were not acknowledged, the last 3 in a row",
             "sent data.bin"},
        // Silent from the middle of the third block: blocks 3, 4 and 5 go unanswered, then it ends.
        Case{"falling silent mid-transfer",
             {QStringLiteral("--silent-after"), QStringLiteral("6000")},
             "local dload big.bin 80100000\r\n",
             4,
             "the Net Yaroze stopped answering: 3 of 5 blocks were not acknowledged, the last 3 in a row",
             ""},
        Case{"go alone", {}, "go\r\n", 6, "No LOAD command was issued", "go at"},
        // The import takes "dload" itself as the file and the name as the address.
        Case{"a dload line without an address",
             {},
             "local dload message.dat\r\n",
             6,
             "The line dload@dload@message.dat loads at 0x000EAEDA, outside the console's memory.",
             "File not found"},
        Case{"a dload below the memory",
             {},
             "local dload data.bin 7fffffff\r\n",
             6,
             "The line dload@data.bin@7fffffff loads at 0x7FFFFFFF, outside the console's memory.",
             "sending"},
        Case{"a dload past the end of the memory",
             {},
             "local dload wide.bin 801ffff0\r\n",
             6,
             "The line dload@wide.bin@801ffff0 writes 204800 bytes at 0x801FFFF0, up to 0x80231FEF, past the "
             "end of "
             "the console's memory.",
             "sending"},
        Case{"an entry outside the loaded segments",
             {},
             "local load rom.elf\r\ngo\r\n",
             6,
             "Entry point outside the loaded segments",
             "go at"},
        Case{"a NUL byte in the script",
             {},
             QByteArray("local dload data.bin 80100000\r\n\0go\r\n", 36),
             5,
             "script holds a NUL byte after 31 of its 36 bytes; the lines after it are not read. The script "
             "is not "
             "run.",
             "sending"}),
    [](const ::testing::TestParamInfo<Case>& test) {
        std::string name;
        for (const char* c = test.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

} // namespace
