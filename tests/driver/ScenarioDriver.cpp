/*
 * Plays the running program through one scripted session from inside its own process, which loads
 * it as a plugin. The constructor opens the report, starts a 50 ms timer that answers whatever
 * modal window is up, starts a 240 s watchdog, and queues run() for the first turn of the event
 * loop. run() calls play(), which walks the steps in a fixed order and waits in each one through
 * waitFor(), so the program's event loop keeps turning. Any StepFailed thrown by waitFor(),
 * widget(), trigger() or the menu and page helpers is reported and ends the process with code 3.
 * File dialogs take their answers from m_fileAnswers, which play() fills before each step that
 * opens one.
 */
#include "ScenarioDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <stdexcept>

namespace {

// run() catches only this type, so a failing helper turns into one fail line and exit code 3.
struct StepFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Texts in row order; play() joins them with | so that a whole list fits on one report line.
QStringList itemTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

ScenarioDriver::ScenarioDriver(const QString& folder) : m_folder(folder) {
    // Truncated on open, so report.txt only ever holds the current run.
    m_report.setFileName(QDir(folder).filePath(QStringLiteral("report.txt")));
    m_report.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    // A timer fires in whatever event loop is running, nested ones included, so a dialog opened by
    // a trigger() or click() that has not yet returned still gets answered.
    connect(&m_modalTimer, &QTimer::timeout, this, &ScenarioDriver::answerModal);
    m_modalTimer.start(50);
    // Whatever happens, the program does not outlive the test that started it.
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
        report(QStringLiteral("fail"), QStringLiteral("the scenario did not end within 240 s"));
        // _Exit ends the process at once with code 4, kept apart from a failed step's 3; the
        // report survives because report() flushes every line.
        std::_Exit(4);
    });
    m_watchdog.start(240000);
    // Created while the application starts: the windows come once its event loop runs.
    QTimer::singleShot(0, this, &ScenarioDriver::run);
}

void ScenarioDriver::report(const QString& key, const QString& value) {
    QString line = value;
    // A newline becomes the two characters backslash and n, and carriage returns are dropped, so a
    // multi-line value such as the log stays a single report line.
    line.replace(QLatin1Char('\n'), QLatin1String("\\n")).remove(QLatin1Char('\r'));
    m_report.write((key + QLatin1Char('\t') + line + QLatin1Char('\n')).toUtf8());
    // Flushed after each line because _Exit skips closing files.
    m_report.flush();
}

void ScenarioDriver::step(const QString& name) {
    report(QStringLiteral("step"), name);
}

// done() is checked before any waiting, so a condition that already holds returns at once.
// Otherwise a nested event loop runs in 20 ms slices, letting the program and the modal timer
// work. The timeout is checked between slices, so a wait can run up to one slice past timeoutMs.
void ScenarioDriver::waitFor(const std::function<bool()>& done, int timeoutMs, const QString& what) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) throw StepFailed(what.toStdString());
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Searches every descendant of the main window by object name and takes the first match. Before
// play() has found the main window, or once it is destroyed (m_ide is a QPointer), every lookup
// throws.
template <typename T> T* ScenarioDriver::widget(const char* name) {
    T* found = m_ide ? m_ide->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!found) throw StepFailed(std::string("no widget ") + name);
    return found;
}

void ScenarioDriver::trigger(const char* actionName) {
    QAction* action = widget<QAction>(actionName);
    // A disabled action's trigger() would do nothing, so the step fails here with a clear message
    // instead.
    if (!action->isEnabled()) throw StepFailed(std::string(actionName) + " is disabled");
    action->trigger();
}

