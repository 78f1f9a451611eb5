/*
 * Checks WorkingDirectory on a real temporary tree. The fixture makes the tree's root the
 * process's current directory. The tests then drive enter(), name() and makeCurrent() and compare
 * path(), prefix(), the process's current directory and the count of changed() signals.
 */
#include "session/WorkingDirectory.h"
#include "QtPrinters.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kelvane::session::WorkingDirectory;

namespace {

// A fresh folder with subfolders "a" and "b" and a link "to-a" to "a", the current directory
// while the test runs and put back afterwards.
class Folder : public ::testing::Test {
protected:
    void SetUp() override {
        m_old = QDir::currentPath();
        ASSERT_TRUE(m_root.isValid());
        // The root is made canonical so that comparisons with QDir::currentPath(), which reports
        // the resolved path, still hold when the temporary location itself lies behind a link.
        root = QDir(m_root.path()).canonicalPath();
        ASSERT_TRUE(QDir(root).mkpath("a") && QDir(root).mkpath("b"));
        ASSERT_TRUE(QFile::link(root + "/a", root + "/to-a"));
        ASSERT_TRUE(QDir::setCurrent(root));
    }
    // This runs before m_root is destroyed, so the process leaves the tree before the tree is
    // deleted.
    void TearDown() override { QDir::setCurrent(m_old); }

    QString root;

private:
    QString m_old;
    QTemporaryDir m_root;
};

// What each way of changing it leaves: the path, the prefix, the process's current directory, and
// whether it said so.
TEST_F(Folder, TheCurrentDirectoryFollowsItAndThePrefixWaitsForTheFirstChange) {
    WorkingDirectory folder;
    QSignalSpy changed(&folder, &WorkingDirectory::changed);
    EXPECT_EQ(folder.path(), root);
    EXPECT_EQ(folder.prefix(), QString()) << "empty until it first changes";

    struct Step {
        const char* what;
        bool named; // name() instead of enter()
        QString dir;
        bool entered;
        QString path; // afterwards
        QString prefix;
        QString current;
        int told; // changed() so far
    };
    // The steps run in order, and each starts from the state the one before left. Entering
    // root/to-a resolves to root/a, which is already the path, so the count stays at 1. After
    // that, name() keeps the link's spelling while the process stays in root/a.
    const Step steps[] = {
        {"the folder it is in", false, root, true, root, "", root, 0},
        {"a subfolder", false, root + "/a", true, root + "/a", root + "/a/", root + "/a", 1},
        {"a link to it", false, root + "/to-a", true, root + "/a", root + "/a/", root + "/a", 1},
        {"named through the link", true, root + "/to-a", true, root + "/to-a", root + "/to-a/", root + "/a",
         2},
        {"named again", true, root + "/to-a", true, root + "/to-a", root + "/to-a/", root + "/a", 2},
        {"a folder not entered is not named", true, root + "/b", true, root + "/to-a", root + "/to-a/",
         root + "/a", 2},
        {"a folder that is not there", false, root + "/none", false, root + "/to-a", root + "/to-a/",
         root + "/a", 2},
        {"relative to the current one", false, "../b", true, root + "/b", root + "/b/", root + "/b", 3},
        {"the root", false, "/", true, "/", "/", "/", 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.named)
            folder.name(s.dir);
        else
            EXPECT_EQ(folder.enter(s.dir), s.entered);
        EXPECT_EQ(folder.path(), s.path);
        EXPECT_EQ(folder.prefix(), s.prefix);
        EXPECT_EQ(QDir::currentPath(), s.current);
        EXPECT_EQ(changed.count(), s.told);
    }
}

TEST_F(Folder, AFolderRemovedBehindItsBackCannotBeMadeCurrentAgain) {
    WorkingDirectory folder;
    ASSERT_TRUE(folder.enter(root + "/b"));
    ASSERT_TRUE(folder.makeCurrent());
    // Moves the process away so that the next makeCurrent() actually has to change directory.
    ASSERT_TRUE(QDir::setCurrent(root));
    ASSERT_TRUE(folder.makeCurrent());
    EXPECT_EQ(QDir::currentPath(), root + "/b");
    // rmdir succeeds because b is empty and the process is no longer inside it.
    ASSERT_TRUE(QDir(root).rmdir("b"));
    EXPECT_FALSE(folder.makeCurrent());
    EXPECT_EQ(folder.path(), root + "/b") << "it still names the folder it was";
}

} // namespace
