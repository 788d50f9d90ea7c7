/*
 * Checks that a patient file decoded ahead of time, before the lock is taken, can be handed to a
 * document without changing what the user sees. readPatientFileAhead or a PatientFileReadAhead
 * produces a PatientFilePreload, which is moved into a REDURAri on the same folder. The main test
 * runs a second document without a preload over identical bytes and compares records, messages and
 * the resulting file. The others cover a missing file and the single use of take().
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "records/PatientFilePreload.h"
#include "records/REDURAri.h"
#include "records/RecordFixtures.h"

using namespace torv;
using namespace torv::testing;

namespace {

// What a document shows of its patients, record by record.
std::vector<std::string> shown(const REDURAri& doc) {
    // Records are compared as their encoded bytes, because a NaN activity date would compare
    // unequal to itself as a double.
    std::vector<std::string> out;
    for (const PatientRecord& p : doc.patients()) {
        std::string bytes(PatientRecord::kSize, '\0');
        p.encode(reinterpret_cast<unsigned char*>(bytes.data()));
        out.push_back(bytes + (p.deleted ? "deleted" : ""));
    }
    return out;
}

std::vector<std::string> messages(const World& w) {
    std::vector<std::string> out;
    for (const auto& m : w.ui.messages) out.push_back(m.caption + ": " + m.text);
    return out;
}

}  // namespace

// The read-ahead is taken only when the file under the lock still holds the
// bytes it decoded; otherwise the document reads as if there were none, and
// in every case shows what a plain load shows.
TEST(PatientFilePreload, TakenOnlyForTheSameBytes) {
    PatientBytes odd;
    odd.gender = 9;
    odd.activity = std::numeric_limits<double>::quiet_NaN();
    const std::string two = patientRecord(0, "Ames") + patientRecord(1, "Burr");
    struct Case {
        const char* what;
        std::string file;
        std::function<void(World&)> changeAfterReading;  // another writer, before the lock
        // Whether the document must use the decoded records, not whether the read succeeded: the
        // preload is valid in every case here.
        bool taken;
    };
    const Case cases[] = {
        {"unchanged", patientFile(2, 3, 2, two), nullptr, true},
        {"unchanged with damage", patientFile(3, 3, 3, two + odd.build()), nullptr, true},
        {"count beyond the records", patientFile(5, 3, 5, two), nullptr, true},
        {"a name changed in place",
         patientFile(2, 3, 2, two),
         [](World& w) { w.dir.write("TORV-pat.dat", patientFile(2, 3, 2, patientRecord(0, "Ames") + patientRecord(1, "Cole"))); },
         false},
        {"a patient added",
         patientFile(2, 3, 2, two),
         [two](World& w) { w.dir.write("TORV-pat.dat", patientFile(3, 3, 3, two + patientRecord(2, "Dunn"))); },
         false},
        {"count changed only",
         patientFile(2, 3, 2, two),
         [two](World& w) { w.dir.write("TORV-pat.dat", patientFile(1, 3, 2, two)); },
         false},
        // The upgrade under the lock rewrites the header, not the records.
        {"old format upgraded under the lock", patientFile(2, 2, 2, two), nullptr, true},
    };
    for (const Case& c : cases) {
        World plain;
        plain.dir.write("TORV-pat.dat", c.file);
        // The reference document opens the file as it stands after the change, so the expected
        // result is that of the newest bytes.
        if (c.changeAfterReading) c.changeAfterReading(plain);
        REDURAri expected(plain.env());
        ASSERT_FALSE(expected.fatal()) << c.what;

        World w;
        w.dir.write("TORV-pat.dat", c.file);
        // The read must come before the change below, or the preload would already hold the new
        // bytes and its refusal could not be seen.
        PatientFilePreload preload = readPatientFileAhead(w.dir.file("TORV-pat.dat"));
        ASSERT_TRUE(preload.valid) << c.what;
        ASSERT_FALSE(preload.records.empty()) << c.what;
        // A mark that only the read-ahead carries tells whether it was taken.
        preload.records[0].firstName = "Preloaded";
        if (c.changeAfterReading) c.changeAfterReading(w);
        REDURAri doc(w.env(), nullptr, std::move(preload));
        ASSERT_FALSE(doc.fatal()) << c.what;

        EXPECT_EQ(doc.patients()[0].firstName == "Preloaded", c.taken) << c.what;
        // Undo the mark, which would otherwise differ from the reference where the preload was
        // taken.
        doc.patients()[0].firstName = expected.patients()[0].firstName;
        EXPECT_EQ(shown(doc), shown(expected)) << c.what;
        EXPECT_EQ(messages(w), messages(plain)) << c.what;
        EXPECT_EQ(w.pat(), plain.pat()) << c.what;
        // Records decoded ahead had no document yet, so the document has to point them at its own
        // cache when it takes them over.
        for (const PatientRecord& p : doc.patients()) EXPECT_EQ(p.cache, &doc.testCache()) << c.what;
    }
}

TEST(PatientFilePreload, MissingFileLeavesTheDocumentToCreateIt) {
    World w;
    PatientFileReadAhead ahead(w.dir.file("TORV-pat.dat"));
    PatientFilePreload preload = ahead.take();
    EXPECT_FALSE(preload.valid);
    REDURAri doc(w.env(), nullptr, std::move(preload));
    ASSERT_FALSE(doc.fatal());
    EXPECT_TRUE(doc.patients().empty());
    // The format word sits at byte 4; the document created a file of format 3.
    EXPECT_EQ(i32At(w.pat(), 4), 3);
}

TEST(PatientFilePreload, ReadAheadThreadGivesItsResultOnce) {
    World w;
    w.dir.write("TORV-pat.dat", patientFile(2, 3, 2, patientRecord(0, "Ames") + patientRecord(7, "Burr")));
    PatientFileReadAhead ahead(w.dir.file("TORV-pat.dat"));
    PatientFilePreload first = ahead.take();
    ASSERT_TRUE(first.valid);
    ASSERT_EQ(first.records.size(), 2u);
    EXPECT_EQ(first.records[1].lastName, "Burr");
    EXPECT_EQ(first.records[1].patientId, 7);
    EXPECT_EQ(first.count, 2);
    // The first take() handed the result over, so a second one reports an invalid preload.
    EXPECT_FALSE(ahead.take().valid);
}
