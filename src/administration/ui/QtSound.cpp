/*
 * Parses wave files and plays the feedback sounds on a worker thread. play() leaves its cue in
 * pending_, raises generation_ and wakes worker(), which loads the sound through the cache and
 * hands it to playOne(). While playing, playOne() compares generation_ with the number it was
 * given and gives way when they differ. The mutex guards pending_, generation_ and stopping_, and
 * is not held while a file is read or the device is written.
 */
#include "administration/ui/QtSound.h"

#include <alsa/asoundlib.h>

#include <chrono>
#include <cstring>

#include "platform/DataFiles.h"

namespace torv::ui {

namespace {

std::uint32_t u32(const unsigned char* p) {
    // The top byte is made unsigned before the shift, since from 0x80 up it would reach the sign
    // bit of an int. The bytes 10 27 00 00 give 0x2710, or 10000.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t u16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// ALSA prints to stderr when there is no card; a test machine has none.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

std::optional<WavSound> parseWav(const std::vector<unsigned char>& file) {
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
        std::memcmp(file.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    WavSound sound;
    int format = 0;
    bool haveFormat = false, haveData = false;
    std::size_t pos = 12;
    // Each turn needs a whole 8-byte chunk header, which also keeps the subtraction for
    // `available` from going below zero.
    while (pos + 8 <= file.size()) {
        const unsigned char* chunk = file.data() + pos;
        const std::uint32_t size = u32(chunk + 4);
        const std::size_t body = pos + 8;
        const std::size_t available = file.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || available < 16) return std::nullopt;
            format = u16(chunk + 8);
            sound.channels = u16(chunk + 10);
            // A rate too large for an int turns negative here and is turned away by the range
            // check below.
            sound.rate = static_cast<int>(u32(chunk + 12));
            sound.bitsPerSample = u16(chunk + 22);
            // With this tag the format code is taken from 24 bytes into the chunk's body, which
            // must then hold at least 40 bytes.
            if (format == 0xFFFE && size >= 40 && available >= 40) format = u16(chunk + 32);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A truncated file plays what it holds.
            const std::size_t n = std::min<std::size_t>(size, available);
            sound.frames.assign(file.begin() + static_cast<std::ptrdiff_t>(body),
                                file.begin() + static_cast<std::ptrdiff_t>(body + n));
            haveData = true;
        }
        // Chunks are padded to an even length: a body at 20 with size 5 puts the next chunk at 26.
        // Chunks of other kinds are skipped this way too.
        pos = body + size + (size & 1);
        if (pos < body) break;  // size overflowed
    }
    if (!haveFormat || !haveData || sound.channels < 1 || sound.channels > 8 || sound.rate < 1000 ||
        sound.rate > 384000)
        return std::nullopt;
    if (format == 3 && sound.bitsPerSample == 32) sound.isFloat = true;
    else if (format != 1 || (sound.bitsPerSample != 8 && sound.bitsPerSample != 16 &&
                             sound.bitsPerSample != 24 && sound.bitsPerSample != 32))
        return std::nullopt;
    // Drops an incomplete last frame: 1003 bytes of 16-bit stereo, at 4 bytes a frame, become
    // 1000. The checks above keep frameBytes() from being zero.
    sound.frames.resize(sound.frames.size() - sound.frames.size() % sound.frameBytes());
    return sound;
}

QtSound::QtSound(std::string folder) : folder_(std::move(folder)) {
    // ALSA's error handler is set for the whole process, not for this object alone.
    snd_lib_error_set_handler(&quietAlsa);
}

QtSound::~QtSound() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // The new generation makes a sound still playing stop at its next check, so the join below
        // need not wait for its end.
        ++generation_;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void QtSound::play(SoundCue cue) {
    // The player starts with the first sound, not with the program.
    if (!thread_.joinable()) thread_ = std::thread([this] { worker(); });
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // There is one slot and no queue: a cue the worker has not yet taken is replaced by the
        // newer one.
        pending_ = cue;
        ++generation_;
    }
    wake_.notify_all();
}

std::uint64_t QtSound::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return generation_;
}

