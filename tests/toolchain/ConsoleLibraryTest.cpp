#include "BuildFixture.h"
#include "SimulatorProcess.h"
#include "toolchain/CrossCompiler.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

// The console's C library as a user meets it: C with the standard headers, built by the makefile
// Build Makefile writes and the compiler line Compile gives make, loaded and run by siocons on the
// simulated Net Yaroze; and what the console does not have, refused at build time by its name.
namespace {

using kelvane::toolchain::chooseCompiler;
using kelvane::toolchain::CompilerChoice;
using kelvane::toolchain::thisProgramsConsoleHeaders;

// One program for every part of the library the headers declare, each line's result written by
// hand below. Kept quirks of the console show too: strtol reads "0x" whatever the base, atoi a
// leading 0 as octal, memset of nothing returns 0. The console's own memcmp would answer 0 for
// "abcX" and "abdX" (it compares the bytes after the first difference) and its strstr would miss
// "aab" in "aaab": the headers' own give the right answers.
const QByteArray kProgram = R"(#include <assert.h>
#include <stdio.h>
#include <string.h>
#include <stdlib.h>
#include <ctype.h>
#include <setjmp.h>

int implicit_calls(void);

static jmp_buf back;
static int depth, rounds, values[3];

static void dive(int n)
{
    if (n == 0)
        longjmp(back, 7);
    depth++;
    dive(n - 1);
}

static int ascending(const void *a, const void *b)
{
    return *(const int *)a - *(const int *)b;
}

int main(void)
{
    extern char _end[];
    char text[32], list[] = "a,,b", *end, *grown;
    int i, j, good, *blocks[60], *zeros;
    int numbers[8] = {42, -7, 13, 0, 99, 13, -100, 5}, key = 99, missing = 6;
    const char *hex = "  -0x1F!";

    assert(strlen("") == 0);
    printf("Hello %d\n", 42);
    printf("strlen %d\n", (int)strlen("Net Yaroze"));
    printf("strcpy %s %d\n", strcpy(text, "Yaroze"), strcpy(text, "Yaroze") == text);
    printf("strcat %s\n", strcat(text, "!"));
    printf("strcmp %d %d %d\n", strcmp("abc", "abd"), strcmp("b", "a"), strcmp("same", "same"));
    printf("memcmp %d %d %d\n", memcmp("abcX", "abdX", 4), memcmp("ab\x90", "ab\x10", 3), memcmp("xyz", "xyz", 3));
    printf("strtol %ld %d\n", strtol(hex, &end, 10), (int)(end - hex));
    printf("strtol %ld %d %ld\n", strtol("123abc", &end, 10), *end, strtol("0b101", NULL, 10));
    printf("atoi %d %d\n", atoi("010"), atoi(" 250"));
    printf("strchr %d %d\n", (int)(strchr("a/b/c", '/') - "a/b/c"), (int)(strrchr("a/b/c", '/') - "a/b/c"));
    printf("strstr %d\n", (int)(strstr("aaab", "aab") - "aaab"));
    printf("strtok %s", strtok(list, ","));
    printf(" %s %d\n", strtok(NULL, ","), strtok(NULL, ",") == NULL);
    printf("memset %d %c\n", memset(text, 'x', 0) == NULL, *(char *)memset(text, 'x', 2));
    printf("ctype %c %c %d %d\n", toupper('q'), tolower('Q'), isdigit('7') != 0, isalpha('7') != 0);
    printf("abs %d\n", abs(-12));
    printf("implicit %d\n", implicit_calls());

    good = 1;
    for (i = 0; i < 60; i++) {
        blocks[i] = malloc(sizeof(int) * (i + 1));
        good = good && blocks[i] != NULL && (char *)blocks[i] >= _end;
        for (j = 0; good && j <= i; j++)
            blocks[i][j] = i * 1000 + j;
    }
    for (i = 0; i < 60; i += 2)
        free(blocks[i]);
    for (i = 0; i < 60; i += 2) {
        blocks[i] = malloc(sizeof(int) * (i + 1));
        for (j = 0; blocks[i] && j <= i; j++)
            blocks[i][j] = i * 1000 + j;
    }
    for (i = 0; i < 60; i++)
        for (j = 0; good && j <= i; j++)
            good = blocks[i] && blocks[i][j] == i * 1000 + j;
    grown = malloc(4);
    strcpy(grown, "abc");
    grown = realloc(grown, 5000);
    zeros = calloc(100, sizeof(int));
    for (i = 0; zeros && i < 100; i++)
        good = good && zeros[i] == 0;
    printf("heap %d %s %d\n", good, grown, zeros != NULL);
    free(grown);
    free(NULL);

    qsort(numbers, 8, sizeof(int), ascending);
    for (i = 0; i < 8; i++)
        printf("%d ", numbers[i]);
    printf("| %d %d\n", *(int *)bsearch(&key, numbers, 8, sizeof(int), ascending),
           bsearch(&missing, numbers, 8, sizeof(int), ascending) == NULL);

    switch (setjmp(back)) {
    case 0:
        values[rounds++] = 0;
        dive(5);
        break;
    case 7:
        values[rounds++] = 7;
        longjmp(back, 0);
        break;
    default:
        values[rounds++] = 1;
        break;
    }
    printf("setjmp %d %d %d depth %d\n", values[0], values[1], values[2], depth);

    srand(1);
    printf("rand %d %d %d", rand(), rand(), rand());
    srand(2026);
    printf(" %d %d %d\n", rand(), rand(), rand());
    putchar('>');
    puts("done");
    exit(3);
}
)";

