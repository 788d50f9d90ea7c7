/*
 * Reads a text export line by line and adds its patients and tests to the open data folder, or
 * passes a full backup on to its restore. A line is parsed and checked before anything is written
 * for it, so an unreadable line is skipped with a reason, while a failed write ends the run. The
 * parsed line is matched to a patient by a key made of its text fields; an unknown key appends a
 * patient, then the test's section records are written, and the test record last. ImportBackup
 * asks for the path, importFile picks the format by content and reports the result, and
 * importExportText runs the loop.
 */
#include "exchange/Import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "administration/EffortQuestionSection.h"
#include "administration/FreeRecallSection.h"
#include "administration/PairedAssociatesSection.h"
#include "administration/RecognitionSection.h"
#include "administration/VersionCatalog.h"
#include "administration/VisualFreeRecallSection.h"
#include "administration/VisualPairedAssociatesSection.h"
#include "administration/VisualRecognitionSection.h"
#include "exchange/ExportText.h"
#include "exchange/FullBackup.h"
#include "platform/DataFiles.h"
#include "platform/DateTimePattern.h"
#include "platform/LockedFile.h"
#include "platform/Numbers.h"
#include "records/REDURAri.h"
#include "records/Vocabulary.h"

namespace torv {

namespace {

constexpr char kCaption[] = "TORV";
// Limit in bytes for a patient's text fields and the version name; a longer one makes the line
// skipped, not cut.
constexpr std::size_t kMaxText = 99;
// With 25 skipped lines the message lists 20 reasons and ends with "and 5 more."
constexpr int kListedSkips = 20;

// The console's form, which every file of another user's locale may hold.
constexpr char kEnglishDateTimePattern[] = "M/d/yyyy h:mm:ss AP";
// DateOfBirthText's form.
constexpr char kBirthDatePattern[] = "MMM d, yyyy";

const char* const kEnglishMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Lines of a file read in blocks; the line feed and a CR before it removed.
class LineReader {
public:
    explicit LineReader(LockedFile& file) : file_(file) {}
    // Gathers one line, refilling the block as often as needed. "ab\ncd" gives "ab", then "cd"
    // although no line feed ends it, then false. An empty line returns true with empty text, so
    // callers must not take empty text for the end.
    bool next(std::string& line) {
        line.clear();
        while (true) {
            if (pos_ >= len_) {
                if (eof_) {
                    if (line.empty() && !partial_) return false;
                    partial_ = false;
                    break;
                }
                fill();
                continue;
            }
            const char* start = buffer_.data() + pos_;
            const char* end = buffer_.data() + len_;
            const char* lf = std::find(start, end, '\n');
            line.append(start, lf);
            partial_ = true;
            pos_ = static_cast<std::size_t>(lf - buffer_.data());
            // Without a line feed in the block, lf equals end, so pos_ reaches len_ and the loop
            // fills the next block and goes on appending to the same line.
            if (lf != end) {
                ++pos_;
                partial_ = false;
                break;
            }
        }
        // Done on the assembled line, so a CR that ends one block is still removed when its line
        // feed opens the next.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }
    bool failed() const { return failed_; }

private:
    // Reads up to 1 MiB at offset_ and moves on by what was really read, so a short read loses
    // nothing. Zero bytes or an error sets eof_, which ends the loop in next().
    void fill() {
        buffer_.resize(1 << 20);
        const std::int64_t got = file_.readUpTo(offset_, buffer_.data(), buffer_.size());
        if (got < 0) failed_ = true;
        len_ = got > 0 ? static_cast<std::size_t>(got) : 0;
        pos_ = 0;
        offset_ += static_cast<std::int64_t>(len_);
        if (len_ == 0) eof_ = true;
    }
    LockedFile& file_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0, len_ = 0;
    std::int64_t offset_ = 0;
    bool eof_ = false, partial_ = false, failed_ = false;
};

// Counts of one section from the line; -1: counted without a record.
struct Counts {
    int ir = -1, dr = -1, cns = -1, pa = -1, fr = -1;
    bool drFromFront = false;  // DR written as its count from the front
    // "Yes" or "No" once the fifth section is done, otherwise empty.
    std::string effort;
    // Picture versions: the delayed section's archetype and variation
    // counts, its positions (2N), and the eight mean times as stored seconds.
    bool visual = false;
    int archetypes = -1, variations = -1, recognition = 0;
    // The first two go to the immediate section, the other six to the delayed one; 0 stands for no
    // time.
    std::array<double, 8> times{};
};

// One line's result. `test` and `counts` have meaning when hasTest is set. The patient and test
// ids are left open here: importExportText assigns them when it writes.
struct ParsedLine {
    PatientRecord patient;
    std::string key;
    bool hasTest = false;
    TestRecord test;
    Counts counts;
};

// The separator after each text keeps neighbours apart: "An" + "na" and "Ann" + "a" give different
// keys. Seventeen significant digits tell any two different doubles apart. Parsed lines and stored
// patients must both build their keys here, or known patients would be appended again.
std::string matchKey(const std::string& last, const std::string& first, const std::string& gender,
                     const std::string& education, const std::string& category,
                     const std::string& subcategory, const std::string& specify, double dob) {
    std::string key;
    for (const std::string* s : {&last, &first, &gender, &education, &category, &subcategory, &specify}) {
        key += *s;
        key += '\x1f';
    }
    return key + formatC("%.17g", dob);
}

// An unknown date of birth becomes 0.0, the same value the parser stores for "?", so both sides
// give equal keys.
double dobValue(const PatientRecord& p) { return p.hasDateOfBirth() ? p.dateOfBirth.value() : 0.0; }

// Goes through the record's texts instead of its stored indexes because the key of a line is built
// from text, in this same order.
std::string keyOf(const PatientRecord& p) {
    return matchKey(p.lastName, p.firstName, p.GenderText(), p.EducationText(), p.CategoryText(),
                    p.SubcategoryText(), p.specifyText, dobValue(p));
}

// Exact, case-sensitive comparison; the position found is the value stored in the record, and -1
// means the text is unknown.
int indexIn(const char* (*text)(int), int count, const std::string& value) {
    for (int i = 0; i < count; ++i)
        if (value == text(i)) return i;
    return -1;
}

class LineParser {
public:
    // The QWL form has two more columns after education, so later columns shift by d_ = 2. Without
    // a locale, months_ stays empty and pattern_ keeps its English default, which leaves the
    // English month names to read dates of birth.
    LineParser(const VersionCatalog& catalog, Locale* locale, bool qwl)
        : catalog_(catalog), d_(qwl ? 2 : 0), qwl_(qwl) {
        if (locale) {
            pattern_ = locale->dateTimePattern();
            for (int m = 1; m <= 12; ++m) months_.push_back(locale->monthAbbrev(m));
        }
        englishMonths_.assign(kEnglishMonths, kEnglishMonths + 12);
        userNames_.monthAbbrev = [this](int m) { return month(months_, m); };
        englishNames_.monthAbbrev = [this](int m) { return month(englishMonths_, m); };
    }
    // The month callbacks capture `this`; a copied parser would carry callbacks that still point
    // at the parser it was copied from.
    LineParser(const LineParser&) = delete;
    LineParser& operator=(const LineParser&) = delete;

