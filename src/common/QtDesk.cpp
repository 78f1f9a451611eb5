#include "common/QtDesk.h"

#include "base/TextFile.h"
#include "common/BatchScript.h"
#include "common/SaveName.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStandardPaths>

#include <memory>

namespace kelvane::common {

using namespace kelvane::base;

namespace {

QMessageBox::StandardButtons buttonsOf(int kind) {
    switch (kind) {
    case ButtonsOkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case ButtonsRetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case ButtonsYesNo:
    case ButtonsYesNoDefaultNo:
        return QMessageBox::Yes | QMessageBox::No;
    case ButtonsYesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case ButtonsAbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon iconOf(int kind) {
    switch (kind) {
    case IconStop:
        return QMessageBox::Critical;
    case IconQuestion:
        return QMessageBox::Question;
    case IconExclamation:
        return QMessageBox::Warning;
    case IconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int answerOf(int button) {
    switch (button) {
    case QMessageBox::Cancel:
        return AnswerCancel;
    case QMessageBox::Abort:
        return AnswerAbort;
    case QMessageBox::Retry:
        return AnswerRetry;
    case QMessageBox::Ignore:
        return AnswerIgnore;
    case QMessageBox::Yes:
        return AnswerYes;
    case QMessageBox::No:
        return AnswerNo;
    default:
        return AnswerOk;
    }
}

QFileDialog* makeFileDialog(QWidget* parent, const FileDialogSetup& setup) {
    auto* dialog = new QFileDialog(parent, setup.title, setup.directory);
    // The filters read as written ("Auto Files (AUTO*.*)"); the patterns that do the matching
    // follow in a last pair of brackets, which the dialog does not show.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = qtNameFilters(setup.filter);
    dialog->setNameFilters(filters);
    if (setup.filterIndex > 0 && setup.filterIndex < int(filters.size()))
        dialog->selectNameFilter(filters[setup.filterIndex]);
    return dialog;
}

// Which filter pair of setup's filter the dialog has chosen. With the details hidden, the dialog
// names it by its description alone.
int chosenFilter(const QFileDialog& dialog, const FileDialogSetup& setup) {
    const QString selected = dialog.selectedNameFilter();
    const QStringList shown = qtNameFilters(setup.filter);
    const QStringList parts = setup.filter.split(QLatin1Char('|'));
    for (int i = 0; i < int(shown.size()); ++i) {
        if (shown[i] == selected || parts[2 * i].trimmed() == selected) return i;
    }
    return 0;
}

} // namespace

int QtDesk::showmsg(const QString& text, const QString& title, int icon, int buttons, int sound) {
    // The desktop has no per-kind system sounds to rely on; any requested sound is the bell.
    if (sound >= SoundInformation && sound <= SoundBeep) QApplication::beep();
    QMessageBox box(iconOf(icon), title, tildeToLineBreaks(text), buttonsOf(buttons), m_parent);
    if (buttons == ButtonsYesNoDefaultNo) box.setDefaultButton(QMessageBox::No);
    return answerOf(box.exec());
}

int QtDesk::showmsgWith(const QString& text, const QString& title, int icon, int buttons, int sound,
                        const QString& extra) {
    if (sound >= SoundInformation && sound <= SoundBeep) QApplication::beep();
    QMessageBox box(iconOf(icon), title, tildeToLineBreaks(text), buttonsOf(buttons), m_parent);
    QPushButton* added = box.addButton(extra, QMessageBox::ActionRole);
    added->setAccessibleName(QString(extra).remove(QLatin1Char('&')));
    if (buttons == ButtonsYesNoDefaultNo) box.setDefaultButton(QMessageBox::No);
    const int answer = answerOf(box.exec());
    return box.clickedButton() == added ? AnswerExtra : answer;
}

void QtDesk::showError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    m_parent);
    box.exec();
}

std::optional<OpenedFile> QtDesk::openFileWithFilter(const FileDialogSetup& setup) {
    std::unique_ptr<QFileDialog> dialog(makeFileDialog(m_parent, setup));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
    return OpenedFile{dialog->selectedFiles().constFirst(), chosenFilter(*dialog, setup)};
}

std::optional<QString> QtDesk::saveFile(const FileDialogSetup& setup) {
    std::unique_ptr<QFileDialog> dialog(makeFileDialog(m_parent, setup));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // No default suffix here: whether the default extension applies depends on the filter chosen
    // (savedPath). The question before replacing a file is the caller's, which knows the file
    // that may be replaced without one, and asks about the final name.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    if (!setup.proposedName.isEmpty()) dialog->selectFile(setup.proposedName);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
    return savedPath(setup.filter, chosenFilter(*dialog, setup), dialog->selectedFiles().constFirst(),
                     setup.defaultExt);
}

std::optional<QColor> QtDesk::chooseColor(const QColor& initial) {
    const QColor chosen = QColorDialog::getColor(initial, m_parent);
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
}

std::optional<FontChoice> QtDesk::chooseFont(const FontChoice& initial) {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial.font, m_parent);
    if (!ok) return std::nullopt;
    // Qt's font dialog has no colour field; the colour stays as it was handed in.
    return FontChoice{font, initial.color};
}

void QtDesk::showModal(QDialog& dialog) {
    dialog.exec();
}

void QtDesk::launch(const QString& commandLine, const QString& workDir) {
    QStringList shell;
    try {
        shell = shellCommand(commandLine, workDir);
    } catch (const IoError&) {
        // A launch that cannot start is not reported: the tool is simply not run.
        return;
    }
    const QString terminal =
        findTerminal([](const QString& name) { return QStandardPaths::findExecutable(name); },
                     qEnvironmentVariable("TERMINAL"));
    const QStringList command = terminalCommand(terminal, shell);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"),
                       launchSearchPath(environment.value(QStringLiteral("PATH")),
                                        QCoreApplication::applicationDirPath(),
                                        workDir.isEmpty() ? QDir::currentPath() : workDir));
    QProcess process;
    process.setProgram(command.first());
    process.setArguments(command.mid(1));
    process.setWorkingDirectory(workDir);
    process.setProcessEnvironment(environment);
    process.startDetached();
}

void QtDesk::openUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

} // namespace kelvane::common
