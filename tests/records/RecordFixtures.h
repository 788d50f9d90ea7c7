// Data files built byte by byte, independent of the code under test.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/Ports.h"
#include "support/FakePorts.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace torv::testing {

struct Bytes {
    std::string s;
    Bytes& i32(std::int32_t v) {
        // The unsigned copy lets the shifts work on plain bits, lowest byte first: -1 gives four
        // 0xFF bytes.
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& f64(double v) {
        // Copies the double as it lies in memory, so NaN and infinities go into the file
        // unchanged.
        char b[8];
        std::memcpy(b, &v, 8);
        s.append(b, 8);
        return *this;
    }
    Bytes& byte(int v) {
        s.push_back(static_cast<char>(static_cast<unsigned char>(v)));
        return *this;
    }
    Bytes& text(const std::string& t, std::size_t size = 100) {
        // Cut to the field size, then filled with zeros; a text of the full size has no
        // terminating zero.
        std::string field = t.substr(0, size);
        field.resize(size, '\0');
        s += field;
        return *this;
    }
    Bytes& zeros(std::size_t n) {
        s.append(n, '\0');
        return *this;
    }
    Bytes& raw(const std::string& r) {
        s += r;
        return *this;
    }
    operator std::string() const { return s; }
};

inline std::int32_t i32At(const std::string& s, std::size_t at) {
    std::uint32_t u = 0;
    // Goes from the highest byte down, the reverse of Bytes::i32; at() throws when the string is
    // too short.
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(s.at(at + i));
    return static_cast<std::int32_t>(u);
}
inline double f64At(const std::string& s, std::size_t at) {
    double v;
    // Eight bytes must exist from this offset on; unlike i32At, a short string does not throw
    // here.
    std::memcpy(&v, s.data() + at, 8);
    return v;
}

// The defaults make a record without damage; a test overrides the fields it is about and calls
// build().
struct PatientBytes {
    std::string last = "Smith", first = "Anne";
    int gender = 2, month = 8, day = 8, year = 1954, education = 3;
    double activity = 45000.25;
    std::int32_t id = 0;
    double qwl[5] = {-1, -1, -1, -1, -1};
    int qwlType = 2, category = 1, subcategory = 16;
    std::string specify;
    std::int32_t deleted = 0;

    std::string build() const {
        Bytes b;
        // The order here is the layout: 367 bytes in all, with the patient number at 216 and the
        // deleted flag at 363.
        b.text(last).text(first).byte(gender).byte(month).byte(day).i32(year).byte(education).f64(activity).i32(id);
        for (double q : qwl) b.f64(q);
        b.byte(qwlType).byte(category).byte(subcategory).text(specify).i32(deleted);
        return b;
    }
};

// A header of three words, 12 bytes. The count is written as given, not derived from the records,
// so that files with a wrong count can be built.
inline std::string patientFile(std::int32_t count, std::int32_t format, std::int32_t word,
                               const std::string& records = {}) {
    return Bytes().i32(count).i32(format).i32(word).raw(records);
}

inline std::string patientRecord(std::int32_t id, const std::string& last = "Smith",
                                 const std::string& first = "Anne") {
    PatientBytes p;
    p.id = id;
    p.last = last;
    p.first = first;
    return p.build();
}

// 17 bytes, without a test number: the place in the file gives it.
inline std::string testRecord(std::int32_t patient, double date, int flags, std::int32_t version) {
    return Bytes().i32(patient).f64(date).byte(flags).i32(version);
}

// The 113-byte record of the old tests files; the 96 trailing bytes are junk.
inline std::string oldTestRecord(std::int32_t patient, double date, int flags, std::int32_t version) {
    return Bytes().i32(patient).f64(date).byte(flags).i32(version).raw(std::string(96, '\x5A'));
}

// A data folder and the ports a document needs.
struct World {
    TempDir dir;
    ScriptedUi ui;
    FixedClock clock;
    EnglishLocale locale;
    Env env() {
        Env e;
        // Apart from the folder, Env holds pointers into this World, which must outlive whatever
        // uses them.
        e.dataFolder = dir.folder();
        e.ui = &ui;
        e.clock = &clock;
        e.locale = &locale;
        return e;
    }
    std::string pat() const { return dir.read("TORV-pat.dat"); }
};

}  // namespace torv::testing