const WavSound* QtSound::load(SoundCue cue) {
    const int key = static_cast<int>(cue);
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        // Both the folder and the file are looked up as Windows would.
        const std::string soundFolder = resolveCase(folder_.empty() ? "Sound" : joinPath(folder_, "Sound"));
        const std::string path =
            resolveCase(joinPath(soundFolder, cue == SoundCue::Right ? "Right.wav" : "Wrong.wav"));
        std::optional<WavSound> sound;
        if (auto bytes = readWholeFile(path)) sound = parseWav(*bytes);
        // A failed load is stored as well, so a missing or unreadable file is not tried again. The
        // returned pointer stays valid, as map entries do not move.
        it = cache_.emplace(key, std::move(sound)).first;
    }
    return it->second ? &*it->second : nullptr;
}

void QtSound::worker() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
        if (stopping_) return;
        const SoundCue cue = *pending_;
        pending_.reset();
        // Read under the same lock as the cue, so the number belongs to that request and a later
        // play() is sure to differ from it.
        const std::uint64_t generation = generation_;
        lock.unlock();
        if (const WavSound* sound = load(cue)) playOne(*sound, generation);
        lock.lock();
    }
}

// Writes the sound in short pieces and stops as soon as another request came.
bool QtSound::playOne(const WavSound& sound, std::uint64_t generation) {
    snd_pcm_format_t format = SND_PCM_FORMAT_S16_LE;
    switch (sound.bitsPerSample) {
    case 8: format = SND_PCM_FORMAT_U8; break;
    case 16: format = SND_PCM_FORMAT_S16_LE; break;
    // The packed form, three bytes a sample, which agrees with frameBytes().
    case 24: format = SND_PCM_FORMAT_S24_3LE; break;
    case 32: format = sound.isFloat ? SND_PCM_FORMAT_FLOAT_LE : SND_PCM_FORMAT_S32_LE; break;
    default: return false;
    }
    snd_pcm_t* pcm = nullptr;
    // Opened without waiting: a busy device must not hold up the next sound.
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
    // Back to blocking once open, so that snd_pcm_writei() waits for room in the buffer.
    snd_pcm_nonblock(pcm, 0);
    // The last two arguments allow resampling and ask for a latency of 100000 microseconds, or 100
    // ms.
    if (snd_pcm_set_params(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED,
                           static_cast<unsigned>(sound.channels), static_cast<unsigned>(sound.rate), 1,
                           100000) < 0) {
        snd_pcm_close(pcm);
        return false;
    }
    auto superseded = [&] {
        std::lock_guard<std::mutex> lock(mutex_);
        return generation_ != generation;
    };
    const std::size_t frameBytes = static_cast<std::size_t>(sound.frameBytes());
    const std::size_t total = sound.frames.size() / frameBytes;
    // At 44100 Hz this is 882 frames. The lowest rate parseWav() accepts, 1000, still gives 20, so
    // a piece is never empty.
    const std::size_t piece = static_cast<std::size_t>(sound.rate / 50);  // 20 ms
    std::size_t done = 0;
    bool cut = false;
    while (done < total) {
        if (superseded()) {
            cut = true;
            break;
        }
        const std::size_t n = std::min(piece, total - done);
        snd_pcm_sframes_t written =
            snd_pcm_writei(pcm, sound.frames.data() + done * frameBytes, n);
        // A successful recovery returns 0, so `done` stays put and the same piece is written
        // again.
        if (written < 0) written = snd_pcm_recover(pcm, static_cast<int>(written), 1);
        if (written < 0) break;
        done += static_cast<std::size_t>(written);
    }
    // Let the buffered end play out, but give way at once to a new sound.
    while (!cut) {
        snd_pcm_sframes_t delay = 0;
        if (snd_pcm_delay(pcm, &delay) < 0 || delay <= 0) break;
        if (superseded()) cut = true;
        else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Discards what is still buffered, so a cut sound falls silent at once; draining would play it
    // to the end.
    snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
    return !cut;
}

}  // namespace torv::ui
