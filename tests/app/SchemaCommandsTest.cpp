/*
 * Drives the editor program's schema commands (Open, Load from schema, Add and Remove file, Save,
 * Close, Exit and Help) through their menu actions and slots, using the scripted `desk`. The test
 * queues answers for file dialogs and message boxes in the order they will be asked, and records
 * what was shown. Each test writes source files with writeBytes and then calls startIn to get a
 * fresh program. It then checks the editor text, the current-file label, the `fip` list, the
 * workspace state and the bytes on disk. startIn must come before any answers are queued, because
 * it clears what start-up recorded.
 */
#include "app/SchemaCommands.h"
#include "ProgramFixture.h"
#include "app/DirectoryList.h"
#include "app/SettingsFiles.h"
#include "editor/EditorOptionsPage.h"
#include "editor/EditorPage.h"
#include "editor/SyntaxPage.h"
#include "editor/TSRichEdit.h"
#include "session/WorkingDirectory.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>

using namespace kelvane::common;

using kelvane::app::SettingsFiles;

namespace {

// Every Open, Add and Save dialog is expected to carry this filter: description and pattern pairs
// joined by '|'.
const QString kFilter =
    QStringLiteral("C Code (*.C)|*.C|Code Warrior (*.CWP)|*.CWP|Header File (*.H)|*.H|All Files (*.*)|*.*");

// Uses CR LF line ends and includes pad.h twice. With pad.c beside main.c, the Open test expects
// the listing main.c, libps.h, pad.c, pad.h. Without pad.c, the Add test expects pad.h to appear
// twice.
const QByteArray kMainSource = "#include <libps.h>\r\n"
                               "#include \"pad.h\"\r\n"
                               "#include \"pad.h\"\r\n"
                               "int main(void) { return 0; }\r\n";

// What the editor shows of a file's bytes: each byte one character, CR LF as a line break.
QString asEditorText(const QByteArray& bytes) {
    // fromLatin1 maps each byte 0x00 to 0xFF to the same code point, so high bytes stay single
    // characters. Only CR LF pairs are folded and a lone CR is kept. For example, "int x;\r\n"
    // becomes "int x;\n".
    return QString::fromLatin1(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Each test builds its program with startIn, so counters and desk records start from zero per
// program.
class SchemaCommandsTest : public ProgramFixture {
protected:
    // A fresh program whose working directory list starts in dir.
    void startIn(const QString& dir) {
        // The old program is dropped before the current directory changes, so the new one starts
        // with dir as its first working directory.
        program.reset();
        QDir::setCurrent(dir);
        start();
        // Start-up may show boxes or dialogs of its own. Clearing them means the later size checks
        // count only what the test itself triggers.
        desk.boxes.clear();
        desk.fileDialogs.clear();
        jumpRebuilds = 0;
        // The connection is made on the new program's schema object, so jumpRebuilds counts
        // emissions of this program only.
        QObject::connect(schema(), &kelvane::app::SchemaCommands::jumpsRequested, [this] { ++jumpRebuilds; });
    }

    QString makeDir(const QString& name) {
        // An empty name stands for the working directory itself, so nothing is created.
        if (!name.isEmpty()) QDir(workDir()).mkpath(name);
        return workFile(name);
    }

    kelvane::editor::TSRichEdit* editor() { return editorPage()->prgwin(); }
    QLabel* label1() { return editorPage()->findChild<QLabel*>(QStringLiteral("Label1")); }
    QListWidget* fip() { return editorPage()->findChild<QListWidget*>(QStringLiteral("fip")); }

    // Texts are taken in row order so they compare directly with the workspace schema list.
    QStringList fipEntries() {
        QStringList entries;
        for (int row = 0; row < fip()->count(); ++row)
            entries << fip()->item(row)->text();
        return entries;
    }

    void select(const QString& entry) {
        // Exactly one match is required, so an entry listed twice cannot be chosen with this
        // helper; use setCurrentRow instead.
        const auto found = fip()->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << entry.toStdString();
        fip()->setCurrentItem(found.first());
    }

    // The path is queued before the slot runs, so the Open dialog takes it as the user's choice.
    void open(const QString& path) {
        desk.answerFile(path);
        schema()->Open1Click();
    }

    // Puts entries in the schema as if they had been listed there.
    void listEntries(const QStringList& entries) {
        // showSchema refills `fip` from the workspace. Without it, the list widget would keep its
        // old rows.
        ide().workspace().setSchema(entries);
        schema()->showSchema();
    }

    // Number of jumpsRequested emissions since the last startIn.
    int jumpRebuilds = 0;
};

// One Open scenario: the files to create and the listing the Open should produce.
struct OpenCase {
    const char* dir; // under the working directory; "" for the working directory itself
    const char* mainName;
    QByteArray source;
    QStringList otherFiles;
    QStringList schema;
};

// Files are written before startIn, and the program starts in the top working directory. Cases
// with a subfolder therefore show the Open moving the working directory to the file's folder.
TEST_F(SchemaCommandsTest, OpenLoadsTheFileMakesItsFolderTheWorkingDirectoryAndListsItsIncludes) {
    const OpenCase cases[] = {
        {"", "main.c", kMainSource, {"pad.c"}, {"main.c", "libps.h", "pad.c", "pad.h"}},
        {"game", "main.c", kMainSource, {"pad.c"}, {"main.c", "libps.h", "pad.c", "pad.h"}},
        {"comments",
         "PAD.C",
         "//#include \"gfx.h\"\n"
         "#INCLUDE \"gfx.h\"\n"
         "/* #include <libps.h> */\n"
         "#include \"pad.h\"\n",
         {"gfx.c"},
         {"PAD.C", "gfx.c", "#include", "pad.h"}},
        {"nothing", "solo.c", "int x;\r\n", {"solo.h"}, {"solo.c"}},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.dir);
        const QString dir = makeDir(QString::fromLatin1(c.dir));
        const QString mainPath = QDir(dir).filePath(QString::fromLatin1(c.mainName));
        writeBytes(mainPath, c.source);
        for (const QString& other : c.otherFiles)
            writeBytes(QDir(dir).filePath(other), "int other;\r\n");
        startIn(workDir());
        // Bold, as Font Selected stores it.
        ide().editorLook().chooseFont({QStringLiteral("DejaVu Sans Mono"), 23, 1},
                                      ide().editorLook().textColor());

        // Triggering the Open1 action, rather than calling the slot, also checks that the menu
        // item is wired to it.
        desk.answerFile(mainPath);
        child<QAction>("Open1")->trigger();

        ASSERT_EQ(desk.fileDialogs.size(), 1);
        EXPECT_EQ(desk.fileDialogs[0].title, "Open Source File");
        EXPECT_EQ(desk.fileDialogs[0].filter, kFilter);
        // The current directory is compared in canonical form, while the prefix is the absolute
        // path with a trailing slash.
        EXPECT_EQ(QDir::currentPath(), QDir(dir).canonicalPath());
        EXPECT_EQ(ide().workingDirectory().prefix(), QString(QDir(dir).absolutePath() + "/"));
        EXPECT_EQ(editor()->toPlainText(), asEditorText(c.source));
        EXPECT_FALSE(editor()->modified());
        // The family is checked against what the options page's Label12 shows, while size and bold
        // are checked against the chosen values.
        EXPECT_EQ(editor()->font().family(), editorOptions()->findChild<QLabel*>("Label12")->font().family());
        EXPECT_EQ(editor()->font().pointSize(), 23);
        EXPECT_TRUE(editor()->font().bold());
        EXPECT_EQ(label1()->text(), "Current file: " + QFileInfo(mainPath).absoluteFilePath());
        EXPECT_EQ(fipEntries(), c.schema);
        EXPECT_EQ(ide().workspace().schema(), c.schema);
        EXPECT_EQ(ide().workspace().currentFile(), QString::fromLatin1(c.mainName));
        // A successful Open asks for exactly one jump-table rebuild.
        EXPECT_EQ(jumpRebuilds, 1);
        EXPECT_TRUE(desk.boxes.isEmpty());
    }
}

// After pad.c is loaded from the listing, a cancelled Open still requests one rebuild. The file,
// text, label, listing and directory all stay as they were.
TEST_F(SchemaCommandsTest, CancelledOpenAfterASchemaLoadOnlyRebuildsTheJumpTable) {
    const QString dir = makeDir("game");
    writeBytes(QDir(dir).filePath("main.c"), kMainSource);
    writeBytes(QDir(dir).filePath("pad.c"), "int pads;\r\n");
    startIn(workDir());
    open(QDir(dir).filePath("main.c"));
    select("pad.c");
    schema()->fipDblClick();
    ASSERT_EQ(ide().workspace().currentFile(), "pad.c");
    const QString label = label1()->text();
    const int rebuilds = jumpRebuilds;

    // The next dialog shown is answered with Cancel.
    desk.cancelDialog();
    schema()->Open1Click();

    EXPECT_EQ(jumpRebuilds, rebuilds + 1);
    EXPECT_EQ(ide().workspace().currentFile(), "pad.c");
    EXPECT_EQ(editor()->toPlainText(), "int pads;\n");
    EXPECT_EQ(label1()->text(), label);
    EXPECT_EQ(fipEntries(), QStringList({"main.c", "libps.h", "pad.c", "pad.h"}));
    EXPECT_EQ(QDir::currentPath(), QDir(dir).canonicalPath());

    desk.cancelDialog();
    schema()->Save3Click();
    // Dialog 0 was the first Open and dialog 1 the cancelled Open, so dialog 2 is the Save. It
    // proposes pad.c, the file loaded from the listing, with extension "c".
    ASSERT_EQ(desk.fileDialogs.size(), 3);
    EXPECT_EQ(desk.fileDialogs[2].proposedName, "pad.c");
    EXPECT_EQ(desk.fileDialogs[2].defaultExt, "c");
}

// One entry to double-click, and the file it should bring in.
struct SchemaLoadCase {
    const char* entry;
    const char* loads; // path under the working directory, or nullptr when nothing should load
};

TEST_F(SchemaCommandsTest, LoadFromSchemaLoadsTheSelectedEntryFromTheWorkingDirectory) {
    const QString dir = makeDir("game");
    writeBytes(QDir(dir).filePath("main.c"), "int main;\r\n");
    writeBytes(QDir(dir).filePath("pad.c"), "int pad;\r\n");
    QDir(dir).mkpath("Sub");
    writeBytes(QDir(dir).filePath("Sub/mod.c"), "int mod;\r\n");
    // A directory named inc.h exists, so an entry that matches only a folder must fail like a
    // missing file.
    QDir(dir).mkpath("inc.h");
    const SchemaLoadCase cases[] = {
        {"pad.c", "pad.c"},   {"PAD.C", "pad.c"}, {"sub\\MOD.c", "Sub/mod.c"},
        {"libps.h", nullptr}, {"inc.h", nullptr},
    };
    startIn(workDir());
    open(QDir(dir).filePath("main.c"));
    const QString prefix = QDir(dir).absolutePath() + "/";
    for (const SchemaLoadCase& c : cases) {
        SCOPED_TRACE(c.entry);
        const QString entry = QString::fromLatin1(c.entry);
        // The entry under test is listed last, after two others, and the listing must be unchanged
        // after the double-click.
        const QStringList schema{"main.c", "other.h", entry};
        listEntries(schema);
        select(entry);
        const QString textBefore = editor()->toPlainText();
        const QString labelBefore = label1()->text();
        const QString fileBefore = ide().workspace().currentFile();
        desk.boxes.clear();
        // The error box is answered only where a failure is expected, so an unexpected box leaves
        // the script short.
        if (!c.loads) desk.answerBox(AnswerOk);

        // Emitting the widget's signal goes through the same connection a real double-click uses.
        emit fip()->itemDoubleClicked(fip()->currentItem());

        EXPECT_EQ(fipEntries(), schema);
        EXPECT_EQ(ide().workspace().schema(), schema);
        if (c.loads) {
            EXPECT_TRUE(desk.boxes.isEmpty());
            EXPECT_EQ(editor()->toPlainText(), asEditorText(readBytes(QDir(dir).filePath(c.loads))));
            // The current file and the label keep the spelling from the listing. "PAD.C" gives
            // prefix + "PAD.C" even though the disk file is pad.c.
            EXPECT_EQ(ide().workspace().currentFile(), entry);
            EXPECT_EQ(label1()->text(), "Current file: " + prefix + entry);
            EXPECT_FALSE(editor()->modified());
        } else {
            ASSERT_EQ(desk.boxes.size(), 1);
            EXPECT_EQ(desk.boxes[0].text,
                      "This file can not be loaded.~~Check to make sure this is not a library file.");
            EXPECT_EQ(desk.boxes[0].title, "File not found");
            EXPECT_EQ(desk.boxes[0].icon, IconExclamation);
            EXPECT_EQ(desk.boxes[0].buttons, ButtonsOk);
            EXPECT_EQ(editor()->toPlainText(), textBefore);
            EXPECT_EQ(label1()->text(), labelBefore);
            EXPECT_EQ(ide().workspace().currentFile(), fileBefore);
        }
    }
}

// Loading from the listing resolves names against the working directory at the time of the load,
// not the folder the main file came from.
TEST_F(SchemaCommandsTest, LoadFromSchemaFollowsTheWorkingDirectoryAndNeedsASelection) {
    const QString first = makeDir("first");
    const QString second = makeDir("second");
    writeBytes(QDir(first).filePath("main.c"), "#include \"pad.h\"\r\n");
    writeBytes(QDir(first).filePath("pad.c"), "int first;\r\n");
    writeBytes(QDir(second).filePath("pad.c"), "int second;\r\n");
    startIn(workDir());
    open(QDir(first).filePath("main.c"));
    // Switching to second changes the prefix, which here is compared in canonical form.
    ASSERT_TRUE(workd()->setDirectory(second));
    EXPECT_EQ(ide().workingDirectory().prefix(), QString(QDir(second).canonicalPath() + "/"));

    fip()->clearSelection();
    // With no row selected, the double-click slot changes nothing, and main.c stays loaded.
    schema()->fipDblClick();
    EXPECT_EQ(editor()->toPlainText(), "#include \"pad.h\"\n");
    EXPECT_EQ(ide().workspace().currentFile(), "main.c");

    select("pad.c");
    // The same entry now comes from second, giving "int second;".
    schema()->fipDblClick();
    EXPECT_EQ(editor()->toPlainText(), "int second;\n");
    EXPECT_EQ(label1()->text(), "Current file: " + QDir(second).canonicalPath() + "/pad.c");
}

// One answer to the Modified prompt, and what the Save dialog does after Yes.
struct PromptCase {
    const char* name;
    int answer;
    bool saveChosen; // whether the save dialog (after Yes) picks a file
};

// The text is offered for saving once before another file replaces it; while nothing has replaced
// it (the save or the Open was cancelled), it stays modified and the next Open asks again.
TEST_F(SchemaCommandsTest, ModifiedTextIsOfferedForSavingOnceBeforeItIsReplaced) {
    const PromptCase cases[] = {
        {"yes, saved", AnswerYes, true},
        {"yes, save cancelled", AnswerYes, false},
        {"no", AnswerNo, false},
    };
    for (const PromptCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString main = workFile("main.c");
        const QString copy = workFile("copy.c");
        writeBytes(main, "int a;\r\n");
        QFile::remove(copy);
        startIn(workDir());
        open(main);
        editor()->moveCursor(QTextCursor::End);
        editor()->insertPlainText("int b;\n");
        ASSERT_TRUE(editor()->modified());
        const bool saveCancelled = c.answer == AnswerYes && !c.saveChosen;

        // Answers are queued in the order they are asked: the Modified box, then the Save dialog
        // after Yes, then the Open dialog.
        desk.answerBox(c.answer);
        if (c.answer == AnswerYes) {
            if (c.saveChosen)
                desk.answerFile(copy);
            else
                desk.cancelDialog();
        }
        // The Open goes on to its dialog, unless the save was cancelled; there the user gives up.
        if (!saveCancelled) desk.cancelDialog();
        schema()->Open1Click();

        ASSERT_EQ(desk.boxes.size(), 1);
        EXPECT_EQ(desk.boxes[0].text, "File has been modified.~~Do you want to save?");
        EXPECT_EQ(desk.boxes[0].title, "Modified");
        EXPECT_EQ(desk.boxes[0].icon, IconQuestion);
        EXPECT_EQ(desk.boxes[0].buttons, ButtonsYesNo);
        // One dialog comes from the setup Open, plus one Save dialog after Yes, plus the Open
        // dialog unless the save was cancelled. That gives 3 for "yes, saved" and 2 for the other
        // cases.
        EXPECT_EQ(desk.fileDialogs.size(), c.answer == AnswerYes && c.saveChosen ? 3 : 2);
        // The save writes CR LF: "int a;\n" plus the inserted "int b;\n" gives "int a;\r\nint
        // b;\r\n".
        EXPECT_EQ(readBytes(copy), c.saveChosen ? QByteArray("int a;\r\nint b;\r\n") : QByteArray());
        EXPECT_EQ(editor()->modified(), !c.saveChosen);
        EXPECT_EQ(readBytes(main), QByteArray("int a;\r\n"));

        // Text still marked modified makes this Open ask again, and No lets the file be reloaded
        // without saving.
        if (!c.saveChosen) desk.answerBox(AnswerNo);
        open(main);
        EXPECT_EQ(desk.boxes.size(), c.saveChosen ? 1 : 2);
        EXPECT_EQ(editor()->toPlainText(), "int a;\n");
        // Every queued answer must have been used, so no prompt was skipped.
        EXPECT_TRUE(desk.allScriptUsed());
    }
}

// Add puts just the file name at the end of the listing, even for a file from another folder, and
// the working directory stays put.
TEST_F(SchemaCommandsTest, AddFileAppendsTheNameAndRemoveFileDropsTheSelectedEntry) {
    const QString dir = makeDir("game");
    const QString elsewhere = makeDir("lib");
    writeBytes(QDir(dir).filePath("main.c"), kMainSource);
    writeBytes(QDir(elsewhere).filePath("extra.c"), "int extra;\r\n");
    startIn(workDir());
    open(QDir(dir).filePath("main.c"));
    const QString prefix = ide().workingDirectory().prefix();

    desk.answerFile(QDir(elsewhere).filePath("extra.c"));
    schemaMenu()->findChild<QAction*>("AddFile1")->trigger();
    // The second Add is cancelled and must add nothing.
    desk.cancelDialog();
    schema()->AddFile1Click();

    // Dialog 0 is the setup Open and dialog 1 the first Add.
    ASSERT_EQ(desk.fileDialogs.size(), 3);
    EXPECT_EQ(desk.fileDialogs[1].title, "Add to Schema");
    EXPECT_EQ(desk.fileDialogs[1].filter, kFilter);
    EXPECT_EQ(fipEntries(), QStringList({"main.c", "libps.h", "pad.h", "pad.h", "extra.c"}));
    EXPECT_EQ(ide().workingDirectory().prefix(), prefix);
    EXPECT_EQ(QDir::currentPath(), QDir(dir).canonicalPath());

    // Removing with no selection leaves the listing as it was.
    fip()->clearSelection();
    schema()->DeleteFile1Click();
    EXPECT_EQ(fipEntries(), QStringList({"main.c", "libps.h", "pad.h", "pad.h", "extra.c"}));

    // Row 3 is the second pad.h. Only that row goes, and the first pad.h stays.
    fip()->setCurrentRow(3);
    schemaMenu()->findChild<QAction*>("DeleteFile1")->trigger();
    EXPECT_EQ(fipEntries(), QStringList({"main.c", "libps.h", "pad.h", "extra.c"}));
    EXPECT_EQ(ide().workspace().schema(), fipEntries());
}

// Both Save3 and SaveFile2 must save the same way.
TEST_F(SchemaCommandsTest, SaveWritesTheTextWithCrLfUnderTheChosenNameWhichBecomesTheCurrentFile) {
    const char* const actions[] = {"Save3", "SaveFile2"};
    for (const char* action : actions) {
        SCOPED_TRACE(action);
        const QString main = workFile("main.c");
        const QString target = workFile("target.c");
        writeBytes(main, "int a;\r\n");
        // The target holds more bytes than the new text, so an exact match below shows the old
        // tail is gone.
        writeBytes(target, "old contents that are longer than the new ones\r\n");
        startIn(workDir());
        open(main);
        editor()->moveCursor(QTextCursor::End);
        // The inserted text has no line end, so no trailing CR LF is written.
        editor()->insertPlainText("int b;");
        const QString label = label1()->text();

        desk.answerFile(target);
        // The target already exists, so the Confirm Save As box comes up and is answered Yes.
        desk.answerBox(AnswerYes); // replace target.c
        ide().findChild<QAction*>(QString::fromLatin1(action))->trigger();

        ASSERT_EQ(desk.fileDialogs.size(), 2);
        EXPECT_EQ(desk.fileDialogs[1].title, "Save file");
        EXPECT_EQ(desk.fileDialogs[1].filter, kFilter);
        EXPECT_EQ(desk.fileDialogs[1].proposedName, "main.c");
        EXPECT_EQ(desk.fileDialogs[1].defaultExt, "c");
        EXPECT_EQ(readBytes(target), QByteArray("int a;\r\nint b;"));
        EXPECT_EQ(readBytes(main), QByteArray("int a;\r\n"));
        EXPECT_FALSE(editor()->modified());
        EXPECT_EQ(ide().workspace().currentFile(), "target.c");
        EXPECT_NE(label1()->text(), label);
        // Unlike a load from the listing, the label here shows the saved path with native
        // separators.
        EXPECT_EQ(label1()->text(),
                  "Current file: " + QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()));
        ASSERT_EQ(desk.boxes.size(), 1);
        EXPECT_EQ(desk.boxes[0].title, "Confirm Save As");
    }
}

TEST_F(SchemaCommandsTest, SaveProposesTheCurrentFileAndItsExtension) {
    const struct {
        const char* file;
        const char* defaultExt;
    } cases[] = {{"PAD.C", "C"}, {"Makefile", ""}, {"data.tar.gz", "gz"}, {"sub.d\\mod", ""}, {"", ""}};
    startIn(workDir());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ide().workspace().setCurrentFile(QString::fromLatin1(c.file));
        // As if the editor held that file: only then is its name proposed.
        ide().workspace().setEditorFile(*c.file ? workFile(QString::fromLatin1(c.file)) : QString());
        desk.fileDialogs.clear();
        desk.cancelDialog();
        schema()->Save3Click();
        ASSERT_EQ(desk.fileDialogs.size(), 1);
        EXPECT_EQ(desk.fileDialogs[0].proposedName, QString::fromLatin1(c.file));
        EXPECT_EQ(desk.fileDialogs[0].defaultExt, QString::fromLatin1(c.defaultExt));
    }
    // Each Save dialog was cancelled, so no file was written.
    EXPECT_EQ(QDir(workDir()).entryList(QDir::Files), QStringList());
}

