/*
 * Runs the test screens modally over a visit's backdrop and places prompts and message boxes over
 * whichever window is in front. beginSection() sets the content and fonts that the screens then
 * use, and endSection() drops them. Each screen goes through run(), which builds it on the stack
 * with the shared env_ and returns its result. The hooks in env_ keep open_, the stack of open
 * screens, from which the parent of a prompt is chosen.
 */
#include "administration/ui/QtScreens.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "administration/ContentLists.h"
#include "administration/TrialModel.h"
#include "administration/ui/BackdropWindow.h"
#include "administration/ui/CommonScreens.h"
#include "administration/ui/EffortQuestionDialog.h"
#include "administration/ui/FreeRecallDialog.h"
#include "administration/ui/MonotonicTime.h"
#include "administration/ui/PairedAssociatesDialog.h"
#include "administration/ui/PresentationScreen.h"
#include "administration/ui/StudyScreen.h"
#include "administration/ui/TrialScreen.h"
#include "platform/ui/QtText.h"

namespace torv::ui {

QtScreens::QtScreens(std::string dataFolder, Ui* ui, Clock* clock, std::function<QWidget*()> owner)
    : dataFolder_(std::move(dataFolder)),
      ui_(ui),
      clock_(clock),
      owner_(std::move(owner)),
      ownedUi_([this] { return frontWindow(); }, ui) {
    // env_ holds the address of fonts_, so a later assignment to fonts_ reaches the screens
    // without touching env_. The hooks capture this, so the object must stay where it is.
    env_.fonts = &fonts_;
    env_.dataFolder = dataFolder_;
    env_.askPassword = [this](QWidget* screen, const std::string& prompt) {
        return askPasswordOver(screen, prompt);
    };
    env_.screenOpened = [this](QWidget* screen) {
        open_.emplace_back(screen);
        // A copy: the hook may replace itself.
        if (auto hook = openedHook_) hook(screen);
    };
    env_.screenClosed = [this](QWidget* screen) {
        // Also drops entries whose widget has been deleted meanwhile, as their QPointer has become
        // null.
        std::erase_if(open_, [screen](const QPointer<QWidget>& w) { return !w || w == screen; });
    };
}

// The pointer is null when the owner has already deleted the backdrop, and deleting null does
// nothing.
QtScreens::~QtScreens() { delete backdrop_.data(); }

QWidget* QtScreens::currentScreen() const {
    // Searched from the back, so the screen opened last wins; entries of deleted widgets are
    // passed over.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if (*it) return it->data();
    return nullptr;
}

QWidget* QtScreens::screenParent() const {
    // A hidden backdrop is no use as a parent, so the main window takes its place. Without an
    // owner the result is null.
    if (backdrop_ && backdrop_->isVisible()) return backdrop_.data();
    return owner_ ? owner_() : nullptr;
}

QWidget* QtScreens::frontWindow() const {
    // The active modal window comes first, because a box placed under it could not be reached by
    // the user.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* screen = currentScreen()) return screen;
    return screenParent();
}

void QtScreens::showBackdrop() {
    if (!backdrop_) backdrop_ = new BackdropWindow(owner_ ? owner_() : nullptr);
    backdrop_->showOverScreen();
}

void QtScreens::hideBackdrop() {
    if (backdrop_) backdrop_->hideBackdrop();
    // Give the keyboard back to the main window, so its accelerators work at
    // once even where no window manager moves the focus.
    if (QWidget* main = owner_ ? owner_() : nullptr) main->activateWindow();
}

void QtScreens::beginSection(const ContentList& content) {
    // Only the address is kept, so the content must outlive the section, up to endSection().
    content_ = &content;
    QWidget* parent = screenParent();
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // The fonts are made for the height of the screen the parent is on; 480 stands in when there
    // is no screen.
    const int height = screen ? screen->geometry().height() : 480;
    fonts_ = ScreenFonts::fromContent(content, height);
    fontsMade_ = true;
}

void QtScreens::endSection() {
    content_ = nullptr;
    // Makes the next run() outside a section build the fallback fonts instead of using those of
    // the section just ended.
    fontsMade_ = false;
}

std::string QtScreens::passwordPrompt() const { return content_ ? content_->text(0) : std::string(); }

template <class Screen, class... Args>
ScreenResult QtScreens::run(Args&&... args) {
    if (!fontsMade_) {
        // A screen outside a section (never in a visit): the standard faces.
        QScreen* s = QGuiApplication::primaryScreen();
        fonts_ = ScreenFonts::fallback(s ? s->geometry().height() : 480);
        fontsMade_ = true;
    }
    // Every screen class used here takes the environment first and the parent last, with its own
    // arguments between. screenParent() is asked anew for each screen, as the backdrop may have
    // come or gone.
    Screen screen(env_, std::forward<Args>(args)..., screenParent());
    return screen.runScreen();
}

ScreenResult QtScreens::titleScreen(const std::string& upper, const std::string& lower) {
    return run<TitleScreen>(passwordPrompt(), fromWin1252(upper), fromWin1252(lower));
}

ScreenResult QtScreens::instructionScreen(const std::string& body) {
    const QString title = content_ ? fromWin1252(content_->text(1)) : QString();
    return run<InstructionScreen>(passwordPrompt(), title, fromWin1252(body));
}

ScreenResult QtScreens::studyScreen(StudyModel& model) { return run<StudyScreen>(model); }

ScreenResult QtScreens::presentationScreen(PresentationModel& model) {
    return run<PresentationScreen>(model);
}

ScreenResult QtScreens::trialScreen(TrialModel& model) {
    // Input times are taken on the steady clock; the sections' clock has
    // another origin on the same time base.
    const double offset = clock_ ? monotonicNowMs() - clock_->monotonicMs() : 0.0;
    return run<TrialScreen>(model, offset);
}

ScreenResult QtScreens::pairedAssociates(PairedAssociatesModel& model) {
    return run<PairedAssociatesDialog>(model, passwordPrompt());
}

ScreenResult QtScreens::freeRecall(FreeRecallModel& model) {
    return run<FreeRecallDialog>(model, passwordPrompt());
}

ScreenResult QtScreens::effortQuestion(EffortModel& model) { return run<EffortQuestionDialog>(model); }

PasswordResult QtScreens::askPasswordOver(QWidget* parent, const std::string& prompt) {
    ScreenPasswordDialog dialog(fromWin1252(prompt), dataFolder_, ownedUi_, parent);
    // Any ending other than Accepted, closing the dialog included, counts as cancelled.
    return dialog.exec() == QDialog::Accepted ? PasswordResult::Correct : PasswordResult::Cancelled;
}

PasswordResult QtScreens::askPassword(const std::string& prompt) {
    QWidget* parent = currentScreen();
    return askPasswordOver(parent ? parent : screenParent(), prompt);
}

void QtScreens::information(const std::string& text, const std::string& caption) {
    // A visible backdrop is preferred here even over an open screen, unlike in question() and
    // message().
    QWidget* parent = backdrop_ && backdrop_->isVisible() ? backdrop_.data() : frontWindow();
    screenMessage(parent, text, caption, Icon::Information, Buttons::Ok);
}

bool QtScreens::question(const std::string& text, const std::string& caption) {
    // Any answer but Yes gives false.
    return screenMessage(frontWindow(), text, caption, Icon::Question, Buttons::YesNo) == Answer::Yes;
}

void QtScreens::message(const std::string& text, const std::string& caption) {
    screenMessage(frontWindow(), text, caption, Icon::Error, Buttons::Ok);
}

}  // namespace torv::ui
