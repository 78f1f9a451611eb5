/*
 * Drives the editor's save paths through menu actions and the scripted desk: replacing an existing
 * file with Save As, the modified mark, the default extension, Save on F2, the question before a
 * build, a schema load that saves under a new name, and Compile with unsaved edits. Most cases
 * begin with startWithMain, which rewrites the sample files, builds a fresh program, opens main.c
 * and then clears the desk's records. Because of that, later counts only see what the action under
 * test showed. Answers are queued on the desk before the trigger, and allScriptUsed() confirms
 * that each one was consumed. Files on disk carry CR LF line ends, while the editor's text uses
 * "\n".
 */
#include "ProgramFixture.h"
#include "app/SchemaCommands.h"
#include "common/SaveFirst.h"
#include "editor/EditorPage.h"
#include "editor/TSRichEdit.h"
#include "session/WorkingDirectory.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTest>

using namespace kelvane::common;

namespace {

// Its two include lines produce the schema entries that follow the source file in later checks,
// e.g. "libps.h" and "pad.c".
const QByteArray kMain = "#include <libps.h>\r\n"
                         "#include \"pad.h\"\r\n"
                         "int main(void) { return 0; }\r\n";

class SaveFile : public ProgramFixture {
protected:
    // A fresh program over the working directory, with main.c open in the editor.
    void startWithMain() {
        // The old program is destroyed before the new one is built; assigning the new one alone
        // would destroy the old one only after the new one exists.
        program.reset();
        // Rewritten on each call, which undoes whatever the previous case saved over them.
        writeBytes(workFile("main.c"), kMain);
        writeBytes(workFile("pad.c"), "int pad;\r\n");
        // A Save As into another folder moves the current directory (see the check at 772), so
        // each start goes back to the working directory.
        QDir::setCurrent(workDir());
        start();
        desk.answerFile(workFile("main.c"));
        trigger("Open1");
        // Drops the records of the Open just done, so that index 0 is the first dialog or box of
        // the action under test.
        desk.fileDialogs.clear();
        desk.boxes.clear();
    }

    void trigger(const char* name) { child<QAction>(name)->trigger(); }
    kelvane::editor::TSRichEdit* prgwin() { return editorPage()->prgwin(); }
    QString label1() { return editorPage()->findChild<QLabel*>(QStringLiteral("Label1"))->text(); }
    // Panel 3 reads "Modified" or "Current" in these tests.
    QString modifiedPanel() { return sbar()->panelText(3); }
    // Label1 shows the absolute path with native separators.
    static QString currentFileLabel(const QString& path) {
        return "Current file: " + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    }

    QStringList fipEntries() {
        QStringList entries;
        const auto* fip = editorPage()->findChild<QListWidget*>(QStringLiteral("fip"));
        for (int row = 0; row < fip->count(); ++row)
            entries << fip->item(row)->text();
        return entries;
    }

    // Types text at the end of the editor's text, as the user would.
    void type(const QString& text) {
        // Moves to the end before inserting, so text is appended and the editor counts as
        // modified.
        prgwin()->moveCursor(QTextCursor::End);
        prgwin()->insertPlainText(text);
    }
};

struct ReplaceCase {
    const char* name;
    bool closeFirst;       // Close before typing: the editor holds no file
    const char* proposed;  // the name the save dialog proposes
    const char* target;    // the file chosen
    // One of the Answer constants; with 0 no replace question is queued or expected.
    int answer;            // to the question whether to replace it; 0: no question
    QByteArray mainAfter;  // main.c on disk afterwards
    QByteArray otherAfter; // other.c on disk afterwards
    // An empty string is tested with *c.label and means the label must read "(None)".
    const char* label;     // the file Label1 names afterwards; "" for none
};

} // namespace

