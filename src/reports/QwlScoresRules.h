// The rules of the QWL scores dialog: what its five boxes and the test type
// list show, and what OK accepts. Texts are Windows-1252.
#pragma once

#include <array>
#include <string>

#include "platform/Ports.h"
#include "records/SubtestScores.h"

namespace torv {

// Box order: IR, DR, CNS, PA, FR (the order of SubtestScores).
using QwlTexts = std::array<std::string, SubtestScores::kCount>;

struct QwlOpening {
    QwlTexts texts;     // "%lg" of each score, empty when not given
    int listIndex = 0;  // 0 "Oral" or 1 "Computerized"
};

QwlOpening openTexts(const SubtestScores& scores, int qwlType);

struct QwlResult {
    bool ok = false;
    SubtestScores scores;  // on success: the values to store
    int qwlType = 2;       // on success: the list index, or 2 when no score was given
    std::string message, caption;
    Icon icon = Icon::None;
};

// Each box: blanks around are ignored, empty means not given, otherwise one
// decimal number from 0 to 100. One bad box refuses them all.
QwlResult validate(const QwlTexts& texts, int listIndex);

}  // namespace torv
