/*
 * Tests the readers of build output. parseDiagnostic turns one line of compiler, assembler, linker
 * or make output into a Diagnostic with file, line, column, kind and message, and gives nothing
 * for plain output. parseMakeStop reads only make's "***" lines that say why make stopped. In the
 * LineCase tables, a null file means no result is expected and an empty file means a diagnostic
 * that names no place. Further tests check the wording of DiagnosticCounts, the formatting of
 * diagnosticText, and that megabyte-long lines built to slow a reader down are read in one pass.
 */
#include "session/Diagnostics.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace kelvane::session;
using Kind = Diagnostic::Kind;

namespace {

// The prefix the linker puts before its own messages. The expectations show it never becomes the
// file: a file is read only from what follows it, and with no file after it the file stays empty.
const char* const kLd = "/usr/lib/gcc-cross/mipsel-linux-gnu/12/../../../../mipsel-linux-gnu/bin/ld: ";

struct LineCase {
    // A std::string, so linker cases can be built by joining kLd with +.
    std::string line;
    const char* file; // nullptr: plain output
    // 0 when the tool gives no line or column, as for linker section offsets.
    int lineNo;
    int column;
    Kind kind;
    const char* message;
};

// The kind and message of a plain case are never compared, because the test returns before reading
// them.
LineCase plain(std::string line) {
    return {std::move(line), nullptr, 0, 0, Kind::Error, ""};
}
// These three helpers differ only in the kind they set.
LineCase error(std::string line, const char* file, int lineNo, int column, const char* message) {
    return {std::move(line), file, lineNo, column, Kind::Error, message};
}
LineCase warning(std::string line, const char* file, int lineNo, int column, const char* message) {
    return {std::move(line), file, lineNo, column, Kind::Warning, message};
}
LineCase note(std::string line, const char* file, int lineNo, int column, const char* message) {
    return {std::move(line), file, lineNo, column, Kind::Note, message};
}

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.line;
}

class DiagnosticLines : public ::testing::TestWithParam<LineCase> {};

// The message after << is built only when the expectation fails, which happens only when d holds a
// value. So d-> is read only then.
TEST_P(DiagnosticLines, ReadAsTheToolsMeantThem) {
    const LineCase& c = GetParam();
    // fromStdString decodes the bytes as UTF-8, which the curly quotes in gcc's messages need.
    const std::optional<Diagnostic> d = parseDiagnostic(QString::fromStdString(c.line));
    // A null file means no diagnostic. An empty file still expects one.
    if (!c.file) {
        EXPECT_FALSE(d.has_value()) << "read as " << d->message.toStdString();
        return;
    }
    ASSERT_TRUE(d.has_value());
    // The file is compared exactly as the tool wrote it: case, backslashes and spaces are kept.
    EXPECT_EQ(d->file, QString::fromUtf8(c.file));
    EXPECT_EQ(d->line, c.lineNo);
    EXPECT_EQ(d->column, c.column);
    EXPECT_EQ(d->kind, c.kind);
    EXPECT_EQ(d->message, QString::fromUtf8(c.message));
}

