#pragma once

#include "QtPrinters.h"
#include "ScriptedDesk.h"
#include "SimulatorProcess.h"
#include "common/Workspace.h"
#include "session/BatchList.h"
#include "session/LineChoice.h"
#include "yaroze/ConsoleCommands.h"
#include "yaroze/SIOConsPage.h"
#include "yaroze/SendFilesPage.h"
#include "yaroze/Tf_comm.h"
#include "yaroze/YarozeDirPage.h"
#include "yaroze/YarozePcPage.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The "SIOCons" page and its console commands over a link whose COMM 1 is a simulated Net Yaroze
// at 115200 bit/s. The waits give up after a short silence so that a mute target costs little.
class ConsoleFixture : public ::testing::Test {
protected:
    static constexpr int QuietMs = 300;

    void SetUp() override {
        ASSERT_TRUE(m_programDir.isValid());
        ws.setProgramDir(m_programDir.path());
        comm.setProgramDir(m_programDir.path());
        comm.Timer1()->setInterval(10);
        page.resize(800, 600);
        comm.bind(desk, page.transferLog());
        page.sendFiles()->follow(comm.batch());
        // As the main window ties them: the page shows the line, the link follows it.
        page.sendFiles()->showLine(serialLine);
        comm.follow(serialLine);
        commands = std::make_unique<kelvane::yaroze::ConsoleCommands>(
            ws, desk,
            kelvane::yaroze::ConsoleCommands::Controls{
                &page, &comm, &window, {}, [] { return QDateTime(); }, &batch, &serialLine});
        page.sendFiles()->showBatch(batch);
        commands->setQuietLimit(QuietMs);
    }

    // Starts the simulator and points COMM 1 at it.
    SimulatorProcess& startSimulator(QStringList options = {}) {
        options << QStringLiteral("--rate") << QStringLiteral("115200");
        sim = std::make_unique<SimulatorProcess>(options);
        EXPECT_TRUE(sim->started()) << sim->error().toStdString();
        QFile file(QDir(m_programDir.path()).filePath(QStringLiteral("ports.dat")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(sim->device().toLatin1() + "\n");
        file.close();
        comm.setcom(0);
        comm.setSpeed(115200);
        return *sim;
    }

    // As after Connect, without its CR on the wire.
    void connected() {
        comm.openport();
        ASSERT_TRUE(comm.isOpen());
        ws.setConnected(true);
    }

    // Runs action once the event loop next turns, which is inside a wait the next click starts.
    static void soon(const std::function<void()>& action) { QTimer::singleShot(0, action); }

    QStringList logLines() const {
        // What the window shows, which must be what the log holds.
        const QString shown = page.transferLog()->toPlainText();
        const QStringList lines = shown.isEmpty() ? QStringList() : shown.split(QLatin1Char('\n'));
        EXPECT_EQ(lines, comm.log().lines());
        return lines;
    }

    QStringList dirLines() const {
        QStringList lines;
        for (int i = 0; i < page.yarozeDir()->findChild<QListWidget*>("dirbox")->count(); ++i)
            lines << page.yarozeDir()->findChild<QListWidget*>("dirbox")->item(i)->text();
        return lines;
    }

    // Nothing more went out: a byte sent now is the next one the target sees.
    void expectNothingMoreThan(const QByteArray& before) {
        if (!comm.isOpen()) comm.openport();
        comm.sendmsg(QStringLiteral("!"));
        EXPECT_EQ(sim->wire(before.size() + 1), before + "!");
    }

    // Declared first so that it outlives the port that talks to it.
    std::unique_ptr<SimulatorProcess> sim;
    ScriptedDesk desk;
    kelvane::common::Workspace ws;
    QMainWindow window;
    kelvane::session::LineChoice serialLine;
    kelvane::yaroze::SIOConsPage page;
    kelvane::yaroze::Tf_comm comm;
    kelvane::session::BatchList batch;
    std::unique_ptr<kelvane::yaroze::ConsoleCommands> commands;

private:
    QTemporaryDir m_programDir;
};
