/*
 * Builds the main window from static command, menu and toolbar tables and runs the commands chosen
 * there. Each CommandSpec becomes one QAction in actions_, which menus, toolbar and shortcuts
 * share, so a change to it shows in all three. Triggering it goes through execute, which checks
 * the document state, calls the entry in handlers_ and then brings the actions up to date;
 * commands posted by the reports take the same path through the event loop. buildCommands must run
 * before buildMenus and buildToolBar, and splitterReady_ holds back layout and refreshing until
 * both panes exist.
 */
#include "app/ui/CMainFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

#include "administration/ui/DummyNamesDialog.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/Artwork.h"
#include "app/ui/CLUMOView.h"
#include "app/ui/CProgressBar.h"
#include "app/ui/ChangePasswordDialog.h"
#include "app/ui/PreferencesDialog.h"
#include "platform/ui/QtPorts.h"
#include "app/ui/SplashScreen.h"
#include "printing/ui/ReportPrinting.h"
#include "records/REDURAri.h"
#include "exchange/AutomaticBackup.h"
#include "exchange/Export.h"
#include "exchange/Import.h"
#include "records/ui/CPatientListView.h"
#include "reports/OralResultsModel.h"
#include "reports/ui/OralResultsDialog.h"

namespace torv::ui {

namespace {

// One command: menu text (with the accelerator after a tab), prompt (status
// bar text, then the tooltip after the line break) and toolbar picture.
struct CommandSpec {
    Command command;
    // Read as Latin-1, so the literals must keep to characters of that set.
    const char* text;
    // May be null: the action then gets no status tip, and Qt falls back to its text for the
    // tooltip.
    const char* prompt;
    const char* picture;  // resource name, or nullptr
};

// buildCommands makes one action per row. A command named in kMenu needs a row here, since
// buildMenus looks it up with at(), which throws for a missing key; the toolbar merely skips such
// a command.
const CommandSpec kCommands[] = {
    {Command::NewPatient, "&New Patient...\tCtrl+N", "Create a new patient file\nNew Patient",
     ":/torv/toolbar/new_patient.png"},
    {Command::ModifyPatient, "Change Patient &Information...\tCtrl+I",
     "Edit patient details\nModify Patient", ":/torv/toolbar/modify_patient.png"},
    {Command::DeletePatient, "&Delete Patient...",
     "Delete the currently active patient from the database\nDelete Patient", nullptr},
    {Command::ImportBackup, "Import from &Backup...", "Import data from a backup file\nImport Data",
     nullptr},
    {Command::PrintSetup, "P&rint Setup...", nullptr, nullptr},
    {Command::Exit, "E&xit", nullptr, nullptr},
    {Command::ViewToolbar, "&Toolbar", nullptr, nullptr},
    {Command::ViewStatusBar, "Status &Bar", nullptr, nullptr},
    {Command::SortByLastName, "By Last &Name", "Sort the patient list by last name\nSort Alphabetically",
     nullptr},
    {Command::SortByFirstTest, "By &First Test Date",
     "Sort patients by the date of their first test\nSort Chronologically by First Test", nullptr},
    {Command::SortByLatestTest, "By &Latest Test Date",
     "Sort patients by the time of their last visit\nSort Chronologically by Latest Test", nullptr},
    {Command::Begin, "&Begin TORV\tCtrl+T", "Begin computer-assisted administration of TORV\nBegin TORV",
     ":/torv/toolbar/begin.png"},
    {Command::Resume, "&Resume TORV\tCtrl+R", "Continue previous administration of the TORV\nContinue TORV",
     ":/torv/toolbar/resume.png"},
    {Command::OralResults, "Enter &Oral Test Results...\tCtrl+O",
     "Enter test results from an oral administration of the TORV\nOral Test", nullptr},
    {Command::PhysicianReport, "&Physician Report...\tCtrl+S",
     "Summary of effort and memory results of a single test\nPhysician Report", ":/torv/toolbar/physician_report.png"},
    {Command::PerQuestionReport, "Per-&Question Report...\tCtrl+Q",
     "Create a per-question report for the current patient\nPer-Question Report",
     ":/torv/toolbar/per_question_report.png"},
    {Command::ComparativeReport, "Com&parative Report...\tCtrl+P",
     "Create a comparative report for the current patient\nComparative Report",
     ":/torv/toolbar/comparative_report.png"},
    {Command::BuildChart, "Build &Chart...\tCtrl+B",
     "Chart patient data for the current test against selected norms\nChart Builder", ":/torv/toolbar/build_chart.png"},
    {Command::QwlScores, "&QWL Scores...",
     "Enter scores that this patient received on the QWL for comparative purposes\nQWL Scores",
     nullptr},
    {Command::ExportAll, "&Export All Data...\tCtrl+E", "Export all data from all patients\nExport All",
     nullptr},
    {Command::ChangePassword, "Change &Password...\tCtrl+W",
     "Change the administrator password\nChange Password", nullptr},
    {Command::DummyNames, "Change &Dummy Test Names...\tCtrl+D",
     "Change the dummy test names used at the start of the TORV\nDummy Names", nullptr},
    {Command::Preferences, "P&references...", "Change options\nPreferences", nullptr},
    {Command::About, "&About TORV...", nullptr, nullptr},
};

// SubmenuBegin redirects the rows that follow into a submenu until SubmenuEnd. Submenus cannot
// nest, because the end goes back to the top-level menu and not to an enclosing submenu.
enum class Entry { Item, Separator, SubmenuBegin, SubmenuEnd };

struct MenuEntry {
    // Rows of one menu must stand together: a title that differs from the row before starts a new
    // QMenu, even if the same title was used further up.
    const char* menu;
    Entry kind;
    // Read for Item rows alone; separators and submenu markers leave About here as a filler.
    Command command = Command::About;
    // Needed on SubmenuBegin rows, where it is the submenu's title.
    const char* submenu = nullptr;
};

// The menus in order; commands not yet offered are simply absent, and their
// separators collapse.
const MenuEntry kMenu[] = {
    {"&File", Entry::Item, Command::NewPatient},
    {"&File", Entry::Item, Command::ModifyPatient},
    {"&File", Entry::Item, Command::DeletePatient},
    {"&File", Entry::Separator},
    {"&File", Entry::Item, Command::ImportBackup},
    {"&File", Entry::Separator},
    {"&File", Entry::Item, Command::PrintSetup},
    {"&File", Entry::Separator},
    {"&File", Entry::Item, Command::Exit},
    {"&View", Entry::Item, Command::ViewToolbar},
    {"&View", Entry::Item, Command::ViewStatusBar},
    {"&View", Entry::Separator},
    {"&View", Entry::SubmenuBegin, Command::About, "&Sort Patients"},
    {"&View", Entry::Item, Command::SortByLastName},
    {"&View", Entry::Item, Command::SortByFirstTest},
    {"&View", Entry::Item, Command::SortByLatestTest},
    {"&View", Entry::SubmenuEnd},
    {"&Testing", Entry::Item, Command::Begin},
    {"&Testing", Entry::Item, Command::Resume},
    {"&Testing", Entry::Separator},
    {"&Testing", Entry::Item, Command::OralResults},
    {"&Testing", Entry::Item, Command::QwlScores},
    {"&Reporting", Entry::Item, Command::PhysicianReport},
    {"&Reporting", Entry::Item, Command::PerQuestionReport},
    {"&Reporting", Entry::Item, Command::ComparativeReport},
    {"&Reporting", Entry::Item, Command::BuildChart},
    {"&Reporting", Entry::Separator},
    {"&Reporting", Entry::Item, Command::ExportAll},
    {"&Options", Entry::Item, Command::ChangePassword},
    {"&Options", Entry::Item, Command::DummyNames},
    {"&Options", Entry::Separator},
    {"&Options", Entry::Item, Command::Preferences},
    {"&Help", Entry::Item, Command::About},
};

struct ToolEntry {
    // When true, the command beside it is ignored, so separator rows can name About without
    // putting it on the toolbar.
    bool separator;
    Command command;
};

const ToolEntry kToolBar[] = {
    {false, Command::NewPatient},
    {false, Command::ModifyPatient},
    {true, Command::About},
    {false, Command::Begin},
    {false, Command::Resume},
    {true, Command::About},
    {false, Command::PhysicianReport},
    {false, Command::PerQuestionReport},
    {false, Command::ComparativeReport},
    {false, Command::BuildChart},
};

// Pixels given to the patient list, and to its first column, whenever the panes are laid out.
constexpr int kListWidth = 200;

// The View command that shows `sort`; none for a stored code of no order.
std::optional<Command> sortCommand(PatientSort sort) {
    switch (sort) {
        case PatientSort::LastName: return Command::SortByLastName;
        case PatientSort::FirstTest: return Command::SortByFirstTest;
        case PatientSort::LatestTest: return Command::SortByLatestTest;
    }
    // An empty result compares unequal to every Command, so callers that test each sort action
    // against it leave all three unticked.
    return std::nullopt;
}

}  // namespace

// Order matters: the actions must exist before the menus, the toolbar and the sort popup look them
// up, and both panes before the first refresh. The document, ui, settings and locale pointers are
// dereferenced here and must not be null. The catalog may be null, and the handlers below that use
// it then do nothing.
CMainFrame::CMainFrame(Context context, QWidget* parent)
    : QMainWindow(parent), context_(std::move(context)) {
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QStringLiteral("Corvel's TORV"));
    setWindowIcon(programIcon());

