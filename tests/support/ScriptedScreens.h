// A Screens double for core tests of whole administrations: every screen call
// is logged by name ("title", "instructions", "study", "trial", "pa", "fr",
// "effort", "password", "information", "presentation"), a call can be broken off by name and
// occurrence, and each screen kind can be played by a handler. Without a
// handler the study and presentation screens are run to their end, every trial is answered
// correctly, and the PA, FR and effort screens close with OK as they are.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "administration/ContentLists.h"
#include "administration/PresentationModel.h"
#include "administration/Screens.h"
#include "administration/StudyModel.h"
#include "administration/TrialModel.h"

namespace torv::testing {

class ScriptedScreens : public Screens {
public:
    struct Call {
        std::string kind;
        std::string
            text;  // title: upper text, instructions: body, information: text, password: prompt
        std::string lower;  // title: lower text; information: caption
    };

    std::vector<Call> calls;
    // Break off the `breakOffOccurrence`-th call (1-based) of kind `breakOffOn`.
    std::string breakOffOn;
    int breakOffOccurrence = 1;
    // Answers of the password dialog in order; Correct once empty.
    std::deque<PasswordResult> passwords;
    // Runs at every screen call before it is answered (to change the world meanwhile).
    std::function<void(const Call&)> onCall;

    std::function<ScreenResult(StudyModel&)> study;
    std::function<ScreenResult(PresentationModel&)> presentation;
    // Steps shown by the presentation screens, in order (picture names).
    std::vector<std::string> presented;
    // The trial screens played without a handler: each trial's onset comes
    // `onsetGapMs` after the previous event, its choice `choiceMs(cursor)`
    // after the onset.
    std::function<double(int)> choiceMs;
    std::function<ScreenResult(TrialModel&)> trial;
    std::function<ScreenResult(PairedAssociatesModel&)> pa;
    std::function<ScreenResult(FreeRecallModel&)> fr;
    std::function<ScreenResult(EffortModel&)> effort;

    int backdropShown = 0, backdropHidden = 0, sectionsBegun = 0, sectionsEnded = 0;
    bool backdropUp() const { return backdropShown > backdropHidden; }

    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.kind);
        return out;
    }
    int count(const std::string& kind) const {
        int n = 0;
        for (const Call& c : calls) n += c.kind == kind;
        return n;
    }

    void showBackdrop() override { ++backdropShown; }
    void hideBackdrop() override { ++backdropHidden; }
    void beginSection(const ContentList&) override { ++sectionsBegun; }
    void endSection() override { ++sectionsEnded; }

    ScreenResult titleScreen(const std::string& upper, const std::string& lower) override {
        return log({"title", upper, lower}) ? ScreenResult::BrokenOff : ScreenResult::Ok;
    }
    ScreenResult instructionScreen(const std::string& body) override {
        return log({"instructions", body, {}}) ? ScreenResult::BrokenOff : ScreenResult::Ok;
    }
    ScreenResult studyScreen(StudyModel& model) override {
        if (log({"study", {}, {}})) return ScreenResult::BrokenOff;
        if (study) return study(model);
        model.start();
        while (model.tick()) {
        }
        return ScreenResult::Ok;
    }
    ScreenResult presentationScreen(PresentationModel& model) override {
        if (log({"presentation", {}, {}})) return ScreenResult::BrokenOff;
        if (presentation) return presentation(model);
        model.start();
        do presented.push_back(model.picture());
        while (model.tick());
        return ScreenResult::Ok;
    }
    ScreenResult trialScreen(TrialModel& model) override {
        if (log({"trial", {}, {}})) return ScreenResult::BrokenOff;
        if (trial) return trial(model);
        return answerAll(
            model, [](TrialModel& m) { return m.correctOnRight() ? Side::Right : Side::Left; },
            choiceMs);
    }
    ScreenResult pairedAssociates(PairedAssociatesModel& model) override {
        if (log({"pa", {}, {}})) return ScreenResult::BrokenOff;
        return pa ? pa(model) : ScreenResult::Ok;
    }
    ScreenResult freeRecall(FreeRecallModel& model) override {
        if (log({"fr", {}, {}})) return ScreenResult::BrokenOff;
        return fr ? fr(model) : ScreenResult::Ok;
    }
    ScreenResult effortQuestion(EffortModel& model) override {
        if (log({"effort", {}, {}})) return ScreenResult::BrokenOff;
        return effort ? effort(model) : ScreenResult::Ok;
    }
    PasswordResult askPassword(const std::string& prompt) override {
        log({"password", prompt, {}});
        if (passwords.empty()) return PasswordResult::Correct;
        const PasswordResult r = passwords.front();
        passwords.pop_front();
        return r;
    }
    void information(const std::string& text, const std::string& caption) override {
        log({"information", text, caption});
    }
    bool question(const std::string& text, const std::string& caption) override {
        log({"question", text, caption});
        return true;
    }
    void message(const std::string& text, const std::string& caption) override {
        log({"message", text, caption});
    }

    // Plays a trial screen to its end, choosing with `pick` on every trial
    // as the screen would: the trial's onset, the choice `delay(cursor)` ms
    // later (10 without one), then the end of the feedback pause.
    static ScreenResult answerAll(TrialModel& model, const std::function<Side(TrialModel&)>& pick,
                                  const std::function<double(int)>& delay = {}) {
        double t = 0;
        for (int guard = 0; guard < 10000; ++guard) {
            if (model.onsetPending()) model.onset(t += 3);
            model.choose(pick(model), t += delay ? delay(model.cursor()) : 10);
            if (model.feedbackElapsed(t += 500) == TrialStep::Close) return ScreenResult::Ok;
        }
        return ScreenResult::BrokenOff;
    }

private:
    // True when this call is the one to break off.
    bool log(Call call) {
        calls.push_back(call);
        if (onCall) onCall(calls.back());
        return !breakOffOn.empty() && call.kind == breakOffOn &&
               count(call.kind) == breakOffOccurrence;
    }
};

}  // namespace torv::testing
