#pragma once

#include "ToolRun.h"

#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// Programs for the console built by Debian's cross compiler, linked as Kelvane's makefile links
// them and with Kelvane's C library headers for the console, for the tests that run real code on
// the simulator.
inline constexpr const char* kCrossCompiler = "mipsel-linux-gnu-gcc";

// Whether the cross compiler is installed. On CI a missing one is a missing install step, not a
// reason to skip, so there it is a test failure too.
inline bool crossCompilerInstalled() {
    if (!QStandardPaths::findExecutable(QString::fromLatin1(kCrossCompiler)).isEmpty()) return true;
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("CI")) << kCrossCompiler << " is not installed";
    return false;
}

// Builds sources (names in dir, or absolute) into dir/output with its code at textAddress; a build
// that fails is a test failure that says why.
inline void buildConsoleProgram(const QString& dir, const QString& output, const QStringList& sources,
                                const QString& textAddress, const QStringList& extra = {}) {
    const QStringList flags{QStringLiteral("-march=r3000"),
                            QStringLiteral("-msoft-float"),
                            QStringLiteral("-mno-abicalls"),
                            QStringLiteral("-fno-pic"),
                            QStringLiteral("-G0"),
                            QStringLiteral("-ffreestanding"),
                            QStringLiteral("-nostdlib"),
                            QStringLiteral("-static"),
                            QStringLiteral("-no-pie"),
                            QStringLiteral("-Wl,-N,-e,main,--build-id=none"),
                            QStringLiteral("-nostdinc"),
                            QStringLiteral("-isystem"),
                            QStringLiteral(KELVANE_CONSOLE_HEADERS),
                            QStringLiteral("-Werror=implicit-function-declaration"),
                            QStringLiteral("-Wl,-Ttext,") + textAddress};
    runTool(dir, QString::fromLatin1(kCrossCompiler),
            flags + extra + QStringList{QStringLiteral("-o"), output} + sources);
}