void ScenarioDriver::chooseFromMenuBar(const QString& menuTitle, const QString& entry) {
    // Label for failure messages: &Compile and Build Makefile give "Compile > Build Makefile".
    const std::string where =
        QString(menuTitle).remove(QLatin1Char('&')).toStdString() + " > " + entry.toStdString();
    auto* bar = m_ide ? m_ide->findChild<QMenuBar*>() : nullptr;
    if (!bar) throw StepFailed("no menu bar for " + where);
    QMenu* menu = nullptr;
    // The full title, ampersand included, must match; if several titles match, the last one wins.
    for (QAction* title : bar->actions())
        if (title->text() == menuTitle) menu = title->menu();
    // Index just after the first ampersand: for &Compile indexOf gives 0, so the letter is at 1,
    // the C. Without an ampersand indexOf gives -1 and this gives 0; an ampersand at the end gives
    // the size. Both are rejected below.
    const qsizetype underlined = menuTitle.indexOf(QLatin1Char('&')) + 1;
    if (!menu || underlined <= 0 || underlined >= menuTitle.size())
        throw StepFailed("no menu with an underlined letter for " + where);
    // Qt key codes for letters equal their upper-case character codes, so C gives Qt::Key_C.
    const auto letter = Qt::Key(menuTitle.at(underlined).toUpper().unicode());

    // The keys go to the window that has the keyboard, as they do from a real one.
    m_ide->activateWindow();
    waitFor([this] { return QApplication::activeWindow() == m_ide; }, 5000,
            QStringLiteral("the main window never became active"));
    QWindow* window = m_ide->windowHandle();
    // Every key sent is recorded here for the keys report line.
    QStringList keys{QStringLiteral("Alt+") + QChar(letter)};
    QTest::keyClick(window, letter, Qt::AltModifier);
    waitFor([menu] { return QApplication::activePopupWidget() == menu; }, 5000,
            QString::fromStdString("the keys opened no menu for " + where));
    // keys already holds Alt+letter, so at most as many Down presses are sent as the menu has
    // actions (separators count too); with four actions, the fourth Down that misses throws. The
    // entry must equal the action's text exactly.
    while (!menu->activeAction() || menu->activeAction()->text() != entry) {
        if (keys.size() > menu->actions().size()) throw StepFailed("the down arrow never reached " + where);
        QTest::keyClick(window, Qt::Key_Down);
        keys << QStringLiteral("Down");
    }
    keys << QStringLiteral("Return");
    report(QStringLiteral("keys"),
           QString::fromStdString(where) + QLatin1String(": ") + keys.join(QLatin1Char(' ')));
    // Return is sent after the report line, so the keys are on record before the chosen entry's
    // action runs and perhaps opens a dialog.
    QTest::keyClick(window, Qt::Key_Return);
}

void ScenarioDriver::showPage(const char* pageName) {
    QWidget* page = widget<QWidget>(pageName);
    auto* tabs =
        qobject_cast<QTabWidget*>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr);
    if (!tabs) throw StepFailed(std::string(pageName) + " is not a page");
    tabs->setCurrentWidget(page);
}

// The program's dialogs run their own event loops; this answers them from inside those loops.
void ScenarioDriver::answerModal() {
    QWidget* modal = QApplication::activeModalWidget();
    // When nothing modal is up, or it is not yet shown, the next tick tries again.
    if (!modal || !modal->isVisible()) return;
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        // A dialog still listing its folder may refuse the first answer; it gets the same one again.
        if (dialog != m_fileDialog) {
            m_fileDialog = dialog;
            report(QStringLiteral("dialog"), dialog->windowTitle());
            if (m_fileAnswers.isEmpty()) {
                // An unexpected file dialog is reported and rejected so it cannot block the
                // program.
                report(QStringLiteral("fail"),
                       QStringLiteral("a file dialog nobody expected: ") + dialog->windowTitle());
                dialog->reject();
                return;
            }
            // Answers are used in the order play() queued them, one per new dialog.
            m_fileAnswer = m_fileAnswers.takeFirst();
        }
        // Typed into the name box, as a user does: selectFile() leaves a focused name box alone.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name)
            name->setText(m_fileAnswer);
        else
            dialog->selectFile(m_fileAnswer);
        static_cast<QDialog*>(dialog)->accept(); // the file dialog's own checks still run
        return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        report(QStringLiteral("message"), box->windowTitle() + QLatin1String(": ") + box->text());
        // Ok comes first, then Yes, then the box's default button; a Yes/No question therefore
        // gets Yes. A box with none of these is rejected.
        QAbstractButton* button = box->button(QMessageBox::Ok);
        if (!button) button = box->button(QMessageBox::Yes);
        if (!button) button = box->defaultButton();
        if (button)
            button->click();
        else
            box->reject();
        return;
    }
    // Any other window (the about window that greets the user): its first button, as a user would.
    report(QStringLiteral("window"), modal->windowTitle());
    // play() watches this list to learn that the greeting window has come and gone.
    m_windowsSeen << modal->windowTitle();
    // Clicks the first QPushButton that findChild returns; a window without any push button is
    // closed.
    if (auto* button = modal->findChild<QPushButton*>())
        button->click();
    else
        modal->close();
}

QString ScenarioDriver::workFile(const QString& name) const {
    // The scenario's files sit in the work subfolder: workFile("main.c") gives
    // <folder>/work/main.c.
    return QDir(m_folder).filePath(QStringLiteral("work/") + name);
}

QString ScenarioDriver::logText() {
    // The log pane is looked up on every call, so a missing pane throws like any other missing
    // widget.
    return widget<QPlainTextEdit>("Memo4")->toPlainText();
}

void ScenarioDriver::run() {
    try {
        play();
    } catch (const StepFailed& e) {
        report(QStringLiteral("fail"), QString::fromStdString(e.what()));
        // When the main window was found, the log pane's text follows the fail line.
        if (m_ide) report(QStringLiteral("log"), widget<QPlainTextEdit>("Memo4")->toPlainText());
        std::_Exit(3);
    }
}

