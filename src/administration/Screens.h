// The full-screen test screens a section shows. Each screen draws a core
// model and forwards keys, clicks and timer ticks to it; the rules live in the
// models. Every screen call is modal and returns when the screen has closed.
#pragma once

#include <string>

namespace torv {

struct ContentList;
class StudyModel;
class PresentationModel;
class TrialModel;
class PairedAssociatesModel;
class FreeRecallModel;
class EffortModel;

// How a screen ended: completed, or broken off by the examiner with the
// administrator password (Escape, then the right password).
enum class ScreenResult { Ok, BrokenOff };

enum class PasswordResult { Correct, Cancelled };

class Screens {
public:
    virtual ~Screens() = default;

    // One visit: the backdrop covers the desktop between the section screens.
    virtual void showBackdrop() = 0;
    virtual void hideBackdrop() = 0;

    // One section: its six fonts are made from `content` (height =
    // size * screen height / 480, font 1 underlined) and dropped at the end.
    virtual void beginSection(const ContentList& content) = 0;
    virtual void endSection() = 0;

    virtual ScreenResult titleScreen(const std::string& upper, const std::string& lower) = 0;
    virtual ScreenResult instructionScreen(const std::string& body) = 0;
    virtual ScreenResult studyScreen(StudyModel& model) = 0;
    // The picture presentation of visual immediate recognition.
    virtual ScreenResult presentationScreen(PresentationModel& model) = 0;
    // The trial, paired associates and free recall calls open the picture
    // screens when their model is of the picture edition.
    virtual ScreenResult trialScreen(TrialModel& model) = 0;
    virtual ScreenResult pairedAssociates(PairedAssociatesModel& model) = 0;
    virtual ScreenResult freeRecall(FreeRecallModel& model) = 0;
    // Escape closes it as BrokenOff without a password.
    virtual ScreenResult effortQuestion(EffortModel& model) = 0;

    // The administrator password dialog over the test screens, with the
    // version's prompt. A password file that cannot be read is reported with
    // Retry and Cancel, never taken for a wrong password.
    virtual PasswordResult askPassword(const std::string& prompt) = 0;
    // An information box owned by the backdrop (the "Timing Information" box).
    virtual void information(const std::string& text, const std::string& caption) = 0;
    // A message box over the test screens (errors, questions of a screen).
    virtual bool question(const std::string& text, const std::string& caption) = 0;  // Yes = true
    virtual void message(const std::string& text, const std::string& caption) = 0;
};

}  // namespace torv
