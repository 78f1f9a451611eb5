#pragma once

#include "ConsoleProgram.h"
#include "SimulatorProcess.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

// Real programs for the simulated console: C built by the cross compiler with the console's flags,
// loaded over a pseudo-terminal by the monitor's own protocol ("bwr", header, checked blocks, "Y"),
// started with "sr epc" and "go", and their output read off the line.
class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        if (!crossCompilerInstalled()) GTEST_SKIP() << kCrossCompiler << " is not installed";
    }

    void TearDown() override {
        if (m_fd >= 0) ::close(m_fd);
    }

    // Starts the simulator with options besides its speed and opens its line: at 115200 bit/s and
    // as fast as the pseudo-terminal goes, or, with a pacedRate (9600 or 115200), at that speed and
    // the line's own pace.
    void startSimulator(const QStringList& options = {}, int pacedRate = 0,
                        SimulatorProcess::Control control = SimulatorProcess::Control::On) {
        const bool paced = pacedRate != 0;
        m_sim = std::make_unique<SimulatorProcess>(
            (paced ? QStringList{QStringLiteral("--rate"), QString::number(pacedRate)}
                   : QStringList{QStringLiteral("--rate"), QStringLiteral("115200"),
                                 QStringLiteral("--no-pace")}) +
                options,
            control);
        ASSERT_TRUE(m_sim->started()) << m_sim->error().toStdString();
        m_fd = ::open(m_sim->device().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(m_fd, 0);
        termios t{};
        ASSERT_EQ(tcgetattr(m_fd, &t), 0);
        cfmakeraw(&t);
        const speed_t speed = pacedRate == 9600 ? B9600 : B115200;
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        ASSERT_EQ(tcsetattr(m_fd, TCSANOW, &t), 0);
    }

    SimulatorProcess& sim() { return *m_sim; }

    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(work.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Builds the C files (names in the work folder, or absolute) into work/name, linked at 80140000.
    QString build(const QString& name, const QStringList& sources, const QStringList& extra = {}) {
        buildConsoleProgram(work.path(), name, sources, QStringLiteral("0x80140000"),
                            extra +
                                QStringList{QStringLiteral("-I"), QStringLiteral(KELVANE_SAMPLES "/hello")});
        return work.filePath(name);
    }

    // The address of symbol in executable, as the tool chain lists it.
    quint32 symbol(const QString& executable, const QString& name) {
        const QByteArray listing = runTool(work.path(), QStringLiteral("mipsel-linux-gnu-nm"), {executable});
        for (const QByteArray& line : listing.split('\n')) {
            const QList<QByteArray> words = line.simplified().split(' ');
            // nm writes the 32-bit addresses sign-extended to 64 bits.
            if (words.size() == 3 && words[2] == name.toLatin1())
                return quint32(words[0].toULongLong(nullptr, 16));
        }
        ADD_FAILURE() << "no symbol " << name.toStdString();
        return 0;
    }

    // Sends every loadable segment of the ELF executable into the console's RAM, its zeros after
    // the file bytes included, and sets epc to its entry. False when the monitor refused a part.
    bool load(const QString& executable) {
        QFile f(executable);
        if (!f.open(QIODevice::ReadOnly)) return false;
        const QByteArray elf = f.readAll();
        auto u32 = [&](int at) { return qFromLittleEndian<quint32>(elf.constData() + at); };
        auto u16 = [&](int at) { return qFromLittleEndian<quint16>(elf.constData() + at); };
        const quint32 entry = u32(24), headers = u32(28);
        for (int i = 0; i < u16(44); ++i) {
            const int at = int(headers) + 32 * i;
            const quint32 type = u32(at), offset = u32(at + 4), address = u32(at + 8),
                          fileSize = u32(at + 16), memorySize = u32(at + 20);
            // The linker's segment of ABI flags lies low and is none of the console's memory.
            if (type != 1 || address < 0x80000000u || memorySize == 0) continue;
            QByteArray bytes = elf.mid(int(offset), int(fileSize));
            bytes.append(QByteArray(int(memorySize - fileSize), '\0'));
            if (!write(address, bytes)) return false;
        }
        return command(QStringLiteral("sr epc %1").arg(entry, 8, 16, QLatin1Char('0')).toUpper())
            .endsWith(">>");
    }

    // A binary write of bytes at address, block by block, each acknowledged.
    bool write(quint32 address, const QByteArray& bytes) {
        send("bwr\r");
        if (!readUntil("binary").endsWith("binary")) return false;
        QByteArray header(1, '\x01');
        for (quint32 v : {address, quint32(bytes.size())})
            for (int shift = 24; shift >= 0; shift -= 8)
                header += char((v >> shift) & 0xFF);
        send(header);
        for (int at = 0; at < bytes.size(); at += 2048) {
            QByteArray block = bytes.mid(at, 2048);
            block.resize(2048, '\0');
            quint8 sum = 0;
            for (char c : block)
                sum = quint8(sum + quint8(c));
            send('\x02' + block + char(sum));
            if (!readUntil("Y").endsWith("Y")) return false;
        }
        return true;
    }

    // A monitor command and its reply up to the prompt.
    QByteArray command(const QString& line, int timeoutMs = 10000) {
        send(line.toLatin1() + '\r');
        return readUntil(">>", timeoutMs);
    }

    void send(const QByteArray& bytes) {
        for (qsizetype at = 0; at < bytes.size();) {
            const ssize_t n = ::write(m_fd, bytes.constData() + at, std::size_t(bytes.size() - at));
            if (n > 0) {
                at += n;
            } else {
                pollfd p{m_fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
            }
        }
    }

    // What came off the line up to and including the first end; all of it when end does not come
    // within timeoutMs.
    QByteArray readUntil(const QByteArray& end, int timeoutMs = 10000) {
        SimulatorProcess::waitUntil(
            [&] {
                char buffer[4096];
                ssize_t n;
                while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0)
                    m_in.append(buffer, int(n));
                return m_in.contains(end);
            },
            timeoutMs);
        const qsizetype at = m_in.indexOf(end);
        const qsizetype length = at < 0 ? m_in.size() : at + end.size();
        const QByteArray out = m_in.left(length);
        m_in.remove(0, length);
        return out;
    }

    QTemporaryDir work;

private:
    std::unique_ptr<SimulatorProcess> m_sim;
    int m_fd = -1;
    QByteArray m_in;
};
