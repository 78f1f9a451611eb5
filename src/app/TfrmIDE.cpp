#include "app/TfrmIDE.h"

#include "app/AboutPreference.h"
#include "app/DirectoryList.h"
#include "app/HelpCommands.h"
#include "app/SchemaCommands.h"
#include "app/SettingsFiles.h"
#include "app/TfrmAboutbox.h"
#include "base/FileResolver.h"
#include "base/LineSettings.h"
#include "base/TextFile.h"
#include "common/MenuEntry.h"
#include "common/PlainText.h"
#include "common/PopupMenu.h"
#include "common/RadioGroup.h"
#include "common/SettingsValues.h"
#include "common/StatusPanels.h"
#include "common/Tfprog.h"
#include "editor/DiagnosticMarks.h"
#include "editor/EditorCommands.h"
#include "editor/EditorOptionsPage.h"
#include "editor/EditorPage.h"
#include "editor/FindReplace.h"
#include "editor/JumpTable.h"
#include "editor/SyntaxCommands.h"
#include "editor/SyntaxPage.h"
#include "editor/TSRichEdit.h"
#include "session/BuildReport.h"
#include "session/WorkingDirectory.h"
#include "toolchain/BuildCommands.h"
#include "toolchain/BuildOutputPane.h"
#include "toolchain/OptionsPage.h"
#include "toolchain/WarningsPage.h"
#include "yaroze/BatchCommands.h"
#include "yaroze/ConsoleCommands.h"
#include "yaroze/LinkStateLine.h"
#include "yaroze/SIOConsPage.h"
#include "yaroze/SendFilesPage.h"
#include "yaroze/Tf_comm.h"
#include "yaroze/YarozeDirPage.h"
#include "yaroze/YarozePcCommands.h"
#include "yaroze/YarozePcPage.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStorageInfo>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kelvane::app {

using namespace kelvane::common;

using namespace kelvane::base;