    // Empty on success, else the reason the line is skipped.
    std::string parse(const std::string& text, ParsedLine& out) {
        std::vector<std::string> f;
        if (!splitCsvLine(text, f)) return "its quotes do not pair up.";
        const int needed = qwl_ ? kQwlHeaderFields : kHeaderFields;
        // Surplus fields pass here; verbal() and visual() refuse those that are not empty.
        if (static_cast<int>(f.size()) < needed)
            return formatC("it has %d fields where the header has %d.", static_cast<int>(f.size()),
                           needed);
        fields_ = std::move(f);
        if (std::string r = patient(out); !r.empty()) return r;
        return test(out);
    }

private:
    // Months count from 1. A month outside the list, or a list left empty for want of a locale,
    // gives an empty name instead of an out-of-range access.
    static std::string month(const std::vector<std::string>& names, int m) {
        return m >= 1 && m <= static_cast<int>(names.size()) ? names[static_cast<std::size_t>(m - 1)] : "";
    }
    // A column past the end reads as empty, so optional columns need no length check. The
    // reference points into fields_ and holds until the next parse() replaces it.
    const std::string& at(int i) const {
        static const std::string empty;
        return i < static_cast<int>(fields_.size()) ? fields_[static_cast<std::size_t>(i)] : empty;
    }

