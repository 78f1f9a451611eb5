#pragma once

#include "QtPrinters.h"
#include "ScriptedDesk.h"
#include "app/KelvaneProgram.h"
#include "app/TfrmIDE.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The whole program over a scripted Desk, with a fresh program directory and a fresh working
// directory, both temporary. The current directory is put back afterwards.
class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldCwd = QDir::currentPath();
        ASSERT_TRUE(m_programDir.isValid());
        ASSERT_TRUE(m_workDir.isValid());
        QDir::setCurrent(m_workDir.path());
    }
    void TearDown() override {
        program.reset();
        QDir::setCurrent(m_oldCwd);
    }

    // Creates the windows (FormCreate runs) without showing them.
    void start() { program = std::make_unique<kelvane::app::KelvaneProgram>(desk, m_programDir.path()); }
    kelvane::app::TfrmIDE& ide() { return *program->frmIDE; }

    QString programFile(const QString& name) const { return QDir(m_programDir.path()).filePath(name); }
    QString workFile(const QString& name) const { return QDir(m_workDir.path()).filePath(name); }
    QString workDir() const { return m_workDir.path(); }

    static void writeBytes(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    static QByteArray readBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    template <typename T> T* child(const char* name) {
        T* found = ide().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << "no widget " << name;
        return found;
    }

    ScriptedDesk desk; // outlives the program, which holds a reference to it
    std::unique_ptr<kelvane::app::KelvaneProgram> program;

private:
    QString m_oldCwd;
    QTemporaryDir m_programDir;
    QTemporaryDir m_workDir;
};