void ScenarioDriver::play() {
    step(QStringLiteral("start"));
    // Looks for a visible top-level widget named frmIDE on every poll.
    waitFor(
        [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("frmIDE") && w->isVisible()) m_ide = w;
            return !m_ide.isNull();
        },
        20000, QStringLiteral("the main window never showed"));
    // The about window greets the user first; nothing else can be done until it is closed.
    waitFor([this] { return !m_windowsSeen.isEmpty() && !QApplication::activeModalWidget(); }, 10000,
            QStringLiteral("the about window never showed"));

    step(QStringLiteral("open"));
    // Queued before the trigger because the Open action's file dialog draws its answer from this
    // list.
    m_fileAnswers << workFile(QStringLiteral("main.c"));
    trigger("Open1");
    auto* schema = widget<QListWidget>("fip");
    // The schema list filling up is taken as the sign that main.c was opened.
    waitFor([schema] { return schema->count() > 0; }, 5000, QStringLiteral("File > Open filled no schema"));
    report(QStringLiteral("schema"), itemTexts(schema).join(QLatin1Char('|')));
    report(QStringLiteral("functions"), itemTexts(widget<QListWidget>("funcs")).join(QLatin1Char('|')));
    report(QStringLiteral("cwd"), QDir::currentPath());

    step(QStringLiteral("makefile"));
    chooseFromMenuBar(QStringLiteral("&Compile"), QStringLiteral("Build Makefile"));
    // main.mak is expected next to main.c in the work folder.
    waitFor([this] { return QFileInfo::exists(workFile(QStringLiteral("main.mak"))); }, 10000,
            QStringLiteral("Build Makefile wrote no main.mak"));

    step(QStringLiteral("compile"));
    chooseFromMenuBar(QStringLiteral("&Compile"), QStringLiteral("Compile"));
    // The build runs in the window: its pane says when it is over, and how.
    auto* summary = widget<QLabel>("buildSummary");
    // The build counts as ended once the summary stops starting with Build running; whatever text
    // it then shows goes to the report.
    waitFor([summary] { return !summary->text().startsWith(QLatin1String("Build running")); }, 120000,
            QStringLiteral("the build never ended"));
    report(QStringLiteral("build"), summary->text());
    report(
        QStringLiteral("pane"),
        widget<QPlainTextEdit>("buildText")->toPlainText().split(QLatin1Char('\n')).join(QLatin1Char('|')));

    step(QStringLiteral("connect"));
    showPage("TabSheet3");
    showPage("TabSheet8");
    widget<QPushButton>("btnConnect")->click();
    // A >> prompt in the log is taken as the sign of a working connection.
    waitFor([this] { return logText().contains(QLatin1String(">>")); }, 10000,
            QStringLiteral("no prompt after Connect to Yaroze"));

    // Faster for the download, as the guide suggests: both ends change together.
    step(QStringLiteral("baud"));
    showPage("TabSheet9");
    auto* speeds = widget<QComboBox>("ComboBox3");
    speeds->setCurrentIndex(speeds->findText(QStringLiteral("115200")));
    widget<QPushButton>("SpeedButton5")->click();
    // ComboBox2's text is reported to show the speed that is in effect after the change.
    report(QStringLiteral("speed"), widget<QComboBox>("ComboBox2")->currentText());
    showPage("TabSheet8");

    step(QStringLiteral("load auto"));
    // The second queued answer, for the file dialog that Load Auto/Batch opens.
    m_fileAnswers << workFile(QStringLiteral("auto"));
    trigger("AutoBatchFile1");
    auto* batch = widget<QListWidget>("ListBox1");
    waitFor([batch] { return batch->count() > 0; }, 5000, QStringLiteral("Load Auto/Batch filled no list"));
    report(QStringLiteral("batch"), itemTexts(batch).join(QLatin1Char('|')));

    step(QStringLiteral("send all and run"));
    trigger("SendAllandRun1");
    // Both conditions are required because the log already holds a >> prompt from Connect; only
    // the Program ended line followed by a fresh trailing prompt marks the end of the run.
    waitFor(
        [this] {
            const QString log = logText();
            return log.contains(QLatin1String("Program ended")) &&
                   log.trimmed().endsWith(QLatin1String(">>"));
        },
        60000, QStringLiteral("the program never returned to the monitor"));
    report(QStringLiteral("log"), logText());

    step(QStringLiteral("directory"));
    showPage("TabSheet10");
    auto* dirbox = widget<QListWidget>("dirbox");
    widget<QPushButton>("SpeedButton8")->click();
    waitFor([dirbox] { return dirbox->count() > 0; }, 10000,
            QStringLiteral("Get Directory List listed nothing"));
    report(QStringLiteral("dir"), itemTexts(dirbox).join(QLatin1Char('|')));

    step(QStringLiteral("close"));
    trigger("Exit1");
    // A close that could not write the settings leaves the window up.
    waitFor([this] { return !m_ide || !m_ide->isVisible(); }, 10000,
            QStringLiteral("Exit left the window open"));
    // The done line marks a run in which every step passed.
    report(QStringLiteral("done"), QString());
}
