#include "ProgramFixture.h"
#include "ReadOnlyFile.h"
#include "common/Settings.h"
#include "editor/EditorPage.h"
#include "editor/TSRichEdit.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <functional>
#include <memory>

using namespace kelvane::common;

namespace {

const QByteArray kMain = "#include \"pad.h\"\r\n"
                         "int main(void) { return 0; }\r\n";
const QByteArray kEdited = QByteArray(kMain) + "int edit;";
const QByteArray kPad = "int pad;\r\n";

// Edits the user has not saved, met by the three things that could lose them: closing the window,
// another file replacing the text, and a save over a file another program has changed meanwhile.
class UnsavedEdits : public ProgramFixture {
protected:
    // A fresh program over the working directory, with main.c open and "int edit;" typed into it.
    void startEdited() {
        program.reset();
        for (const char* name : {"main.c", "new.c"})
            QFile::remove(workFile(QString::fromLatin1(name)));
        QFile::remove(programFile("defs.dat"));
        writeBytes(workFile("main.c"), kMain);
        writeBytes(workFile("pad.c"), kPad);
        QDir::setCurrent(workDir());
        start();
        desk.answerFile(workFile("main.c"));
        trigger("Open1");
        type("int edit;");
        desk.fileDialogs.clear();
        desk.boxes.clear();
        ASSERT_EQ(modifiedPanel(), "Modified");
    }

    void trigger(const char* name) { child<QAction>(name)->trigger(); }
    kelvane::editor::TSRichEdit* prgwin() { return editorPage()->prgwin(); }
    QString modifiedPanel() { return sbar()->panelText(3); }
    QString label1() { return editorPage()->findChild<QLabel*>(QStringLiteral("Label1"))->text(); }
    QString editorText() { return prgwin()->toPlainText(); }
    static QString editedText() {
        return QStringLiteral("#include \"pad.h\"\nint main(void) { return 0; }\nint edit;");
    }

    void type(const QString& text) {
        prgwin()->moveCursor(QTextCursor::End);
        prgwin()->insertPlainText(text);
    }

    // Whether the window would close now, asked the way its close button asks: the question about
    // unsaved edits answered with answer.
    void expectCloseAsks(int answer) {
        const qsizetype before = desk.boxes.size();
        desk.answerBox(answer);
        EXPECT_FALSE(ide().close()) << "the edits would be lost";
        ASSERT_EQ(desk.boxes.size(), before + 1);
        EXPECT_EQ(desk.boxes[before].title, "Modified");
    }
};

// What the user does when a save that the question started asks for a place or writes.
enum class SaveGoes {
    NotAsked, // the answer was not Save
    Written,  // the file is written
    ReadOnly, // the file is write-protected: the save fails and says so
    Cancelled // the save dialog is cancelled
};

} // namespace

