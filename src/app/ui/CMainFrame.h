// The main window: menus, toolbar and status bar built from one command
// table, and a splitter with the patient list and CLUMOView.
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandRules.h"
#include "records/PatientListOrder.h"

class QAction;
class QActionGroup;
class QMenu;
class QPrinter;
class QSplitter;
class QToolBar;

namespace torv {
class GroupSets;
class Locale;
class REDURAri;
class Settings;
class VersionCatalog;
}

namespace torv::ui {

class CLUMOView;
class CPatientListView;
class CProgressBar;
class QtUi;
class QtReportsUi;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    struct Context {
        REDURAri* document = nullptr;
        QtUi* ui = nullptr;
        Settings* settings = nullptr;
        Locale* locale = nullptr;
        VersionCatalog* catalog = nullptr;  // the dummy names dialog edits its versions' files
        GroupSets* groupSets = nullptr;     // the comparison groups of every version, for the reports
        std::string dataFolder;
        std::string documentsFolder;
        bool splashEnabled = true;
    };

    explicit CMainFrame(Context context, QWidget* parent = nullptr);
    ~CMainFrame() override;

    void refreshAllViews();
    // Runs a command the way every route does: nothing when it is disabled.
    void execute(Command command);
    bool commandEnabled(Command command);

    QAction* action(Command command) const;
    CPatientListView* patientList() const { return list_; }
    CLUMOView* lumoView() const { return lumo_; }
    QToolBar* toolBar() const { return toolBar_; }
    QMenu* sortContextMenu() const { return sortPopup_; }
    // The printer of the whole run: Print Setup sets it up, print jobs use it.
    // Made on first use (asking the print system costs start-up time), at the
    // printer's own resolution with its minimum margins.
    QPrinter& printer();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The automatic backup, once, before the window closes; it never prevents closing.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildCommands();
    void buildMenus();
    void buildToolBar();
    void updateCommands();
    void layoutPanes();
    void setSort(PatientSort order);
    void showSortMenu(const QPoint& globalPos);

    // Command handlers.
    void printSetup();
    void changePassword();
    void dummyNames();
    void preferences();
    void about();

    Context context_;
    std::unique_ptr<QPrinter> printer_;
    std::map<Command, QAction*> actions_;
    std::map<Command, std::function<void()>> handlers_;
    QActionGroup* sortGroup_ = nullptr;
    QMenu* sortPopup_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QSplitter* splitter_ = nullptr;
    CPatientListView* list_ = nullptr;
    CLUMOView* lumo_ = nullptr;
    bool splitterReady_ = false;
    bool backedUp_ = false;
    std::unique_ptr<QtReportsUi> reportsUi_;
    std::unique_ptr<CProgressBar> progress_;
};

}  // namespace torv::ui
