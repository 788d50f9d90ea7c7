// A Ui that answers message boxes from a queue and records what was asked;
// also the data dialogs, answered by the handlers a test sets.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "administration/VersionChooser.h"
#include "platform/Ports.h"
#include "records/RecordDialogs.h"

namespace torv::testing {

class ScriptedUi : public Ui, public RecordDialogs, public VersionChooser {
public:
    struct Message {
        std::string text;
        std::string caption;
        Icon icon;
        Buttons buttons;
    };

    std::vector<Message> messages;
    // Answers given in order; once empty, `defaultAnswer`. A box with only OK
    // asks nothing and gets OK; a question beyond both was not expected: it
    // fails the test (and is answered Cancel).
    std::deque<Answer> answers;
    std::optional<Answer> defaultAnswer;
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
        if (answers.empty()) {
            if (defaultAnswer) return *defaultAnswer;
            if (buttons == Buttons::Ok) return Answer::Ok;
            unexpected(messages.back());
            return Answer::Cancel;
        }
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

private:
    static void unexpected(const Message& m) {
        const std::string what = "unexpected message box \"" + m.caption + "\": " + m.text;
#if defined(GOOGLETEST_INCLUDE_GTEST_GTEST_H_) || defined(GTEST_INCLUDE_GTEST_GTEST_H_)
        ADD_FAILURE() << what;
#elif defined(QTEST_H)
        QTest::qFail(what.c_str(), __FILE__, __LINE__);
#else
#error "include the test framework before support/ScriptedUi.h"
#endif
    }
};

}  // namespace torv::testing
