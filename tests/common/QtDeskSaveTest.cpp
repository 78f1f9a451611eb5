#include "QtPrinters.h"
#include "common/QtDesk.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kelvane::common;

// The real save dialog, filled in as a person would: a filter chosen from the list, a name typed.
// The dialog shows the filters by their descriptions alone, and the extension rule must still
// know which one was chosen.
TEST(QtDeskSave, TheDialogGivesTheNameAsTheExtensionRuleMakesItForTheFilterChosen) {
    const struct {
        int filter; // 0 "C Code", 2 "Header File", 3 "All Files"
        const char* typed;
        const char* saved;
    } cases[] = {
        {0, "auto", "auto.c"},
        {3, "auto", "auto"},
        {2, "pad", "pad.c"},
        {0, "notes.txt", "notes.txt"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtDesk desk;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed + std::string(" ") + std::to_string(c.filter));
        FileDialogSetup setup = fileset(1, "Save file", SourceFilter, QString(), "c");
        setup.directory = dir.path();
        bool filled = false;
        // Fills the dialog in once it is up, or cancels it when it has no name field.
        QTimer fill;
        fill.setInterval(0);
        QObject::connect(&fill, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            fill.stop();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name) {
                dialog->selectNameFilter(dialog->nameFilters().at(c.filter));
                name->setText(QString::fromLatin1(c.typed));
                filled = true;
            }
            QMetaObject::invokeMethod(dialog, filled ? "accept" : "reject");
        });
        fill.start();
        const auto chosen = desk.saveFile(setup);
        fill.stop();
        ASSERT_TRUE(filled) << "the dialog had no name field to fill in";
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(*chosen, QDir(dir.path()).filePath(QString::fromLatin1(c.saved)));
    }
}

// The question before replacing a file, and the one before saving over a file changed on disk
// (with its added Reload button): Enter, pressed once too often, keeps the file.
TEST(QtDeskSave, EnterAnswersNoToAYesNoQuestionWithNoTheDefault) {
    QtDesk desk;
    for (const bool reload : {false, true}) {
        for (const int buttons : {int(ButtonsYesNoDefaultNo), int(ButtonsYesNo)}) {
            SCOPED_TRACE(std::to_string(buttons) + (reload ? " with Reload" : ""));
            bool found = false;
            QTimer press;
            press.setInterval(0);
            QObject::connect(&press, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                press.stop();
                found = true;
                QTest::keyClick(box, Qt::Key_Return);
            });
            press.start();
            const int answer =
                reload ? desk.showmsgWith("main.c has been changed on disk.", "File Changed on Disk",
                                          IconExclamation, buttons, SoundNone, "&Reload")
                       : desk.showmsg("main.c already exists.~Do you want to replace it?", "Confirm Save As",
                                      IconExclamation, buttons, SoundNone);
            press.stop();
            EXPECT_TRUE(found);
            EXPECT_EQ(answer, buttons == ButtonsYesNo ? AnswerYes : AnswerNo);
        }
    }
}

// The real open dialog starts on the filter pair it is given and says which one the user left it
// on; the file chosen is the one shown under that filter.
TEST(QtDeskOpen, TheDialogStartsOnTheFilterGivenAndSaysWhichWasChosen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile script(QDir(dir.path()).filePath(QStringLiteral("AUTO")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.close();
    const QString filter = QStringLiteral("Batch Send Files (*.BSF)|*.BSF|Auto Files (AUTO*.*)|AUTO*.*");
    const struct {
        int start;
        int chosen; // the pair the user picks; -1: left as it started
    } cases[] = {{1, -1}, {0, 1}, {2, -1}};
    QtDesk desk;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.chosen));
        FileDialogSetup setup = fileset(0, "Open", filter);
        setup.directory = dir.path();
        setup.filterIndex = c.start;
        QString startedOn;
        QTimer fill;
        fill.setInterval(0);
        QObject::connect(&fill, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            fill.stop();
            startedOn = dialog->selectedNameFilter();
            if (c.chosen >= 0) dialog->selectNameFilter(dialog->nameFilters().at(c.chosen));
            dialog->selectFile(QDir(dir.path()).filePath(QStringLiteral("AUTO")));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        fill.start();
        const auto opened = desk.openFileWithFilter(setup);
        fill.stop();
        // The descriptions as the dialog shows them: "All Files" is the third pair.
        const char* const shown[] = {"Batch Send Files (*.BSF)", "Auto Files (AUTO*.*)", "All Files (*.*)"};
        EXPECT_EQ(startedOn, QString::fromLatin1(shown[c.start]));
        ASSERT_TRUE(opened.has_value());
        EXPECT_EQ(opened->path, QDir(dir.path()).filePath(QStringLiteral("AUTO")));
        EXPECT_EQ(opened->filterIndex, c.chosen >= 0 ? c.chosen : c.start);
    }
}
