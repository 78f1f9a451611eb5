/*
 * Test fixture that runs the whole program over a ScriptedDesk, with its own temporary program
 * directory and working directory. SetUp saves the current directory and moves into the working
 * directory. start() then builds the program with the desk and the program directory, and TearDown
 * destroys the program before it restores the saved directory. Parts are found by object name
 * through child() or as the only object of their type through only(). Both record a failure that
 * does not stop the test and return null when the lookup fails. The byte helpers read and write
 * files unchanged, and a file that cannot be read comes back as an empty array.
 */
#pragma once

#include "QtPrinters.h"
#include "ScriptedDesk.h"
#include "app/DirectoryList.h"
#include "app/KelvaneProgram.h"
#include "app/SchemaCommands.h"
#include "app/TfrmIDE.h"
#include "common/StatusPanels.h"
#include "editor/EditorOptionsPage.h"
#include "editor/EditorPage.h"
#include "editor/SyntaxCommands.h"
#include "editor/SyntaxPage.h"
#include "toolchain/BuildCommands.h"
#include "toolchain/BuildOutputPane.h"
#include "toolchain/OptionsPage.h"
#include "yaroze/BatchCommands.h"
#include "yaroze/ConsoleCommands.h"
#include "yaroze/SIOConsPage.h"
#include "yaroze/SendFilesPage.h"
#include "yaroze/YarozePcCommands.h"
#include "yaroze/YarozePcPage.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The whole program over a scripted Desk, with a fresh program directory and a fresh working
// directory, both temporary. The current directory is put back afterwards.
class ProgramFixture : public ::testing::Test {
protected:
    // The current directory is saved before the asserts, so TearDown can restore it even when a
    // temporary directory could not be made.
    void SetUp() override {
        m_oldCwd = QDir::currentPath();
        ASSERT_TRUE(m_programDir.isValid());
        ASSERT_TRUE(m_workDir.isValid());
        QDir::setCurrent(m_workDir.path());
    }
    void TearDown() override {
        // The program is destroyed explicitly here, while the desk it refers to and both temporary
        // directories still exist.
        program.reset();
        QDir::setCurrent(m_oldCwd);
    }

    // Creates the windows (FormCreate runs) without showing them.
    void start() { program = std::make_unique<kelvane::app::KelvaneProgram>(desk, m_programDir.path()); }
    // Dereferences program, so start() must have run before this or any accessor built on it is
    // used.
    kelvane::app::TfrmIDE& ide() { return program->frmIDE(); }

    // The window's parts, found as the driver finds them: by object name, or by type where a part
    // is the only one of its kind.
    kelvane::editor::EditorPage* editorPage() { return only<kelvane::editor::EditorPage>(); }
    kelvane::editor::EditorOptionsPage* editorOptions() { return only<kelvane::editor::EditorOptionsPage>(); }
    kelvane::editor::SyntaxPage* syntaxPage() { return only<kelvane::editor::SyntaxPage>(); }
    kelvane::toolchain::OptionsPage* optionsPage() { return only<kelvane::toolchain::OptionsPage>(); }
    kelvane::yaroze::SIOConsPage* siocons() { return child<kelvane::yaroze::SIOConsPage>("TabSheet3"); }
    kelvane::common::StatusPanels* sbar() { return child<kelvane::common::StatusPanels>("sbar"); }
    kelvane::app::DirectoryList* workd() { return child<kelvane::app::DirectoryList>("workd"); }
    QTabWidget* mainPages() { return child<QTabWidget>("PageControl1"); }
    QTabWidget* compilerPages() { return child<QTabWidget>("PageControl2"); }
    QDockWidget* buildOutput() { return child<QDockWidget>("BuildOutputDock"); }
    kelvane::toolchain::BuildOutputPane* buildPane() {
        return child<kelvane::toolchain::BuildOutputPane>("BuildOutputPane");
    }
    QMenu* schemaMenu() { return child<QMenu>("PopupMenu1"); }
    QMenu* pop1() { return child<QMenu>("pop1"); }
    // The features, the window's only ones of their kinds.
    kelvane::app::SchemaCommands* schema() { return only<kelvane::app::SchemaCommands>(); }
    kelvane::editor::SyntaxCommands* syntaxCommands() { return only<kelvane::editor::SyntaxCommands>(); }
    kelvane::toolchain::BuildCommands* buildCommands() { return only<kelvane::toolchain::BuildCommands>(); }
    kelvane::yaroze::YarozePcCommands* yarozePc() { return only<kelvane::yaroze::YarozePcCommands>(); }
    kelvane::yaroze::BatchCommands* batchCommands() { return only<kelvane::yaroze::BatchCommands>(); }
    kelvane::yaroze::ConsoleCommands* consoleCommands() { return only<kelvane::yaroze::ConsoleCommands>(); }

    // Joins the name onto the temporary program directory; an empty name gives the directory
    // itself.
    QString programFile(const QString& name) const { return QDir(m_programDir.path()).filePath(name); }
    QString workFile(const QString& name) const { return QDir(m_workDir.path()).filePath(name); }
    QString workDir() const { return m_workDir.path(); }

    // WriteOnly truncates an existing file. The ASSERT leaves only this helper on failure, not the
    // calling test, and the number of bytes written is not checked.
    static void writeBytes(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    // A missing or unreadable file gives an empty array, so tests can check that a file was not
    // created by comparing with QByteArray().
    static QByteArray readBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Looks the name up among every descendant of the window. A miss is recorded as a failure and
    // null is returned, so the test goes on running.
    template <typename T> T* child(const char* name) {
        T* found = ide().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << "no widget " << name;
        return found;
    }

    // Finds objects of type T anywhere under the window. When there are none or several, a failure
    // naming the class is recorded; with several, the first is returned anyway.
    template <typename T> T* only() {
        const QList<T*> found = ide().findChildren<T*>();
        EXPECT_EQ(found.size(), 1) << "not one " << T::staticMetaObject.className();
        return found.isEmpty() ? nullptr : found.first();
    }

    ScriptedDesk desk; // outlives the program, which holds a reference to it
    // Null until start(); reset in TearDown and by tests that build a fresh program.
    std::unique_ptr<kelvane::app::KelvaneProgram> program;

private:
    QString m_oldCwd;
    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir m_programDir;
    QTemporaryDir m_workDir;
};