    // Fills the patient record and the match key from the leading columns, returning at the first
    // field that cannot be used.
    std::string patient(ParsedLine& out) {
        PatientRecord& p = out.patient;
        const int d = d_;
        // In the plain form the diagnosis is column 5; in the QWL form it is column 7, as columns
        // 5 and 6 hold the QWL type and its pass mark.
        const int textFields[] = {0, 1, 2, 3, 4, 5 + d, 6 + d, 7 + d};
        std::string t[8];
        for (int i = 0; i < 8; ++i) {
            t[i] = unguardText(at(textFields[i]));
            // Measured after unguardText, so the limit applies to the text that would be stored.
            // Fields are numbered from 1 in the message.
            if (t[i].size() > kMaxText) return formatC("field %d is longer than 99 characters.", textFields[i] + 1);
        }
        if (t[0].empty()) return "the last name is empty.";
        if (t[1].empty()) return "the first name is empty.";
        p.lastName = t[0];
        p.firstName = t[1];
        p.gender = indexIn(genderText, kGenderCount, t[2]);
        if (p.gender < 0) return "the gender \"" + t[2] + "\" is not known.";
        if (t[3] == "?") {
            p.dateOfBirth = OleDateTime(0.0);
        } else {
            // The user's month names are tried first, then the English ones, so a file written
            // under an English locale can also be read.
            auto dob = parseDateTimePattern(kBirthDatePattern, t[3], userNames_);
            if (!dob) dob = parseDateTimePattern(kBirthDatePattern, t[3], englishNames_);
            if (!dob) return "the date of birth \"" + t[3] + "\" cannot be read.";
            p.dateOfBirth = OleDateTime(*dob);
        }
        p.education = indexIn(educationText, kEducationCount, t[4]);
        if (p.education < 0) return "the education \"" + t[4] + "\" is not known.";
        p.diagnosisCategory = -1;
        p.diagnosisSubcategory = -1;
        if (!t[5].empty()) {
            p.diagnosisCategory = CategoryIndex(t[5]);
            if (p.diagnosisCategory < 0) return "the diagnosis \"" + t[5] + "\" is not known.";
        }
        if (!t[6].empty()) {
            // Subcategories are looked up within their category, so the category has to be settled
            // first.
            p.diagnosisSubcategory = SubcategoryIndex(p.diagnosisCategory, t[6]);
            if (p.diagnosisSubcategory < 0) return "the subcategory \"" + t[6] + "\" is not known.";
        }
        p.specifyText = t[7];
        // Type 2 stands when the form has no QWL columns or the type's text is unknown; neither
        // refuses the line. Types 0 and 1 also get a mark, and for them any text other than "Pass"
        // gives the fail mark.
        p.qwlType = 2;
        if (qwl_) {
            const int type = indexIn(qwlTypeText, kQwlTypeCount, at(5));
            p.qwlType = type < 0 ? 2 : type;
            if (p.qwlType == 0 || p.qwlType == 1)
                p.qwlType |= at(6) == "Pass" ? kQwlPassMark : kQwlFailMark;
        }
        // The QWL type is not part of the key, so a plain and a QWL line for the same person lead
        // to the same patient.
        out.key = matchKey(t[0], t[1], t[2], t[4], t[5], t[6], t[7], dobValue(p));
        return {};
    }

    // A percentage as a count of n; empty on success.
    std::string count(const char* name, const std::string& text, int n, int& c) {
        const auto p = parseDecimal(text);
        if (!p) return formatC("the %s score \"%s\" is not a number.", name, text.c_str());
        // Must come before the range check, which would refuse the marker for a section counted
        // without a record.
        if (*p == -1.0) {
            c = -1;
            return {};
        }
        if (*p < 0 || *p > 100) return formatC("the %s score %s is not between 0 and 100.", name, text.c_str());
        if (n <= 0) return formatC("the %s score has no items to count in.", name);
        // Example with n = 24: 70.8 gives 16.99, rounded to 17, and 17 of 24 is 70.83, within
        // 0.05, so it is accepted. 70.0 also rounds to 17 but is 0.83 off and is refused. The tiny
        // 1e-9 keeps rounding noise from refusing values exactly 0.05 off, such as 6.25 written as
        // 6.3.
        const long long k = std::llround(*p * n / 100.0);
        // Export writes one decimal; anything further off belongs to another length.
        if (std::fabs(static_cast<double>(k) * 100.0 / n - *p) > 0.05 + 1e-9)
            return formatC("the %s score %s is not a count of the version's %d items.", name,
                           text.c_str(), n);
        c = static_cast<int>(k);
        return {};
    }

