#pragma once

#include "QtPrinters.h"
#include "ScriptedDesk.h"
#include "base/LineSettings.h"
#include "common/RadioGroup.h"
#include "common/Tfprog.h"
#include "common/Workspace.h"
#include "session/LineChoice.h"
#include "session/WorkingDirectory.h"
#include "toolchain/BuildCommands.h"
#include "toolchain/OptionsPage.h"
#include "toolchain/WarningsPage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The Compile menu's window parts as the main window puts them together, over a scripted Desk and
// a fresh working directory that is the current directory. The current directory is put back
// afterwards.
class BuildFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldCwd = QDir::currentPath();
        ASSERT_TRUE(m_workDir.isValid());
        QDir::setCurrent(m_workDir.path());

        window = std::make_unique<QMainWindow>();
        options = new kelvane::toolchain::OptionsPage(window.get());
        warnings = new kelvane::toolchain::WarningsPage(window.get());
        ComboBox1 = new QComboBox(window.get());
        ComboBox1->addItems({"COMM 1", "COMM 2", "COMM 3", "COMM 4"});
        ComboBox2 = new QComboBox(window.get());
        ComboBox2->addItems({"9600", "14400", "19200", "28800", "33600", "57600", "115200"});
        fprog = std::make_unique<kelvane::common::Tfprog>();
        commands = new kelvane::toolchain::BuildCommands(
            ws, folder, desk,
            kelvane::toolchain::BuildCommands::Controls{options, warnings, nullptr, [] {}, &line},
            window.get());
        // The lists choose the line that Run and Launch SIOCONS read, as the Send Files page does.
        QObject::connect(ComboBox1, &QComboBox::currentIndexChanged, &line,
                         &kelvane::session::LineChoice::setPort);
        QObject::connect(ComboBox2, &QComboBox::currentIndexChanged, &line,
                         [this](int position) { line.setSpeed(kelvane::base::lineSpeedAt(position)); });
        commands->addCompileEntries(window->menuBar()->addMenu(QStringLiteral("&Compile")));
        commands->setProgressWindow(fprog.get());
    }
    void TearDown() override {
        window.reset();
        fprog.reset();
        QDir::setCurrent(m_oldCwd);
    }

    QString workDir() const { return m_workDir.path(); }
    QString workFile(const QString& name) const { return QDir(m_workDir.path()).filePath(name); }

    // The pages' parts, by the names a user's screen reader and the scenario driver know.
    QCheckBox* check(const char* name) const { return part<QCheckBox>(name); }
    QLineEdit* edit(const char* name) const { return part<QLineEdit>(name); }
    kelvane::common::RadioGroup* opts() const { return part<kelvane::common::RadioGroup>("opts"); }
    template <typename T> T* part(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void trigger(const char* action) {
        QAction* found = window->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(found, nullptr) << action;
        found->trigger();
    }

    static QByteArray readBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray fixture(const QString& name) {
        QFile f(QStringLiteral(KELVANE_FIXTURES "/build/") + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    }
    static void writeBytes(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }

    ScriptedDesk desk; // outlives the commands, which hold a reference to it
    kelvane::common::Workspace ws;
    kelvane::session::WorkingDirectory folder; // the current directory until a test enters another
    kelvane::session::LineChoice line;
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<kelvane::common::Tfprog> fprog;
    kelvane::toolchain::OptionsPage* options = nullptr;
    kelvane::toolchain::WarningsPage* warnings = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    kelvane::toolchain::BuildCommands* commands = nullptr;

private:
    QString m_oldCwd;
    QTemporaryDir m_workDir;
};
