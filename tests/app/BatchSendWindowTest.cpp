#include "ProgramFixture.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>

namespace {

// The batch send list's menu as the main window wires it.
class BatchSendWindow : public ProgramFixture {
protected:
    void trigger(const char* name) {
        QMenu* bsl = child<QMenu>("bsl");
        ASSERT_NE(bsl, nullptr);
        QAction* action = bsl->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    QStringList listLines() {
        QStringList lines;
        QListWidget* list = child<QListWidget>("ListBox1");
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
};

TEST_F(BatchSendWindow, LoadAutoBatchImportsAScriptAndMovesTheWorkingDirectory) {
    start();
    QDir(workDir()).mkdir(QStringLiteral("game"));
    const QString script = workFile(QStringLiteral("game/AUTO"));
    writeBytes(script, "LOCAL  DLOAD TIM\\SPRITE.TIM 80140000\r\nlocal load main\r\ngo\r\n");
    desk.answerFile(script);
    const QString before = QDir::currentPath();
    trigger("AutoBatchFile1");
    EXPECT_EQ(listLines(), (QStringList{QStringLiteral("dload@tim\\sprite.tim@80140000"),
                                        QStringLiteral("load@main"), QStringLiteral("go")}));
    EXPECT_EQ(QDir::currentPath(), QFileInfo(script).absolutePath());
    ASSERT_EQ(desk.fileDialogs.size(), 1);
    EXPECT_EQ(desk.fileDialogs[0].title, QStringLiteral("Open Batch Send File"));
    // The dialog starts in the working directory, not where a dialog was last.
    EXPECT_EQ(desk.fileDialogs[0].directory, before);
    EXPECT_TRUE(desk.fileDialogs[0].filter.endsWith(QStringLiteral("|All Files (*.*)|*.*")));
}

TEST_F(BatchSendWindow, SendAllBeforeConnectingAsksToConnect) {
    start();
    desk.answerBox();
    trigger("SendAll1");
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("Not Connected"));
}

TEST_F(BatchSendWindow, RemoveSelectedRemovesLines) {
    start();
    ide().batchList().replace({QStringLiteral("go"), QStringLiteral("load@main")});
    QListWidget* list = child<QListWidget>("ListBox1");
    list->item(0)->setSelected(true);
    trigger("RemoveFile1");
    EXPECT_EQ(listLines(), QStringList{QStringLiteral("load@main")});
}

} // namespace