    // Reads the test columns, which start at 8 in the plain form and 10 in the QWL form. It
    // settles date and version, then leaves the scores to verbal() or visual(), whose columns
    // differ.
    std::string test(ParsedLine& out) {
        const int s = 8 + d_;
        const std::string& when = at(s);
        const std::string version = unguardText(at(s + 1));
        // A line whose test columns are all empty is valid and adds at most a patient. One filled
        // column is enough to make it a test, which then needs a date and a version.
        bool anything = !when.empty() || !version.empty();
        for (int i = s + 2; i < static_cast<int>(fields_.size()); ++i)
            anything = anything || !fields_[static_cast<std::size_t>(i)].empty();
        if (!anything) return {};  // a patient without tests
        if (when.empty()) return "the test date/time is empty.";
        if (version.size() > kMaxText) return "the test type is longer than 99 characters.";

        const TestVersion* tv = nullptr;
        for (int i = 0; i < catalog_.versionCount(); ++i)
            if (catalog_.versionAt(i)->name == version) {
                tv = catalog_.versionAt(i);
                break;
            }
        if (!tv) return "no test version is named \"" + version + "\".";
        // Refused before the item counts that the percentages depend on are taken from the
        // version.
        if (!catalog_.contentOf(tv->id)) return "the content of the test version \"" + version + "\" cannot be read.";

        // The user's pattern wins when both fit: under a day-first pattern 3/4/2020 is read as 3
        // April, though the English one would make it March 4.
        auto date = parseDateTimePattern(pattern_, when);
        if (!date) date = parseDateTimePattern(kEnglishDateTimePattern, when);
        if (!date) return "the test date/time \"" + when + "\" cannot be read.";

        TestRecord& t = out.test;
        t.administered = OleDateTime(*date);
        t.versionId = tv->id;
        // No column supplies mode or validity, so each imported test gets these fixed values.
        t.mode = 1;
        t.valid = true;
        out.hasTest = true;
        if (isPictureVersionName(tv->name)) return visual(s, *tv, out);
        return verbal(s, *tv, out);
    }

    // Turns the six verbal columns into counts and a number of completed sections. Sections are
    // completed in order, so the filled columns must form an unbroken run from the left.
    std::string verbal(int s, const TestVersion& tv, ParsedLine& out) {
        static const char* const names[6] = {"IR", "DR", "CNS", "PA", "FR", "effort"};
        const std::string* v[6];
        for (int i = 0; i < 6; ++i) v[i] = &at(s + 2 + i);
        // The first gap tells how far the test went: IR, DR and CNS filled with PA empty gives 3,
        // which means two sections, since DR and CNS belong to the same one.
        int firstEmpty = 6;
        for (int i = 0; i < 6; ++i)
            if (v[i]->empty()) {
                firstEmpty = i;
                break;
            }
        if (firstEmpty == 2) return "a DR score needs a CNS score.";
        if (firstEmpty == 1 && !v[2]->empty()) return "a CNS score needs a DR score.";
        for (int i = firstEmpty + 1; i < 6; ++i)
            if (!v[i]->empty()) return formatC("the %s field follows an empty score.", names[i]);
        for (int i = s + 8; i < static_cast<int>(fields_.size()); ++i)
            if (!fields_[static_cast<std::size_t>(i)].empty()) return "a verbal test has fields past the effort answer.";

        const WordList* list = tv.wordList;
        // These are the totals the percentages are taken of: recognition and free recall count two
        // for each usable item, paired associates one. A version with a shorter list therefore
        // accepts different percentages.
        const int recognition = 2 * usableItemCount(*list, ImmediateRecognitionSection::kMaxPositions / 2);
        const int pa = usableItemCount(*list, PairedAssociatesSection::kMaxItems);
        const int fr = 2 * usableItemCount(*list, FreeRecallSection::kRecordSlots / 4);
        Counts& c = out.counts;
        int sections = 0;
        if (firstEmpty > 0) {
            if (auto r = count("IR", *v[0], recognition, c.ir); !r.empty()) return r;
            sections = 1;
        }
        // Above 2 means that both DR and CNS are filled.
        if (firstEmpty > 2) {
            if (auto r = count("DR", *v[1], recognition, c.dr); !r.empty()) return r;
            if (auto r = count("CNS", *v[2], recognition, c.cns); !r.empty()) return r;
            sections = 2;
            // Three forms remain: both -1 (no record), DR alone (stored as right answers from the
            // front, possible when there is no IR record), or both with IR. Other mixes have no
            // stored form.
            if (c.dr < 0 && c.cns >= 0) return "a DR score of -1.0 needs a CNS score of -1.0.";
            if (c.dr >= 0 && c.cns < 0) {
                if (c.ir >= 0) return "a CNS score of -1.0 beside IR and DR scores cannot be stored.";
                c.drFromFront = true;
            }
            if (c.dr >= 0 && c.cns >= 0) {
                if (c.ir < 0) return "a CNS score needs the IR score it was counted from.";
                // Tested while parsing so that impossible scores skip this line with a reason.
                // Found during writing, they would stop the whole import.
                if (!delayedRecognitionPattern(recognition, c.dr, c.cns, c.ir))
                    return "no pattern of answers gives those IR, DR and CNS scores.";
            }
        }
        if (firstEmpty > 3) {
            if (auto r = count("PA", *v[3], pa, c.pa); !r.empty()) return r;
            sections = 3;
        }
        if (firstEmpty > 4) {
            if (auto r = count("FR", *v[4], fr, c.fr); !r.empty()) return r;
            sections = 4;
        }
        if (firstEmpty > 5) {
            if (*v[5] != "Yes" && *v[5] != "No")
                return "the effort answer \"" + *v[5] + "\" is neither Yes nor No.";
            c.effort = *v[5];
            sections = 5;
        }
        // A section scored -1.0 still counts as completed, though writeSections writes no record
        // for it.
        out.test.sectionsCompleted = sections;
        return {};
    }

