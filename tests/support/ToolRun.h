#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// Runs one of the cross tools in dir and returns what it printed; a tool that fails or hangs is a
// test failure that names it.
inline QByteArray runTool(const QString& dir, const QString& tool, const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(tool, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << tool.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << tool.toStdString() << ": " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}
