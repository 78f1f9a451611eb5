/*
 * Implements the scripted Desk: the answer* calls and cancelDialog queue steps in a deque, and
 * each Desk call the program makes records what it was shown, then takes the front step through
 * take, which checks that the step's kind fits the call. A Cancel step makes any call return its
 * cancelled value. An empty script or a step of the wrong kind adds a gtest failure and also reads
 * as cancelled. Open and save dialogs first look for their own fuller step (OpenedFile,
 * SaveAnswer) before falling back to a plain path, and the destructor fails the test if steps
 * remain.
 */
#include "ScriptedDesk.h"

#include "common/SaveName.h"

#include <gtest/gtest.h>

using namespace kelvane::common;

ScriptedDesk::~ScriptedDesk() {
    // Leftover steps mean the program asked fewer questions than the test scripted; the count goes
    // into the failure message.
    EXPECT_TRUE(m_script.empty()) << m_script.size() << " scripted answer(s) never asked for";
}

void ScriptedDesk::answerBox(int answer) {
    m_script.push_back(ButtonAnswer{answer});
}
void ScriptedDesk::answerError() {
    m_script.push_back(ErrorOk{});
}
void ScriptedDesk::answerFile(const QString& path) {
    // A bare QString is the step that both open and save dialogs accept as a plain path.
    m_script.push_back(path);
}
void ScriptedDesk::answerOpen(const QString& path, int filter) {
    m_script.push_back(OpenedFile{path, filter});
}
void ScriptedDesk::answerSave(const QString& typed, int filter) {
    m_script.push_back(SaveAnswer{typed, filter});
}
void ScriptedDesk::answerColor(const QColor& color) {
    m_script.push_back(color);
}
void ScriptedDesk::answerFont(const FontChoice& font) {
    m_script.push_back(font);
}
void ScriptedDesk::cancelDialog() {
    m_script.push_back(Cancel{});
}

// Pops the front step whatever its kind, so a wrong step is used up and the rest of the script
// stays in line with the program's calls. Returns false on an empty script, on Cancel or on a kind
// other than T; only a matching T is copied into *value.
template <typename T> bool ScriptedDesk::take(const std::string& what, T* value) {
    if (m_script.empty()) {
        ADD_FAILURE() << "unexpected " << what;
        return false;
    }
    Step step = m_script.front();
    m_script.pop_front();
    // Cancel fits every kind of call and adds no failure.
    if (std::holds_alternative<Cancel>(step)) return false;
    if (!std::holds_alternative<T>(step)) {
        ADD_FAILURE() << "the program showed " << what << " where the script expected something else";
        return false;
    }
    *value = std::get<T>(step);
    return true;
}

int ScriptedDesk::showmsg(const QString& text, const QString& title, int icon, int buttons, int sound) {
    // The box is recorded before the script is read, so boxes holds it even when the step is
    // missing, wrong or a Cancel.
    boxes.append(Box{text, title, icon, buttons, sound, false, QString()});
    ButtonAnswer answer{AnswerOk};
    // An empty script, a wrong step and Cancel all give AnswerCancel.
    if (!take("message box \"" + title.toStdString() + "\": " + text.toStdString(), &answer))
        return AnswerCancel;
    return answer.answer;
}

int ScriptedDesk::showmsgWith(const QString& text, const QString& title, int icon, int buttons, int sound,
                              const QString& extra) {
    boxes.append(Box{text, title, icon, buttons, sound, false, extra});
    ButtonAnswer answer{AnswerOk};
    if (!take("message box \"" + title.toStdString() + "\": " + text.toStdString(), &answer))
        return AnswerCancel;
    return answer.answer;
}

void ScriptedDesk::showError(const QString& text) {
    // Error boxes get error=true with a fixed stop icon, an OK button and no sound, which is how
    // tests tell them apart from showmsg boxes.
    boxes.append(Box{text, QString(), IconStop, ButtonsOk, SoundNone, true, QString()});
    ErrorOk ok;
    // Only an ErrorOk step or a Cancel fits here; the result is dropped because an error box has a
    // single outcome.
    take("error box: " + text.toStdString(), &ok);
}

std::optional<OpenedFile> ScriptedDesk::openFileWithFilter(const FileDialogSetup& setup) {
    fileDialogs.append(setup);
    // An OpenedFile step brings its own filter index; a plain path step returns setup.filterIndex,
    // the filter the dialog started on.
    if (!m_script.empty() && std::holds_alternative<OpenedFile>(m_script.front())) {
        const OpenedFile chosen = std::get<OpenedFile>(m_script.front());
        m_script.pop_front();
        return chosen;
    }
    QString path;
    if (!take("open dialog \"" + setup.title.toStdString() + "\"", &path)) return std::nullopt;
    return OpenedFile{path, setup.filterIndex};
}

std::optional<QString> ScriptedDesk::saveFile(const FileDialogSetup& setup) {
    fileDialogs.append(setup);
    if (!m_script.empty() && std::holds_alternative<SaveAnswer>(m_script.front())) {
        const SaveAnswer typed = std::get<SaveAnswer>(m_script.front());
        m_script.pop_front();
        // The typed name and chosen filter pair go through savedPath together with the dialog's
        // filter and default extension; a plain QString step below is returned unchanged.
        return savedPath(setup.filter, typed.filter, typed.typed, setup.defaultExt);
    }
    QString path;
    if (!take("save dialog \"" + setup.title.toStdString() + "\"", &path)) return std::nullopt;
    return path;
}

// Unlike the font dialog, the starting colour is not recorded.
std::optional<QColor> ScriptedDesk::chooseColor(const QColor&) {
    QColor color;
    if (!take("colour dialog", &color)) return std::nullopt;
    return color;
}

std::optional<FontChoice> ScriptedDesk::chooseFont(const FontChoice& initial) {
    fontDialogs.append(initial);
    FontChoice font;
    if (!take("font dialog", &font)) return std::nullopt;
    return font;
}

void ScriptedDesk::showModal(QDialog& dialog) {
    ++modalsShown;
    // With no inModal set, the dialog only counts as shown and the call returns at once.
    if (inModal) inModal(dialog);
}

void ScriptedDesk::launch(const QString& commandLine, const QString& workDir) {
    // Nothing is started; tests read what was asked for from launched.
    launched.append(Launch{commandLine, workDir});
}

void ScriptedDesk::openUrl(const QUrl& url) {
    openedUrls.append(url);
}
