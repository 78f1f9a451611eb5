#include "toolchain/BuildCommands.h"

#include "base/TextFile.h"
#include "common/BatchScript.h"
#include "common/MenuEntry.h"
#include "common/RadioGroup.h"
#include "common/Tfprog.h"
#include "toolchain/BuildOutputPane.h"
#include "toolchain/BuildRun.h"
#include "toolchain/CrossCompiler.h"
#include "toolchain/DebugInterlocks.h"
#include "toolchain/LaunchLines.h"
#include "toolchain/OptionsPage.h"
#include "toolchain/WarningsPage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QProcessEnvironment>

#include <utility>

namespace kelvane::toolchain {

using namespace kelvane::common;

using namespace kelvane::base;

namespace {

const QString kCompileError = QStringLiteral("Compile Error");
const QString kNothingLoaded = QStringLiteral("Nothing loaded.  Can not comply with request.");

} // namespace

BuildCommands::BuildCommands(Workspace& ws, Desk& desk, const Controls& controls, QObject* parent)
    : QObject(parent), m_ws(ws), m_desk(desk), m_ui(controls) {
    m_run = new BuildRun(this);
    if (m_ui.pane) {
        connect(m_run, &BuildRun::output, m_ui.pane, &BuildOutputPane::append);
        connect(m_ui.pane, &BuildOutputPane::stopRequested, m_run, &BuildRun::stop);
        connect(m_run, &BuildRun::ended, this, [this](int status, bool stopped) {
            const bool finished = !stopped && status == 0;
            m_ui.pane->end(finished  ? QStringLiteral("Build finished")
                           : stopped ? QStringLiteral("Build stopped")
                                     : QStringLiteral("Build failed (exit status %1)").arg(status));
            emit buildEnded(finished, stopped ? -1 : status, QDateTime::currentDateTime());
        });
    }
    connect(m_ui.options->CheckBox7, &QCheckBox::toggled, this, &BuildCommands::CheckBox7Click);
    connect(m_ui.options->CheckBox8, &QCheckBox::toggled, this, &BuildCommands::CheckBox8Click);
    connect(m_ui.warnings->opts, &RadioGroup::clicked, this, &BuildCommands::optsClick);
}

void BuildCommands::addCompileEntries(QMenu* compile) {
    struct Entry {
        const char* name;
        QString caption;
        void (BuildCommands::*handler)();
    };
    const Entry entries[] = {
        {"BuildMakefile1", tr("Build Makefile"), &BuildCommands::BuildMakefile1Click},
        {"Compile1", tr("Compile"), &BuildCommands::Compile1Click},
        {"BuildandRun1", tr("Build and Run (SIOCONS)"), &BuildCommands::BuildandRun1Click},
        {"Run1", tr("Run"), &BuildCommands::Run1Click},
        {"LaunchSIOCONS1", tr("Launch SIOCONS"), &BuildCommands::LaunchSIOCONS1Click},
    };
    for (const Entry& e : entries)
        connect(addMenuEntry(compile, QString::fromLatin1(e.name), e.caption), &QAction::triggered, this,
                e.handler);
}

MakefileOptions BuildCommands::makefileOptions() const {
    MakefileOptions o;
    o.mapFile = m_ui.options->CheckBox5->isChecked();
    o.optLevel = m_ui.warnings->opts->itemIndex();
    o.debug = m_ui.options->CheckBox7->isChecked();
    o.highWarnings = m_ui.warnings->CheckBox10->isChecked();
    o.traditional = m_ui.warnings->CheckBox11->isChecked();
    o.nestedComments = m_ui.warnings->CheckBox12->isChecked();
    o.strip = m_ui.options->CheckBox8->isChecked();
    o.buildAddress = m_ui.options->Edit1->text();
    return o;
}

QString BuildCommands::workDir() const {
    return m_ws.workPrefix.isEmpty() ? QDir::currentPath() : QDir::cleanPath(m_ws.workPrefix);
}

QString BuildCommands::speedText() const {
    const QComboBox* speeds = m_ui.ComboBox2;
    return speeds->currentIndex() < 0 ? QString() : speeds->itemText(speeds->currentIndex());
}

bool BuildCommands::schemaLoaded() {
    if (!m_ws.schema.isEmpty()) return true;
    m_desk.showmsg(kNothingLoaded, kCompileError, IconExclamation, ButtonsOk, SoundNone);
    return false;
}

bool BuildCommands::buildMakefile() {
    makefile.clear();
    if (m_ws.schema.isEmpty()) {
        m_desk.showmsg(QStringLiteral("Nothing to build..  Load a file first"), kCompileError,
                       IconExclamation, ButtonsOk, SoundNone);
        return false;
    }
    const MakefileOptions options = makefileOptions();
    if (const QString refusal = makefileRefusal(m_ws.schema, options); !refusal.isEmpty()) {
        m_desk.showmsg(refusal, kCompileError, IconExclamation, ButtonsOk, SoundNone);
        return false;
    }
    if (m_fprog) {
        m_fprog->show();
        m_fprog->update(0);
        m_fprog->setup(QStringLiteral("Building Makefile..~~One moment.."));
    }
    makefile = makefileLines(m_ws.schema, options);
    try {
        writeTextLines(QDir(workDir()).filePath(makefileName(m_ws.schema)), makefile);
    } catch (const IoError& e) {
        // The progress window stays up: the run ended before its last step.
        m_desk.showError(e.message());
        return false;
    }
    if (m_fprog) {
        m_fprog->update(0);
        m_fprog->hide();
    }
    return true;
}

void BuildCommands::BuildMakefile1Click() {
    buildMakefile();
}

void BuildCommands::Compile1Click() {
    if (!schemaLoaded()) return;
    const QString dir = workDir();
    const QString path = QDir(dir).filePath(QStringLiteral("build.bat"));
    try {
        writeTextLines(path, buildBatLines(m_ws.schema.first(), m_ui.options->CheckBox13->isChecked()));
    } catch (const IoError& e) {
        m_desk.showError(e.message());
        return;
    }
    runBuild(path, dir);
}

QString BuildCommands::compilerCommand() const {
    return chooseCompiler(QProcessEnvironment::systemEnvironment(), m_ui.options->EditCC->text()).cc;
}

bool BuildCommands::buildRunning() const {
    return m_run->running();
}

void BuildCommands::stopBuild() {
    m_run->stopAndWait();
}

void BuildCommands::runBuild(const QString& batchPath, const QString& dir) {
    if (!m_ui.pane) {
        m_desk.launch(batchPath, dir);
        return;
    }
    if (m_run->running()) {
        const int answer =
            m_desk.showmsg(QStringLiteral("A build is still running.~~Stop it and compile again?"),
                           QStringLiteral("Build Running"), IconQuestion, ButtonsYesNo, SoundNone);
        if (answer != AnswerYes) return;
        m_run->stopAndWait();
    }
    QStringList lines;
    try {
        lines = readTextLines(batchPath);
    } catch (const IoError& e) {
        m_desk.showError(e.message());
        return;
    }
    m_ui.showPane();
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    const CompilerChoice choice = chooseCompiler(system, m_ui.options->EditCC->text());
    QStringList header{QStringLiteral("Working directory: ") + QDir::toNativeSeparators(dir)};
    if (choice.source == CompilerChoice::None) {
        m_ui.pane->begin(header);
        m_ui.pane->append({QStringLiteral("No cross compiler for the console was found on the search path."),
                           QStringLiteral("Install Debian's package %1 (sudo apt install %1), or give the "
                                          "compiler on the Compiler Options page.")
                               .arg(CrossCompilerPackage)});
        m_ui.pane->end(QStringLiteral("Build not started"));
        return;
    }
    QProcessEnvironment environment = system;
    if (choice.source != CompilerChoice::Environment) environment.insert(QStringLiteral("CC"), choice.cc);
    environment.insert(QStringLiteral("PATH"),
                       searchPathWith(environment.value(QStringLiteral("PATH")), dir));
    // The rows are read from the tools' own English words, whatever the desktop's language.
    environment.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    environment.remove(QStringLiteral("LANGUAGE"));
    if (environment.contains(QStringLiteral("LC_ALL"))) {
        // LC_ALL would override the messages; its character set stays.
        environment.insert(QStringLiteral("LC_CTYPE"), environment.value(QStringLiteral("LC_ALL")));
        environment.remove(QStringLiteral("LC_ALL"));
    }
    const QString from = choice.source == CompilerChoice::Environment ? QStringLiteral("from the environment")
                         : choice.source == CompilerChoice::Configured
                             ? QStringLiteral("from Compiler Options")
                             : QStringLiteral("found on the search path");
    header << QStringLiteral("CC=%1   (%2)").arg(choice.cc, from);
    const QString script = BuildRun::script(lines).trimmed();
    for (const QString& line : script.split(QLatin1Char('\n')))
        if (line != QLatin1String("exit")) header << QStringLiteral("$ ") + line;
    m_ui.pane->begin(header);
    if (!m_run->start(lines, dir, environment)) {
        m_ui.pane->end(QStringLiteral("Build failed (the shell did not start: %1)").arg(m_run->why()));
        emit buildEnded(false, -1, QDateTime::currentDateTime());
        return;
    }
    m_ui.pane->setRunning(true);
}

void BuildCommands::BuildandRun1Click() {
    if (!schemaLoaded()) return;
    if (buildMakefile()) Run1Click();
}

bool BuildCommands::prepareSiocons() {
    m_desk.showmsg(QStringLiteral("Remember to quit SIOCONS before you resume use of the compiler"),
                   QStringLiteral("Warning Notice"), IconExclamation, ButtonsOk, SoundNone);
    const QString dir = workDir();
    if (!QDir::setCurrent(dir)) {
        m_desk.showError(IoError(QStringLiteral("Path not found"), dir).message());
        return false;
    }
    m_releasePort();
    return true;
}

void BuildCommands::Run1Click() {
    if (!schemaLoaded() || !prepareSiocons()) return;
    const int port = m_ui.ComboBox1->currentIndex();
    const QString device = m_runDevice(port + 1);
    m_desk.launch(device.isEmpty() ? runCommandLine(port, speedText(), m_ui.options->Edit3->text())
                                   : runDeviceLine(device, speedText(), m_ui.options->Edit3->text()),
                  workDir());
}

void BuildCommands::LaunchSIOCONS1Click() {
    if (!prepareSiocons()) return;
    const int port = m_ui.ComboBox1->currentIndex();
    const QString device = m_runDevice(port + 1);
    m_desk.launch(device.isEmpty() ? sioconsCommandLine(port, speedText())
                                   : sioconsDeviceLine(device, speedText()),
                  workDir());
}

template <typename Rule> void BuildCommands::applyRule(Rule rule) {
    // The rules' own changes start no further rule.
    if (m_applyingRule) return;
    const DebugState now{m_ui.options->CheckBox7->isChecked(), m_ui.warnings->opts->itemIndex(),
                         m_ui.options->CheckBox8->isChecked()};
    const Interlock result = rule(now);
    m_applyingRule = true;
    m_ui.options->CheckBox7->setChecked(result.state.debug);
    m_ui.warnings->opts->setItemIndex(result.state.opt);
    m_ui.options->CheckBox8->setChecked(result.state.strip);
    m_applyingRule = false;
    if (!result.text.isEmpty())
        m_desk.showmsg(result.text, result.title, IconInformation, ButtonsOk, SoundNone);
}

void BuildCommands::CheckBox7Click() {
    applyRule(CheckBox7Rule);
}

void BuildCommands::optsClick() {
    applyRule(optsRule);
}

void BuildCommands::CheckBox8Click() {
    applyRule(CheckBox8Rule);
}

} // namespace kelvane::toolchain
