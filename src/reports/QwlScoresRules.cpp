/*
 * Turns stored QWL scores into box texts when the dialog opens, and box texts back into scores on
 * OK. In both directions a score of -1 and an empty box stand for each other.
 */
#include "reports/QwlScoresRules.h"

#include <string_view>

#include "platform/Numbers.h"
#include "records/Vocabulary.h"

namespace torv {

namespace {

std::string_view trimBlanks(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const auto first = s.find_first_not_of(blanks);
    // A text of blanks alone comes back empty; without this check substr would be given npos and
    // throw.
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace

QwlOpening openTexts(const SubtestScores& scores, int qwlType) {
    QwlOpening o;
    for (int i = 0; i < SubtestScores::kCount; ++i)
        o.texts[i] = scores[i] == -1 ? std::string() : formatG(scores[i]);
    const int type = qwlTypeIndex(qwlType);
    // The list has two entries, so any other type index opens it on entry 0.
    o.listIndex = type == 0 || type == 1 ? type : 0;
    return o;
}

QwlResult validate(const QwlTexts& texts, int listIndex) {
    QwlResult r;
    // Filled apart from the result, so a bad fourth box returns none of the first three scores.
    SubtestScores read;
    bool anyGiven = false;
    for (int i = 0; i < SubtestScores::kCount; ++i) {
        const std::string_view text = trimBlanks(texts[i]);
        if (text.empty()) continue;  // stays -1
        // parseDecimal, not strtod: "nan", "inf" and hexadecimal are no percentages.
        const auto value = parseDecimal(text);
        if (!value || *value < 0 || *value > 100) {
            r.message =
                "All inputs must be either expressed as percentages between 0 and 100 or left "
                "blank. Please try again.";
            r.caption = "TORV";
            r.icon = Icon::Error;
            return r;
        }
        read[i] = *value + 0.0;  // "-0" is stored as 0
        anyGiven = true;
    }
    r.ok = true;
    r.scores = read;
    // With list index 1, a single filled box gives type 1, while five empty boxes give 2.
    r.qwlType = anyGiven ? (listIndex == 1 ? 1 : 0) : 2;
    return r;
}

}  // namespace torv