TEST_F(SaveFile, SaveAsAsksBeforeReplacingAnotherFileAndProposesOnlyTheFileTheEditorHolds) {
    const QByteArray edited = QByteArray(kMain) + "int edit;";
    const ReplaceCase cases[] = {
        {"after Close, over main.c, No", true, "", "main.c", AnswerNo, kMain, "int other;\r\n", ""},
        {"after Close, over main.c, Yes", true, "", "main.c", AnswerYes, "int edit;", "int other;\r\n",
         "main.c"},
        {"main.c held, over other.c, No", false, "main.c", "other.c", AnswerNo, kMain, "int other;\r\n",
         "main.c"},
        {"main.c held, over other.c, Yes", false, "main.c", "other.c", AnswerYes, kMain, edited, "other.c"},
        {"main.c held, over itself", false, "main.c", "main.c", 0, edited, "int other;\r\n", "main.c"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        startWithMain();
        writeBytes(workFile("other.c"), "int other;\r\n");
        // Clear1 leaves the editor with no file, so the dialog proposes an empty name.
        if (c.closeFirst) trigger("Clear1");
        type("int edit;");
        const QString target = workFile(QString::fromLatin1(c.target));

        desk.answerFile(target);
        if (c.answer != 0) desk.answerBox(c.answer);
        // After No the dialog opens a second time; the queued cancel ends it there, so nothing is
        // written.
        if (c.answer == AnswerNo) desk.cancelDialog(); // back in the dialog, the user gives up
        trigger("Save3");

        ASSERT_GE(desk.fileDialogs.size(), 1);
        EXPECT_EQ(desk.fileDialogs[0].proposedName, QString::fromLatin1(c.proposed));
        // Saving over the held file itself replaces nothing new, so no question is asked.
        if (c.answer == 0) {
            EXPECT_TRUE(desk.boxes.isEmpty());
        } else {
            ASSERT_EQ(desk.boxes.size(), 1);
            EXPECT_EQ(desk.boxes[0].title, "Confirm Save As");
            EXPECT_EQ(desk.boxes[0].text,
                      QDir::toNativeSeparators(target) + " already exists.~Do you want to replace it?");
            EXPECT_EQ(desk.boxes[0].icon, IconExclamation);
            EXPECT_EQ(desk.boxes[0].buttons, ButtonsYesNoDefaultNo);
        }
        if (c.answer == AnswerNo) {
            // No goes back to the dialog at the name the user gave.
            ASSERT_EQ(desk.fileDialogs.size(), 2);
            EXPECT_EQ(desk.fileDialogs[1].proposedName, QString::fromLatin1(c.target));
            // Declining the replace keeps the edit unsaved.
            EXPECT_TRUE(prgwin()->modified());
        }
        EXPECT_EQ(readBytes(workFile("main.c")), c.mainAfter);
        EXPECT_EQ(readBytes(workFile("other.c")), c.otherAfter);
        // After Yes the replaced file becomes the one the label names; after No the label is
        // unchanged.
        EXPECT_EQ(label1(), *c.label ? currentFileLabel(workFile(QString::fromLatin1(c.label)))
                                     : QStringLiteral("Current file: (None)"));
        EXPECT_TRUE(desk.allScriptUsed());
    }
}

TEST_F(SaveFile, ASaveThatWritesTheWholeTextClearsTheModifiedMark) {
    const struct {
        const char* action;
        const char* chosen; // the save dialog's answer; nullptr: no dialog
        bool fails;
    } cases[] = {
        {"Save1", nullptr, false},
        {"Save3", "main.c", false},
        {"SaveFile2", "main.c", false},
        {"Save3", "missing/main.c", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + (c.fails ? ", failing" : ""));
        startWithMain();
        type("int edit;");
        ASSERT_EQ(modifiedPanel(), "Modified");

        if (c.chosen) desk.answerFile(workFile(QString::fromLatin1(c.chosen)));
        if (c.fails) desk.answerError();
        trigger(c.action);

        // Save1 on a file the editor already holds writes without a dialog.
        EXPECT_EQ(desk.fileDialogs.size(), c.chosen ? 1 : 0);
        EXPECT_EQ(prgwin()->modified(), c.fails);
        EXPECT_EQ(modifiedPanel(), c.fails ? "Modified" : "Current");
        EXPECT_EQ(readBytes(workFile("main.c")), c.fails ? kMain : QByteArray(kMain) + "int edit;");
        // The next Open asks about unsaved changes only when there are some.
        desk.boxes.clear();
        // Only after a failed save is there something unsaved, so Open asks first; No opens pad.c
        // without saving.
        if (c.fails) desk.answerBox(AnswerNo);
        desk.answerFile(workFile("pad.c"));
        trigger("Open1");
        EXPECT_EQ(desk.boxes.size(), c.fails ? 1 : 0);
        // pad.c's CR LF becomes "\n" in the editor.
        EXPECT_EQ(prgwin()->toPlainText(), "int pad;\n");
    }
}

TEST_F(SaveFile, SaveAsUnderANewNameMakesTheSavedFileTheCurrentOne) {
    startWithMain();
    const QString newDir = workFile("copy");
    ASSERT_TRUE(QDir(workDir()).mkpath("copy"));
    writeBytes(QDir(newDir).filePath("pad.c"), "int pad2;\r\n");
    type("#include \"extra.h\"\n");
    const QString prog = QDir(newDir).filePath("prog.c");

    desk.answerFile(prog);
    trigger("Save3");

    // The editor's "\n" is written back as CR LF.
    EXPECT_EQ(readBytes(prog), QByteArray(kMain) + "#include \"extra.h\"\r\n");
    EXPECT_EQ(readBytes(workFile("main.c")), kMain);
    EXPECT_EQ(label1(), currentFileLabel(prog));
    EXPECT_EQ(ide().workspace().currentFile(), "prog.c");
    // Save As into another folder makes that folder current. The prefix uses the absolute path
    // followed by "/".
    EXPECT_EQ(QDir::currentPath(), QDir(newDir).canonicalPath());
    EXPECT_EQ(ide().workingDirectory().prefix(), QString(QDir(newDir).absolutePath() + "/"));
    // The schema as Open builds it in the new folder: pad.c is found there, extra.c is not.
    EXPECT_EQ(fipEntries(), QStringList({"prog.c", "libps.h", "pad.c", "extra.h"}));
    // The workspace's schema must match the list shown.
    EXPECT_EQ(ide().workspace().schema(), fipEntries());
    EXPECT_EQ(modifiedPanel(), "Current");

    // Work goes on on the new file: File > Save writes it, Save As proposes it.
    type("int more;");
    trigger("Save1");
    EXPECT_EQ(readBytes(prog), QByteArray(kMain) + "#include \"extra.h\"\r\nint more;");
    EXPECT_EQ(readBytes(workFile("main.c")), kMain);
    // The queued cancel ends the Save As dialog; only its proposed name is checked.
    desk.cancelDialog();
    trigger("Save3");
    ASSERT_EQ(desk.fileDialogs.size(), 2);
    EXPECT_EQ(desk.fileDialogs[1].proposedName, "prog.c");

    // Saving under the same name keeps the schema as the user made it.
    desk.answerFile(QDir(workDir()).filePath("lib.c"));
    // Adding lib.c makes five entries, so a rebuilt schema would differ from the saved list.
    child<QAction>("AddFile1")->trigger();
    const QStringList schema = fipEntries();
    ASSERT_EQ(schema.size(), 5);
    desk.answerFile(prog);
    trigger("Save3");
    EXPECT_EQ(fipEntries(), schema);
    EXPECT_TRUE(desk.boxes.isEmpty());
    EXPECT_TRUE(desk.allScriptUsed());
}

TEST_F(SaveFile, SaveAsAddsTheDefaultExtensionOnlyUnderASourceFilterToANameWithout) {
    const struct {
        const char* typed;
        int filter; // 0 "C Code", 2 "Header File", 3 "All Files"
        const char* saved;
    } cases[] = {
        {"auto", 3, "auto"},         {"auto", 0, "auto.c"},       {"auto", 2, "auto.c"},
        {"auto.txt", 0, "auto.txt"}, {"AUTO.BAT", 3, "AUTO.BAT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(c.filter));
        startWithMain();
        trigger("Clear1");
        type("local 1\n");
        // The working directory persists across cases, so files from earlier cases are removed;
        // otherwise the directory listing below would hold extras.
        for (const char* name : {"auto", "auto.c", "auto.txt", "AUTO.BAT"})
            QFile::remove(workFile(QString::fromLatin1(name)));

        // Queues both the typed path and the filter index the dialog returns.
        desk.answerSave(workFile(QString::fromLatin1(c.typed)), c.filter);
        trigger("Save3");

        ASSERT_EQ(desk.fileDialogs.size(), 1);
        EXPECT_EQ(desk.fileDialogs[0].defaultExt, "c");
        // ".c" is added only for filters 0 and 2 and only to a name without an extension: "auto"
        // becomes "auto.c" under 0, but "auto.txt" and "AUTO.BAT" stay as typed.
        EXPECT_EQ(readBytes(workFile(QString::fromLatin1(c.saved))), "local 1\r\n");
        EXPECT_EQ(QDir(workDir()).entryList(QDir::Files),
                  QStringList({QString::fromLatin1(c.saved), "main.c", "pad.c"}));
        EXPECT_EQ(label1(), currentFileLabel(workFile(QString::fromLatin1(c.saved))));
    }
}

TEST_F(SaveFile, FileSaveOnF2WritesTheCurrentFileWithoutADialogAndIsSaveAsWithoutOne) {
    startWithMain();
    QAction* save = child<QAction>("Save1");
    EXPECT_EQ(save->text(), "Save");
    EXPECT_EQ(save->shortcut(), QKeySequence(Qt::Key_F2));
    QStringList fileMenu;
    for (const QAction* action : child<QMenu>("File1")->actions())
        fileMenu << action->objectName();
    ASSERT_GE(fileMenu.size(), 5);
    EXPECT_EQ(fileMenu.mid(0, 5), QStringList({"New1", "Open1", "Save1", "Save3", "Clear1"}));
    // Ctrl+S belongs to Replace1, not to Save.
    EXPECT_EQ(child<QAction>("Replace1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));

    // F2 in the editor saves main.c as it is, CR LF line ends, and asks nothing.
    writeBytes(workFile("main.c"), "int a;\nint b;\n");
    desk.answerFile(workFile("main.c"));
    trigger("Open1");
    desk.fileDialogs.clear();
    type("int c;");
    const QString label = label1();
    // The window must be active for the F2 key press to reach the editor and its shortcut.
    ide().show();
    ide().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ide()));
    prgwin()->setFocus();
    QTest::keyClick(prgwin(), Qt::Key_F2);
    EXPECT_EQ(readBytes(workFile("main.c")), "int a;\r\nint b;\r\nint c;");
    EXPECT_TRUE(desk.fileDialogs.isEmpty());
    EXPECT_TRUE(desk.boxes.isEmpty());
    // Save keeps the same current file, so the label is unchanged.
    EXPECT_EQ(label1(), label);
    EXPECT_EQ(modifiedPanel(), "Current");

    // After Close the editor holds no file: Save asks for a name as Save As does.
    trigger("Clear1");
    type("int fresh;");
    desk.cancelDialog();
    // With no file held, Save shows a dialog titled "Save file" with no proposed name; it is
    // cancelled, so main.c keeps its content.
    trigger("Save1");
    ASSERT_EQ(desk.fileDialogs.size(), 1);
    EXPECT_EQ(desk.fileDialogs[0].title, "Save file");
    EXPECT_EQ(desk.fileDialogs[0].proposedName, "");
    EXPECT_EQ(readBytes(workFile("main.c")), "int a;\r\nint b;\r\nint c;");
    desk.answerFile(workFile("fresh.c"));
    trigger("Save1");
    EXPECT_EQ(readBytes(workFile("fresh.c")), "int fresh;");
    EXPECT_EQ(label1(), currentFileLabel(workFile("fresh.c")));
    type("\nint again;");
    trigger("Save1");
    // fresh.c is now held, so this Save writes it without a third dialog.
    EXPECT_EQ(desk.fileDialogs.size(), 2);
    EXPECT_EQ(readBytes(workFile("fresh.c")), "int fresh;\r\nint again;");
    EXPECT_TRUE(desk.allScriptUsed());
}

TEST_F(SaveFile, TheQuestionBeforeABuildSavesBuildsAsItIsOrCancels) {
    const struct {
        const char* name;
        bool held;          // the editor holds main.c; else its text is in no file
        int answer;         // 0: nothing to ask
        bool dialogChoosen; // the save dialog (no file held) picks new.c
        // The value saveBeforeBuild() must return.
        SaveFirst result;
        QByteArray mainAfter;
    } cases[] = {
        {"not modified", true, 0, false, SaveFirst::NotModified, kMain},
        {"Yes", true, AnswerYes, false, SaveFirst::Saved, QByteArray(kMain) + "int edit;"},
        {"No", true, AnswerNo, false, SaveFirst::BuildAsIs, kMain},
        {"Cancel", true, AnswerCancel, false, SaveFirst::Cancelled, kMain},
        {"no file, Yes, saved", false, AnswerYes, true, SaveFirst::Saved, kMain},
        {"no file, Yes, dialog cancelled", false, AnswerYes, false, SaveFirst::Cancelled, kMain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startWithMain();
        QFile::remove(workFile("new.c"));
        if (!c.held) trigger("Clear1");
        // Only the modified cases type an edit, and only those expect a question.
        if (c.answer != 0) type("int edit;");
        if (c.answer != 0) desk.answerBox(c.answer);
        // Yes with no file held opens the save dialog, which either picks new.c or is cancelled.
        if (!c.held && c.answer == AnswerYes) {
            if (c.dialogChoosen)
                desk.answerFile(workFile("new.c"));
            else
                desk.cancelDialog();
        }

        // Called directly, so only the question and the save run and no build follows.
        EXPECT_EQ(schema()->saveBeforeBuild(), c.result);

        if (c.answer == 0) {
            EXPECT_TRUE(desk.boxes.isEmpty());
        } else {
            ASSERT_EQ(desk.boxes.size(), 1);
            EXPECT_EQ(desk.boxes[0].title, "Modified");
            EXPECT_EQ(desk.boxes[0].text,
                      c.held ? "The file main.c has unsaved changes.~~Save it before building?"
                             : "The text in the editor is not saved in any file.~~Save it before building?");
            EXPECT_EQ(desk.boxes[0].icon, IconQuestion);
            EXPECT_EQ(desk.boxes[0].buttons, ButtonsYesNoCancel);
        }
        EXPECT_EQ(readBytes(workFile("main.c")), c.mainAfter);
        EXPECT_EQ(readBytes(workFile("new.c")), c.dialogChoosen ? QByteArray("int edit;") : QByteArray());
        // The edit is still unsaved after building as it is or after a cancel.
        EXPECT_EQ(prgwin()->modified(), c.result == SaveFirst::BuildAsIs || c.result == SaveFirst::Cancelled);
        EXPECT_TRUE(desk.allScriptUsed());
    }
}

// The save prompt before a schema load may save under a new name, which builds the schema anew: the
// entry double-clicked is still the one loaded.
TEST_F(SaveFile, ASchemaLoadWhosePromptSavesUnderANewNameLoadsTheEntryClicked) {
    startWithMain();
    type("int edit;");
    auto* fip = editorPage()->findChild<QListWidget*>(QStringLiteral("fip"));
    // Row 0 is the source file; row 2 is pad.c in the schema Open built.
    fip->setCurrentRow(2);
    ASSERT_EQ(fip->currentItem()->text(), "pad.c");

    desk.answerBox(AnswerYes);
    desk.answerFile(workFile("copy.c"));
    // The save prompt rebuilds the schema under copy.c, yet pad.c must still be the file loaded.
    schema()->fipDblClick();

    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].text, "File has been modified.~~Do you want to save?");
    EXPECT_EQ(readBytes(workFile("copy.c")), QByteArray(kMain) + "int edit;");
    EXPECT_EQ(readBytes(workFile("main.c")), kMain);
    EXPECT_EQ(prgwin()->toPlainText(), "int pad;\n");
    EXPECT_EQ(ide().workspace().currentFile(), "pad.c");
    // The rebuilt schema starts with the new name.
    EXPECT_EQ(fipEntries(), QStringList({"copy.c", "libps.h", "pad.c"}));
    EXPECT_TRUE(desk.allScriptUsed());
}

// Compile from the menu asks before it builds a modified text: Yes writes the file before anything
// is built, Cancel builds nothing and leaves the Build Output pane closed.
TEST_F(SaveFile, CompileWithUnsavedEditsAsksFirst) {
    const QByteArray edited = QByteArray(kMain) + "int edit;";
    for (const int answer : {int(AnswerYes), int(AnswerCancel)}) {
        SCOPED_TRACE(answer);
        startWithMain();
        type("int edit;");
        // The same box is answered Yes in one round and Cancel in the other.
        desk.answerBox(answer);
        trigger("Compile1");
        ASSERT_FALSE(desk.boxes.isEmpty());
        EXPECT_EQ(desk.boxes[0].title, "Modified");
        EXPECT_EQ(desk.boxes[0].text, "The file main.c has unsaved changes.~~Save it before building?");
        EXPECT_EQ(readBytes(workFile("main.c")), answer == AnswerYes ? edited : kMain);
        // After Cancel nothing is built and the Build Output pane stays hidden.
        EXPECT_EQ(buildOutput()->isHidden(), answer == AnswerCancel);
        EXPECT_TRUE(desk.allScriptUsed());
    }
}