// A second file with only <stdio.h>, whose array and structure the compiler fills and copies by
// calling memset and memcpy itself.
const QByteArray kImplicitCalls = R"(#include <stdio.h>
struct Big { int x[40]; };
int implicit_calls(void)
{
    int filled[64] = {5};
    struct Big a = {{2}}, b;
    b = a;
    return filled[0] * 100 + filled[63] * 10 + b.x[0];
}
)";

// The lines the program prints, worked out from the rules of C and of the console's calls.
const QByteArray kExpected = "Hello 42\r\n"
                             "strlen 10\r\n"
                             "strcpy Yaroze 1\r\n"
                             "strcat Yaroze!\r\n"
                             "strcmp -1 1 0\r\n"
                             "memcmp -1 128 0\r\n"
                             "strtol -31 7\r\n"
                             "strtol 123 97 5\r\n"
                             "atoi 8 250\r\n"
                             "strchr 1 3\r\n"
                             "strstr 1\r\n"
                             "strtok a b 1\r\n"
                             "memset 1 x\r\n"
                             "ctype Q q 1 0\r\n"
                             "abs 12\r\n"
                             "implicit 502\r\n"
                             "heap 1 abc 1\r\n"
                             "-100 -7 0 5 13 13 42 99 | 99 1\r\n"
                             "setjmp 0 7 1 depth 5\r\n"
                             // x = x * 0x41C64E6D + 0x3039, (x >> 16) & 0x7FFF, from x = 1 and 2026.
                             "rand 16838 5758 10113 2920 11958 2587\r\n"
                             ">done\r\n"
                             "Program ended: exit 3 (00000003)";

class ConsoleLibrary : public BuildFixture {
protected:
    void SetUp() override {
        BuildFixture::SetUp();
        env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"MAKEFLAGS", "MFLAGS", "MAKELEVEL", "CFLAGS", "CPPFLAGS", "LDFLAGS", "CC"})
            env.remove(QString::fromLatin1(name));
        const CompilerChoice choice = chooseCompiler(env, QString(), thisProgramsConsoleHeaders());
        if (choice.source == CompilerChoice::None) {
            // On CI a missing tool chain is a missing install step, not a reason to skip.
            EXPECT_TRUE(qEnvironmentVariableIsEmpty("CI")) << "no cross compiler";
            GTEST_SKIP() << "no cross compiler on PATH";
        }
        if (QStandardPaths::findExecutable(QStringLiteral("make")).isEmpty()) {
            EXPECT_TRUE(qEnvironmentVariableIsEmpty("CI")) << "no make";
            GTEST_SKIP() << "no make";
        }
        ASSERT_FALSE(thisProgramsConsoleHeaders().isEmpty());
        env.insert(QStringLiteral("CC"), choice.cc);
    }

    // Writes main.c (and extra.c), makes the makefile as Build Makefile does and runs make on it as Compile
    // does; make's output, both channels.
    QString build(const QByteArray& program, bool* ok, const QByteArray& second = {}) {
        writeBytes(workFile(QStringLiteral("main.c")), program);
        if (second.isEmpty()) {
            ws.setSchema({QStringLiteral("main.c")});
        } else {
            writeBytes(workFile(QStringLiteral("extra.c")), second);
            ws.setSchema({QStringLiteral("main.c"), QStringLiteral("extra.c")});
        }
        commands->BuildMakefile1Click();
        QProcess make;
        make.setProcessEnvironment(env);
        make.setWorkingDirectory(workDir());
        make.setProcessChannelMode(QProcess::MergedChannels);
        make.start(QStringLiteral("make"), {QStringLiteral("-f"), QStringLiteral("main.mak")});
        *ok =
            make.waitForFinished(120000) && make.exitStatus() == QProcess::NormalExit && make.exitCode() == 0;
        return QString::fromLocal8Bit(make.readAll());
    }

    QProcessEnvironment env;
};