// Lines as mipsel-linux-gnu-gcc 12.2, binutils 2.40 and GNU make 4.3 (Debian 12) printed them
// for broken programs and makefiles, in the C and the UTF-8 locale.
INSTANTIATE_TEST_SUITE_P(
    Compiler, DiagnosticLines,
    ::testing::Values(
        plain("warn.c: In function ‘main’:"),
        warning("warn.c:4:15: warning: initialization of ‘char *’ from ‘int’ makes pointer from integer "
                "without a cast [-Wint-conversion]",
                "warn.c", 4, 15,
                "initialization of ‘char *’ from ‘int’ makes pointer from integer without a cast "
                "[-Wint-conversion]"),
        plain("    4 |     char *p = 5;"), plain("      |               ^"),
        warning("warn.c:3:9: warning: unused variable 'unused' [-Wunused-variable]", "warn.c", 3, 9,
                "unused variable 'unused' [-Wunused-variable]"),
        error("main.c:3:1: error: expected ‘;’, ‘,’ or ‘)’ before ‘int’", "main.c", 3, 1,
              "expected ‘;’, ‘,’ or ‘)’ before ‘int’"),
        error("fatal.c:1:10: fatal error: nothere.h: No such file or directory", "fatal.c", 1, 10,
              "nothere.h: No such file or directory"),
        plain("compilation terminated."), plain("my dir/sp ace.c: In function ‘main’:"),
        error("my dir/sp ace.c:1:25: error: ‘x’ undeclared (first use in this function)", "my dir/sp ace.c",
              1, 25, "‘x’ undeclared (first use in this function)"),
        note("my dir/sp ace.c:1:25: note: each undeclared identifier is reported only once for each "
             "function it appears in",
             "my dir/sp ace.c", 1, 25,
             "each undeclared identifier is reported only once for each function it appears in"),
        plain("In file included from b.h:1,"), plain("                 from inc.c:1:"),
        plain("In file included from main.c:1:"),
        error("a.h:1:28: error: expected ‘;’ before ‘}’ token", "a.h", 1, 28,
              "expected ‘;’ before ‘}’ token"),
        plain("      |                            ;"),
        error("conf.c:2: error: conflicting types for ‘f’; have ‘int(long int)’", "conf.c", 2, 0,
              "conflicting types for ‘f’; have ‘int(long int)’"),
        note("conf.c:1:5: note: previous declaration of ‘f’ with type ‘int(int)’", "conf.c", 1, 5,
             "previous declaration of ‘f’ with type ‘int(int)’"),
        plain("C:\\YAROZE\\MAIN.C: In function ‘main’:"),
        error("C:\\YAROZE\\MAIN.C:12:25: error: ‘nothing’ undeclared (first use in this function)",
              "C:\\YAROZE\\MAIN.C", 12, 25, "‘nothing’ undeclared (first use in this function)"),
        warning("SRC\\PAD.C:3:15: warning: ‘return’ with no value, in function returning non-void",
                "SRC\\PAD.C", 3, 15, "‘return’ with no value, in function returning non-void"),
        error("we.c:1:20: error: unused variable ‘u’ [-Werror=unused-variable]", "we.c", 1, 20,
              "unused variable ‘u’ [-Werror=unused-variable]"),
        plain("cc1: all warnings being treated as errors"),
        error("cc1: fatal error: nofile.c: No such file or directory", "", 0, 0,
              "nofile.c: No such file or directory"),
        error("mipsel-linux-gnu-gcc: error: unrecognized command-line option ‘-fbogus’", "", 0, 0,
              "unrecognized command-line option ‘-fbogus’"),
        error("cc1: error: /nonexist: No such file or directory [-Werror=missing-include-dirs]", "", 0, 0,
              "/nonexist: No such file or directory [-Werror=missing-include-dirs]"),
        // -fdiagnostics-color=always, through a pipe
        warning("\x1b[01m\x1b[Kwe.c:1:20:\x1b[m\x1b[K \x1b[01;35m\x1b[Kwarning: \x1b[m\x1b[Kunused variable "
                "‘\x1b[01m\x1b[Ku\x1b[m\x1b[K’ [\x1b[01;35m\x1b[K-Wunused-variable\x1b[m\x1b[K]",
                "we.c", 1, 20, "unused variable ‘u’ [-Wunused-variable]"),
        plain("\x1b[01m\x1b[Kwe.c:\x1b[m\x1b[K In function ‘\x1b[01m\x1b[Kmain\x1b[m\x1b[K’:"),
        // -fdiagnostics-urls=always: the option name is a link, ended by BEL, or by ESC \ (GCC_URLS=st)
        warning("w.c:1:20: warning: unused variable ‘u’ "
                "[\x1b]8;;https://gcc.gnu.org/onlinedocs/gcc/Warning-Options.html#index-Wunused-variable\x07"
                "-Wunused-variable\x1b]8;;\x07]",
                "w.c", 1, 20, "unused variable ‘u’ [-Wunused-variable]"),
        warning(
            "w.c:1:20: warning: unused variable ‘u’ "
            "[\x1b]8;;https://gcc.gnu.org/onlinedocs/gcc/Warning-Options.html#index-Wunused-variable\x1b\\"
            "-Wunused-variable\x1b]8;;\x1b\\]",
            "w.c", 1, 20, "unused variable ‘u’ [-Wunused-variable]"),
        warning("\x1b[01m\x1b[Kw.c:1:20:\x1b[m\x1b[K \x1b[01;35m\x1b[Kwarning: \x1b[m\x1b[Kunused variable "
                "‘\x1b[01m\x1b[Ku\x1b[m\x1b[K’ [\x1b[01;35m\x1b[K"
                "\x1b]8;;https://gcc.gnu.org/onlinedocs/gcc/Warning-Options.html#index-Wunused-variable\x1b\\"
                "-Wunused-variable\x1b]8;;\x1b\\\x1b[m\x1b[K]",
                "w.c", 1, 20, "unused variable ‘u’ [-Wunused-variable]")));