TfrmIDE::TfrmIDE(Desk& desk, const QString& programDir, QWidget* parent) : QMainWindow(parent), m_desk(desk) {
    setObjectName(QStringLiteral("frmIDE"));
    setWindowTitle(QStringLiteral("Kelvane  0.9ß"));
    m_ws.setProgramDir(programDir);
    m_workingDir = new kelvane::session::WorkingDirectory(this);

    mainPages = new QTabWidget(this);
    mainPages->setObjectName(QStringLiteral("PageControl1"));
    editorPage = new kelvane::editor::EditorPage;
    mainPages->addTab(editorPage, tr("Editor"));
    mainPages->addTab(buildCompilerPage(), tr("Compiler Options"));
    syntaxPage = new kelvane::editor::SyntaxPage;
    mainPages->addTab(syntaxPage, tr("Syntax Coloring"));
    siocons = new kelvane::yaroze::SIOConsPage;
    mainPages->addTab(siocons, tr("SIOCons"));
    // The pages scroll where the Build Output pane leaves them less height than they ask for, so
    // that the pane shares the window's height instead of making the window taller than a small
    // screen. The area itself is no stop of the Tab key.
    auto* pagesArea = new QScrollArea(this);
    pagesArea->setObjectName(QStringLiteral("pagesArea"));
    pagesArea->setWidgetResizable(true);
    pagesArea->setFrameShape(QFrame::NoFrame);
    pagesArea->setFocusPolicy(Qt::NoFocus);
    pagesArea->setWidget(mainPages);
    setCentralWidget(pagesArea);
    // Only the page in view asks for its height (the tabs would ask for the tallest page's): the
    // editor page then shrinks with the pane beside it and keeps the caret in sight in its own
    // scroll bars, where a page of fixed controls scrolls.
    const auto askOnlyShownPage = [this] {
        const QWidget* page = mainPages->currentWidget();
        if (!page) return;
        const int frame = mainPages->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, mainPages);
        mainPages->setMinimumHeight(mainPages->tabBar()->sizeHint().height() +
                                    page->minimumSizeHint().expandedTo(page->minimumSize()).height() +
                                    2 * frame);
    };
    connect(mainPages, &QTabWidget::currentChanged, this, askOnlyShownPage);
    askOnlyShownPage();

    sbar = new StatusPanels(this);
    setStatusBar(sbar);

    // Below the pages, where a build's output and errors stay in view while the source is edited.
    buildOutput = new QDockWidget(tr("Build Output"), this);
    buildOutput->setObjectName(QStringLiteral("BuildOutputDock"));
    buildOutput->setAccessibleName(tr("Build Output"));
    buildOutput->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    m_buildReport = new kelvane::session::BuildReport(this);
    m_buildReport->setObjectName(QStringLiteral("buildReport"));
    buildPane = new kelvane::toolchain::BuildOutputPane(*m_buildReport, buildOutput);
    buildOutput->setWidget(buildPane);
    addDockWidget(Qt::BottomDockWidgetArea, buildOutput);
    buildOutput->hide();
    connect(buildOutput, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!visible) {
            // Closed, not only out of sight with the window: it opens with its share again.
            if (buildOutput->isHidden()) m_paneShared = false;
            return;
        }
        if (!m_paneShared) {
            m_paneShared = true;
            sharePane();
        }
        // After the layout has taken the pane in, when the window's new size is known.
        QTimer::singleShot(0, this, &TfrmIDE::keepOnScreen);
    });

    syntaxPage->showKeywords(m_scheme);
    editorOptions->showLook(m_look);
    editorPage->showJumps(m_jumps);
    schema = new SchemaCommands(
        m_ws, *m_workingDir, m_desk,
        SchemaCommands::Controls{editorPage, workd, this, &m_look, &m_scheme, &m_jumps}, this);
    connect(schema, &SchemaCommands::aboutRequested, this, &TfrmIDE::showAbout);
    connect(schema, &SchemaCommands::editorWanted, this, [this] {
        mainPages->setCurrentWidget(editorPage);
        editorPage->prgwin()->setFocus();
    });
    editorCommands = new kelvane::editor::EditorCommands(
        m_ws, m_desk,
        kelvane::editor::EditorCommands::Controls{editorPage, editorOptions, syntaxPage, sbar, &m_look,
                                                  &m_choices},
        this);
    using kelvane::editor::FindReplace;
    using kelvane::editor::JumpTable;
    using kelvane::editor::SyntaxCommands;
    const kelvane::editor::EditorControls tools{editorPage, syntaxPage, sbar, this, &m_scheme, &m_jumps};
    syntaxCommands = new SyntaxCommands(m_desk, tools, this);
    syntaxCommands->followChoices(m_choices);
    sbar->setActivatable(SyntaxCommands::SwitchPanel, tr("Syntax Colouring"));
    jumpTable = new JumpTable(m_ws, m_desk, tools, syntaxCommands, this);
    connect(schema, &SchemaCommands::jumpsRequested, jumpTable, &kelvane::editor::JumpTable::buildjumps);
    findReplace = new FindReplace(m_ws, m_desk, tools, this);
    buildCommands = new kelvane::toolchain::BuildCommands(
        m_ws, *m_workingDir, m_desk,
        kelvane::toolchain::BuildCommands::Controls{optionsPage, warningsPage, m_buildReport,
                                                    [this] {
                                                        buildOutput->show();
                                                        buildOutput->raise();
                                                    },
                                                    &m_line},
        this);
    connect(buildPane, &kelvane::toolchain::BuildOutputPane::stopRequested, buildCommands,
            &kelvane::toolchain::BuildCommands::stop);
    // Compile and Build and Run build what the editor shows, or say that they did not.
    buildCommands->setSaveFirst([this] { return schema->saveBeforeBuild(); });
    siocons->sendFiles()->showLine(m_line);
    help = new HelpCommands(m_desk, this, thisProgramsGuideFolder(), this);
    markGuidePages();
    buildMenus();
    buildPopupMenus();
    // The record follows the line as it changes; it keeps the speed as its list position.
    connect(&m_line, &kelvane::session::LineChoice::portChanged, this,
            [this](int position) { m_ws.settings().comidx = position; });
    connect(&m_line, &kelvane::session::LineChoice::speedChanged, this, [this](int bitsPerSecond) {
        m_ws.settings().baudidx = kelvane::base::lineSpeedPosition(bitsPerSecond);
    });
    connect(m_buildReport, &kelvane::session::BuildReport::ended, this,
            [this](const kelvane::session::BuildOutcome& outcome) {
                if (outcome.counts())
                    siocons->sendFiles()->showBuildState(outcome.finished(), outcome.reportedStatus(),
                                                         outcome.when);
            });
    connect(buildPane, &kelvane::toolchain::BuildOutputPane::diagnosticActivated, this,
            [this](const kelvane::session::Diagnostic& d) {
                mainPages->setCurrentWidget(editorPage);
                schema->openAt(kelvane::session::diagnosticFile(schema->workDir(), d), d.line, d.column);
            });
    // The last build's errors and warnings in the editor's margin, placed on each file it loads.
    auto* marks = new kelvane::editor::DiagnosticMarks(*editorPage->prgwin(), *m_buildReport, m_ws,
                                                       *m_workingDir, editorPage->prgwin());
    editorPage->prgwin()->setMarks(marks);
    connect(schema, &SchemaCommands::jumpsRequested, marks, &kelvane::editor::DiagnosticMarks::fileShown);

    resize(660, 437);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - frameGeometry().center());

    FormCreate();
}