// One comment line holding each byte from 0x80 to 0xFF once, 128 in all, to check that they come
// back unchanged.
QByteArray everyHighByteLine() {
    QByteArray line = "\t/* ";
    for (int b = 0x80; b <= 0xFF; ++b)
        line.append(char(b));
    return line + " */";
}

QByteArray longSource() {
    QByteArray text;
    // Size is checked before each append, so the text ends just past 300000 bytes and always ends
    // in CR LF.
    for (int n = 0; text.size() <= 300000; ++n)
        text += "int value" + QByteArray::number(n) + " = " + QByteArray::number(n * 7) + ";\r\n";
    return text;
}

TEST_F(SchemaCommandsTest, OpeningAndSavingKeepsTheTextAndWritesCrLfLineEnds) {
    const QByteArray high = everyHighByteLine();
    const QByteArray longText = longSource();
    const struct {
        const char* name;
        QByteArray file;
        QByteArray saved;
    } cases[] = {
        {"high bytes, CR LF", "int a;\r\n" + high + "\r\n\r\nint b;\r\n",
         "int a;\r\n" + high + "\r\n\r\nint b;\r\n"},
        {"LF only", "int a;\n" + high + "\nint b;", "int a;\r\n" + high + "\r\nint b;"},
        {"longer than the editor's limit", longText, longText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = workFile("source.c");
        const QString saved = workFile("saved.c");
        QFile::remove(saved);
        writeBytes(source, c.file);
        startIn(workDir());
        open(source);
        // Lengths are compared after CR LF folding, so no character is lost on loading.
        EXPECT_EQ(editor()->toPlainText().size(), asEditorText(c.file).size());

        desk.answerFile(saved);
        schema()->Save3Click();

        // LF-only input comes back with CR LF, and a final line without a line end stays without
        // one.
        EXPECT_EQ(readBytes(saved), c.saved);
    }
}

TEST_F(SchemaCommandsTest, SaveThatCannotWriteShowsAnErrorAndLeavesTheOldFileAlone) {
    const QString dir = makeDir("folder.c");
    writeBytes(QDir(dir).filePath("inside.c"), "kept\r\n");
    writeBytes(workFile("main.c"), "int a;\r\n");
    // Three paths that cannot be written: one in a missing folder, one that is an existing folder,
    // and one under a regular file.
    const QString targets[] = {workFile("missing/new.c"), dir, workFile("main.c/new.c")};
    startIn(workDir());
    open(workFile("main.c"));
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        desk.boxes.clear();
        desk.answerFile(target);
        // The expected error box is answered.
        desk.answerError();
        schema()->Save3Click();
        ASSERT_EQ(desk.boxes.size(), 1);
        EXPECT_TRUE(desk.boxes[0].error);
        // A failed save must not leave a file at the target.
        EXPECT_FALSE(QFileInfo(target).isFile());
    }
    EXPECT_EQ(readBytes(QDir(dir).filePath("inside.c")), QByteArray("kept\r\n"));
    EXPECT_EQ(readBytes(workFile("main.c")), QByteArray("int a;\r\n"));
    // Only main.c remains in the top folder, so no partial file was left behind.
    EXPECT_EQ(QDir(workDir()).entryList(QDir::Files), QStringList({"main.c"}));
}

