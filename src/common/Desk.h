#pragma once

#include "base/MsgIcon.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class QDialog;

// Everything that would need a person or stop a test goes through the Desk: message boxes,
// file, colour and font dialogs, modal windows and the program launcher.
namespace kelvane::common {

// Button kinds of showmsg.
enum MsgButtons {
    ButtonsOk = 1,
    ButtonsOkCancel,
    ButtonsRetryCancel,
    ButtonsYesNo,
    ButtonsYesNoCancel,
    ButtonsAbortRetryIgnore,
    ButtonsYesNoDefaultNo // Yes and No, Enter answering No: for a question whose Yes loses something
};
// Icon kinds of showmsg (the list the link's notices use too); any other value shows no icon.
using kelvane::base::IconExclamation;
using kelvane::base::IconInformation;
using kelvane::base::IconQuestion;
using kelvane::base::IconStop;
using kelvane::base::MsgIcon;
// Sound kinds of showmsg; any other value plays nothing.
enum MsgSound { SoundNone = 0, SoundInformation, SoundExclamation, SoundError, SoundQuestion, SoundBeep };
// The button a message box was closed with.
// AnswerExtra: the one button showmsgWith adds.
enum MsgAnswer {
    AnswerOk = 1,
    AnswerCancel,
    AnswerAbort,
    AnswerRetry,
    AnswerIgnore,
    AnswerYes,
    AnswerNo,
    AnswerExtra
};

// What an open or save dialog is set up with (fileset). filter is in the "Text|pattern|…" form.
struct FileDialogSetup {
    QString title;
    QString filter;
    QString defaultExt;   // save dialog only: without the dot; see savedPath
    QString proposedName; // save dialog only
    QString directory;    // where the dialog starts; empty for the current directory
    int filterIndex = 0;  // the pair of filter the dialog starts on, from 0
};

// The file an open dialog chose and the pair of its filter shown when it was chosen.
struct OpenedFile {
    QString path;
    int filterIndex = 0;
};

// A font together with its colour, as the font dialog edits it.
struct FontChoice {
    QFont font;
    QColor color;
};

class Desk {
public:
    virtual ~Desk() = default;

    // The one message box: "~" in text becomes a line break, the sound is played, the box is modal.
    virtual int showmsg(const QString& text, const QString& title, int icon, int buttons, int sound) = 0;
    // showmsg with one more button after the kind's own, captioned extra ("&" marks its access
    // key); AnswerExtra when that button closed the box.
    virtual int showmsgWith(const QString& text, const QString& title, int icon, int buttons, int sound,
                            const QString& extra) = 0;

    // The box of a failed file or port operation: the runtime's text, shown as it is.
    virtual void showError(const QString& text) = 0;

    // Modal open dialog; the chosen file's full path, or nothing when cancelled.
    std::optional<QString> openFile(const FileDialogSetup& setup) {
        const std::optional<OpenedFile> opened = openFileWithFilter(setup);
        return opened ? std::optional<QString>(opened->path) : std::nullopt;
    }
    // The open dialog, also saying which filter the user left it on.
    virtual std::optional<OpenedFile> openFileWithFilter(const FileDialogSetup& setup) = 0;
    // Modal save dialog; the chosen full path, the default extension added as savedPath
    // (common/SaveName.h) says, or nothing when cancelled. It asks nothing about replacing a file.
    virtual std::optional<QString> saveFile(const FileDialogSetup& setup) = 0;

    // Modal colour dialog starting at initial; nothing when cancelled.
    virtual std::optional<QColor> chooseColor(const QColor& initial) = 0;
    // Modal font dialog starting at initial; nothing when cancelled.
    virtual std::optional<FontChoice> chooseFont(const FontChoice& initial) = 0;

    // Shows a program window modally (the about window) and returns when it is closed.
    virtual void showModal(QDialog& dialog) = 0;

    // Starts commandLine in a visible terminal window in workDir and returns at once.
    virtual void launch(const QString& commandLine, const QString& workDir) = 0;
    // Opens url (a web page, a mail address) in the desktop's own program for it; returns at once.
    virtual void openUrl(const QUrl& url) = 0;
};

// showmsg's text rule: every "~" becomes a carriage return.
QString tildeToLineBreaks(const QString& text);

} // namespace kelvane::common

namespace kelvane::common {

// The filter of every source-file dialog.
inline const QString SourceFilter =
    QStringLiteral("C Code (*.C)|*.C|Code Warrior (*.CWP)|*.CWP|Header File (*.H)|*.H");

// Sets up a file dialog: kind 0 the open dialog, kind 1 the save dialog, which proposes
// currentFile and takes defaultExt (without the dot). Every filter gets "|All Files (*.*)|*.*".
FileDialogSetup fileset(int kind, const QString& title, const QString& filter,
                        const QString& currentFile = {}, const QString& defaultExt = {});

// A filter in the "Text (*.C)|*.C|Other|*.H" form as a list of Qt name filters, each the
// description as written and then the patterns Qt matches with ("Text (*.C) (*.[Cc])"): patterns
// match in any case, and one ending in "*.*" also names without a dot ("AUTO*.*" matches
// "Auto"), as on the system these filters were written for.
QStringList qtNameFilters(const QString& filter);

} // namespace kelvane::common