TfrmIDE::~TfrmIDE() {
    // The parts still signal while they are taken down (the dock says it is hidden, the tabs that
    // their page changed); the window's handlers are no longer there to hear it.
    for (QObject* part : findChildren<QObject*>())
        part->disconnect(this);
}

void TfrmIDE::sharePane() {
    // The pane takes its part of the window's height from the pages, so that the window need not
    // grow: a little over half, which shows lines of output above the rows; the pages scroll.
    const int inner = height() - menuBar()->height() - (statusBar() ? statusBar()->height() : 0);
    resizeDocks({buildOutput}, {inner * 11 / 20}, Qt::Vertical);
}

void TfrmIDE::keepOnScreen() {
    QScreen* screen = this->screen();
    if (!screen || isMaximized() || isFullScreen()) return;
    const QRect room = screen->availableGeometry();
    const QRect frame = frameGeometry();
    if (room.contains(frame)) return;
    const QMargins border(geometry().left() - frame.left(), geometry().top() - frame.top(),
                          frame.right() - geometry().right(), frame.bottom() - geometry().bottom());
    if (frame.height() > room.height() || frame.width() > room.width())
        resize(qMin(width(), room.width() - border.left() - border.right()),
               qMin(height(), room.height() - border.top() - border.bottom()));
    const QRect sized = frameGeometry();
    const int x = qBound(room.left(), sized.left(), qMax(room.left(), room.right() - sized.width() + 1));
    const int y = qBound(room.top(), sized.top(), qMax(room.top(), room.bottom() - sized.height() + 1));
    move(x, y);
}

QWidget* TfrmIDE::buildCompilerPage() {
    compilerPages = new QTabWidget;
    compilerPages->setObjectName(QStringLiteral("PageControl2"));
    optionsPage = new kelvane::toolchain::OptionsPage;
    compilerPages->addTab(optionsPage, tr("Options"));
    compilerPages->addTab(buildWorkingDirPage(), tr("Working Dir"));
    editorOptions = new kelvane::editor::EditorOptionsPage;
    compilerPages->addTab(editorOptions, tr("Editor"));
    warningsPage = new kelvane::toolchain::WarningsPage;
    compilerPages->addTab(warningsPage, tr("Warnings/Optimization"));
    return compilerPages;
}

QWidget* TfrmIDE::buildWorkingDirPage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* drives = new QComboBox(page);
    drives->setObjectName(QStringLiteral("DriveComboBox3"));
    // The drives of this system: its root and every mounted file system.
    QStringList roots = {QDir::rootPath()};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    drives->addItems(roots);
    workd = new DirectoryList(*m_workingDir, page);
    workd->setObjectName(QStringLiteral("workd"));
    auto* driveLabel = new QLabel(tr("Drive"), page);
    driveLabel->setBuddy(drives);
    auto* dirLabel = new QLabel(tr("Working Directory"), page);
    dirLabel->setBuddy(workd);
    column->addWidget(driveLabel);
    column->addWidget(drives);
    column->addWidget(dirLabel);
    column->addWidget(workd, 1);
    connect(drives, &QComboBox::textActivated, workd,
            [this](const QString& root) { workd->setDirectory(root); });
    return page;
}

QMenu* TfrmIDE::addMenu(const QString& name, const QString& caption) {
    QMenu* menu = menuBar()->addMenu(caption);
    menu->setObjectName(name);
    return menu;
}