    reportsUi_ = std::make_unique<QtReportsUi>(*context_.ui);
    // The handlers read members such as lumo_ and toolBar_ through this when they run, so they can
    // be stored before those widgets are made.
    handlers_ = {
        {Command::ImportBackup,
         [this] {
             if (context_.catalog) torv::ImportBackup(*context_.document, *context_.catalog);
         }},
        {Command::OralResults,
         [this] {
             if (context_.catalog) EnterOralResults(*context_.document, *context_.catalog, *reportsUi_);
         }},
        {Command::ExportAll,
         [this] {
             if (context_.catalog) torv::ExportAll(*context_.document, *context_.catalog);
         }},
        {Command::NewPatient, [this] { context_.document->AddPatient(); }},
        {Command::ModifyPatient, [this] { context_.document->ModifyPatient(); }},
        {Command::DeletePatient, [this] { context_.document->DeletePatient(); }},
        {Command::QwlScores, [this] { context_.document->SaveQwlScores(); }},
        {Command::Begin, [this] { context_.document->BeginTest(); }},
        {Command::Resume, [this] { context_.document->ResumeTest(); }},
        {Command::PrintSetup, [this] { printSetup(); }},
        {Command::PhysicianReport, [this] { lumo_->physicianReport(); }},
        {Command::PerQuestionReport, [this] { lumo_->perQuestionReport(); }},
        {Command::ComparativeReport, [this] { lumo_->comparativeReport(); }},
        {Command::BuildChart, [this] { lumo_->buildChart(); }},
        {Command::Exit,
         [this] {
             // close() delivers the close event first, so the automatic backup runs before the
             // event loop is told to end.
             close();
             QCoreApplication::exit(0);
         }},
        {Command::ViewToolbar, [this] { toolBar_->setVisible(!toolBar_->isVisible()); }},
        {Command::ViewStatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisible()); }},
        {Command::SortByLastName, [this] { setSort(PatientSort::LastName); }},
        {Command::SortByFirstTest, [this] { setSort(PatientSort::FirstTest); }},
        {Command::SortByLatestTest, [this] { setSort(PatientSort::LatestTest); }},
        {Command::ChangePassword, [this] { changePassword(); }},
        {Command::DummyNames, [this] { dummyNames(); }},
        {Command::Preferences, [this] { preferences(); }},
        {Command::About, [this] { about(); }},
    };
    buildCommands();
    buildMenus();
    buildToolBar();
    statusBar()->setObjectName(QStringLiteral("StatusBar"));

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("Splitter"));
    splitter_->setChildrenCollapsible(false);
    list_ = new CPatientListView(*context_.document, *context_.settings, splitter_);
    ReportContext reports;
    reports.settings = context_.settings;
    reports.ui = context_.ui;
    reports.catalog = context_.catalog;
    reports.groupSets = context_.groupSets;
    // Hands over the accessor instead of a printer, so no QPrinter is created until a report first
    // asks for one.
    reports.printer = [this]() -> QPrinter& { return printer(); };
    // Queued, so the command runs from the event loop after the caller has returned, not inside
    // it. With this as the context object, Qt drops the call if the frame is destroyed first.
    reports.post = [this](Command command) {
        QMetaObject::invokeMethod(this, [this, command] { execute(command); }, Qt::QueuedConnection);
    };
    lumo_ = new CLUMOView(*context_.document, *context_.locale, std::move(reports), splitter_);
    splitter_->addWidget(list_);
    splitter_->addWidget(lumo_);
    // Index 1 is the CLUMOView pane: it takes the extra width when the splitter grows, while the
    // list keeps stretch 0.
    splitter_->setStretchFactor(1, 1);
    setCentralWidget(splitter_);
    // From here on refreshAllViews and layoutPanes may touch list_ and lumo_; calls that come
    // earlier, such as from a resize, return at once.
    splitterReady_ = true;

    connect(list_, &CPatientListView::currentPatientChosen, this, &CMainFrame::refreshAllViews);
    connect(list_, &CPatientListView::sortMenuRequested, this, &CMainFrame::showSortMenu);

    // The popup has actions of its own, with different wording. They are in neither actions_ nor
    // sortGroup_, so updateCommands does not tick them; the aboutToShow handler below does.
    sortPopup_ = new QMenu(QStringLiteral("Sort"), this);
    const std::pair<const char*, Command> popup[] = {{"Sort by Last &Name", Command::SortByLastName},
                                                     {"Sort by &First Test Date", Command::SortByFirstTest},
                                                     {"Sort by &Latest Test Date", Command::SortByLatestTest}};
    for (const auto& [text, command] : popup) {
        QAction* a = sortPopup_->addAction(QString::fromLatin1(text));
        a->setCheckable(true);
        // Kept so that the aboutToShow handler can tell which command the action stands for.
        a->setData(static_cast<int>(command));
        a->setStatusTip(actions_.at(command)->statusTip());
        connect(a, &QAction::triggered, this, [this, c = command] { execute(c); });
    }
    connect(sortPopup_, &QMenu::aboutToShow, this, [this] {
        updateCommands();
        // Read afresh at each opening, since the order can also change through the View menu.
        const PatientSort sort = list_->patientSort();
        for (QAction* a : sortPopup_->actions())
            a->setChecked(sortCommand(sort) == static_cast<Command>(a->data().toInt()));
    });

    // Lets code that holds only the QtUi ask for both panes to be refreshed. These lambdas capture
    // this, so the destructor has to take them back.
    context_.ui->setRefreshHandler([this] { refreshAllViews(); });
    // Start, step and finish, in that order. A step without a start is ignored, and a second
    // finish finds progress_ empty and does nothing.
    context_.ui->setProgressHandlers(
        {[this](const std::string& label, int range) {
             // The status bar is the widget's Qt parent, yet it is not deleted twice: progress_ is
             // destroyed with the frame's members, before ~QWidget deletes the children, and a
             // deleted widget leaves its parent's list.
             progress_ = std::make_unique<CProgressBar>(statusBar(), QString::fromLatin1(label.c_str()), range);
         },
         [this] {
             if (progress_) progress_->step();
         },
         [this] { progress_.reset(); }});
    refreshAllViews();
    // Last, so that it lies over every other child.
    if (context_.splashEnabled) SplashScreen::showSplash(this);
}

