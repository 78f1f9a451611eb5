// A Qt generic plugin that measures the real kelvane from inside, with the program unchanged.
// Qt loads it when the environment says
//   QT_PLUGIN_PATH=<build>/plugins QT_QPA_GENERIC_PLUGINS=kelvaneprobe:<mode>:<output file>
// with mode "start" (first paint of the main window and resident memory a second later) or
// "idle=N" (the same, then Connect to Yaroze and the CPU time over N idle seconds once the monitor's
// prompt is in the log). The results go to the output file as JSON, then the main window is closed.
#include "CpuTime.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGenericPlugin>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <thread>

#include <unistd.h>

namespace {

// Steady clock in nanoseconds: CLOCK_MONOTONIC on Linux, so the harness can compare it with its own.
qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

// Ends the process when the event loop is stuck (a modal dialog, a wait that never returns), where
// no timer of ours would fire any more.
std::atomic<qint64> g_hardDeadlineNs{0};

void startWatchdog(qint64 deadlineNs) {
    g_hardDeadlineNs = deadlineNs;
    std::thread([] {
        while (nowNs() < g_hardDeadlineNs.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        _exit(3);
    }).detach();
}

class Probe : public QObject {
public:
    Probe(const QString& mode, const QString& output) : m_output(output) {
        if (mode.startsWith(QLatin1String("idle="))) m_idleSeconds = mode.mid(5).toDouble();
        m_result[QStringLiteral("mode")] = mode;
        m_result[QStringLiteral("pid")] = qint64(getpid());
        const int softMs = 20000 + int(m_idleSeconds * 1000);
        startWatchdog(nowNs() + qint64(softMs + 10000) * 1000000);
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(softMs, this, [this] { fail(QStringLiteral("timed out")); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_paintStartNs && watched->isWidgetType()) {
            QWidget* window = static_cast<QWidget*>(watched)->window();
            if (window->objectName() == QLatin1String("frmIDE")) {
                m_window = window;
                m_paintStartNs = nowNs();
                // Fires once the whole paint pass that this event belongs to is done.
                QTimer::singleShot(0, this, &Probe::painted);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void painted() {
        // Every later event would pass through the filter: off before anything is measured.
        QCoreApplication::instance()->removeEventFilter(this);
        m_result[QStringLiteral("paint_start_ns")] = m_paintStartNs;
        m_result[QStringLiteral("paint_done_ns")] = nowNs();
        QTimer::singleShot(1000, this, [this] {
            m_result[QStringLiteral("rss_bytes")] = residentBytes();
            if (m_idleSeconds > 0)
                connectPort();
            else
                finish();
        });
    }

    // The first activation shows the about box modally and chooses the saved port only once it is
    // closed, so it is dismissed first, as a user would.
    void connectPort() {
        if (auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget())) about->accept();
        QTimer::singleShot(200, this, &Probe::clickConnect);
    }

    void clickConnect() {
        auto* button = m_window ? m_window->findChild<QPushButton*>(QStringLiteral("btnConnect")) : nullptr;
        m_log = m_window ? m_window->findChild<QPlainTextEdit*>(QStringLiteral("Memo4")) : nullptr;
        if (!button || !m_log) return fail(QStringLiteral("no btnConnect or Memo4 in the main window"));
        m_connectNs = nowNs();
        // Clicked from the event loop, so a wait inside the click does not hold up this probe.
        QTimer::singleShot(0, button, &QPushButton::click);
        auto* poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [this, poll] {
            if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                poll->stop();
                return fail(QStringLiteral("a message came instead of the prompt"));
            }
            if (!m_log || !m_log->toPlainText().contains(QLatin1String(">>"))) return;
            poll->stop();
            m_result[QStringLiteral("prompt_ms")] = double(nowNs() - m_connectNs) / 1e6;
            // A moment for the reply's own repaint before the quiet interval starts.
            QTimer::singleShot(500, this, &Probe::measureIdle);
        });
        poll->start(20);
    }

    void measureIdle() {
        const double cpuBefore = cpuSeconds();
        const qint64 before = nowNs();
        QTimer::singleShot(int(m_idleSeconds * 1000), Qt::PreciseTimer, this, [this, cpuBefore, before] {
            const double seconds = double(nowNs() - before) / 1e9;
            m_result[QStringLiteral("idle_s")] = seconds;
            m_result[QStringLiteral("idle_cpu_s_per_s")] = (cpuSeconds() - cpuBefore) / seconds;
            finish();
        });
    }

    void fail(const QString& why) {
        if (m_finished) return;
        m_result[QStringLiteral("error")] = why;
        // The end of the transfer log tells most about a connect that never saw the prompt.
        if (m_log) m_result[QStringLiteral("log")] = m_log->toPlainText().right(400);
        if (QWidget* modal = QApplication::activeModalWidget())
            m_result[QStringLiteral("dialog")] =
                modal->windowTitle() + QStringLiteral(": ") +
                (qobject_cast<QMessageBox*>(modal) ? qobject_cast<QMessageBox*>(modal)->text() : QString());
        finish();
    }

    void finish() {
        if (m_finished) return;
        m_finished = true;
        QFile out(m_output);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(QJsonDocument(m_result).toJson(QJsonDocument::Compact));
        out.close();
        // Closing a window can ask a question; the program has 10 s to end before the watchdog.
        g_hardDeadlineNs = nowNs() + qint64(10000) * 1000000;
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
        // From the event loop, once a dialog's own loop has returned.
        QTimer::singleShot(0, this, [this] {
            if (m_window)
                m_window->close();
            else
                QCoreApplication::exit(2);
        });
    }

    QString m_output;
    double m_idleSeconds = 0;
    QJsonObject m_result;
    QPointer<QWidget> m_window;
    QPointer<QPlainTextEdit> m_log;
    qint64 m_paintStartNs = 0;
    qint64 m_connectNs = 0;
    bool m_finished = false;
};

} // namespace

class KelvaneProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "kelvaneprobe.json")

public:
    QObject* create(const QString& key, const QString& argument) override {
        if (key.compare(QLatin1String("kelvaneprobe"), Qt::CaseInsensitive) != 0) return nullptr;
        const qsizetype colon = argument.indexOf(QLatin1Char(':'));
        if (colon <= 0) {
            qWarning("kelvaneprobe: expected <mode>:<output file>, got \"%s\"", qPrintable(argument));
            return nullptr;
        }
        return new Probe(argument.left(colon), argument.mid(colon + 1));
    }
};

#include "KelvaneProbe.moc"
