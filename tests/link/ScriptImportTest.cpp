#include "link/ScriptImport.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace kelvane::link;

TEST(ScriptImport, TurnsScriptLinesIntoBatchLines) {
    struct Case {
        QString scriptLine;
        QString batchLine; // empty: dropped
    };
    const Case cases[] = {
        {"local dload data\\a.tim 80140000", "dload@data\\a.tim@80140000"},
        {"LOCAL  DLOAD TIM\\SPRITE.TIM 80140000", "dload@tim\\sprite.tim@80140000"},
        {"Local  Dload  Pics\\Back.Tim  80140000", "dload@pics\\back.tim@80140000"},
        {"local load main.exe", "load@main.exe"},
        {"local load main", "load@main"},
        {"local load main ", "load@fail"}, // a trailing space leaves no last word
        {"go", "go"},
        {"rem goes here", "go"},
        {"reload it now", "load@now"},
        {"echo hello", ""},
        {"", ""},
        {"local dload pic 80140000", "dload@dload@80140000"},   // "pic" is too short to be a file word
        {"local dload main 80140000", "dload@dload@80140000"},  // so are four letters
        {"local dload mains 80140000", "dload@mains@80140000"}, // five are enough
        {"dload a.tim 80140000", "dload@a.tim@80140000"},       // without "local" too
        // Tabs do not split words: the one word is read at position 0 and, once more, below it.
        {"dload\tx.tim\t80140000", "dload@dload\tx.tim\t80140000@dload\tx.tim\t80140000"},
        {"local dload x y", "dload@local@dload"},
        {"a dload b c", "dload@fail@dload"}, // one long word only: the scan still ends
        {"dload", "dload@dload@dload"},
        // With a leading space, word 0 is " dload" and word 1 "dload".
        {" dload a.tim 80140000", "dload@a.tim@80140000"},
        {" dload x y", "dload@ dload@dload"},
        // Words are read at most 255 characters long.
        {"dload " + QString(300, 'f') + " 80140000", "dload@" + QString(255, 'f') + "@80140000"},
        {"load main " + QString(300, 'm'), "load@" + QString(255, 'm')},
        // A long tail of short words is read to its start.
        {"local dload pics\\back.tim 80140000" + QString(" ab").repeated(20000),
         "dload@pics\\back.tim@80140000"},
        {"local load" + QString(" ab").repeated(20000), "load@ab"},
        {QString("ab ").repeated(20000) + "dload", "dload@fail@dload"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(importScriptLine(c.scriptLine), c.batchLine) << c.scriptLine.toStdString();
}

TEST(ScriptImport, KeepsLineOrderAndDropsTheRest) {
    EXPECT_EQ(importScript({"local dload data\\a.tim 80140000", "rem nothing", "local load main.exe", "go"}),
              QStringList({"dload@data\\a.tim@80140000", "load@main.exe", "go"}));
}

TEST(ScriptImport, BatchSendFilesAreKnownByCapitalDotBsf) {
    EXPECT_TRUE(isBatchSendFile("/home/me/LIST.BSF"));
    EXPECT_TRUE(isBatchSendFile("/home/me/x.BSF.old"));
    EXPECT_FALSE(isBatchSendFile("/home/me/list.bsf"));
    EXPECT_FALSE(isBatchSendFile("/home/me/List.Bsf"));
}