// Replaces the callbacks that capture this with empty ones, because the QtUi object is not owned
// by the frame and could otherwise call into a destroyed one.
CMainFrame::~CMainFrame() {
    if (context_.ui) {
        context_.ui->setRefreshHandler({});
        context_.ui->setProgressHandlers({});
    }
    // ~QWidget hides the children after this frame's members are gone; the
    // toolbar's report of that must not reach updateCommands.
    if (toolBar_) toolBar_->disconnect(this);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!backedUp_) {
        // Set before the backup starts, so that a further close event, even one arriving while it
        // runs, does not start a second backup.
        backedUp_ = true;
        if (context_.catalog) AutomaticBackup(*context_.document, *context_.catalog, context_.documentsFolder);
    }
    QMainWindow::closeEvent(event);
}

// Turns each row of kCommands into a QAction owned by the frame. The NewPatient row gives the text
// "&New Patient...", the shortcut Ctrl+N, the object name "New Patient...", the status tip "Create
// a new patient file" and the tooltip "New Patient".
void CMainFrame::buildCommands() {
    sortGroup_ = new QActionGroup(this);
    sortGroup_->setExclusive(true);
    for (const CommandSpec& entry : kCommands) {
        QString text = QString::fromLatin1(entry.text);
        QString shortcut;
        // The shortcut is cut out of the text and set separately. A row without a tab, such as
        // Delete Patient, keeps its whole text and gets no shortcut.
        if (const int tab = text.indexOf('\t'); tab >= 0) {
            shortcut = text.mid(tab + 1);
            text.truncate(tab);
        }
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(entry.text).section('\t', 0, 0).remove('&'));
        if (!shortcut.isEmpty()) a->setShortcut(QKeySequence(shortcut));
        if (entry.prompt) {
            const QString prompt = QString::fromLatin1(entry.prompt);
            a->setStatusTip(prompt.section('\n', 0, 0));
            a->setToolTip(prompt.section('\n', 1));
        }
        if (entry.picture) a->setIcon(artworkIcon(QString::fromLatin1(entry.picture)));
        const Command command = entry.command;
        // View and sort commands show a state and so are checkable. The two bars start ticked;
        // which sort order is ticked is left to updateCommands.
        switch (command) {
        case Command::ViewToolbar:
        case Command::ViewStatusBar:
            a->setCheckable(true);
            a->setChecked(true);
            break;
        case Command::SortByLastName:
        case Command::SortByFirstTest:
        case Command::SortByLatestTest:
            a->setCheckable(true);
            sortGroup_->addAction(a);
            break;
        default:
            break;
        }
        // The command is captured by value, so each action keeps its own after the loop has moved
        // on.
        connect(a, &QAction::triggered, this, [this, command] { execute(command); });
        addAction(a);  // accelerators work while the menus are closed
        actions_[command] = a;
    }
}

