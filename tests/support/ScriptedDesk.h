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
    // A file dialog's answer: the path it returns as it is.
    void answerFile(const QString& path);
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

    int showmsg(const QString& text, const QString& title, int icon, int buttons, int sound) override;
    int showmsgWith(const QString& text, const QString& title, int icon, int buttons, int sound,
                    const QString& extra) override;
    void showError(const QString& text) override;
    std::optional<QString> openFile(const kelvane::common::FileDialogSetup& setup) override;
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
    using Step =
        std::variant<ButtonAnswer, ErrorOk, QString, QColor, kelvane::common::FontChoice, Cancel, SaveAnswer>;
    template <typename T> bool take(const std::string& what, T* value);

    std::deque<Step> m_script;
};
