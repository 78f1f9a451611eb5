#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// Real make over a makefile, with a CC that only records its arguments (one "[argument]" a line in
// cc.log) and creates the file after "-o": what make and the shell it runs made of every name.
inline QString recordingCompiler(const QString& dir) {
    const QString path = QDir(dir).filePath(QStringLiteral("record-cc"));
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n"
                 "for a; do printf '[%s]\\n' \"$a\"; done >> \"$(dirname \"$0\")/cc.log\"\n"
                 "while [ $# -gt 0 ]; do if [ \"$1\" = -o ]; then : > \"$2\"; fi; shift; done\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Runs make -f makefile in dir with the recording CC and no flags from the environment; returns
// make's exit status (-1 when it did not end within its time).
inline int runRecordingMake(const QString& dir, const QString& makefile) {
    QProcess make;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"CFLAGS", "CPPFLAGS", "TARGET_ARCH", "MAKEFLAGS", "MFLAGS"})
        environment.remove(QString::fromLatin1(name));
    make.setProcessEnvironment(environment);
    make.setWorkingDirectory(dir);
    make.setProcessChannelMode(QProcess::MergedChannels);
    make.start(QStringLiteral("make"),
               {QStringLiteral("-f"), makefile, QStringLiteral("CC=") + recordingCompiler(dir)});
    if (!make.waitForFinished(30000)) {
        make.kill();
        make.waitForFinished();
        return -1;
    }
    return make.exitCode();
}

inline QByteArray recordedArguments(const QString& dir) {
    QFile log(QDir(dir).filePath(QStringLiteral("cc.log")));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}
