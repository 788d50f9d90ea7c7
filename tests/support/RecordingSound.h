// A Sound that records the cues it was asked to play.
#pragma once

#include <vector>

#include "administration/Sound.h"

namespace torv::testing {

class RecordingSound : public Sound {
public:
    std::vector<SoundCue> played;
    void play(SoundCue cue) override { played.push_back(cue); }
};

}  // namespace torv::testing
