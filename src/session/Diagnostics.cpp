#include "session/Diagnostics.h"

#include "base/FileResolver.h"

#include <algorithm>
#include <initializer_list>

namespace kelvane::session {

namespace {

using Kind = Diagnostic::Kind;

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

qsizetype digitsEnd(QStringView s, qsizetype at) {
    while (at < s.size() && isDigit(s[at]))
        ++at;
    return at;
}

// A run of digits as a number; 0 when it is too long for an int.
int number(QStringView digits) {
    if (digits.isEmpty() || digits.size() > 9) return 0;
    int value = 0;
    for (QChar c : digits)
        value = value * 10 + (c.unicode() - '0');
    return value;
}

bool allDigits(QStringView s) {
    return digitsEnd(s, 0) == s.size();
}

// A location's file as the tools write one: "12" of "12:30:45" and the blanks of a source line
// under a diagnostic are not.
bool isFileName(QStringView s) {
    return !s.isEmpty() && !s.front().isSpace() && !allDigits(s);
}

// The line without terminal escapes (GCC's colours under -fdiagnostics-color=always, its links
// under -fdiagnostics-urls=always) and without its end.
QString plainText(const QString& line) {
    QString out;
    if (!line.contains(QChar(0x1b))) {
        out = line;
    } else {
        out.reserve(line.size());
        const qsizetype n = line.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (line[i] != QChar(0x1b)) {
                out.append(line[i]);
                continue;
            }
            if (i + 1 == n) break;
            const QChar type = line[i + 1];
            qsizetype j = i + 2;
            if (type == QLatin1Char('[')) { // parameters, then one final character
                while (j < n && line[j].unicode() >= 0x20 && line[j].unicode() <= 0x3f)
                    ++j;
                if (j < n && line[j].unicode() >= 0x40 && line[j].unicode() <= 0x7e) ++j;
            } else if (type == QLatin1Char(']')) { // up to BEL or ESC backslash
                while (j < n && line[j] != QChar(0x07) && line[j] != QChar(0x1b))
                    ++j;
                if (j < n && line[j] == QChar(0x07))
                    ++j;
                else if (j + 1 < n && line[j + 1] == QLatin1Char('\\'))
                    j += 2;
            }
            i = j - 1;
        }
    }
    qsizetype end = out.size();
    while (end > 0 && out[end - 1].isSpace())
        --end;
    out.truncate(end);
    return out;
}

// Where a line says it comes from, and what it says.
struct Location {
    QStringView file;
    int line = 0;
    int column = 0;
    bool section = false; // the linker's "(.text+0x1c)" in place of a line
    QStringView rest;     // after the location's ": "
};

// Splits "file:line:col: rest", "file:line: rest", "file:(section): rest" or "file: rest". The
// file ends at the first colon followed by a blank, a line number or a section: a colon followed
// by anything else belongs to the name, as a drive letter's does ("C:\YAROZE\MAIN.C:12:").
std::optional<Location> splitLocation(QStringView s) {
    const qsizetype n = s.size();
    qsizetype i = s.indexOf(QLatin1Char(':'));
    while (i >= 0) {
        const qsizetype j = i + 1;
        if (j == n || s[j] == QLatin1Char(' ')) {
            Location loc;
            loc.file = s.left(i);
            loc.rest = s.mid(j).trimmed();
            return loc;
        }
        if (s[j] == QLatin1Char('(')) {
            qsizetype k = j + 1;
            while (k < n && s[k] != QLatin1Char(')') && s[k] != QLatin1Char(':') && s[k] != QLatin1Char(' '))
                ++k;
            if (k + 1 < n && s[k] == QLatin1Char(')') && s[k + 1] == QLatin1Char(':') &&
                (k + 2 == n || s[k + 2] == QLatin1Char(' '))) {
                Location loc;
                loc.file = s.left(i);
                loc.section = true;
                loc.rest = s.mid(k + 2).trimmed();
                return loc;
            }
            i = s.indexOf(QLatin1Char(':'), k);
            continue;
        }
        if (isDigit(s[j])) {
            const qsizetype e = digitsEnd(s, j);
            const int line = number(s.mid(j, e - j));
            if (e < n && s[e] == QLatin1Char(':') && line > 0) {
                Location loc;
                loc.file = s.left(i);
                loc.line = line;
                qsizetype after = e + 1;
                const qsizetype e2 = digitsEnd(s, after);
                if (e2 > after && e2 < n && s[e2] == QLatin1Char(':')) {
                    loc.column = number(s.mid(after, e2 - after));
                    after = e2 + 1;
                }
                if (after == n || s[after] == QLatin1Char(' ')) {
                    loc.rest = s.mid(after).trimmed();
                    return loc;
                }
            }
            i = s.indexOf(QLatin1Char(':'), e);
            continue;
        }
        i = s.indexOf(QLatin1Char(':'), j);
    }
    return std::nullopt;
}

struct KindWord {
    const char* word;
    Kind kind;
};

// Longer words first: "fatal error" before "error". GNU as writes "Error:", make "Warning:".
constexpr KindWord kKindWords[] = {
    {"fatal error", Kind::Error},
    {"internal compiler error", Kind::Error},
    {"sorry, unimplemented", Kind::Error},
    {"error", Kind::Error},
    {"warning", Kind::Warning},
    {"note", Kind::Note},
};

struct KindAndMessage {
    Kind kind;
    QStringView message;
};

// The kind word that opens text, "error: ...", and the message after it.
std::optional<KindAndMessage> takeKind(QStringView text) {
    for (const KindWord& k : kKindWords) {
        const QLatin1String word(k.word);
        const qsizetype w = word.size();
        if (text.size() > w && text.startsWith(word, Qt::CaseInsensitive) && text[w] == QLatin1Char(':') &&
            (text.size() == w + 1 || text[w + 1] == QLatin1Char(' ')))
            return KindAndMessage{k.kind, text.mid(w + 1).trimmed()};
    }
    return std::nullopt;
}

Diagnostic diagnostic(QStringView file, int line, int column, Kind kind, QStringView message) {
    Diagnostic d;
    d.file = file.toString();
    d.line = line;
    d.column = column;
    d.kind = kind;
    d.message = message.toString();
    return d;
}

// make's "*** ..." after its name or a makefile's location. "[main.mak:10: main] Error 1" names
// the rule's makefile and line; "<builtin>" names no file. "Deleting file" and "Waiting for
// unfinished jobs" follow an error already shown.
std::optional<Diagnostic> makeComplaint(QStringView text, QStringView file, int line) {
    text = text.trimmed();
    if (text.startsWith(QLatin1String("Deleting ")) || text.startsWith(QLatin1String("Waiting for ")))
        return std::nullopt;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.lastIndexOf(QLatin1Char(']'));
        if (close > 0) {
            const QStringView inside = text.mid(1, close - 1);
            QStringView target = inside;
            if (const auto loc = splitLocation(inside)) {
                if (loc->line > 0 && isFileName(loc->file)) {
                    file = loc->file;
                    line = loc->line;
                    target = loc->rest;
                } else if (!loc->section && loc->file.startsWith(QLatin1Char('<'))) {
                    target = loc->rest;
                }
            }
            QString message = QStringLiteral("[");
            message.append(target).append(QLatin1String("] ")).append(text.mid(close + 1).trimmed());
            return diagnostic(file, line, 0, Kind::Error, message);
        }
    }
    if (text.endsWith(QLatin1String("Stop."))) text = text.chopped(5).trimmed();
    return diagnostic(file, line, 0, Kind::Error, text);
}

