/*
 * Turns the patients and their tests into the lines of an export file and drives the dialogs
 * around it. WriteExport first gathers the tests of all patients into one list, has them scored
 * together, and then walks the patients again to write their lines. It leaves the commit to its
 * caller, since AtomicOutput remembers a failed write until then. ExportAll asks for a path and
 * hands over to exportToFile, which opens, writes and commits.
 */
#include "exchange/Export.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "administration/VersionCatalog.h"
#include "exchange/AtomicOutput.h"
#include "exchange/ExportText.h"
#include "platform/DateTimePattern.h"
#include "platform/SettingsNames.h"
#include "records/REDURAri.h"

namespace torv {

namespace {

constexpr char kCaption[] = "TORV";

}  // namespace

// The order here must match the first eight header words and the eight column widths of the fixed
// form. Texts pass through guardText here, so the line builders must not guard them again.
std::vector<std::string> patientFields(const PatientRecord& p, Locale& locale) {
    return {guardText(p.lastName),        guardText(p.firstName),     guardText(p.GenderText()),
            guardText(p.DateOfBirthText(locale)), guardText(p.EducationText()),
            guardText(p.CategoryText()),  guardText(p.SubcategoryText()), guardText(p.specifyText)};
}

void fillTestFields(std::vector<std::string>& f, const TestRecord& test, const LineScores& s,
                    const std::string& pattern, const std::string& guardedVersionName, bool csv) {
    // Date and version name come first. A visual test then has seven scores, the effort answer and
    // eight times; another test has five scores and the effort answer.
    const std::size_t count = s.visual ? 2 + 8 + 8 : 2 + 6;
    f.resize(count);
    // clear keeps each string's memory for the next line. It is also needed because score()
    // appends to the field and would otherwise add to the previous test's text.
    for (std::string& field : f) field.clear();
    if (!pattern.empty()) f[0] = formatDateTimePattern(pattern, test.administered.value());
    f[1] = guardedVersionName;
    std::size_t at = 2;
    auto score = [&](double v) { appendOneDecimal(f[at++], v); };
    const int done = test.sectionsCompleted;
    if (!s.visual) {
        // Sections are completed in order, so the fields fill from the left and the rest stay
        // empty. With three sections done, f[2] to f[5] hold scores while f[6] and f[7] remain
        // blank.
        if (done > 0) score(s.scores[0]);
        if (done > 1) {
            score(s.scores[1]);
            score(s.scores[2]);
        }
        if (done > 2) score(s.scores[3]);
        if (done > 3) score(s.scores[4]);
        if (done > 4) f[at++] = effortText(s.effort);
        return;
    }
    if (done > 0) score(s.scores[0]);
    if (done > 1)
        for (std::size_t i = 1; i <= 4; ++i) score(s.scores[i]);
    if (done > 2) score(s.scores[5]);
    if (done > 3) score(s.scores[6]);
    if (done > 4) f[at++] = effortText(s.effort);
    // The times have a fixed place from f[10] on, however many sections were completed. With two
    // done, f[2] to f[6] are filled and f[7] to f[9] stay empty before them. s.times may hold at
    // most eight values, or this would write past the end of f.
    at = 2 + 8;
    for (double t : s.times) f[at++] = timeText(t, csv);
}

std::vector<std::string> testFields(const TestRecord& test, const LineScores& s,
                                    const std::string& dateTime, const std::string& versionName,
                                    bool csv) {
    std::vector<std::string> f;
    fillTestFields(f, test, s, std::string(), guardText(versionName), csv);
    f[0] = dateTime;  // an empty pattern wrote nothing there
    return f;
}

void WriteExport(REDURAri& document, const VersionCatalog& catalog, AtomicOutput& out, bool csv,
                 const std::string& label, int moreSteps) {
    const Env& env = document.env();
    Locale& locale = *env.locale;
    // The Locale's date-time form with AM/PM as fixed texts, as the import reads it.
    const std::string pattern = env.locale->dateTimePattern();
    auto& patients = document.patients();
    if (env.ui) env.ui->beginProgress(label, static_cast<int>(patients.size()) + moreSteps);

    // Every test first, so each result file is read once for all of them.
    std::vector<TestRecord> tests;
    // The tests of patient p run from firstTest[p] up to, not including, firstTest[p + 1], hence
    // one entry more than there are patients. Patients with two tests, a deletion mark and three
    // tests give 0, 2, 2, 5.
    std::vector<std::size_t> firstTest(patients.size() + 1, 0);
    document.testCache().refresh();
    for (std::size_t p = 0; p < patients.size(); ++p) {
        firstTest[p] = tests.size();
        if (patients[p].deleted != 0) continue;
        // The cache was refreshed once above: each patient's list as of now.
        patients[p].tests = document.testCache().testsOf(patients[p].patientId);
        tests.insert(tests.end(), patients[p].tests.begin(), patients[p].tests.end());
    }
    firstTest[patients.size()] = tests.size();
    const SectionContext context{env, &catalog, nullptr, nullptr, nullptr};
    // The scores are matched to the tests by index below, so the list of tests must not be
    // reordered after this.
    const std::vector<LineScores> scores = scoreTests(tests, context);

    out.write(csv ? csvHeader() : fixedHeader());
    out.write(kLineEnd);
    const std::vector<std::string> noTest(kTestFieldsInHeader);
    std::map<std::int32_t, std::string> names;
    // Looks up and guards each version name once per export. The returned reference stays valid
    // because a map does not move its entries when others are added.
    auto nameOf = [&](std::int32_t id) -> const std::string& {
        auto it = names.find(id);
        if (it == names.end()) it = names.emplace(id, guardText(catalog.nameOfId(id))).first;
        return it->second;
    };
    std::string line;
    std::vector<std::string> fields;
    for (std::size_t p = 0; p < patients.size(); ++p) {
        if (patients[p].deleted == 0) {
            const std::vector<std::string> patient = patientFields(patients[p], locale);
            // The patient part once for all the patient's lines.
            std::string prefix;
            if (csv) appendCsvFields(prefix, patient, false);
            bool any = false;
            for (std::size_t t = firstTest[p]; t < firstTest[p + 1]; ++t) {
                // A test that cannot be scored is kept by the full backup only.
                if (!scores[t].scorable) continue;
                any = true;
                fillTestFields(fields, tests[t], scores[t], pattern, nameOf(tests[t].versionId), csv);
                if (csv) {
                    out.write(prefix);
                    line.clear();
                    appendCsvFields(line, fields, true);
                } else {
                    line = fixedLine(patient, fields);
                }
                line += kLineEnd;
                out.write(line);
            }
            // Also reached when the patient has tests but none can be scored, so the patient still
            // appears in the export.
            if (!any) {
                out.write(csv ? csvLine(patient, noTest) : fixedLine(patient, noTest));
                out.write(kLineEnd);
            }
        }
        // Deleted patients count as well, because the total given to beginProgress includes them.
        if (env.ui) env.ui->stepProgress();
    }
    // With further steps to come the display stays open, and the caller must end it.
    if (env.ui && moreSteps == 0) env.ui->endProgress();
}

bool isCsvPath(const std::string& path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    // A dot before the last slash belongs to a folder name: "/a.csv/data" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == "csv";
}

ExportOutcome exportToFile(REDURAri& document, const VersionCatalog& catalog,
                           const std::string& path, bool csv, const std::string& label) {
    Ui* ui = document.env().ui;
    AtomicOutput out;
    while (!out.open(path)) {
        // Without a user interface nobody can answer Retry, so the loop must end at the first
        // failure.
        if (!ui || ui->message("Error opening output file.", kCaption, Icon::Error,
                               Buttons::RetryCancel) != Answer::Retry)
            return ExportOutcome::Cancelled;
    }
    WriteExport(document, catalog, out, csv, label);
    if (!out.commit()) {
        if (ui) ui->message("Error writing output file.", kCaption, Icon::Error, Buttons::Ok);
        return ExportOutcome::WriteFailed;
    }
    return ExportOutcome::Written;
}

void ExportAll(REDURAri& document, const VersionCatalog& catalog) {
    if (!document.ReloadIfChanged()) return;
    Ui* ui = document.env().ui;
    if (!ui) return;
    FileDialogRequest request;
    request.save = true;
    request.defaultName = std::string(kProductName) + " Data";
    request.defaultExtension = "csv";
    request.filters = {{"CSV Files (*.csv)", "*.csv"},
                       {"Text Files (*.txt)", "*.txt"},
                       {"All Files (*.*)", "*.*"}};
    const auto path = ui->chooseFile(request);
    if (!path) return;
    // The outcome is not needed here, as exportToFile has already told the user of a failure.
    exportToFile(document, catalog, *path, isCsvPath(*path), "Exporting");
}

}  // namespace torv
