#include "QtPrinters.h"
#include "session/Diagnostics.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kelvane::session::Diagnostic;
using kelvane::session::diagnosticFile;

// The file a row opens and the margin matches: the name as the build wrote it, found in the working
// directory as a schema entry is.
TEST(DiagnosticFile, IsTheNamedFileFoundInTheWorkingDirectory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    for (const char* name : {"main.c", "sub/pad.c"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* file; // as the diagnostic names it
        QString expected;
    } cases[] = {
        {"main.c", dir.filePath("main.c")},
        {"MAIN.C", dir.filePath("main.c")},         // written on a system that ignores case
        {"SUB\\PAD.C", dir.filePath("sub/pad.c")},  // and with its separator
        {"gone.c", dir.filePath("gone.c")},         // no such file: the exact name, for the message
        {"/dev/null", QStringLiteral("/dev/null")}, // an absolute name stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Diagnostic d;
        d.file = QString::fromLatin1(c.file);
        d.line = 3;
        EXPECT_EQ(QDir::cleanPath(diagnosticFile(dir.path(), d)), QDir::cleanPath(c.expected));
    }
}
