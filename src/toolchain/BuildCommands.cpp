#include "toolchain/BuildCommands.h"

#include "base/TextFile.h"
#include "common/BatchScript.h"
#include "common/MenuEntry.h"
#include "common/Tfprog.h"
#include "session/BuildReport.h"
#include "session/LineChoice.h"
#include "session/WorkingDirectory.h"
#include "toolchain/BuildRun.h"
#include "toolchain/CrossCompiler.h"
#include "toolchain/DebugInterlocks.h"
#include "toolchain/LaunchLines.h"
#include "toolchain/OptionsPage.h"
#include "toolchain/WarningsPage.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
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

BuildCommands::BuildCommands(Workspace& ws, kelvane::session::WorkingDirectory& folder, Desk& desk,
                             const Controls& controls, QObject* parent)
    : QObject(parent), m_ws(ws), m_folder(folder), m_desk(desk), m_ui(controls) {
    m_run = new BuildRun(this);
    if (kelvane::session::BuildReport* report = m_ui.report) {
        // The output is read for diagnostics here, beside the run, whether anybody shows it or not.
        connect(m_run, &BuildRun::output, report, &kelvane::session::BuildReport::append);
        connect(m_run, &BuildRun::ended, report, [report](int status, bool stopped) {
            report->end(kelvane::session::BuildOutcome::ofRun(status, stopped, QDateTime::currentDateTime()));
        });
    }
    connect(m_ui.options, &OptionsPage::debugToggled, this, &BuildCommands::CheckBox7Click);
    connect(m_ui.options, &OptionsPage::stripToggled, this, &BuildCommands::CheckBox8Click);
    connect(m_ui.warnings, &WarningsPage::optLevelClicked, this, &BuildCommands::optsClick);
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
    o.mapFile = m_ui.options->mapFile();
    o.optLevel = m_ui.warnings->optLevel();
    o.debug = m_ui.options->debug();
    o.highWarnings = m_ui.warnings->highWarnings();
    o.traditional = m_ui.warnings->traditional();
    o.nestedComments = m_ui.warnings->nestedComments();
    o.strip = m_ui.options->strip();
    o.buildAddress = m_ui.options->buildAddress();
    return o;
}

QString BuildCommands::workDir() const {
    return m_folder.path();
}

bool BuildCommands::schemaLoaded() {
    if (!m_ws.schema().isEmpty()) return true;
    m_desk.showmsg(kNothingLoaded, kCompileError, IconExclamation, ButtonsOk, SoundNone);
    return false;
}