INSTANTIATE_TEST_SUITE_P(
    AssemblerAndLinker, DiagnosticLines,
    ::testing::Values(
        plain("/tmp/ccw8L5jK.s: Assembler messages:"),
        error("/tmp/ccw8L5jK.s:24: Error: unrecognized opcode `frobnicate $2'", "/tmp/ccw8L5jK.s", 24, 0,
              "unrecognized opcode `frobnicate $2'"),
        plain(std::string(kLd) + "main.o: in function `main':"),
        error("main.c:(.text+0x10): undefined reference to `foo'", "main.c", 0, 0,
              "undefined reference to `foo'"),
        error(std::string(kLd) + "warn.c:(.text.startup+0x10): undefined reference to `bar'", "warn.c", 0, 0,
              "undefined reference to `bar'"),
        error("/tmp/diag/warn.c:5: undefined reference to `foo'", "/tmp/diag/warn.c", 5, 0,
              "undefined reference to `foo'"),
        error(std::string(kLd) + "/tmp/diag/warn.c:5: undefined reference to `bar'", "/tmp/diag/warn.c", 5, 0,
              "undefined reference to `bar'"),
        error(
            std::string(kLd) +
                "/tmp/cce05FJ0.o:(.data+0x0): multiple definition of `x'; /tmp/ccTH9D9o.o:(.data+0x0): first "
                "defined here",
            "/tmp/cce05FJ0.o", 0, 0,
            "multiple definition of `x'; /tmp/ccTH9D9o.o:(.data+0x0): first defined here"),
        error(std::string(kLd) + "cannot find -lfoo: No such file or directory", "", 0, 0,
              "cannot find -lfoo: No such file or directory"),
        warning(std::string(kLd) + "warning: cannot find entry symbol main; defaulting to 004000f0", "", 0, 0,
                "cannot find entry symbol main; defaulting to 004000f0"),
        error(std::string(kLd) + "-Map: missing argument", "", 0, 0, "-Map: missing argument"),
        note(std::string(kLd) + "use the --help option for usage information", "", 0, 0,
             "use the --help option for usage information"),
        // A library of another machine on the search path: the linker passes it by and goes on.
        note(std::string(kLd) + "skipping incompatible inc/libc.a when searching for -lc", "", 0, 0,
             "skipping incompatible inc/libc.a when searching for -lc"),
        note(std::string(kLd) +
                 "skipping incompatible /usr/lib/x86_64-linux-gnu/libc.so when searching for -lc",
             "", 0, 0, "skipping incompatible /usr/lib/x86_64-linux-gnu/libc.so when searching for -lc"),
        error(std::string(kLd) + "no input files", "", 0, 0, "no input files"),
        error("collect2: error: ld returned 1 exit status", "", 0, 0, "ld returned 1 exit status"),
        error("mipsel-linux-gnu-strip: notelf: file format not recognized", "", 0, 0,
              "notelf: file format not recognized"),
        error("strip: 'nothere': No such file", "", 0, 0, "'nothere': No such file")));