// What a line was read as: a diagnostic, or make's word on why it stopped.
struct Reading {
    Diagnostic diagnostic;
    bool makeStop = false;
};

std::optional<Reading> asDiagnostic(std::optional<Diagnostic> d) {
    if (!d) return std::nullopt;
    return Reading{std::move(*d), false};
}

std::optional<Reading> asMakeStop(std::optional<Diagnostic> d) {
    if (!d) return std::nullopt;
    return Reading{std::move(*d), true};
}

// A line that names a place: with a kind word, or the linker's and make's lines that have none.
std::optional<Reading> located(const Location& loc) {
    if (!isFileName(loc.file)) return std::nullopt;
    if (const auto k = takeKind(loc.rest))
        return asDiagnostic(diagnostic(loc.file, loc.line, loc.column, k->kind, k->message));
    if (loc.rest.startsWith(QLatin1String("*** ")))
        return asMakeStop(makeComplaint(loc.rest.mid(4), loc.file, loc.line));
    // "file:(.text+0x1c): undefined reference to `foo'", "file:5: multiple definition of ..."
    if ((loc.line > 0 || loc.section) && !loc.rest.isEmpty())
        return asDiagnostic(diagnostic(loc.file, loc.line, loc.column, Kind::Error, loc.rest));
    return std::nullopt;
}

enum class Tool { None, Compiler, Binutils, Make };

