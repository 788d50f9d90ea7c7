// The feedback sounds played on a thread of our own through ALSA: play()
// returns at once, a new sound cuts the one still playing, and a machine
// without a sound card simply stays silent.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "administration/Sound.h"

namespace torv::ui {

// A PCM wave file as far as playback needs it.
struct WavSound {
    int channels = 0;
    int rate = 0;
    int bitsPerSample = 0;
    bool isFloat = false;
    std::vector<unsigned char> frames;  // interleaved little-endian samples
    int frameBytes() const { return channels * (bitsPerSample / 8); }
};

// Reads the RIFF chunks; nothing for a file that is not uncompressed PCM
// (8, 16, 24 or 32 bits, or 32-bit float) with a data chunk.
std::optional<WavSound> parseWav(const std::vector<unsigned char>& file);

class QtSound final : public Sound {
public:
    // `folder`: where "Sound/Right.wav" and "Sound/Wrong.wav" are found (the
    // working folder, which is the data folder).
    explicit QtSound(std::string folder = "");
    ~QtSound() override;
    QtSound(const QtSound&) = delete;
    QtSound& operator=(const QtSound&) = delete;

    void play(SoundCue cue) override;

    // Requests made so far (each play() counts, whether or not it is heard).
    std::uint64_t requests() const;

private:
    void worker();
    const WavSound* load(SoundCue cue);
    bool playOne(const WavSound& sound, std::uint64_t generation);

    std::string folder_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<SoundCue> pending_;
    std::uint64_t generation_ = 0;
    bool stopping_ = false;
    std::map<int, std::optional<WavSound>> cache_;  // touched by the worker only
    std::thread thread_;
};

}  // namespace torv::ui