TEST_F(UnsavedEdits, ClosingAsksFirstAndAFailedOrCancelledSaveKeepsTheWindowOpen) {
    const struct {
        const char* name;
        bool exitEntry; // File > Exit; else the window's close button
        bool held;      // the editor holds main.c; else its text is in no file (after Close)
        int answer;
        SaveGoes save;
        bool closes;
    } cases[] = {
        {"Exit, Save", true, true, AnswerYes, SaveGoes::Written, true},
        {"close button, Save", false, true, AnswerYes, SaveGoes::Written, true},
        {"Save, read-only file", true, true, AnswerYes, SaveGoes::ReadOnly, false},
        {"close button, Save, read-only file", false, true, AnswerYes, SaveGoes::ReadOnly, false},
        {"no file, Save, new.c chosen", false, false, AnswerYes, SaveGoes::Written, true},
        {"no file, Save, dialog cancelled", true, false, AnswerYes, SaveGoes::Cancelled, false},
        {"Discard", true, true, AnswerNo, SaveGoes::NotAsked, true},
        {"close button, Discard", false, true, AnswerNo, SaveGoes::NotAsked, true},
        {"Cancel", true, true, AnswerCancel, SaveGoes::NotAsked, false},
        {"close button, Cancel", false, true, AnswerCancel, SaveGoes::NotAsked, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on its own: one that goes wrong leaves no answers to the next.
        [&] {
            startEdited();
            if (!c.held) {
                desk.answerBox(AnswerNo); // the edits to main.c let go
                trigger("Clear1");
                desk.boxes.clear();
                type("int fresh;");
            }
            std::unique_ptr<ReadOnlyFile> protect;
            if (c.save == SaveGoes::ReadOnly) {
                protect = std::make_unique<ReadOnlyFile>(workFile("main.c"));
                if (!protect->usable()) GTEST_SKIP() << protect->whyNot().toStdString();
            }
            ide().show();
            // A setting to be written at close, the default at start.
            ide().workspace().settings().synctime = 700;

            desk.answerBox(c.answer);
            if (!c.held && c.save == SaveGoes::Written) desk.answerFile(workFile("new.c"));
            if (c.save == SaveGoes::Cancelled) desk.cancelDialog();
            if (c.save == SaveGoes::ReadOnly) desk.answerError();
            if (c.exitEntry)
                trigger("Exit1");
            else
                ide().close();

            ASSERT_GE(desk.boxes.size(), 1);
            EXPECT_EQ(desk.boxes[0].title, "Modified");
            EXPECT_EQ(desk.boxes[0].text,
                      c.held ? "The file main.c has unsaved changes.~~Save it before closing?"
                             : "The text in the editor is not saved in any file.~~Save it before closing?");
            EXPECT_EQ(desk.boxes[0].icon, IconQuestion);
            EXPECT_EQ(desk.boxes[0].buttons, ButtonsYesNoCancel);
            if (c.save == SaveGoes::ReadOnly) {
                ASSERT_EQ(desk.boxes.size(), 2);
                EXPECT_TRUE(desk.boxes[1].error);
            } else {
                EXPECT_EQ(desk.boxes.size(), 1);
            }
            EXPECT_TRUE(desk.allScriptUsed());
            EXPECT_EQ(ide().isVisible(), !c.closes);
            // The question comes before the settings are written: a close that does not happen writes none.
            EXPECT_EQ(SettingsRecord::decode(readBytes(programFile("defs.dat"))).synctime == 700, c.closes);
            const bool savedMain = c.held && c.save == SaveGoes::Written;
            EXPECT_EQ(readBytes(workFile("main.c")), savedMain ? kEdited : kMain);
            EXPECT_EQ(readBytes(workFile("new.c")),
                      !c.held && c.save == SaveGoes::Written ? QByteArray("int fresh;") : QByteArray());
            if (c.closes) return;
            // Still open: the edits and the mark stay, and the next close asks again.
            EXPECT_EQ(editorText(), c.held ? editedText() : QStringLiteral("int fresh;"));
            EXPECT_EQ(modifiedPanel(), "Modified");
            protect.reset();
            desk.boxes.clear();
            expectCloseAsks(AnswerCancel);
        }();
        desk.dropScript();
    }
}

TEST_F(UnsavedEdits, NothingToSaveClosesWithoutAQuestion) {
    startEdited();
    desk.answerFile(workFile("main.c"));
    trigger("Save3");
    ASSERT_EQ(modifiedPanel(), "Current");
    ide().show();
    EXPECT_TRUE(ide().close());
    EXPECT_TRUE(desk.boxes.isEmpty());
}

TEST_F(UnsavedEdits, AFailedOrCancelledSaveBeforeTheTextIsReplacedKeepsTheEdits) {
    const struct {
        const char* name;
        int answer; // to "File has been modified.~~Do you want to save?"
        SaveGoes save;
        bool openDialogCancelled; // the user then gives up in the Open dialog
        bool loads;
    } cases[] = {
        {"Yes, read-only file", AnswerYes, SaveGoes::ReadOnly, false, false},
        {"Yes, save dialog cancelled", AnswerYes, SaveGoes::Cancelled, false, false},
        {"Yes, saved", AnswerYes, SaveGoes::Written, false, true},
        {"No", AnswerNo, SaveGoes::NotAsked, false, true},
        {"No, then nothing opened", AnswerNo, SaveGoes::NotAsked, true, false},
    };
    // File > New and File > Close put an empty text in place of the edits, as a load would.
    enum Load { Open, SchemaEntry, Diagnostic, New, Close };
    const struct {
        const char* name;
        Load how;
    } ways[] = {{"File > Open", Open},
                {"schema entry double-clicked", SchemaEntry},
                {"build diagnostic", Diagnostic},
                {"File > New", New},
                {"File > Close", Close}};
    for (const auto& way : ways) {
        for (const auto& c : cases) {
            if (c.openDialogCancelled && way.how != Open) continue;
            SCOPED_TRACE(std::string(way.name) + ", " + c.name);
            // Each case on its own: one that goes wrong leaves no answers to the next.
            [&] {
                startEdited();
                std::unique_ptr<ReadOnlyFile> protect;
                if (c.save == SaveGoes::ReadOnly) {
                    protect = std::make_unique<ReadOnlyFile>(workFile("main.c"));
                    if (!protect->usable()) GTEST_SKIP() << protect->whyNot().toStdString();
                }
                const QString label = label1();

                desk.answerBox(c.answer);
                // Yes saves as Save As does: the dialog, then the write.
                if (c.save == SaveGoes::Cancelled) desk.cancelDialog();
                if (c.save == SaveGoes::ReadOnly) {
                    desk.answerFile(workFile("main.c"));
                    desk.answerError();
                }
                if (c.save == SaveGoes::Written) desk.answerFile(workFile("main.c"));
                switch (way.how) {
                case Open:
                    if (c.openDialogCancelled)
                        desk.cancelDialog();
                    else if (c.loads)
                        desk.answerFile(workFile("pad.c"));
                    trigger("Open1");
                    break;
                case SchemaEntry: {
                    auto* fip = editorPage()->findChild<QListWidget*>(QStringLiteral("fip"));
                    ASSERT_GE(fip->count(), 2);
                    ASSERT_EQ(fip->item(1)->text(), "pad.c");
                    fip->setCurrentRow(1);
                    schema()->fipDblClick();
                    break;
                }
                case Diagnostic:
                    EXPECT_EQ(schema()->openAt(workFile("pad.c"), 1, 1), c.loads);
                    break;
                case New:
                    trigger("New1");
                    break;
                case Close:
                    trigger("Clear1");
                    break;
                }

                ASSERT_GE(desk.boxes.size(), 1);
                EXPECT_EQ(desk.boxes[0].text, "File has been modified.~~Do you want to save?");
                EXPECT_EQ(desk.boxes[0].title, "Modified");
                EXPECT_TRUE(desk.allScriptUsed());
                EXPECT_EQ(readBytes(workFile("main.c")), c.save == SaveGoes::Written ? kEdited : kMain);
                if (c.loads) {
                    const bool emptied = way.how == New || way.how == Close;
                    EXPECT_EQ(editorText(), emptied ? "" : "int pad;\n");
                    EXPECT_EQ(modifiedPanel(), "Current");
                    if (emptied) {
                        EXPECT_EQ(label1(), "Current file: (None)");
                    }
                    return;
                }
                // Nothing replaced: the edits, the mark and the file the editor holds all stay.
                EXPECT_EQ(editorText(), editedText());
                EXPECT_EQ(modifiedPanel(), "Modified");
                EXPECT_EQ(label1(), label);
                EXPECT_EQ(ide().workspace().currentFile(), "main.c");
                // An Open that stopped at the question showed no Open dialog.
                if (way.how == Open && !c.openDialogCancelled) {
                    EXPECT_EQ(desk.fileDialogs.size(), c.save == SaveGoes::NotAsked ? 0 : 1);
                }
                // And a close still asks.
                protect.reset();
                desk.boxes.clear();
                expectCloseAsks(AnswerCancel);
            }();
            desk.dropScript();
        }
    }
}

TEST_F(UnsavedEdits, ASaveOverAFileChangedOnDiskAsksToOverwriteReloadOrCancel) {
    enum Change { Grown, SameSizeOtherContent, TouchedOnly, Untouched };
    const QByteArray grown = QByteArray(kMain) + "x\n";
    QByteArray sameSize = kMain;
    sameSize.replace("return 0", "return 7");
    const struct {
        const char* name;
        Change change;
        const char* action; // Save1 (F2) or Save3 (Save As over the same file)
        int answer;         // Yes overwrites, AnswerExtra reloads, No saves nothing; 0: not asked
    } cases[] = {
        {"grown, F2, overwrite", Grown, "Save1", AnswerYes},
        {"grown, F2, reload", Grown, "Save1", AnswerExtra},
        {"grown, F2, cancel", Grown, "Save1", AnswerNo},
        {"grown, Save As, overwrite", Grown, "Save3", AnswerYes},
        {"grown, Save As, reload", Grown, "Save3", AnswerExtra},
        {"grown, Save As, cancel", Grown, "Save3", AnswerNo},
        {"same size, F2, overwrite", SameSizeOtherContent, "Save1", AnswerYes},
        {"same size, F2, reload", SameSizeOtherContent, "Save1", AnswerExtra},
        {"same size, Save As, cancel", SameSizeOtherContent, "Save3", AnswerNo},
        {"only its time changed", TouchedOnly, "Save1", 0},
        {"not changed", Untouched, "Save1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on its own: one that goes wrong leaves no answers to the next.
        [&] {
            startEdited();
            QByteArray onDisk = kMain;
            if (c.change == Grown) onDisk = grown;
            if (c.change == SameSizeOtherContent) onDisk = sameSize;
            if (c.change != Untouched) writeBytes(workFile("main.c"), onDisk);
            if (c.change == TouchedOnly) {
                QFile file(workFile("main.c"));
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(3600),
                                             QFileDevice::FileModificationTime));
            }

            if (std::string(c.action) == "Save3") desk.answerFile(workFile("main.c"));
            if (c.answer != 0) desk.answerBox(c.answer);
            trigger(c.action);

            EXPECT_TRUE(desk.allScriptUsed());
            if (c.answer == 0) {
                EXPECT_TRUE(desk.boxes.isEmpty());
                EXPECT_EQ(readBytes(workFile("main.c")), kEdited);
                EXPECT_EQ(modifiedPanel(), "Current");
                return;
            }
            ASSERT_EQ(desk.boxes.size(), 1);
            EXPECT_EQ(desk.boxes[0].title, "File Changed on Disk");
            EXPECT_TRUE(desk.boxes[0].text.startsWith(QDir::toNativeSeparators(workFile("main.c")) +
                                                      " has been changed on disk"))
                << desk.boxes[0].text.toStdString();
            EXPECT_EQ(desk.boxes[0].icon, IconExclamation);
            EXPECT_EQ(desk.boxes[0].buttons, ButtonsYesNoDefaultNo);
            EXPECT_EQ(desk.boxes[0].extra, "&Reload");
            switch (c.answer) {
            case AnswerYes:
                EXPECT_EQ(readBytes(workFile("main.c")), kEdited);
                EXPECT_EQ(editorText(), editedText());
                EXPECT_EQ(modifiedPanel(), "Current");
                break;
            case AnswerExtra:
                EXPECT_EQ(readBytes(workFile("main.c")), onDisk);
                EXPECT_EQ(editorText(), QString::fromLatin1(onDisk).replace("\r\n", "\n"));
                EXPECT_EQ(modifiedPanel(), "Current");
                break;
            default:
                EXPECT_EQ(readBytes(workFile("main.c")), onDisk);
                EXPECT_EQ(editorText(), editedText());
                EXPECT_EQ(modifiedPanel(), "Modified");
                break;
            }
            if (c.answer == AnswerNo) return;
            // What is on disk now is what the editor last read or wrote: the next save asks nothing.
            desk.boxes.clear();
            type("int more;");
            trigger("Save1");
            EXPECT_TRUE(desk.boxes.isEmpty());
            EXPECT_TRUE(readBytes(workFile("main.c")).endsWith("int more;"));
        }();
        desk.dropScript();
    }
}

// The save that a close or a build starts meets the same question; cancelling it cancels them.
TEST_F(UnsavedEdits, AFileChangedOnDiskStopsTheCloseOrBuildWhoseSaveIsCancelled) {
    for (const char* what : {"close", "Compile"}) {
        SCOPED_TRACE(what);
        startEdited();
        writeBytes(workFile("main.c"), QByteArray(kMain) + "x\n");
        ide().show();
        desk.answerBox(AnswerYes); // save first
        desk.answerBox(AnswerNo);  // not over the changed file
        if (std::string(what) == "close")
            EXPECT_FALSE(ide().close());
        else
            trigger("Compile1");
        EXPECT_EQ(desk.boxes.size(), 2);
        if (desk.boxes.size() >= 2) {
            EXPECT_EQ(desk.boxes[1].title, "File Changed on Disk");
        }
        EXPECT_TRUE(ide().isVisible());
        EXPECT_TRUE(buildOutput()->isHidden()) << "nothing was built";
        EXPECT_EQ(readBytes(workFile("main.c")), QByteArray(kMain) + "x\n");
        EXPECT_EQ(modifiedPanel(), "Modified");
        EXPECT_TRUE(desk.allScriptUsed());
        desk.dropScript();
    }
}
