// Asynchronous playback of the feedback sounds. A new sound replaces the one
// still playing; playback never blocks and never fails a test.
#pragma once

namespace torv {

enum class SoundCue { Right, Wrong };  // "Sound/Right.wav", "Sound/Wrong.wav"

class Sound {
public:
    virtual ~Sound() = default;
    virtual void play(SoundCue cue) = 0;
};

}  // namespace torv
