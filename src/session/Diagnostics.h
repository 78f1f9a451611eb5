#pragma once

#include <QString>
#include <optional>

// One line of what make prints while it builds, read as the compiler's, the assembler's, the
// linker's or make's own complaint, so the build pane can list them one per row. GCC, GNU as, GNU
// ld and GNU make are read as they write today, in any locale's quotes, with or without colours.
//
// make's own "***" lines (the recipe that failed, a missing rule, a broken makefile) are no
// diagnostic of the program: they follow from one already shown, or say why make gave up, and are
// read apart as the build's outcome (parseMakeStop).
//
// Lines that only set the scene stay plain output: the command lines make echoes, GCC's
// "file: In function 'main':" and "In file included from x.h:3," chain (the diagnostic after them
// names the file and line that matter), the source and caret lines under a diagnostic, the
// linker's "main.o: in function `main':", make's "Entering directory", "Nothing to be done",
// "'main' is up to date" and "Deleting file". "cc1: all warnings being treated as errors" stays
// plain too: the warnings it turned into errors are already rows of their own.
namespace kelvane::session {

struct Diagnostic {
    enum class Kind { Error, Warning, Note };
    QString file;   // as written in the line: relative, with spaces, DOS-written ("SRC\PAD.C"); empty when
                    // the line names none ("collect2: error: ...", "ld: cannot find -lfoo")
    int line = 0;   // 1-based; 0 when the line names none
    int column = 0; // 1-based; 0 when not given
    Kind kind = Kind::Error;
    QString message; // without the location and the kind word; GCC's "[-Wunused-variable]" stays

    bool operator==(const Diagnostic& o) const {
        return file == o.file && line == o.line && column == o.column && kind == o.kind &&
               message == o.message;
    }
};

// The diagnostic one line of build output holds, or nothing when it is plain output. The line may
// still end in "\r" or "\n". Takes time in proportion to the line's length.
//
// Read as diagnostics:
//   file:line:col: error|fatal error|warning|note: message   (also without ":col", or without
//                                                             ":line:col", and GNU as's "Error:")
//   file:(.text+0x1c): undefined reference to `foo'           (the linker: an error, no line)
//   file:5: undefined reference to `foo'                      (the same, built with -g)
//   ld: message, ld: warning: message, ld: file:...: message (the linker's own; the path before
//                                                             "ld" may be long)
//   collect2: error: ..., mipsel-linux-gnu-gcc: error: ...    (the compiler driver: no file)
// A drive letter's colon is part of the file: "C:\YAROZE\MAIN.C:12:3: error: ..." is MAIN.C,
// line 12. A file name holding ": " is not supported: that is where the location ends.
std::optional<Diagnostic> parseDiagnostic(const QString& line);

// make's own word on why it stopped, which no diagnostic line is:
//   make: *** [main.mak:10: main] Error 1                     (file main.mak, line 10,
//                                                             message "[main] Error 1")
//   make: *** No rule to make target 'x.c', needed by 'main.o'.  Stop.   (no file; "Stop." goes)
//   main.mak:2: *** missing separator.  Stop.                 (file main.mak, line 2)
// Nothing for any other line.
std::optional<Diagnostic> parseMakeStop(const QString& line);

// The row's text as a screen reader says it: "main.c, line 5: message", "main.o: message" when
// no line is known, "message" when no file is. The column is left out (the row's jump finds it),
// and so is the kind, which the row shows on its own.
QString diagnosticText(const Diagnostic& d);

// The file a diagnostic names, looked up in dir (the working directory the build ran in) as every
// name of the schema is, backslashes and case allowed (base::resolveFile); dir itself when it names
// none. The pane's rows open this file, and the editor's margin marks the diagnostics whose file it
// shows.
QString diagnosticFile(const QString& dir, const Diagnostic& d);

// How many of each kind a build printed.
struct DiagnosticCounts {
    int errors = 0;
    int warnings = 0;
    int notes = 0;

    void add(Diagnostic::Kind kind);
    // "1 error, 2 warnings, 0 notes": each count with its word, singular for exactly one.
    QString text() const;
    bool operator==(const DiagnosticCounts& o) const {
        return errors == o.errors && warnings == o.warnings && notes == o.notes;
    }
};

} // namespace kelvane::session
