// The test screens of the Qt edge. One object for the run: the backdrop of a
// visit, the fonts of the running section, and every screen, password prompt
// and message box over them, each owned by the window in front (so the input
// grab of the lock can move to it and it stays above the screens).
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "administration/Screens.h"
#include "administration/ui/BackdropWindow.h"
#include "administration/ui/ScreenPasswordDialog.h"
#include "administration/ui/TestScreenDialog.h"
#include "platform/Ports.h"

class QWidget;

namespace torv::ui {

class QtScreens final : public Screens {
public:
    // `owner` gives the main window (the backdrop's owner) when asked; `clock`
    // is the clock the sections read, so response times share its origin.
    QtScreens(std::string dataFolder, Ui* ui, Clock* clock, std::function<QWidget*()> owner);
    ~QtScreens() override;

    void showBackdrop() override;
    void hideBackdrop() override;
    void beginSection(const ContentList& content) override;
    void endSection() override;

    ScreenResult titleScreen(const std::string& upper, const std::string& lower) override;
    ScreenResult instructionScreen(const std::string& body) override;
    ScreenResult studyScreen(StudyModel& model) override;
    ScreenResult presentationScreen(PresentationModel& model) override;
    ScreenResult trialScreen(TrialModel& model) override;
    ScreenResult pairedAssociates(PairedAssociatesModel& model) override;
    ScreenResult freeRecall(FreeRecallModel& model) override;
    ScreenResult effortQuestion(EffortModel& model) override;

    PasswordResult askPassword(const std::string& prompt) override;
    void information(const std::string& text, const std::string& caption) override;
    bool question(const std::string& text, const std::string& caption) override;
    void message(const std::string& text, const std::string& caption) override;

    // The test screen open now, or null.
    QWidget* currentScreen() const;
    BackdropWindow* backdrop() const { return backdrop_.data(); }
    // Told each time a screen opens (tests drive the screens through it).
    void setScreenOpenedHook(std::function<void(QWidget*)> hook) { openedHook_ = std::move(hook); }

private:
    QWidget* screenParent() const;
    // The window a box or prompt goes over: the modal window in front.
    QWidget* frontWindow() const;
    PasswordResult askPasswordOver(QWidget* parent, const std::string& prompt);
    std::string passwordPrompt() const;
    template <class Screen, class... Args>
    ScreenResult run(Args&&... args);

    std::string dataFolder_;
    Ui* ui_;
    Clock* clock_;
    std::function<QWidget*()> owner_;
    // Owned by the main window when there is one (which may delete it first).
    QPointer<BackdropWindow> backdrop_;
    const ContentList* content_ = nullptr;
    ScreenFonts fonts_;
    bool fontsMade_ = false;
    ScreenEnvironment env_;
    std::vector<QPointer<QWidget>> open_;
    std::function<void(QWidget*)> openedHook_;
    OwnedUi ownedUi_;
};

}  // namespace torv::ui