bool isOneOf(QStringView name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

Tool toolOf(QStringView name) {
    if (isOneOf(name, {"gcc", "cc", "cpp", "c++", "g++", "cc1", "cc1plus", "collect2", "lto1", "lto-wrapper",
                       "clang"}))
        return Tool::Compiler;
    if (isOneOf(name, {"ld", "ld.bfd", "ld.gold", "ld.lld", "as", "ar", "ranlib", "strip", "objcopy",
                       "objdump", "nm", "size", "readelf"}))
        return Tool::Binutils;
    if (isOneOf(name, {"make", "gmake"})) return Tool::Make;
    return Tool::None;
}

// The tool a line's first field names, as the tools print their own name: perhaps with a
// directory, a target ("mipsel-linux-gnu-"), a version ("-12"), a sub-make's "[1]" or ".exe".
Tool toolNamed(QStringView field) {
    const qsizetype slash =
        std::max(field.lastIndexOf(QLatin1Char('/')), field.lastIndexOf(QLatin1Char('\\')));
    QStringView name = field.mid(slash + 1);
    if (name.isEmpty() || name.contains(QLatin1Char(' '))) return Tool::None;
    if (name.endsWith(QLatin1Char(']'))) {
        const qsizetype open = name.lastIndexOf(QLatin1Char('['));
        if (open > 0 && allDigits(name.mid(open + 1, name.size() - open - 2))) name = name.left(open);
    }
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) name.chop(4);
    qsizetype k = name.size();
    while (k > 0 && (isDigit(name[k - 1]) || name[k - 1] == QLatin1Char('.')))
        --k;
    if (k > 1 && k < name.size() && name[k - 1] == QLatin1Char('-')) name = name.left(k - 1);
    const Tool whole = toolOf(name);
    if (whole != Tool::None) return whole;
    const qsizetype dash = name.lastIndexOf(QLatin1Char('-'));
    return dash > 0 ? toolOf(name.mid(dash + 1)) : Tool::None;
}

// What a tool says about itself, after "ld: ", "make: ", "collect2: ".
std::optional<Reading> toolMessage(Tool tool, QStringView rest) {
    if (tool == Tool::Make && rest.startsWith(QLatin1String("*** ")))
        return asMakeStop(makeComplaint(rest.mid(4), {}, 0));
    if (const auto k = takeKind(rest)) return asDiagnostic(diagnostic({}, 0, 0, k->kind, k->message));
    // The compiler driver marks every complaint; make's other lines are news.
    if (tool != Tool::Binutils || rest.isEmpty()) return std::nullopt;
    // binutils mark warnings only: "ld: main.o:(.data+0x0): multiple definition of `x'; ...",
    // "ld: cannot find -lfoo: No such file or directory", "strip: 'main': No such file".
    if (const auto loc = splitLocation(rest))
        if (auto d = located(*loc)) return d;
    if (rest.endsWith(QLatin1Char(':'))) return std::nullopt; // "ld: main.o: in function `main':"
    if (rest.startsWith(QLatin1String("skipping incompatible ")) ||
        rest.startsWith(QLatin1String("use the --help option")))
        return asDiagnostic(diagnostic({}, 0, 0, Kind::Note, rest));
    return asDiagnostic(diagnostic({}, 0, 0, Kind::Error, rest));
}

std::optional<Reading> readLine(const QString& line) {
    const QString text = plainText(line);
    const QStringView s(text);
    // Source and caret lines under a diagnostic, and the include chain's "from" lines, start with
    // blanks; the chain's first line names the includer, not the fault.
    if (s.isEmpty() || s.front().isSpace() || s.startsWith(QLatin1String("In file included from ")))
        return std::nullopt;
    const auto loc = splitLocation(s);
    if (!loc) return std::nullopt;
    if (loc->line == 0 && !loc->section) {
        const Tool tool = toolNamed(loc->file);
        if (tool != Tool::None) return toolMessage(tool, loc->rest);
    }
    return located(*loc);
}

} // namespace

std::optional<Diagnostic> parseDiagnostic(const QString& line) {
    auto r = readLine(line);
    if (!r || r->makeStop) return std::nullopt;
    return std::move(r->diagnostic);
}

std::optional<Diagnostic> parseMakeStop(const QString& line) {
    auto r = readLine(line);
    if (!r || !r->makeStop) return std::nullopt;
    return std::move(r->diagnostic);
}

QString diagnosticText(const Diagnostic& d) {
    if (d.file.isEmpty()) return d.message;
    if (d.line > 0) return QStringLiteral("%1, line %2: %3").arg(d.file, QString::number(d.line), d.message);
    return QStringLiteral("%1: %2").arg(d.file, d.message);
}

QString diagnosticFile(const QString& dir, const Diagnostic& d) {
    return kelvane::base::resolveFile(dir, d.file);
}

void DiagnosticCounts::add(Diagnostic::Kind kind) {
    switch (kind) {
    case Kind::Error:
        ++errors;
        break;
    case Kind::Warning:
        ++warnings;
        break;
    case Kind::Note:
        ++notes;
        break;
    }
}

QString DiagnosticCounts::text() const {
    const auto counted = [](int n, const char* one, const char* many) {
        return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
    };
    return counted(errors, "error", "errors") + QStringLiteral(", ") +
           counted(warnings, "warning", "warnings") + QStringLiteral(", ") + counted(notes, "note", "notes");
}

} // namespace kelvane::session