// Both the Clear1 and CloseFile1 actions must behave the same way.
TEST_F(SchemaCommandsTest, CloseAsksAboutEditsThenEmptiesTheEditorAndKeepsTheSchema) {
    const char* const actions[] = {"Clear1", "CloseFile1"};
    for (const char* action : actions) {
        SCOPED_TRACE(action);
        writeBytes(workFile("main.c"), kMainSource);
        startIn(workDir());
        open(workFile("main.c"));
        // A jump entry is added so that emptying the jump list can be seen.
        ide().jumpList().append({"main"}, {4});
        editor()->insertPlainText("edit");
        const QStringList schema = fipEntries();

        desk.answerBox(AnswerNo); // the edits let go
        ide().findChild<QAction*>(QString::fromLatin1(action))->trigger();

        EXPECT_EQ(editorPage()->findChild<QListWidget*>(QStringLiteral("funcs"))->count(), 0);
        EXPECT_EQ(ide().jumpList().count(), 0);
        EXPECT_EQ(editor()->toPlainText(), "");
        EXPECT_EQ(label1()->text(), "Current file: (None)");
        EXPECT_FALSE(editor()->modified());
        // Closing leaves the current file name set, even though the label reads (None).
        EXPECT_EQ(ide().workspace().currentFile(), "main.c");
        EXPECT_EQ(fipEntries(), schema);
        EXPECT_EQ(ide().workspace().schema(), schema);
        ASSERT_EQ(desk.boxes.size(), 1);
        EXPECT_EQ(desk.boxes[0].text, "File has been modified.~~Do you want to save?");
        EXPECT_TRUE(desk.allScriptUsed());
        desk.boxes.clear();
        // With nothing modified, it asks nothing.
        open(workFile("main.c"));
        // Nothing was edited since the Open, so no box is expected.
        ide().findChild<QAction*>(QString::fromLatin1(action))->trigger();
        EXPECT_EQ(editor()->toPlainText(), "");
        EXPECT_TRUE(desk.boxes.isEmpty());
    }
}

