/*
 * Checks how the settings folder is chosen: the program's own folder when it is writable,
 * otherwise a user configuration folder, and checks that the writability probe leaves no files
 * behind.
 */
#include "app/SettingsLocation.h"
#include "QtPrinters.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelvane::app;

TEST(SettingsLocation, BesideTheProgramWhenWritableElseInTheUsersConfiguration) {
    struct Case {
        bool writable;
        QString xdg;
        QString expected;
    };
    // When the XDG value is empty, the folder falls back to home plus "/.config", and "kelvane" is
    // appended in both user-folder cases.
    const Case cases[] = {
        {true, "/home/ann/.cfg", "/opt/kelvane/bin"},
        {false, "/home/ann/.cfg", "/home/ann/.cfg/kelvane"},
        {false, "", "/home/ann/.config/kelvane"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseSettingsDirectory("/opt/kelvane/bin", c.writable, c.xdg, "/home/ann"), c.expected);
}

TEST(SettingsLocation, WritabilityIsTriedAndLeavesNothingBehind) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(canCreateFilesIn(dir.path()));
    // The probe must remove whatever it created, including hidden files.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // A folder that does not exist counts as not writable.
    EXPECT_FALSE(canCreateFilesIn(dir.filePath("missing/folder")));
}
