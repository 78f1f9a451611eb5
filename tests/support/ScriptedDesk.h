#pragma once

#include "common/Desk.h"

#include <QColor>
#include <QStringList>
#include <QVector>
#include <deque>
#include <functional>
#include <string>
#include <variant>

// A Desk that answers from a script and records what the program showed. A message box, error
// box or dialog that the test did not script fails the test.
class ScriptedDesk : public kelvane::common::Desk {
public:
    struct Box {
        QString text; // as handed to showmsg, "~" included
        QString title;
        int icon = 0;
        int buttons = 0;
        int sound = 0;
        bool error = false; // a failed file or port operation
        QString extra;      // the added button's caption (showmsgWith)
    };
    struct Launch {
        QString commandLine;
        QString workDir;
    };

    ~ScriptedDesk() override;

    // Script the next interaction, in the order the program will meet them.
    void answerBox(int answer = kelvane::common::AnswerOk);
    void answerError();
    // A file dialog's answer: the path it returns as it is (an open dialog left on the filter it
    // started on).
    void answerFile(const QString& path);
    // An open dialog's answer with the user's choice of filter pair `filter`.
    void answerOpen(const QString& path, int filter);
    // A save dialog's answer as the user gives it: typed (a full path) with filter pair `filter` of
    // the dialog's filter chosen; the dialog returns what savedPath makes of them.
    void answerSave(const QString& typed, int filter);
    void answerColor(const QColor& color);
    void answerFont(const kelvane::common::FontChoice& font);
    void cancelDialog();

    QVector<Box> boxes;
    QVector<kelvane::common::FileDialogSetup> fileDialogs;
    QVector<kelvane::common::FontChoice> fontDialogs; // what each font dialog started with
    QVector<Launch> launched;
    QVector<QUrl> openedUrls; // what went to the desktop's browser
    int modalsShown = 0;
    // What the user does in a modal dialog while it is up (nothing when empty).
    std::function<void(QDialog&)> inModal;
    bool allScriptUsed() const { return m_script.empty(); }
    // Forgets what the script still holds, so that a case that went wrong does not answer the next
    // case's questions (ask allScriptUsed first).
    void dropScript() { m_script.clear(); }

    int showmsg(const QString& text, const QString& title, int icon, int buttons, int sound) override;
    int showmsgWith(const QString& text, const QString& title, int icon, int buttons, int sound,
                    const QString& extra) override;
    void showError(const QString& text) override;
    std::optional<kelvane::common::OpenedFile>
    openFileWithFilter(const kelvane::common::FileDialogSetup& setup) override;
    std::optional<QString> saveFile(const kelvane::common::FileDialogSetup& setup) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
    std::optional<kelvane::common::FontChoice>
    chooseFont(const kelvane::common::FontChoice& initial) override;
    void showModal(QDialog& dialog) override;
    void launch(const QString& commandLine, const QString& workDir) override;
    void openUrl(const QUrl& url) override;

private:
    struct ErrorOk {};
    struct Cancel {};
    struct ButtonAnswer {
        int answer;
    };
    struct SaveAnswer {
        QString typed;
        int filter;
    };
    using Step = std::variant<ButtonAnswer, ErrorOk, QString, QColor, kelvane::common::FontChoice, Cancel,
                              SaveAnswer, kelvane::common::OpenedFile>;
    template <typename T> bool take(const std::string& what, T* value);

    std::deque<Step> m_script;
};