TEST_F(ConsoleLibrary, StandardHeadersBuildAndRunOnTheSimulator) {
    bool ok = false;
    const QString log = build(kProgram, &ok, kImplicitCalls);
    ASSERT_TRUE(ok) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("warning"))) << log.toStdString();
    writeBytes(workFile(QStringLiteral("auto")), "local load main\r\ngo\r\n");

    // siocons, from a folder of its own whose ports.dat makes the simulator COMM 1, runs the script.
    SimulatorProcess sim({QStringLiteral("--rate"), QStringLiteral("115200"), QStringLiteral("--no-pace")});
    ASSERT_TRUE(sim.started()) << sim.error().toStdString();
    QTemporaryDir programDir;
    const QString siocons = QDir(programDir.path()).filePath(QStringLiteral("siocons"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KELVANE_BIN_DIR "/siocons"), siocons));
    writeBytes(QDir(programDir.path()).filePath(QStringLiteral("ports.dat")), sim.device().toLatin1() + "\n");
    QProcess p;
    p.setWorkingDirectory(workDir());
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(siocons, QStringLiteral("-p0x02e8,4 -B115200 auto").split(QLatin1Char(' ')));
    ASSERT_TRUE(SimulatorProcess::waitUntil([&] { return p.state() == QProcess::NotRunning; }, 60000));
    const QByteArray out = p.readAllStandardOutput();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const qsizetype from = out.indexOf("Hello 42");
    ASSERT_GE(from, 0) << out.toStdString();
    EXPECT_EQ(out.mid(from, kExpected.size()), kExpected) << out.toStdString();
}

// What the console's library has not is an error at the line that uses it, naming the function,
// never one inside a header of the host's C library.
TEST_F(ConsoleLibrary, WhatTheConsoleLacksIsRefusedByName) {
    struct Case {
        QByteArray program;
        const char* expected;
    };
    const Case cases[] = {
        {"#include <stdio.h>\nint main(void)\n{\n    FILE *f = fopen(\"a.txt\", \"r\");\n    return f != "
         "0;\n}\n",
         "main.c:4:15: error: call to 'fopen' declared with attribute error: fopen is not in the Net "
         "Yaroze's C "
         "library"},
        {"#include <math.h>\nint main(void)\n{\n    return (int)sin(1.0);\n}\n",
         "main.c:4:17: error: call to 'sin' declared with attribute error: sin is not in the Net Yaroze's C "
         "library"},
        {"#include <stdio.h>\nint main(void)\n{\n    return open(\"a.txt\");\n}\n",
         "main.c:4:12: error: implicit declaration of function 'open'"},
    };
    for (const Case& c : cases) {
        bool ok = true;
        QString log = build(c.program, &ok);
        EXPECT_FALSE(ok) << log.toStdString();
        // The compiler quotes names in the quotes of the user's language.
        log.replace(QChar(0x2018), QLatin1Char('\'')).replace(QChar(0x2019), QLatin1Char('\''));
        EXPECT_TRUE(log.contains(QLatin1String(c.expected))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("In file included from"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("mipsel-linux-gnu/include"))) << log.toStdString();
        QFile::remove(workFile(QStringLiteral("main.o")));
    }
}

} // namespace
