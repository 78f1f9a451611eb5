#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

// How the target's directory listing is read from the transfer log and shown.
namespace kelvane::yaroze {

// The marker line on top of the list while a listing is awaited.
inline const QString RequestMarker = QStringLiteral("Requesting..  One Moment");

// Whether line is the monitor's echo of the command "dir": the text after its last prompt ">>"
// (the whole line when it has none) is "dir".
bool isDirectoryEcho(const QString& line);

// Where the reply to "dir" starts in the log: the line after the last echo of the command, or the
// first line when the log holds no echo. What comes before it (a greeting with a line of dashes)
// is not part of the reply.
int directoryReplyStart(const QStringList& logLines);

// Lines of the reply to "dir" (from directoryReplyStart) that contain "-".
int dashLineCount(const QStringList& logLines);

// The listing in a log that holds the monitor's reply to "dir": the lines after the second line
// of the reply containing "-", up to and including the next-to-last line of the log.
QStringList listingFromLog(const QStringList& logLines);

// The current directory in the log after "cd": the text after the first ":" of its second line
// (up to the next ":"), or nothing when the log has no second line.
std::optional<QString> currentDirectoryFromLog(const QStringList& logLines);

// What a double click on a listing line does.
struct DirectoryChange {
    enum Kind { Parent, None, Into } kind;
    QString name; // for Into: the directory to enter
};
DirectoryChange changeFor(const QString& line);

// Whether line is a folder's entry, marked as one when drawn: an entry line (a number, a colon,
// the name) that is no file (";1") and no request marker. Headings and rules are not.
bool isFolderEntry(const QString& line);

// The colours a listing line is drawn in: the selection white on navy, the request marker white on
// maroon, every other line (files and folders alike; folders carry their own mark) in the list's
// text colour on white.
struct LineColors {
    QColor text;
    QColor background;
};
LineColors lineColors(const QString& line, bool selected, const QColor& listTextColor);

} // namespace kelvane::yaroze
