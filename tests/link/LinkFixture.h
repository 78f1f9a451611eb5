#pragma once

#include "QtPrinters.h"
#include "SimulatorProcess.h"
#include "link/DownloadRules.h"
#include "link/Link.h"
#include "link/TransferLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QVector>
#include <gtest/gtest.h>
#include <memory>

// A gauge as the window shows one: the last value, and each change in order.
struct GaugeRecord {
    int value() const { return changes.isEmpty() ? 0 : changes.last(); }
    void set(qint64 done, qint64 total) {
        const int v = kelvane::link::gaugePercent(done, total);
        if (changes.isEmpty() || changes.last() != v) changes << v;
    }
    QVector<int> changes;
};

// Link on COMM 1, which "ports.dat" in a temporary program directory points at a simulated
// Net Yaroze; what the link reports (refusals, the two gauges) is recorded.
class LinkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_programDir.isValid());
        comm.setProgramDir(m_programDir.path());
        // Short sync delays keep the tests quick; the benchmark uses the default.
        comm.setSyncTime(10);
        QObject::connect(&comm, &kelvane::link::Link::refused,
                         [this](const kelvane::link::Notice& notice) { notices << notice; });
        QObject::connect(&comm.download(), &kelvane::link::Download::fileProgress,
                         [this](qint64 done, qint64 total) { cfile.set(done, total); });
        QObject::connect(&comm.download(), &kelvane::link::Download::batchProgress,
                         [this](qint64 sent, qint64 total) { afile.set(sent, total); });
    }

    // Starts the simulator with options and points COMM n at its device.
    SimulatorProcess& startSimulator(const QStringList& options = {QStringLiteral("--rate"),
                                                                   QStringLiteral("115200")}) {
        sims.push_back(std::make_unique<SimulatorProcess>(options));
        SimulatorProcess& sim = *sims.back();
        EXPECT_TRUE(sim.started()) << sim.error().toStdString();
        QStringList devices;
        for (const auto& s : sims)
            devices << s->device();
        writePorts(devices);
        return sim;
    }

    void writePorts(const QStringList& lines) {
        QFile file(QDir(m_programDir.path()).filePath(QStringLiteral("ports.dat")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    }

    // COMM 1 at the given speed (bits per second), open, with its transfer log started.
    void openLink(int speed = 115200) {
        comm.setcom(0);
        comm.setSpeed(speed);
        comm.openport();
        ASSERT_TRUE(comm.isOpen());
    }

    SimulatorProcess& sim() { return *sims.front(); }

    QStringList logLines() const { return comm.log().lines(); }

    QString programDir() const { return m_programDir.path(); }

    // Declared first so they outlive the port that talks to them.
    std::vector<std::unique_ptr<SimulatorProcess>> sims;
    kelvane::link::Link comm;
    QList<kelvane::link::Notice> notices;
    GaugeRecord cfile; // "Current File"
    GaugeRecord afile; // "All Files"

private:
    QTemporaryDir m_programDir;
};