// Walks kMenu once with two cursors: menu is the current top-level menu, target the one that
// receives the next row. They differ only between SubmenuBegin and SubmenuEnd, so the three sort
// commands land in Sort Patients while the rows around them go to View.
void CMainFrame::buildMenus() {
    QMenu* menu = nullptr;
    QMenu* target = nullptr;
    QString current;
    for (const MenuEntry& entry : kMenu) {
        const QString title = QString::fromLatin1(entry.menu);
        if (!menu || title != current) {
            current = title;
            menu = new QMenu(title, this);
            menu->setSeparatorsCollapsible(true);
            // The document may have changed since the last command, so enabled states and ticks
            // are brought up to date as the menu opens.
            connect(menu, &QMenu::aboutToShow, this, &CMainFrame::updateCommands);
            target = menu;
            menuBar()->addMenu(menu);
        }
        switch (entry.kind) {
        case Entry::Item:
            target->addAction(actions_.at(entry.command));
            break;
        case Entry::Separator:
            target->addSeparator();
            break;
        case Entry::SubmenuBegin:
            target = menu->addMenu(QString::fromLatin1(entry.submenu));
            target->setSeparatorsCollapsible(true);
            break;
        case Entry::SubmenuEnd:
            target = menu;
            break;
        }
    }
    // A menu whose commands all come later is not shown yet.
    for (QAction* top : menuBar()->actions()) {
        QMenu* m = top->menu();
        bool any = false;
        // A submenu counts as content, since its action is not a separator.
        for (QAction* a : m->actions()) any = any || !a->isSeparator();
        top->setVisible(any);
    }
}