    // A line's time in seconds as stored: the 0.05 s that meanTime adds
    // taken off again, so a round trip keeps the value; no time is 0.
    std::string time(int field, double& stored) {
        const std::string& t = at(field);
        stored = 0;
        if (t.empty() || t == "Not recorded" || t == "NR") return {};
        const auto v = parseDecimal(t);
        if (!v) return "the response time \"" + t + "\" is not a number.";
        // A shown 1.3 is stored as about 1.25. Values below 0.1 stay 0, which also keeps the
        // subtraction from giving a negative time.
        if (*v >= 0.1) stored = *v - 0.05;
        return {};
    }

    // VIR, VDR with its consistency, archetypes and variations, VPA, VFR,
    // the effort answer, then the eight mean times.
    std::string visual(int s, const TestVersion& tv, ParsedLine& out) {
        static const char* const names[8] = {"VIR",        "VDR", "VDR consistency", "archetypes",
                                             "variations", "VPA", "VFR",             "effort"};
        const std::string* v[8];
        for (int i = 0; i < 8; ++i) v[i] = &at(s + 2 + i);
        // The fields that open each section; the delayed section's other
        // three stand or fall with its score.
        static const int opens[5] = {0, 1, 5, 6, 7};
        // Counts sections here, not columns as in verbal(): VIR and VDR filled with VPA empty
        // gives 2.
        int firstEmpty = 5;
        for (int i = 0; i < 5; ++i)
            if (v[opens[i]]->empty()) {
                firstEmpty = i;
                break;
            }
        const bool delayedRest = !v[2]->empty() || !v[3]->empty() || !v[4]->empty();
        const bool delayedWhole = !v[2]->empty() && !v[3]->empty() && !v[4]->empty();
        if (firstEmpty == 1 && delayedRest) return "the VDR consistency, archetype and variation scores need a VDR score.";
        // From 2 upwards the VDR field is filled, so its three companions must be filled too.
        if (firstEmpty >= 2 && !delayedWhole) return "a VDR score needs its consistency, archetype and variation scores.";
        for (int i = firstEmpty + 1; i < 5; ++i)
            if (!v[opens[i]]->empty())
                return formatC("the %s field follows an empty score.", names[opens[i]]);
        Counts& c = out.counts;
        c.visual = true;
        // The times are read however many sections were completed; an empty one becomes 0, but
        // text that is no number refuses the line.
        for (int i = 0; i < 8; ++i)
            if (auto r = time(s + 10 + i, c.times[static_cast<std::size_t>(i)]); !r.empty()) return r;
        for (int i = s + 18; i < static_cast<int>(fields_.size()); ++i)
            if (!fields_[static_cast<std::size_t>(i)].empty())
                return "a non-verbal test has fields past the response times.";

        const PictureList* list = catalog_.pictureList(tv.id);
        if (!list) return "the pictures of the test version \"" + tv.name + "\" cannot be read.";
        const int n = usableItemCount(*list, VisualImmediateRecognitionSection::kMaxItems);
        const int pa = usableItemCount(*list, PairedAssociatesSection::kMaxItems);
        const int fr = 2 * usableItemCount(*list, FreeRecallSection::kRecordSlots / 4);
        // Kept for writeVisualSections, which needs the number of positions when no consistency
        // was scored.
        c.recognition = 2 * n;
        int sections = 0;
        if (firstEmpty > 0) {
            if (auto r = count("VIR", *v[0], 2 * n, c.ir); !r.empty()) return r;
            sections = 1;
        }
        if (firstEmpty > 1) {
            if (auto r = count("VDR", *v[1], 2 * n, c.dr); !r.empty()) return r;
            if (auto r = count("VDR consistency", *v[2], 2 * n, c.cns); !r.empty()) return r;
            if (auto r = count("archetypes", *v[3], 2 * n, c.archetypes); !r.empty()) return r;
            // Variations are counted out of n, the three scores before them out of 2n. With n =
            // 20, 80.0 means 16 variations but 32 right VDR answers.
            if (auto r = count("variations", *v[4], n, c.variations); !r.empty()) return r;
            sections = 2;
            if (c.dr < 0 && (c.cns >= 0 || c.archetypes >= 0 || c.variations >= 0))
                return "a VDR score of -1.0 needs consistency, archetype and variation scores of -1.0.";
            // Unlike the consistency, these two do not depend on the immediate record, so a VDR
            // record needs both of them.
            if (c.dr >= 0 && (c.archetypes < 0 || c.variations < 0))
                return "archetype or variation scores of -1.0 beside a VDR score cannot be stored.";
            if (c.dr >= 0 && c.cns < 0) {
                if (c.ir >= 0) return "a consistency of -1.0 beside VIR and VDR scores cannot be stored.";
                c.drFromFront = true;
            }
            if (c.dr >= 0 && c.cns >= 0) {
                if (c.ir < 0) return "a VDR consistency needs the VIR score it was counted from.";
                // Like the verbal check, this skips the line before writing could fail on it.
                if (!delayedRecognitionPattern(2 * n, c.dr, c.cns, c.ir))
                    return "no pattern of answers gives those VIR, VDR and consistency scores.";
            }
        }
        if (firstEmpty > 2) {
            if (auto r = count("VPA", *v[5], pa, c.pa); !r.empty()) return r;
            sections = 3;
        }
        if (firstEmpty > 3) {
            if (auto r = count("VFR", *v[6], fr, c.fr); !r.empty()) return r;
            sections = 4;
        }
        if (firstEmpty > 4) {
            if (*v[7] != "Yes" && *v[7] != "No")
                return "the effort answer \"" + *v[7] + "\" is neither Yes nor No.";
            c.effort = *v[7];
            sections = 5;
        }
        out.test.sectionsCompleted = sections;
        return {};
    }

