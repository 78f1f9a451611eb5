#pragma once

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

class QWidget;

// Plays a user through one piece of work in the real program: open main.c, write the makefile,
// compile, turn the result into an ECOFF executable, connect, load the "auto" script, send it all
// and run it, list the target's directory, close. The program's own dialogs are answered as a user
// would. Everything seen goes to <folder>/report.txt, one "key<TAB>value" line each, written as it
// happens so that a run cut short still shows how far it came.
class ScenarioDriver : public QObject {
    Q_OBJECT

public:
    explicit ScenarioDriver(const QString& folder);

private:
    void run();
    void play();

    void report(const QString& key, const QString& value);
    void step(const QString& name);
    // Runs the event loop until done() holds; throws with what after timeoutMs.
    void waitFor(const std::function<bool()>& done, int timeoutMs, const QString& what);
    template <typename T> T* widget(const char* name);
    void trigger(const char* actionName);
    // Chooses entry of the menu bar's menu titled menuTitle from the keyboard, as a user does:
    // Alt and the menu's underlined letter, the down arrow to the entry, Return.
    void chooseFromMenuBar(const QString& menuTitle, const QString& entry);
    void showPage(const char* pageName);
    void answerModal();
    QString workFile(const QString& name) const;
    QString logText();

    QString m_folder;
    QFile m_report;
    QPointer<QWidget> m_ide;
    QStringList m_windowsSeen;
    QStringList m_fileAnswers; // what the next file dialogs are answered with
    QPointer<QWidget> m_fileDialog;
    QString m_fileAnswer;
    QTimer m_modalTimer;
    QTimer m_watchdog;
};