// Fills the toolbar from kToolBar and leaves out separators that would stand first, last or
// doubled when commands are absent. With an action for every row the result is eight buttons in
// groups of two, two and four, with two separators between them.
void CMainFrame::buildToolBar() {
    toolBar_ = new QToolBar(QStringLiteral("Standard"), this);
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setIconSize(QSize(18, 18));
    toolBar_->setMovable(true);
    toolBar_->setFloatable(true);
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Starting as true suppresses a separator ahead of the first button.
    bool lastWasSeparator = true;
    // Holds the newest separator until a button follows it. If it is still set after the loop,
    // that separator is a trailing one and is removed.
    QAction* pendingSeparator = nullptr;
    for (const ToolEntry& entry : kToolBar) {
        if (entry.separator) {
            if (!lastWasSeparator) pendingSeparator = toolBar_->addSeparator();
            lastWasSeparator = true;
            continue;
        }
        auto it = actions_.find(entry.command);
        if (it == actions_.end()) continue;
        toolBar_->addAction(it->second);
        lastWasSeparator = false;
        pendingSeparator = nullptr;
    }
    if (pendingSeparator) toolBar_->removeAction(pendingSeparator);
    addToolBar(Qt::TopToolBarArea, toolBar_);
    // The toolbar can also be hidden by other means than the View command, such as QMainWindow's
    // own context menu, and the tick has to follow.
    connect(toolBar_, &QToolBar::visibilityChanged, this, [this](bool) { updateCommands(); });
}

// Works out the state from the document at each call instead of reading the action's enabled flag,
// which can lag behind.
bool CMainFrame::commandEnabled(Command command) {
    return torv::isEnabled(command, documentState(*context_.document));
}