    const VersionCatalog& catalog_;
    // Shift of the columns after education: 0 or 2.
    int d_;
    bool qwl_;
    std::string pattern_ = kEnglishDateTimePattern;
    std::vector<std::string> months_, englishMonths_;
    DateTimeNames userNames_, englishNames_;
    std::vector<std::string> fields_;
};

// The first `correct` positions get 0, the rest 1: six positions with four correct give
// 0,0,0,0,1,1. A count above `positions` fills them all with 0 and goes no further.
std::vector<unsigned char> fromFront(int positions, int correct) {
    std::vector<unsigned char> r(static_cast<std::size_t>(positions), 1);
    for (int p = 0; p < correct && p < positions; ++p) r[static_cast<std::size_t>(p)] = 0;
    return r;
}

// The picture sections from a line's counts, last section first.
bool writeVisualSections(const TestRecord& t, const Counts& c, const SectionContext& context) {
    const std::int32_t id = t.testId, version = t.versionId;
    const int k = t.sectionsCompleted;
    // A section is written when the test got that far and its score is not -1. The first one that
    // does not come back loaded ends the work with false, and importExportText then adds no test
    // record.
    if (k >= 5 && !EffortQuestionSection::fromAnswerText(context, c.effort, version, id)->loaded())
        return false;
    if (k >= 4 && c.fr >= 0 && !VisualFreeRecallSection::fromScore(context, c.fr, version, id)->loaded())
        return false;
    if (k >= 3 && c.pa >= 0 &&
        !VisualPairedAssociatesSection::fromScore(context, c.pa, version, id)->loaded())
        return false;
    if (k >= 2 && c.dr >= 0) {
        DelayedMeans means;
        // Skips the two immediate times and copies six, so means.s must have room for six.
        std::copy(c.times.begin() + 2, c.times.end(), means.s.begin());
        // Without the immediate record the answers stand from the front: the
        // pattern that agrees everywhere with an immediate one of dr right.
        const int agreements = c.drFromFront ? c.recognition : c.cns;
        // For example, 30 right of 40 without a consistency goes in as 40 agreements with an
        // immediate count of 30.
        const int immediate = c.drFromFront ? c.dr : c.ir;
        const auto vdr = VisualDelayedRecognitionSection::fromScore(
            context, c.dr, agreements, immediate, c.archetypes, c.variations, means, version, id);
        if (!vdr || !vdr->loaded()) return false;
    }
    if (k >= 1 && c.ir >= 0 &&
        !VisualImmediateRecognitionSection::fromScore(context, c.ir, c.times[0], c.times[1],
                                                      version, id)
             ->loaded())
        return false;
    return true;
}

// Writes the result records of the line's test, last section first.
bool writeSections(const TestRecord& t, const Counts& c, const SectionContext& context) {
    // Picture versions have their own section classes; the rest of this method is for verbal
    // tests.
    if (c.visual) return writeVisualSections(t, c, context);
    const std::int32_t id = t.testId, version = t.versionId;
    const int k = t.sectionsCompleted;
    if (k >= 5 && !EffortQuestionSection::fromAnswerText(context, c.effort, version, id)->loaded())
        return false;
    if (k >= 4 && c.fr >= 0 && !FreeRecallSection::fromScore(context, c.fr, version, id)->loaded())
        return false;
    if (k >= 3 && c.pa >= 0 && !PairedAssociatesSection::fromScore(context, c.pa, version, id)->loaded())
        return false;
    if (k >= 2 && c.dr >= 0) {
        if (c.drFromFront) {
            // With no CNS and IR counts to derive a pattern from, the answers are set directly,
            // two positions for each item of the version, and saved.
            DelayedRecognitionSection dr(context, id, version);
            dr.setResponses(fromFront(2 * dr.itemCount(), c.dr));
            if (!dr.save()) return false;
        } else {
            // Counts that fit no pattern are refused here without a message.
            const auto dr =
                DelayedRecognitionSection::fromScore(context, c.dr, c.cns, c.ir, version, id);
            if (!dr || !dr->loaded()) return false;
        }
    }
    if (k >= 1 && c.ir >= 0 &&
        !ImmediateRecognitionSection::fromScore(context, c.ir, version, id)->loaded())
        return false;
    return true;
}

// Finds a patient's position in the document's list by match key. Positions lose their meaning
// when the list is loaded again, so both lookups and additions compare the document's load count
// with the one the map was built at. The document must outlive the index.
class PatientIndex {
public:
    explicit PatientIndex(REDURAri& doc) : doc_(doc) { rebuild(); }
    int find(const std::string& key) {
        if (loads_ != doc_.listLoads()) rebuild();
        const auto it = index_.find(key);
        return it == index_.end() ? -1 : it->second;
    }
    // If appending caused the list to be loaded again, the rebuild covers the new patient;
    // otherwise one entry is added.
    void added(const std::string& key, int index) {
        if (loads_ != doc_.listLoads()) rebuild();
        else index_.emplace(key, index);
    }

private:
    // Deleted patients are left out, so an import never attaches a test to one. When two patients
    // share a key, emplace keeps the first.
    void rebuild() {
        index_.clear();
        const auto& patients = doc_.patients();
        for (std::size_t i = 0; i < patients.size(); ++i)
            if (patients[i].deleted == 0) index_.emplace(keyOf(patients[i]), static_cast<int>(i));
        loads_ = doc_.listLoads();
    }
    REDURAri& doc_;
    std::unordered_map<std::string, int> index_;
    std::uint64_t loads_ = 0;
};

// Tries until the file opens or the user stops choosing Retry; without a Ui the first failure is
// final.
bool openInput(LockedFile& file, const std::string& path, Ui* ui) {
    while (file.tryOpen(path, OpenMode::ReadDenyWrite) != OpenError::None) {
        if (!ui || ui->message("Error opening input file.", kCaption, Icon::Error,
                               Buttons::RetryCancel) != Answer::Retry)
            return false;
    }
    return true;
}

}  // namespace

// The returned flags tell how far the import got: `opened`, then `validHeader`, then the counts.
// stoppedAt stays 0 unless a write failed.
ImportSummary importExportText(REDURAri& document, const VersionCatalog& catalog,
                               const std::string& path) {
    ImportSummary summary;
    const Env& env = document.env();
    LockedFile file;
    if (!openInput(file, path, env.ui)) return summary;
    summary.opened = true;
    LineReader reader(file);
    std::string line;
    if (!reader.next(line)) return summary;
    bool qwl = false;
    // The header must match one of the two forms exactly, because it decides the column layout for
    // all lines that follow.
    if (line == csvQwlHeader())
        qwl = true;
    else if (line != csvHeader())
        return summary;
    summary.validHeader = true;

    LineParser parser(catalog, env.locale, qwl);
    PatientIndex index(document);
    const SectionContext context{env, &catalog, nullptr, nullptr, nullptr};
    int number = 1;
    while (reader.next(line)) {
        // Numbers start at 1 for the header and include blank lines, so a reported number is the
        // line's real place in the file. Blank lines do not count in summary.lines.
        ++number;
        if (line.empty()) continue;
        ++summary.lines;
        ParsedLine parsed;
        if (std::string reason = parser.parse(line, parsed); !reason.empty()) {
            summary.skipped.emplace_back(number, std::move(reason));
            continue;
        }
        // Two lines for the same new patient give one record: the first appends it, the second
        // finds it here and adds its test.
        int patient = index.find(parsed.key);
        if (patient < 0) {
            const std::int32_t id = document.NextPatientId();
            if (id < 0) {
                summary.stoppedAt = number;
                break;
            }
            PatientRecord record = parsed.patient;
            record.patientId = id;
            record.lastActivity = OleDateTime(env.clock ? env.clock->now() : 0.0);
            // -1 in each QWL score, since the line supplies no scores.
            for (int i = 0; i < SubtestScores::kCount; ++i) record.qwlScores[i] = -1;
            record.deleted = 0;
            patient = document.AppendPatient(std::move(record), true);
            if (patient < 0) {
                summary.stoppedAt = number;
                break;
            }
            // Registered after the append succeeded, as the position is not known before.
            index.added(parsed.key, patient);
        }
        if (parsed.hasTest) {
            TestRecord test = parsed.test;
            // Fetched by position after a possible append, because a growing vector can move its
            // elements and leave an earlier reference dangling.
            PatientRecord& owner = document.patients()[static_cast<std::size_t>(patient)];
            test.patientId = owner.patientId;
            test.testId = document.NextTestId();
            // The order matters: the section records carry the test id, so it is taken first, and
            // the test is added last so that it does not appear before its results are written.
            if (test.testId < 0 || !writeSections(test, parsed.counts, context) ||
                !owner.AddTest(test)) {
                summary.stoppedAt = number;
                break;
            }
        }
        ++summary.imported;
    }
    // Also reached after a stop, as earlier lines may already have added patients that the views
    // must show.
    document.setPatientListChanged(true);
    if (env.ui) env.ui->refreshAllViews();
    return summary;
}

// Sets `warning` when a line was skipped or the import stopped. Twelve lines with two skipped give
// "10 of 12 lines were imported." followed by the two reasons.
std::string summaryText(const ImportSummary& s, bool& warning) {
    warning = !s.skipped.empty() || s.stoppedAt != 0;
    if (!warning) return formatC("%d lines were imported.", s.imported);
    std::string text = formatC("%d of %d lines were imported.", s.imported, s.lines);
    if (!s.skipped.empty()) {
        text += " These lines were not imported:";
        const int listed = std::min<int>(kListedSkips, static_cast<int>(s.skipped.size()));
        for (int i = 0; i < listed; ++i)
            text += "\n" + formatC("Line %d: ", s.skipped[static_cast<std::size_t>(i)].first) +
                    s.skipped[static_cast<std::size_t>(i)].second;
        if (static_cast<int>(s.skipped.size()) > listed)
            text += "\n" + formatC("and %d more.", static_cast<int>(s.skipped.size()) - listed);
    }
    if (s.stoppedAt != 0)
        text += "\n" + formatC("The import stopped at line %d: a data file could not be written. "
                               "That line and the lines after it were not imported.",
                               s.stoppedAt);
    return text;
}

// Settles opening problems first, then tells the formats apart, and maps the summary to an
// outcome: skipped lines or a stop give Partial, a foreign header gives Refused.
ImportOutcome importFile(REDURAri& document, const VersionCatalog& catalog, const std::string& path) {
    Ui* ui = document.env().ui;
    {
        // Opened in its own scope so that the user can retry before the format is examined, and so
        // that the probe is gone when the file is opened again below.
        LockedFile probe;
        if (!openInput(probe, path, ui)) return ImportOutcome::Cancelled;
    }
    if (looksLikeFullBackup(path)) return restoreFullBackup(document, path);
    const ImportSummary summary = importExportText(document, catalog, path);
    if (!summary.opened) return ImportOutcome::Cancelled;
    if (!summary.validHeader) {
        if (ui) ui->message(kNotABackupText, kCaption, Icon::Error, Buttons::Ok);
        return ImportOutcome::Refused;
    }
    bool warning = false;
    const std::string text = summaryText(summary, warning);
    if (ui) ui->message(text, kCaption, warning ? Icon::Warning : Icon::Information, Buttons::Ok);
    return warning ? ImportOutcome::Partial : ImportOutcome::Imported;
}

// Starts nothing if the document cannot be brought up to date first, since patients are matched
// against its list. Without a Ui no path can be chosen, and closing the dialog without one ends it
// quietly.
void ImportBackup(REDURAri& document, const VersionCatalog& catalog) {
    if (!document.ReloadIfChanged()) return;
    Ui* ui = document.env().ui;
    if (!ui) return;
    FileDialogRequest request;
    request.save = false;
    request.defaultExtension = "bak";
    // The filters merely narrow the dialog; importFile goes by the content, so a full backup with
    // another extension is still recognised.
    request.filters = {{"Backup Files (*.bak)", "*.bak"},
                       {"CSV Files (*.csv)", "*.csv"},
                       {"Full Backups (*.tar)", "*.tar"},
                       {"All Files (*.*)", "*.*"}};
    const auto path = ui->chooseFile(request);
    if (!path) return;
    importFile(document, catalog, *path);
}

}  // namespace torv