// The menu bar in its order; each feature adds its own entries, handlers and shortcuts.
void TfrmIDE::buildMenus() {
    schema->addFileEntries(addMenu(QStringLiteral("File1"), tr("&File")));

    QMenu* edit = addMenu(QStringLiteral("Edit2"), tr("Edit"));
    syntaxCommands->addKeywordEntries(editorCommands->addEditEntries(edit), QStringLiteral("List__"));
    syntaxCommands->addColouringSwitch(edit);

    findReplace->addSearchEntries(addMenu(QStringLiteral("Search1"), tr("&Search")));

    QMenu* compile = addMenu(QStringLiteral("Compile2"), tr("&Compile"));
    buildCommands->addCompileEntries(compile);
    compile->addSeparator();
    // The pane's own show/hide entry, so that the menu and the pane's close button agree.
    QAction* showPane = buildOutput->toggleViewAction();
    showPane->setObjectName(QStringLiteral("BuildOutput1"));
    showPane->setText(tr("Build Output"));
    showPane->setShortcut(QKeySequence(Qt::Key_F8));
    compile->addAction(showPane);
    buildPane->addStepEntries(compile);

    help->addHelpEntry(menuBar());
}

// Which section of the guide F1 opens for the page that has the focus.
void TfrmIDE::markGuidePages() {
    help->markPage(editorPage, GuidePage::Editor);
    help->markPage(compilerPages, GuidePage::CompilerOptions);
    help->markPage(compilerPages->widget(1), GuidePage::WorkingDir);
    help->markPage(editorOptions, GuidePage::EditorOptions);
    help->markPage(warningsPage, GuidePage::Warnings);
    help->markPage(syntaxPage, GuidePage::SyntaxColoring);
    help->markPage(siocons, GuidePage::SIOCons);
    help->markPage(siocons->sendFiles(), GuidePage::SendFiles);
    help->markPage(siocons->yarozePc(), GuidePage::YarozePc);
    help->markPage(siocons->yarozeDir(), GuidePage::YarozeDir);
    help->markPage(buildOutput, GuidePage::BuildOutput);
}

// The pop-up menus of the schema list and of the editor, in their order.
void TfrmIDE::buildPopupMenus() {
    schemaMenu = new QMenu(this);
    schemaMenu->setObjectName(QStringLiteral("PopupMenu1"));
    schemaMenu->addAction(tr("Schema Menu"))->setEnabled(false);
    schemaMenu->addSeparator();
    schema->addSchemaMenuEntries(schemaMenu);
    schemaMenu->addSeparator();
    addMenuEntry(schemaMenu, QStringLiteral("Exit2"), tr("Exit"));

    pop1 = new QMenu(this);
    pop1->setObjectName(QStringLiteral("pop1"));
    pop1->addAction(tr("Editor Menu"))->setEnabled(false);
    pop1->addSeparator();
    jumpTable->addPopupEntries(pop1);
    editorCommands->addWrapEntry(pop1);
    syntaxCommands->addColouringEntry(pop1);
    syntaxCommands->addKeywordEntries(editorCommands->addPopupEntries(pop1), QStringLiteral("List_"));
    schema->addEditorMenuEntries(pop1);
    pop1->addSeparator();
    addMenuEntry(pop1, QStringLiteral("Exit3"), tr("Exit"));
    editorPage->setPopupMenus(schemaMenu, pop1);
}

void TfrmIDE::attach(kelvane::common::Tfprog* fprog, TfrmAboutbox* about, kelvane::yaroze::Tf_comm* comm) {
    m_fprog = fprog;
    m_about = about;
    if (m_about) m_about->setShowsOnActivation(m_aboutAsRead);
    m_comm = comm;
    // Hiding the progress window hands activation back to this window.
    if (m_fprog) connect(m_fprog, &kelvane::common::Tfprog::hidden, this, &TfrmIDE::FormActivate);
    buildCommands->setProgressWindow(m_fprog);
    if (m_comm) {
        m_comm->bind(m_desk, siocons->transferLog());
        siocons->sendFiles()->follow(m_comm->batch());
        buildCommands->setPortRelease([this] { m_comm->closecom(); });
        buildCommands->setRunDevice([this](int comPort) { return m_comm->port().runDevice(comPort); });
        siocons->linkState()->watch(*m_comm, [this] { return m_ws.connected(); });
        m_comm->follow(m_line);
        yarozePc = new kelvane::yaroze::YarozePcCommands(m_ws, m_desk, siocons, m_comm, m_line, this);
        const kelvane::yaroze::TargetControls controls{
            siocons,
            m_comm,
            this,
            [this](const QString& dir) { workd->setDirectory(dir); },
            [this] { return m_buildReport->lastFailure(); },
            &m_batchList,
            &m_line};
        siocons->sendFiles()->showBatch(m_batchList);
        batchCommands = new kelvane::yaroze::BatchCommands(m_ws, m_desk, controls, this);
        consoleCommands = new kelvane::yaroze::ConsoleCommands(m_ws, m_desk, controls, this);
    }
}