// Command echoes, directory news, "***" stop lines, "up to date" and "Nothing to be done" are all
// plain here. Only make's warnings become diagnostics: one with its makefile and line, the others
// with no place. The empty line is plain as well.
INSTANTIATE_TEST_SUITE_P(
    Make, DiagnosticLines,
    ::testing::Values(plain("mipsel-linux-gnu-gcc -march=r3000 -msoft-float -mno-abicalls -fno-pic -G0 "
                            "-ffreestanding -nostdlib "
                            "-static -no-pie -Wl,-N,-e,main,--build-id=none -O0 -Wall   -c -o main.o main.c"),
                      plain("mipsel-linux-gnu-gcc -march=r3000 -msoft-float -mno-abicalls -fno-pic -G0 "
                            "-ffreestanding -nostdlib "
                            "-static -no-pie -Wl,-N,-e,main,--build-id=none main.o pad.o -Xlinker -Ttext "
                            "-Xlinker 80140000 -o "
                            "main"),
                      plain("make: *** [<builtin>: pad.o] Error 1"),
                      plain("make: *** [main.mak:10: main] Error 1"),
                      plain("make: *** No rule to make target 'pad.o', needed by 'main'.  Stop."),
                      plain("make: nothere.mak: No such file or directory"),
                      plain("make: *** No rule to make target 'nothere.mak'.  Stop."),
                      plain("sep.mak:2: *** missing separator.  Stop."),
                      warning("dup.mak:4: warning: overriding recipe for target 'all'", "dup.mak", 4, 0,
                              "overriding recipe for target 'all'"),
                      plain("make -f sub.mak"), plain("make[1]: Entering directory '/tmp/diag'"),
                      plain("make[1]: *** [sub.mak:3: x] Error 1"),
                      plain("make[1]: Leaving directory '/tmp/diag'"),
                      plain("make: *** [top.mak:2: all] Error 2"), plain("make: 'ok.o' is up to date."),
                      plain("make: Nothing to be done for 'all'."),
                      warning("make: Warning: File 'fut.c' has modification time 3599 s in the future", "", 0,
                              0, "File 'fut.c' has modification time 3599 s in the future"),
                      warning("make: warning:  Clock skew detected.  Your build may be incomplete.", "", 0, 0,
                              "Clock skew detected.  Your build may be incomplete."),
                      plain("touch fut.o"), plain("")));

// Lines no tool here printed: other spellings of the same, and output that only looks like a
// location.
INSTANTIATE_TEST_SUITE_P(
    Lookalikes, DiagnosticLines,
    ::testing::Values(
        error("main.c:(.text+0x10): undefined reference to `foo'\r\n", "main.c", 0, 0,
              "undefined reference to `foo'"),
        error("C:/YAROZE/MAIN.C:12:3: error: expected ';'", "C:/YAROZE/MAIN.C", 12, 3, "expected ';'"),
        error("C:\\GNU\\BIN\\LD.EXE: cannot find -lps", "", 0, 0, "cannot find -lps"),
        error("mipsel-linux-gnu-gcc-12: fatal error: no input files", "", 0, 0, "no input files"),
        plain("make: *** [main] Error 1"), plain("make[2]: *** [my dir/main.mak:7: main.o] Error 1"),
        plain("make: *** Deleting file 'main.o'"), plain("make: *** Waiting for unfinished jobs...."),
        plain("    3 |     puts(\"x.c:1:2: error: boom\");"), plain("12:30:45 build started"),
        plain("main.c:"), plain(":12: error: nowhere"), plain("Copyright 2024: nobody")));

// make's own "***" lines: no row of the program's, but make's word on why it stopped, read with
// the rule and place it names.
class MakeStopLines : public ::testing::TestWithParam<LineCase> {};

// Unlike DiagnosticLines, the cases that expect a result also require parseDiagnostic to give
// nothing for the same line. This way make's stop never becomes a row of its own.
TEST_P(MakeStopLines, ReadAsWhyMakeStopped) {
    const LineCase& c = GetParam();
    const QString line = QString::fromStdString(c.line);
    const std::optional<Diagnostic> d = parseMakeStop(line);
    if (!c.file) {
        EXPECT_FALSE(d.has_value()) << "read as " << d->message.toStdString();
        return;
    }
    // Checked only for lines expected to be stop lines. For the plain cases here, only
    // parseMakeStop's answer is checked.
    EXPECT_FALSE(parseDiagnostic(line).has_value()) << "make's line is no diagnostic row";
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->file, QString::fromUtf8(c.file));
    EXPECT_EQ(d->line, c.lineNo);
    // A stop is always an error, and its column is never compared.
    EXPECT_EQ(d->kind, Kind::Error);
    EXPECT_EQ(d->message, QString::fromUtf8(c.message));
}

