/*
 * Builds the header and data lines of both export forms, and splits a comma-separated line back
 * into fields. Callers guard the texts first and then pass them as lists of patient and test
 * fields; quoting or padding is added here as the line is put together. The builders return or
 * append text without a line end. Apart from the headers, built once, and a small per-thread cache
 * of formatted numbers, nothing is kept between calls.
 */
#include "exchange/ExportText.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <cmath>

namespace torv {

namespace {

const char* const kHeaderWords[kHeaderFields] = {
    "Last Name",      "First Name", "Gender", "Date Of Birth", "Education", "Diagnosis",
    "Subcategory",    "Specify Other", "Test Date/Time", "Test Type", "IR", "DR", "CNS", "PA",
    "FR",             "Effort?"};

void appendQuoted(std::string& out, const std::string& text) {
    out += '"';
    std::size_t from = 0;
    // Copies up to and including each quote and then adds a second one, so a"b becomes "a""b" with
    // its outer quotes.
    for (std::size_t q; (q = text.find('"', from)) != std::string::npos; from = q + 1)
        out.append(text, from, q + 1 - from) += '"';
    out.append(text, from, std::string::npos);
    out += '"';
}

std::string quoted(const std::string& text) {
    std::string out;
    appendQuoted(out, text);
    return out;
}

// printf's "%-Ns" (and "%-N.Ns" when `cut`).
void leftPadded(std::string& out, const std::string& text, std::size_t width, bool cut = false) {
    // Without `cut` a longer text is written whole and pushes the later columns to the right.
    if (cut && text.size() > width) {
        out.append(text, 0, width);
        return;
    }
    out += text;
    if (text.size() < width) out.append(width - text.size(), ' ');
}

void rightPadded(std::string& out, const std::string& text, std::size_t width) {
    if (text.size() < width) out.append(width - text.size(), ' ');
    out += text;
}

// With the seven spaces between them these make 247 characters, so the test date starts at offset
// 248 when no text overruns its column. Only the last column is cut to its width.
constexpr std::size_t kPatientWidths[8] = {20, 20, 7, 14, 22, 23, 84, 50};

void fixedPatient(std::string& out, const std::vector<std::string>& patient) {
    for (std::size_t i = 0; i < 8; ++i) {
        if (i) out += ' ';
        leftPadded(out, i < patient.size() ? patient[i] : std::string(), kPatientWidths[i], i == 7);
    }
}

}  // namespace

const std::string& csvHeader() {
    static const std::string header = [] {
        std::string h;
        for (int i = 0; i < kHeaderFields; ++i) h += (i ? "," : "") + quoted(kHeaderWords[i]);
        return h;
    }();
    return header;
}

const std::string& csvQwlHeader() {
    static const std::string header = [] {
        std::string h;
        for (int i = 0; i < kHeaderFields; ++i) {
            h += (i ? "," : "") + quoted(kHeaderWords[i]);
            // The two extra columns follow Education, the fifth field, so an importer finds the
            // later fields shifted by two.
            if (i == 4) h += ",\"QWL Type\",\"QWL Score\"";
        }
        return h;
    }();
    return header;
}

const std::string& fixedHeader() {
    static const std::string header = [] {
        std::vector<std::string> patient(kHeaderWords, kHeaderWords + 8);
        std::vector<std::string> test(kHeaderWords + 8, kHeaderWords + kHeaderFields);
        return fixedLine(patient, test);
    }();
    return header;
}

std::string guardText(const std::string& text) {
    // The apostrophe is in this list so that unguardText can undo the guard exactly: 'a is stored
    // as ''a and comes back as 'a. Left alone, it would lose its own apostrophe.
    if (!text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@' ||
                          text[0] == '\''))
        return "'" + text;
    return text;
}

std::string unguardText(const std::string& text) {
    return !text.empty() && text[0] == '\'' ? text.substr(1) : text;
}

void appendOneDecimal(std::string& out, double value) {
    // Scores take few distinct values (counts over a list's length): the
    // text of each exact value is made once and then reused.
    struct Entry {
        std::uint64_t bits = 0;
        bool used = false;
        char text[32];
        std::size_t length = 0;
    };
    // One cache per thread, so no lock is needed. A value whose slot is taken by another simply
    // replaces it.
    thread_local Entry cache[256];
    std::uint64_t bits;
    // Comparing bit patterns keeps 0.0 and -0.0 apart, which a comparison of the numbers would
    // treat as equal although their texts differ.
    std::memcpy(&bits, &value, sizeof bits);
    Entry& e = cache[(bits ^ (bits >> 29) ^ (bits >> 47)) & 255];
    // `used` is needed because the bits of 0.0 are all zero, just like those of an entry never
    // filled.
    if (!e.used || e.bits != bits) {
        const auto result = std::to_chars(e.text, e.text + sizeof e.text, value, std::chars_format::fixed, 1);
        if (result.ec != std::errc()) {
            out += "0.0";
            return;
        }
        e.length = static_cast<std::size_t>(result.ptr - e.text);
        e.bits = bits;
        e.used = true;
    }
    out.append(e.text, e.length);
}

std::string oneDecimal(double value) {
    std::string out;
    appendOneDecimal(out, value);
    return out;
}

std::string timeText(double seconds, bool csv) {
    // The limit is tested before rounding, so 0.06 counts as not recorded although it would print
    // as 0.1. NaN fails the comparison and ends there too.
    if (seconds >= 0.1) return oneDecimal(seconds);
    return csv ? "Not recorded" : "NR";
}

std::string effortText(int answer) { return answer == 1 ? "Yes" : answer != 0 ? "No" : ""; }

std::string csvLine(const std::vector<std::string>& patient, const std::vector<std::string>& test) {
    std::string line;
    line.reserve(256);
    bool first = true;
    for (const auto* part : {&patient, &test})
        for (const std::string& field : *part) {
            if (!first) line += ',';
            first = false;
            appendQuoted(line, field);
        }
    return line;
}

void appendCsvFields(std::string& out, const std::vector<std::string>& fields, bool leadingComma) {
    for (const std::string& field : fields) {
        if (leadingComma) out += ',';
        leadingComma = true;
        appendQuoted(out, field);
    }
}

std::string fixedLine(const std::vector<std::string>& patient, const std::vector<std::string>& test) {
    std::string line;
    line.reserve(400);
    fixedPatient(line, patient);
    for (std::size_t i = 0; i < test.size(); ++i) {
        line += ' ';
        // The date and the version name are aligned left, the scores, answers and times right.
        // Every test field, the first included, is preceded by a space that parts it from the
        // patient columns.
        if (i == 0)
            leftPadded(line, test[i], 23);
        else if (i == 1)
            leftPadded(line, test[i], 20);
        else
            rightPadded(line, test[i], 8);
    }
    return line;
}

// Reads one field per pass. On false, `fields` still holds those read before the fault, so the
// caller must not use them as a whole line.
bool splitCsvLine(const std::string& line, std::vector<std::string>& fields) {
    fields.clear();
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (true) {
        std::string field;
        if (i < n && line[i] == '"') {
            ++i;
            while (true) {
                if (i >= n) return false;
                if (line[i] == '"') {
                    // A doubled quote stands for one quote inside the field; a single one closes
                    // it.
                    if (i + 1 < n && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            if (i < n && line[i] != ',') return false;
        } else {
            while (i < n && line[i] != ',') field += line[i++];
        }
        fields.push_back(std::move(field));
        // The test comes after the field is stored, so an empty line gives one empty field and
        // "a," gives two, the second empty.
        if (i >= n) return true;
        ++i;  // the comma
    }
}

}  // namespace torv