void TfrmIDE::FormCreate() {
    warningsPage->setOptLevel(0);
    const SettingsFiles files(m_ws.programDir());
    // In reading order; a file leaves the list once it has been read and applied.
    QStringList unread{SettingsFiles::colsFile(), SettingsFiles::keywordFile(1),
                       SettingsFiles::keywordFile(2), SettingsFiles::keywordFile(3),
                       SettingsFiles::defsFile()};
    QStringList problems;
    try {
        if (!files.exists(SettingsFiles::colsFile())) files.writeStyles(StyleTable{});
        m_scheme.setStyles(files.readStyles());
        unread.removeFirst();
        for (int n = 1; n <= 3; ++n) {
            if (const auto lines = files.readKeywords(n)) m_scheme.setKeywordLines(n, *lines);
            unread.removeFirst();
        }
        if (!files.exists(SettingsFiles::defsFile())) files.writeDefs(SettingsRecord::defaults());
        setdefs();
        unread.removeFirst();
    } catch (const IoError& e) {
        problems << e.message();
        for (const QString& name : std::as_const(unread))
            if (files.exists(name)) m_unreadSettings << name;
    }
    // Kelvane's own preference, not one of the chain above: a damaged settings file does not cost it.
    readCompilerSetting(problems);
    // After the start steps above, which leave colouring off.
    try {
        m_editorAsRead = files.readEditorChoices();
        m_choices.setColouring(m_editorAsRead.colouring);
        m_choices.setLineNumbers(m_editorAsRead.lineNumbers);
    } catch (const IoError& e) {
        problems << e.message();
        m_unreadSettings << SettingsFiles::editorFile();
    }
    try {
        m_aboutAsRead = AboutPreference(m_ws.programDir()).read();
    } catch (const IoError& e) {
        problems << e.message();
        m_unreadSettings << AboutPreference::fileName();
    }
    if (problems.isEmpty()) return;
    QString text = problems.join(QStringLiteral("\n\n"));
    if (!m_unreadSettings.isEmpty()) {
        const bool one = m_unreadSettings.size() == 1;
        text +=
            QStringLiteral("\n\nNot read, and left as %1 when Kelvane closes: %2.\nRepair or remove %3 to "
                           "use the stored settings again.")
                .arg(one ? QStringLiteral("it is") : QStringLiteral("they are"),
                     m_unreadSettings.join(QStringLiteral(", ")),
                     one ? QStringLiteral("it") : QStringLiteral("them"));
    }
    m_desk.showError(text);
}

void TfrmIDE::readCompilerSetting(QStringList& problems) {
    const SettingsFiles files(m_ws.programDir());
    kelvane::toolchain::OptionsPage* field = optionsPage;
    try {
        const QString command = files.readCompiler();
        // Shown cut, it would be written back cut.
        if (command.size() > field->crossCompilerMaxLength())
            throw IoError(
                QStringLiteral("The cross compiler in \"%1\" is %2 characters long, more than the %3 the "
                               "field holds.")
                    .arg(QDir::toNativeSeparators(files.path(SettingsFiles::compilerFile())))
                    .arg(command.size())
                    .arg(field->crossCompilerMaxLength()),
                QString());
        field->setCrossCompiler(command);
        m_compilerAsRead = command;
    } catch (const IoError& e) {
        problems << e.message();
        if (files.exists(SettingsFiles::compilerFile())) m_unreadSettings << SettingsFiles::compilerFile();
    }
}

void TfrmIDE::setdefs() {
    const SettingsFiles files(m_ws.programDir());
    m_ws.settings() = files.readDefs();
    // Applied and written back as the box shows it.
    m_ws.settings().synctime = m_ws.settings().clampedSyncTime();
    const SettingsRecord& rec = m_ws.settings();

    editorPage->prgwin()->setBackgroundColor(colorFromValue(rec.bgcolor));
    loadLook(m_look, rec);

    editorPage->setJumpsVisible(rec.jumpvis);

    m_line.setPort(rec.comidx);
    m_line.setSpeed(kelvane::base::lineSpeedAt(rec.baudidx));
    m_line.setSyncDelay(rec.synctime);

    m_ws.settings().syntaxon = false;
    sbar->setPanelText(5, QStringLiteral("Syntax OFF"));
    sbar->setPanelText(6, rec.wrapon ? QStringLiteral("Wrap ON") : QStringLiteral("Wrap OFF"));
    editorPage->prgwin()->setWordWrap(rec.wrapon);
}