bool BuildCommands::buildMakefile() {
    m_makefile.clear();
    if (m_ws.schema().isEmpty()) {
        m_desk.showmsg(QStringLiteral("Nothing to build..  Load a file first"), kCompileError,
                       IconExclamation, ButtonsOk, SoundNone);
        return false;
    }
    const MakefileOptions options = makefileOptions();
    if (const QString refusal = makefileRefusal(m_ws.schema(), options); !refusal.isEmpty()) {
        m_desk.showmsg(refusal, kCompileError, IconExclamation, ButtonsOk, SoundNone);
        return false;
    }
    if (m_fprog) {
        m_fprog->show();
        m_fprog->update(0);
        m_fprog->setup(QStringLiteral("Building Makefile..~~One moment.."));
    }
    m_makefile = makefileLines(m_ws.schema(), options);
    try {
        writeTextLines(QDir(workDir()).filePath(makefileName(m_ws.schema())), m_makefile);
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
    const kelvane::common::SaveFirst go = m_saveFirst();
    if (go == kelvane::common::SaveFirst::Cancelled) return;
    const QString dir = workDir();
    const QString path = QDir(dir).filePath(QStringLiteral("build.bat"));
    try {
        writeTextLines(path, buildBatLines(m_ws.schema().first(), m_ui.options->pauseAfterCompile()));
    } catch (const IoError& e) {
        m_desk.showError(e.message());
        return;
    }
    runBuild(path, dir, go == kelvane::common::SaveFirst::BuildAsIs);
}

QString BuildCommands::compilerCommand() const {
    return chooseCompiler(QProcessEnvironment::systemEnvironment(), m_ui.options->crossCompiler(),
                          thisProgramsConsoleHeaders())
        .cc;
}

bool BuildCommands::buildRunning() const {
    return m_run->running();
}

void BuildCommands::stop() {
    m_run->stop();
}

void BuildCommands::stopBuild() {
    m_run->stopAndWait();
}

void BuildCommands::runBuild(const QString& batchPath, const QString& dir, bool unsavedEdits) {
    kelvane::session::BuildReport* report = m_ui.report;
    if (!report) {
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
    const CompilerChoice choice =
        chooseCompiler(system, m_ui.options->crossCompiler(), thisProgramsConsoleHeaders());
    QStringList header{QStringLiteral("Working directory: ") + QDir::toNativeSeparators(dir)};
    // Checked before make runs: make alone would only say it has no rule to make the makefile.
    if (const QString makefile = buildBatMakefile(m_ws.schema().first());
        !QFileInfo(QDir(dir).filePath(makefile)).isFile()) {
        report->begin(header, unsavedEdits);
        report->append(
            {QStringLiteral("%1 is not in the working directory: Compile runs make on the makefile "
                            "that Compile > Build Makefile writes.")
                 .arg(makefile)});
        report->end(kelvane::session::BuildOutcome::noMakefile(makefile, QDateTime::currentDateTime()));
        return;
    }
    if (choice.source == CompilerChoice::None) {
        report->begin(header, unsavedEdits);
        report->append({QStringLiteral("No cross compiler for the console was found on the search path."),
                        QStringLiteral("Install Debian's package %1 (sudo apt install %1), or give the "
                                       "compiler on the Compiler Options page.")
                            .arg(CrossCompilerPackage)});
        report->end(kelvane::session::BuildOutcome::notStarted(QDateTime::currentDateTime()));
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
    report->begin(header, unsavedEdits);
    if (!m_run->start(lines, dir, environment)) {
        report->end(kelvane::session::BuildOutcome::shellFailed(m_run->why(), QDateTime::currentDateTime()));
        return;
    }
    report->setRunning();
}

void BuildCommands::BuildandRun1Click() {
    if (!schemaLoaded()) return;
    if (m_saveFirst() == kelvane::common::SaveFirst::Cancelled) return;
    if (buildMakefile()) Run1Click();
}

bool BuildCommands::prepareSiocons() {
    m_desk.showmsg(QStringLiteral("Remember to quit SIOCONS before you resume use of the compiler"),
                   QStringLiteral("Warning Notice"), IconExclamation, ButtonsOk, SoundNone);
    if (!m_folder.makeCurrent()) {
        m_desk.showError(IoError(QStringLiteral("Path not found"), workDir()).message());
        return false;
    }
    m_releasePort();
    return true;
}

void BuildCommands::Run1Click() {
    if (!schemaLoaded() || !prepareSiocons()) return;
    const int port = m_ui.line ? m_ui.line->port() : 0;
    const int speed = m_ui.line ? m_ui.line->speed() : 0;
    const QString device = m_runDevice(port + 1);
    m_desk.launch(device.isEmpty() ? runCommandLine(port, speed, m_ui.options->batchLoadFile())
                                   : runDeviceLine(device, speed, m_ui.options->batchLoadFile()),
                  workDir());
}

void BuildCommands::LaunchSIOCONS1Click() {
    if (!prepareSiocons()) return;
    const int port = m_ui.line ? m_ui.line->port() : 0;
    const int speed = m_ui.line ? m_ui.line->speed() : 0;
    const QString device = m_runDevice(port + 1);
    m_desk.launch(device.isEmpty() ? sioconsCommandLine(port, speed) : sioconsDeviceLine(device, speed),
                  workDir());
}

template <typename Rule> void BuildCommands::applyRule(Rule rule) {
    // The rules' own changes start no further rule.
    if (m_applyingRule) return;
    const DebugState now{m_ui.options->debug(), m_ui.warnings->optLevel(), m_ui.options->strip()};
    const Interlock result = rule(now);
    m_applyingRule = true;
    m_ui.options->setDebug(result.state.debug);
    m_ui.warnings->setOptLevel(result.state.opt);
    m_ui.options->setStrip(result.state.strip);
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
