// A Ui that answers message boxes from a queue and records what was asked.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Ports.h"

namespace torv::testing {

class ScriptedUi : public Ui {
public:
    struct Message {
        std::string text;
        std::string caption;
        Icon icon;
        Buttons buttons;
    };

    std::vector<Message> messages;
    // Answers given in order; once empty, `defaultAnswer`.
    std::deque<Answer> answers;
    Answer defaultAnswer = Answer::Cancel;
    // Runs before a message is answered (to let the world change meanwhile).
    std::function<void(const Message&)> onMessage;
    std::function<bool(PatientRecord&, PatientDialogMode)> onEditPatient;
    std::function<bool(SubtestScores&, int&)> onEditQwlScores;
    std::function<bool(const VersionCatalog&, int&)> onChooseVersion;
    int refreshCount = 0;

    Answer message(const std::string& text, const std::string& caption, Icon icon,
                   Buttons buttons) override {
        messages.push_back({text, caption, icon, buttons});
        if (onMessage) onMessage(messages.back());
        if (answers.empty()) return defaultAnswer;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    bool editPatient(PatientRecord& patient, PatientDialogMode mode) override {
        return onEditPatient ? onEditPatient(patient, mode) : false;
    }
    bool editQwlScores(SubtestScores& scores, int& qwlType) override {
        return onEditQwlScores ? onEditQwlScores(scores, qwlType) : false;
    }
    bool chooseVersion(const VersionCatalog& catalog, int& index) override {
        return onChooseVersion ? onChooseVersion(catalog, index) : false;
    }
    void refreshAllViews() override { ++refreshCount; }
    std::vector<int> endedWith;  // statuses endProgram was called with
    void endProgram(int status) override { endedWith.push_back(status); }
};

}  // namespace torv::testing