void TfrmIDE::FormActivate() {
    m_ws.setConnected(false);
    m_ws.setDaplaying(false);
    if (consoleCommands) consoleCommands->showDaplaying();
    siocons->yarozePc()->setTargetSpeedPosition(0);
    editorPage->setFuncsExtent(500);
    // The user may have turned it off; File > About still shows it.
    if (m_about && m_about->showsOnActivation()) showAbout();
    if (m_comm) m_comm->useLine(m_line);
}

void TfrmIDE::FormResize() {
    siocons->FormResize();
}

bool TfrmIDE::FormClose() {
    m_ws.settings().jumpvis = editorPage->jumpsVisible();
    const SettingsFiles files(m_ws.programDir());
    const auto keep = [this](const QString& name) { return m_unreadSettings.contains(name); };
    try {
        storeLook(m_look, m_ws.settings());
        if (!keep(SettingsFiles::defsFile())) files.writeDefs(m_ws.settings());
        if (!keep(SettingsFiles::colsFile())) files.writeStyles(m_scheme.styles());
        for (int n = 1; n <= kelvane::session::SyntaxScheme::Lists; ++n) {
            const QStringList lines = m_scheme.keywordLines(n);
            if (!lines.isEmpty() && !keep(SettingsFiles::keywordFile(n))) files.writeKeywords(n, lines);
        }
    } catch (const IoError& e) {
        m_desk.showError(e.message());
        return false;
    }
    const QString compiler = optionsPage->crossCompiler();
    if (!keep(SettingsFiles::compilerFile()) && compiler.trimmed() != m_compilerAsRead) {
        // One preference that cannot be stored must not keep the window from closing.
        try {
            files.writeCompiler(compiler);
            m_compilerAsRead = compiler.trimmed();
        } catch (const IoError& e) {
            m_desk.showError(
                e.message() +
                QStringLiteral("\n\nThe cross compiler is not kept; Kelvane closes all the same."));
        }
    }
    const EditorChoiceValues editor{m_choices.colouring(), m_choices.lineNumbers()};
    if (!keep(SettingsFiles::editorFile()) && editor != m_editorAsRead) {
        try {
            files.writeEditorChoices(editor);
            m_editorAsRead = editor;
        } catch (const IoError& e) {
            m_desk.showError(e.message() + QStringLiteral("\n\nThe editor's choices are not kept; "
                                                          "Kelvane closes all the same."));
        }
    }
    if (m_about && !keep(AboutPreference::fileName()) && m_about->showsOnActivation() != m_aboutAsRead) {
        try {
            AboutPreference(m_ws.programDir()).write(m_about->showsOnActivation());
            m_aboutAsRead = m_about->showsOnActivation();
        } catch (const IoError& e) {
            m_desk.showError(e.message() + QStringLiteral("\n\nThe about window's setting is not kept; "
                                                          "Kelvane closes all the same."));
        }
    }
    return true;
}

void TfrmIDE::showAbout() {
    if (m_about) m_desk.showModal(*m_about);
}

void TfrmIDE::closeEvent(QCloseEvent* event) {
    // Unsaved edits come first: a close the user calls off, or whose save fails or is cancelled,
    // writes nothing and keeps the window.
    if (schema->saveBeforeClose() == kelvane::common::SaveFirst::Cancelled) {
        event->ignore();
        return;
    }
    if (FormClose()) {
        // A build still running goes with the window; its processes are not left behind.
        buildCommands->stopBuild();
        // The built-in simulator goes with the window too.
        if (yarozePc) yarozePc->stopSimulator();
        event->accept();
    } else
        event->ignore();
}

void TfrmIDE::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TfrmIDE::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shownOnce) return;
    m_shownOnce = true;
    // The first activation runs once the window is on the screen, so the about window lies over it.
    QTimer::singleShot(0, this, &TfrmIDE::FormActivate);
}

} // namespace kelvane::app