// Menus, shortcuts, toolbar, sort popup and posted commands all end here, so a rule placed here
// holds for each of them. A command without a handler does nothing beyond the update.
void CMainFrame::execute(Command command) {
    // Accelerators and stale menus may reach here after the document changed.
    if (!commandEnabled(command)) {
        // Greys out the action that let the outdated request through.
        updateCommands();
        return;
    }
    auto it = handlers_.find(command);
    if (it != handlers_.end()) it->second();
    // The handler may have changed the document, and Qt has already flipped the tick of a
    // triggered checkable action; this sets both to the real state.
    updateCommands();
}

// Gives null for a command without an action, where at() would throw.
QAction* CMainFrame::action(Command command) const {
    auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

// Takes one snapshot of the document's state for all actions, then sets the ticks from the widgets
// themselves. setChecked does not emit triggered, so no command is run from here.
void CMainFrame::updateCommands() {
    const DocumentState state = documentState(*context_.document);
    for (auto& [command, a] : actions_) a->setEnabled(torv::isEnabled(command, state));
    // isHidden, unlike isVisible, stays false for a bar that is only waiting for its window to be
    // shown, so the tick is also right before the frame first appears.
    if (toolBar_) actions_.at(Command::ViewToolbar)->setChecked(!toolBar_->isHidden());
    actions_.at(Command::ViewStatusBar)->setChecked(!statusBar()->isHidden());
    if (list_) {
        const std::optional<Command> sort = sortCommand(list_->patientSort());
        for (Command c : {Command::SortByLastName, Command::SortByFirstTest, Command::SortByLatestTest})
            actions_.at(c)->setChecked(sort == c);
    }
}

// Reached from the QtUi refresh handler, a choice in the patient list, a sort change and the
// preferences. It ends with the commands because their enabled state depends on the same document.
void CMainFrame::refreshAllViews() {
    if (!splitterReady_) return;
    list_->refresh();
    lumo_->refresh();
    updateCommands();
}

// The list holds the order and updateCommands reads it back from there for the ticks, so the frame
// keeps no copy that could disagree.
void CMainFrame::setSort(PatientSort order) {
    list_->setPatientSort(order);
    refreshAllViews();
}

void CMainFrame::showSortMenu(const QPoint& globalPos) {
    sortPopup_->popup(globalPos);
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // A minimized frame has no useful width to divide, so the split is left as it was.
    if (!isMinimized()) layoutPanes();
}

// Gives the list its fixed width and the other pane the rest. A splitter 1005 wide with a handle
// of 5 leaves 1000, split into 200 and 800; below 200 the second size is held at 0 instead of
// going negative. It runs on each resize, so a split dragged by hand lasts until the next one.
void CMainFrame::layoutPanes() {
    if (!splitterReady_) return;
    const int total = splitter_->width() - splitter_->handleWidth();
    splitter_->setSizes({kListWidth, std::max(total - kListWidth, 0)});
    list_->header()->resizeSection(0, kListWidth);
}

// Margins are set only on creation, so what the user picks in Print Setup stays in force for later
// jobs. The frame owns the printer, and the reference must not be kept beyond the frame's life.
QPrinter& CMainFrame::printer() {
    if (!printer_) {
        // QPrinter() is 96 dpi; the default margins are 10 mm.
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        useMinimumMargins(*printer_);
    }
    return *printer_;
}

// The dialog edits the shared printer in place, so nothing has to be copied back afterwards.
void CMainFrame::printSetup() {
    QPageSetupDialog dialog(&printer(), this);
    dialog.exec();
}

void CMainFrame::dummyNames() {
    // The dialog takes the catalog by reference, so it cannot be opened without one.
    if (!context_.catalog) return;
    DummyNamesDialog dialog(*context_.catalog, *context_.ui, this);
    dialog.exec();
}

void CMainFrame::changePassword() {
    ChangePasswordDialog dialog(context_.dataFolder, *context_.ui, this);
    dialog.exec();
}

void CMainFrame::preferences() {
    PreferencesDialog dialog(*context_.settings, context_.documentsFolder, *context_.ui, this);
    dialog.exec();
    // The result of exec is not examined, so the views are refreshed after Cancel as well as after
    // OK.
    refreshAllViews();
}

void CMainFrame::about() {
    AboutDialog dialog(this);
    dialog.exec();
}

}  // namespace torv::ui