// Exit warns only when a keyword memo has text. Every keyword file and defs.dat are removed first,
// so the files written on exit can be seen.
TEST_F(SchemaCommandsTest, ExitWarnsAboutKeywordListsThenClosesTheWindow) {
    const struct {
        const char* name;
        const char* memos[3];
        bool warns;
    } cases[] = {
        {"empty lists", {"", "", ""}, false},
        {"one keyword", {"", "", "sprintf"}, true},
        {"several", {"abc\ndef", "", "x"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startIn(workDir());
        for (int n = 1; n <= 3; ++n) {
            syntaxPage()
                ->findChild<QPlainTextEdit*>(QStringLiteral("Memo%1").arg(n))
                ->setPlainText(QString::fromLatin1(c.memos[n - 1]));
            QFile::remove(programFile(SettingsFiles::keywordFile(n)));
        }
        ASSERT_TRUE(QFile::remove(programFile("defs.dat")));
        // The warning box is answered only in the cases expected to show it.
        if (c.warns) desk.answerBox(AnswerOk);

        child<QAction>("Exit1")->trigger();

        if (c.warns) {
            ASSERT_EQ(desk.boxes.size(), 1);
            EXPECT_EQ(desk.boxes[0].text,
                      "Keywork capture is currently disabled.~Program will not save keyword "
                      "lists.~~This is a Beta release.");
            EXPECT_EQ(desk.boxes[0].title, "Beta 0.6 Version");
            EXPECT_EQ(desk.boxes[0].icon, IconExclamation);
            EXPECT_EQ(desk.boxes[0].buttons, ButtonsOk);
        } else {
            EXPECT_TRUE(desk.boxes.isEmpty());
        }
        EXPECT_TRUE(QFileInfo::exists(programFile("defs.dat")));
        // defs.dat is expected in every case, and the third keyword file only in the warning
        // cases; both of those have text in Memo3.
        EXPECT_EQ(QFileInfo::exists(programFile(SettingsFiles::keywordFile(3))), c.warns);
    }
}

TEST_F(SchemaCommandsTest, HelpSaysThereIsNoHelpAndGivesAnAddress) {
    startIn(workDir());
    auto* help = child<QAction>("m_help");
    ASSERT_NE(help, nullptr);
    // Help must be reachable with F1.
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
    desk.answerBox(AnswerOk);

    help->trigger();

    ASSERT_EQ(desk.boxes.size(), 1);
    const QString prefix =
        QStringLiteral("There is currently no help available.~~Questions, comments, bugs send e-mail to~~");
    ASSERT_TRUE(desk.boxes[0].text.startsWith(prefix)) << desk.boxes[0].text.toStdString();
    const QRegularExpression address(QStringLiteral("^[^@\\s~]+@[^@\\s~]+\\.[A-Za-z]{2,}$"));
    EXPECT_TRUE(address.match(desk.boxes[0].text.mid(prefix.size())).hasMatch());
    EXPECT_EQ(desk.boxes[0].title, "No Help");
    EXPECT_EQ(desk.boxes[0].icon, IconQuestion);
    EXPECT_EQ(desk.boxes[0].buttons, ButtonsOk);
}

} // namespace