INSTANTIATE_TEST_SUITE_P(
    Make, MakeStopLines,
    ::testing::Values(error("make: *** [<builtin>: pad.o] Error 1", "", 0, 0, "[pad.o] Error 1"),
                      error("make: *** [main.mak:10: main] Error 1", "main.mak", 10, 0, "[main] Error 1"),
                      error("make: *** No rule to make target 'pad.o', needed by 'main'.  Stop.", "", 0, 0,
                            "No rule to make target 'pad.o', needed by 'main'."),
                      error("make: *** No rule to make target 'nothere.mak'.  Stop.", "", 0, 0,
                            "No rule to make target 'nothere.mak'."),
                      error("sep.mak:2: *** missing separator.  Stop.", "sep.mak", 2, 0,
                            "missing separator."),
                      error("make[1]: *** [sub.mak:3: x] Error 1", "sub.mak", 3, 0, "[x] Error 1"),
                      error("make: *** [top.mak:2: all] Error 2", "top.mak", 2, 0, "[all] Error 2"),
                      error("make: *** [main] Error 1", "", 0, 0, "[main] Error 1"),
                      error("make[2]: *** [my dir/main.mak:7: main.o] Error 1", "my dir/main.mak", 7, 0,
                            "[main.o] Error 1"),
                      // Not why make stopped: news after the stop, diagnostics, and plain output.
                      plain("make: *** Deleting file 'main.o'"),
                      plain("make: *** Waiting for unfinished jobs...."),
                      plain("main.c:3:12: error: 'missing' undeclared (first use in this function)"),
                      plain("collect2: error: ld returned 1 exit status"),
                      plain("make: Nothing to be done for 'all'."), plain("echo '*** done'")));

// The counts as every view shows them: one of a kind is singular, none and more are plural.
TEST(DiagnosticCounts, ReadWithTheirWordsInSingularAndPlural) {
    // The counts are listed in the order errors, warnings, notes, as {1, 0, 11} reads "1 error, 0
    // warnings, 11 notes".
    const struct {
        DiagnosticCounts counts;
        const char* text;
    } cases[] = {
        {{0, 0, 0}, "0 errors, 0 warnings, 0 notes"},  {{1, 1, 1}, "1 error, 1 warning, 1 note"},
        {{2, 2, 2}, "2 errors, 2 warnings, 2 notes"},  {{1, 0, 11}, "1 error, 0 warnings, 11 notes"},
        {{21, 1, 0}, "21 errors, 1 warning, 0 notes"},
    };
    // Only 1 takes the singular. 11 and 21 end in 1 but still read as plural.
    for (const auto& c : cases)
        EXPECT_EQ(c.counts.text(), QString::fromUtf8(c.text));
}

// The expected formats are the message alone, then "file: message" once there is a file, then
// "file, line N: message" once there is a line. The column never appears. A "%2" and a backslash
// in the file name must come out unchanged.
TEST(DiagnosticText, NamesFileAndLineAsWritten) {
    Diagnostic d;
    d.message = QStringLiteral("‘x’ undeclared");
    EXPECT_EQ(diagnosticText(d), QStringLiteral("‘x’ undeclared"));
    d.file = QStringLiteral("SRC\\%2.C");
    EXPECT_EQ(diagnosticText(d), QStringLiteral("SRC\\%2.C: ‘x’ undeclared"));
    // Setting the column as well shows that the column is left out of the text.
    d.line = 12;
    d.column = 3;
    EXPECT_EQ(diagnosticText(d), QStringLiteral("SRC\\%2.C, line 12: ‘x’ undeclared"));
}

// The row prefix, with its trailing space, that a view might show before diagnosticText.
QString kindName(Kind kind) {
    return kind == Kind::Error     ? QStringLiteral("Error ")
           : kind == Kind::Warning ? QStringLiteral("Warning ")
                                   : QStringLiteral("Note ");
}

