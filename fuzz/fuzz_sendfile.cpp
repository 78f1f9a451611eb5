// One batch line sent as the send list sends it (parsed and measured into a batch plan, then each
// step downloaded), with the file it names, over a pseudo-terminal whose far end answers as the
// monitor does. Input: the batch line, LF, then the file's bytes. A "go" line follows every input,
// so an executable that loaded is also started.
#include "FuzzInput.h"
#include "base/FileResolver.h"
#include "base/TextFile.h"
#include "link/BatchPlan.h"
#include "link/DownloadRules.h"
#include "link/Link.h"
#include "link/PortError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <numeric>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using kelvane::link::Link;

// The monitor's side of a download: "bwr" answers "binary", takes the 9-byte head and then one
// "Y" per 2050-byte block; every other line answers the prompt at once, so no wait runs out.
class FakeMonitor {
public:
    FakeMonitor() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) std::abort();
        m_device = ptsname(m_master);
        termios tio{};
        tcgetattr(m_master, &tio);
        cfmakeraw(&tio);
        tcsetattr(m_master, TCSANOW, &tio);
        m_thread = std::thread([this] { run(); });
    }
    ~FakeMonitor() {
        m_stop = true;
        m_thread.join();
        ::close(m_master);
    }
    const std::string& device() const { return m_device; }
    // Forgets a transfer that an error cut short.
    void reset() { m_reset = true; }

private:
    enum class Mode { Command, Head, Block };

    void say(const char* text) {
        for (std::size_t left = std::strlen(text); left > 0;) {
            const ssize_t n = ::write(m_master, text, left);
            if (n <= 0) return;
            text += n;
            left -= std::size_t(n);
        }
    }

    void take(unsigned char byte) {
        switch (m_mode) {
        case Mode::Command:
            if (byte != '\r') {
                if (m_line.size() < 64) m_line += char(byte);
                return;
            }
            if (m_line == "bwr") {
                say("binary");
                m_mode = Mode::Head;
                m_count = 0;
            } else {
                say("\r\n>>");
            }
            m_line.clear();
            return;
        case Mode::Head:
            if (++m_count < 6) return;
            m_bytes = (m_bytes << 8) | byte;
            if (m_count < 9) return;
            m_blocks = (std::uint64_t(m_bytes) + Link::BlockSize - 1) / Link::BlockSize;
            m_bytes = 0;
            m_count = 0;
            m_mode = m_blocks == 0 ? Mode::Command : Mode::Block;
            return;
        case Mode::Block:
            if (++m_count < Link::BlockSize + 2) return;
            say("Y");
            m_count = 0;
            if (--m_blocks == 0) m_mode = Mode::Command;
            return;
        }
    }

    void run() {
        char buffer[4096];
        while (!m_stop) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0) {
                // No slave is open yet, or between opens: nothing to read.
                ::usleep(1000);
                continue;
            }
            if (m_reset.exchange(false)) {
                m_mode = Mode::Command;
                m_line.clear();
                m_count = 0;
                m_bytes = 0;
            }
            for (ssize_t i = 0; i < n; ++i)
                take(static_cast<unsigned char>(buffer[i]));
        }
    }

    int m_master = -1;
    std::string m_device;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_reset{false};
    Mode m_mode = Mode::Command;
    std::string m_line;
    int m_count = 0;
    std::uint32_t m_bytes = 0;
    std::uint64_t m_blocks = 0;
};

struct Harness {
    Harness() {
        if (!dir.isValid() || !programDir.isValid()) std::abort();
        QFile ports(QDir(programDir.path()).filePath(QStringLiteral("ports.dat")));
        if (!ports.open(QIODevice::WriteOnly)) std::abort();
        ports.write(QByteArray::fromStdString(monitor.device()) + "\r\n");
        ports.close();
        fresh();
    }

    // A link of its own for each input: nothing one input loaded is started by the next.
    void fresh() {
        comm = std::make_unique<Link>();
        comm->setProgramDir(programDir.path());
        // No sync delay: each step runs one pass of events.
        comm->setSyncTime(0);
        comm->setcom(0);
        comm->setSpeed(115200);
        comm->openport();
        if (!comm->isOpen()) std::abort();
    }

    // Leaves the working directory empty for the next input.
    void clearDir() {
        QDir d(dir.path());
        for (const QFileInfo& entry :
             d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }

    QTemporaryDir dir;
    QTemporaryDir programDir;
    FakeMonitor monitor;
    std::unique_ptr<Link> comm;
};

Harness& harness() {
    static int argc = 1;
    static char name[] = "fuzz_sendfile";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = [] {
        // Hostile names make Qt warn on every run, which would bury the fuzzer's own output.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return new QCoreApplication(argc, argv);
    }();
    (void)app;
    static Harness* l = [] {
        auto* made = new Harness;
        // The temporary folders go when the fuzzer ends; the application object outlives them.
        std::atexit([] { delete &harness(); });
        return made;
    }();
    return *l;
}

// Whether path lies inside root by its text, so the input never writes or reads outside it.
bool inside(const QString& root, const QString& path) {
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    return clean.startsWith(root + QLatin1Char('/'));
}

} // namespace

// The system's font library keeps its setup for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

// Qt and its font machinery set themselves up once, outside any input's leak check.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Harness& l = harness();
    l.comm->sendfile(QStringLiteral("go"), QString());
    l.comm->addlog(QStringLiteral("ready"));
    l.comm->clearlog();
    QCoreApplication::processEvents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Harness& l = harness();
    const QByteArray input = fuzzBytes(data, size);
    const qsizetype lf = input.indexOf('\n');
    const QString line = QString::fromLatin1(lf < 0 ? input : input.left(lf));
    const QByteArray bytes = lf < 0 ? QByteArray() : input.mid(lf + 1);

    const QString root = QDir::cleanPath(l.dir.path());
    const QString file = kelvane::base::resolveFile(root, kelvane::link::BatchLine::parse(line).file);
    if (!inside(root, file)) return 0;
    if (!QFileInfo(file).isDir()) {
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        if (out.open(QIODevice::WriteOnly)) out.write(bytes);
    }
    if (!inside(root, QFileInfo(file).canonicalFilePath())) {
        l.clearDir();
        return 0;
    }
    // Sections and segments of up to the console's 2 MiB are sent block by block, as they should be;
    // an input that asks for that much tests the line's patience, not the parsing.
    try {
        if (kelvane::link::Executable::read(file).loadableSize() > 256 * 1024) {
            l.clearDir();
            return 0;
        }
    } catch (const kelvane::base::IoError&) {
    }

    l.monitor.reset();
    l.fresh();
    try {
        const kelvane::link::BatchPlan plan =
            kelvane::link::BatchPlan::make({line, QStringLiteral("go")}, root);
        l.comm->download().startBatch(plan.total);
        for (const kelvane::link::BatchStep& step : plan.steps)
            l.comm->send(step);
        if (plan.stop.isEmpty() && l.comm->download().batchSent() > plan.total) __builtin_trap();
    } catch (const kelvane::base::IoError&) {
    } catch (const kelvane::link::PortError&) {
        __builtin_trap(); // the monitor answers everything: the link never fails
    }
    QCoreApplication::processEvents();
    l.clearDir();
    return 0;
}
