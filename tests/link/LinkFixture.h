#pragma once

#include "QtPrinters.h"
#include "SimulatorProcess.h"
#include "Tf_comm.h"
#include "TransferLog.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

// Tf_comm on COMM 1, which "ports.dat" in a temporary program directory points at a simulated
// Net Yaroze; the transfer log is a plain text area.
class LinkFixture : public ::testing::Test {
protected:
    static constexpr int Speed115200 = 6;

    void SetUp() override {
        ASSERT_TRUE(m_programDir.isValid());
        comm.setProgramDir(m_programDir.path());
        // Short sync delays keep the tests quick; the benchmark uses the default.
        comm.Timer1->setInterval(10);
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

    // COMM 1 at the given speed position, open, with log as the transfer log.
    void openLink(int speedPosition = Speed115200) {
        comm.setcom(0);
        comm.setbaud(speedPosition);
        comm.openport(&log);
        ASSERT_TRUE(comm.isOpen());
    }

    SimulatorProcess& sim() { return *sims.front(); }

    QStringList logLines() const {
        QStringList lines;
        if (kelvane::link::TransferLog::lineCount(&log) == 0) return lines;
        for (QTextBlock b = log.document()->firstBlock(); b.isValid(); b = b.next())
            lines << b.text();
        return lines;
    }

    QString programDir() const { return m_programDir.path(); }

    // Declared first so they outlive the port that talks to them.
    std::vector<std::unique_ptr<SimulatorProcess>> sims;
    QPlainTextEdit log;
    kelvane::link::Tf_comm comm;

private:
    QTemporaryDir m_programDir;
};