// A build as make printed it, line by line, into the rows and the counts.
TEST(DiagnosticCounts, CountOneRowPerDiagnosticOfARealBuild) {
    // The log ends in a newline, so split also yields one empty final line, which reads as plain.
    const QString log = QString::fromUtf8(
        "mipsel-linux-gnu-gcc -march=r3000 -msoft-float -mno-abicalls -fno-pic -G0 -ffreestanding -nostdlib "
        "-static "
        "-no-pie -Wl,-N,-e,main,--build-id=none    -c -o bad.o bad.c\n"
        "bad.c: In function ‘main’:\n"
        "bad.c:1:23: error: ‘q’ undeclared (first use in this function)\n"
        "    1 | int main(void){return q;}\n"
        "      |                       ^\n"
        "bad.c:1:23: note: each undeclared identifier is reported only once for each function it appears in\n"
        "warn.c:5:20: warning: implicit declaration of function 'bar' [-Wimplicit-function-declaration]\n"
        "    5 |     return foo() + bar();\n"
        "      |                    ^~~\n"
        "/usr/lib/gcc-cross/mipsel-linux-gnu/12/../../../../mipsel-linux-gnu/bin/ld: /tmp/ccO6oXyA.o: in "
        "function "
        "`main':\n"
        "warn.c:(.text+0x1c): undefined reference to `foo'\n"
        "/usr/lib/gcc-cross/mipsel-linux-gnu/12/../../../../mipsel-linux-gnu/bin/ld: warn.c:(.text+0x28): "
        "undefined reference to `bar'\n"
        "collect2: error: ld returned 1 exit status\n"
        "make: *** [<builtin>: bad.o] Error 1\n");
    DiagnosticCounts counts;
    QStringList rows;
    // Every line is offered to parseDiagnostic, and only lines that read as diagnostics are
    // counted and turned into rows.
    for (const QString& line : log.split(QLatin1Char('\n')))
        if (const auto d = parseDiagnostic(line)) {
            counts.add(d->kind);
            rows << kindName(d->kind) + diagnosticText(*d);
        }
    EXPECT_EQ(rows, QStringList({
                        QStringLiteral("Error bad.c, line 1: ‘q’ undeclared (first use in this function)"),
                        QStringLiteral("Note bad.c, line 1: each undeclared identifier is reported only once "
                                       "for each function it appears in"),
                        QStringLiteral("Warning warn.c, line 5: implicit declaration of function 'bar' "
                                       "[-Wimplicit-function-declaration]"),
                        QStringLiteral("Error warn.c: undefined reference to `foo'"),
                        QStringLiteral("Error warn.c: undefined reference to `bar'"),
                        QStringLiteral("Error ld returned 1 exit status"),
                    }));
    // Traced through the log: the errors are the undeclared q, the two undefined references and
    // collect2's line, 4 in all. There is one warning and one note. The "***" line and the
    // linker's "in function" header are not counted.
    EXPECT_EQ(counts, (DiagnosticCounts{4, 1, 1})) << "make's knock-on line is no error of its own";
}

// Lines of 1 MiB built to make a rule that reads the line again from each colon, bracket or
// escape take hours: these finish at once or not at all.
struct LongLine {
    const char* name;
    std::string line;
    bool diagnostic; // or make's word on why it stopped
};

void PrintTo(const LongLine& c, std::ostream* os) {
    *os << c.name;
}

// Appends whole pieces until the string holds at least total characters (1 << 20 by default), so
// it may overshoot by less than one piece. The reserve covers that overshoot.
std::string repeated(const std::string& piece, std::size_t total = 1 << 20) {
    std::string s;
    s.reserve(total + piece.size());
    // A piece is never cut, so a pattern such as "1:1:1a" always ends complete.
    while (s.size() < total)
        s += piece;
    return s;
}

class LongDiagnosticLines : public ::testing::TestWithParam<LongLine> {};

// The test checks only the result. Only the make bracket case is expected from parseMakeStop, and
// the other true cases from parseDiagnostic.
TEST_P(LongDiagnosticLines, ReadInOnePass) {
    const LongLine& c = GetParam();
    const QString line = QString::fromStdString(c.line);
    // make's line is read as why make stopped, the rest as diagnostics: in one pass either way.
    EXPECT_EQ(parseDiagnostic(line).has_value() || parseMakeStop(line).has_value(), c.diagnostic);
}

// Colour codes are expected to be skipped, so the location after them still reads. A "\x1b]8;;"
// with no end is expected to leave the location after it unread. A line number of a million nines
// is still expected to give a diagnostic.
INSTANTIATE_TEST_SUITE_P(
    Table, LongDiagnosticLines,
    ::testing::Values(LongLine{"long message", "main.c:1:1: error: " + repeated("x"), true},
                      LongLine{"colons inside names", repeated("a:"), false},
                      LongLine{"numbers that never end a location", repeated("1:1:1a"), false},
                      LongLine{"sections that never close", repeated("a:(.text"), false},
                      LongLine{"escapes without an end", repeated("\x1b]8;;") + "main.c:1: error: x", false},
                      LongLine{"colour codes", repeated("\x1b[01m\x1b[K") + "main.c:1: error: x", true},
                      LongLine{"make's bracket", "make: *** [" + repeated("a:1: ") + "] Error 1", true},
                      LongLine{"linker's fields", std::string(kLd) + repeated("x: ") + "end", true},
                      LongLine{"digits as a line", "main.c:" + repeated("9") + ": error: x", true}));

} // namespace
