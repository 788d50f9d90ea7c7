/*
 * Runs the patient database against real files in a temporary folder. A test writes file images
 * byte by byte, opens a REDURAri on the folder, which upgrades old formats and loads the list, and
 * then compares the bytes on disk, the list and the messages caught by the scripted user
 * interface. Later tests open the folder from a second document, hold a file lock or fork child
 * processes, to check what happens when several copies of the program work on the same files.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "platform/LockedFile.h"
#include "records/DatabaseUpgrade.h"
#include "records/PatientListing.h"
#include "records/REDURAri.h"
#include "platform/ChildProcess.h"
#include "records/Vocabulary.h"
#include "records/RecordFixtures.h"
#include "records/LegacyResultFiles.h"

using namespace torv;
using namespace torv::testing;

namespace {

// The counter file holds one number, the next patient number to hand out, so after patient 0 was
// added it reads 1.
std::int32_t counterOf(World& w) { return i32At(w.dir.read("TORV-pat.an"), 0); }

// The patient details dialog: fills the names and says OK.
void fillNames(World& w, const std::string& last) {
    // The name is captured by value, because the callback is stored in the user interface and runs
    // after this function has returned.
    w.ui.onEditPatient = [last](PatientRecord& p, PatientDialogMode) {
        p.lastName = last;
        p.firstName = "Pat";
        p.diagnosisCategory = 3;
        p.diagnosisSubcategory = -1;
        return true;
    };
}

// Maps each file name to its bytes, so that comparing two snapshots also finds files that were
// added or removed.
std::map<std::string, std::string> folderContent(const TempDir& dir) {
    std::map<std::string, std::string> out;
    for (const auto& name : dir.entries()) out[name] = dir.read(name);
    return out;
}

}  // namespace

TEST(Database, EmptyFolderStartsAtFormat3AndNumberZero) {
    World w;
    // A file that is not part of the patient data does not keep the folder from counting as empty.
    w.dir.write("Password.dat", "x");
    REDURAri doc(w.env());
    doc.setDialogs(w.ui);
    ASSERT_FALSE(doc.fatal());
    // The header is three 32-bit words: the number of records, the format and, in format 3, a
    // count of the changes made to the file.
    EXPECT_EQ(w.pat(), patientFile(0, 3, 0));
    EXPECT_EQ(w.dir.read("TORV-pat.an"), std::string(Bytes().i32(0)));
    EXPECT_EQ(doc.currentPatient(), -1);
    EXPECT_TRUE(doc.patientListChanged());

    fillNames(w, "First");
    doc.AddPatient();
    ASSERT_EQ(doc.patients().size(), 1u);
    EXPECT_EQ(doc.patients()[0].patientId, 0);
    EXPECT_EQ(doc.currentPatient(), 0);
    const std::string file = w.pat();
    // A patient file is the 12-byte header followed by records of 367 bytes, each beginning with
    // the last name.
    ASSERT_EQ(file.size(), 12u + 367u);
    EXPECT_EQ(i32At(file, 0), 1);
    // Adding a patient is one change, so the third word goes from 0 to 1 along with the record
    // count.
    EXPECT_EQ(i32At(file, 8), 1);
    EXPECT_EQ(file.substr(12, 5), "First");
    EXPECT_EQ(counterOf(w), 1);
    EXPECT_TRUE(w.ui.messages.empty());
}

// In the old formats the third header word was the next patient number. The upgrade moves it to
// the counter file, raised to whatever is highest: the word, an existing counter, or one above any
// number found in the patients or tests file. With word 3, patient 0 and a test of patient 15 the
// result is 16.
TEST(Database, OldFormatsTakeTheNextNumberFromTheHighestInUse) {
    struct Case {
        const char* what;
        std::int32_t format, word;
        std::vector<std::int32_t> patientIds;
        std::int32_t testsPatient;  // -1: no tests file
        std::int32_t counter;       // -1: no counter file
        std::int32_t expected;
    };
    const Case cases[] = {
        {"format 2, word 7", 2, 7, {0, 1}, -1, -1, 7},
        {"word below a patient's number", 2, 3, {0, 9}, -1, -1, 10},
        {"word below a tested patient's number", 1, 3, {0}, 15, -1, 16},
        {"existing counter is higher", 2, 3, {0}, -1, 20, 20},
        {"format 0 without Patients.dat", 0, 4, {2}, -1, -1, 4},
    };
    for (const Case& c : cases) {
        World w;
        std::string records;
        for (auto id : c.patientIds) records += patientRecord(id);
        w.dir.write("TORV-pat.dat",
                    patientFile(static_cast<std::int32_t>(c.patientIds.size()), c.format, c.word, records));
        // Tests files of these formats have the old 113-byte records, so the patient number has to
        // be read in that layout.
        if (c.testsPatient >= 0) w.dir.write("TORV-tst.dat", Bytes().i32(1).raw(oldTestRecord(c.testsPatient, 1, 0x81, 1)));
        if (c.counter >= 0) w.dir.write("TORV-pat.an", Bytes().i32(c.counter));
        REDURAri doc(w.env());
        ASSERT_FALSE(doc.fatal()) << c.what;
        const std::string file = w.pat();
        EXPECT_EQ(i32At(file, 4), 3) << c.what;
        // The third word now counts changes, and the upgrade starts it at the number of records.
        EXPECT_EQ(i32At(file, 8), static_cast<std::int32_t>(c.patientIds.size())) << c.what;
        EXPECT_EQ(counterOf(w), c.expected) << c.what;
        EXPECT_EQ(doc.patients().size(), c.patientIds.size()) << c.what;
        // The call hands out the number just seen in the counter file, not the one after it.
        EXPECT_EQ(doc.NextPatientId(), c.expected) << c.what;
    }
}

TEST(Database, Format1ConvertsTheTestsFileOnce) {
    World w;
    w.dir.write("TORV-pat.dat", patientFile(1, 1, 2, patientRecord(1)));
    // Three slots of 113 bytes, the middle one blank. A test's number is its slot, so the
    // conversion must keep the blank one; dropping it would turn test 2 into test 1.
    const std::string old = Bytes()
                                .i32(3)
                                .raw(oldTestRecord(1, 45000.5, 0x83, 42))
                                .zeros(113)  // drawn, never written
                                .raw(oldTestRecord(0, 45001.25, 0x45, 7));
    w.dir.write("TORV-tst.dat", old);
    {
        REDURAri doc(w.env());
        ASSERT_FALSE(doc.fatal());
        EXPECT_EQ(w.dir.read("TORV-tst.dat.bak"), old);
        const std::string expected = Bytes()
                                         .i32(3)
                                         .raw(testRecord(1, 45000.5, 0x83, 42))
                                         .zeros(17)
                                         .raw(testRecord(0, 45001.25, 0x45, 7));
        EXPECT_EQ(w.dir.read("TORV-tst.dat"), expected);
        // The list's only patient is number 1, to whom just the first slot belongs.
        EXPECT_EQ(doc.patients()[0].TestCount(), 1);
        EXPECT_EQ(doc.patients()[0].GetTest(0)->versionId, 42);
    }
    // Set back to format 1 (an upgrade cut off before its last word): the
    // file is recognised as the conversion of its own backup and left alone.
    const std::string converted = w.dir.read("TORV-tst.dat");
    std::string pat = w.pat();
    // The format word is at offset 4, low byte first, so changing this byte turns format 3 into 1.
    pat[4] = 1;
    w.dir.write("TORV-pat.dat", pat);
    REDURAri again(w.env());
    EXPECT_EQ(w.dir.read("TORV-tst.dat"), converted);
    EXPECT_EQ(w.dir.read("TORV-tst.dat.bak"), old);
    EXPECT_EQ(i32At(w.pat(), 4), 3);
    EXPECT_TRUE(w.ui.messages.empty());
}

// Old tests files are converted by their layout, never by a guess from their
// size: each of these sizes could pass for a file of 17-byte records.
TEST(Database, OldTestsFilesAreAlwaysConverted) {
    struct Case {
        const char* name;
        std::string old;
        std::string expected;  // the converted records after the count word
    };
    // The version number 9 is there to be replaced: converting a format 0 tests file sets each
    // version to 1, as the expected records show.
    const std::string rec = oldTestRecord(3, 45000.5, 0x83, 9);
    const std::vector<Case> cases = {
        // 4 + 113 = 117 = 4 + 17 * 6.6..; count 7 > 6 made it read as current.
        {"count above the records", Bytes().i32(7).raw(rec), testRecord(3, 45000.5, 0x83, 1)},
        // 4 + 113 * 3 = 343 = 4 + 17 * 19.94: count 20 passed for 17-byte records.
        {"size a multiple of 17 plus the count",
         Bytes().i32(20).raw(rec).raw(oldTestRecord(4, 1, 0x81, 2)).raw(oldTestRecord(5, 2, 0x82, 3)),
         Bytes().raw(testRecord(3, 45000.5, 0x83, 1)).raw(testRecord(4, 1, 0x81, 1)).raw(testRecord(5, 2, 0x82, 1))},
        // 17 old records: 4 + 113 * 17 = 4 + 17 * 113, and the count claims 113.
        {"a size exactly 113 slots of 17 bytes", [&] {
             Bytes b;
             b.i32(113);
             // Only 17 records follow although the count says 113. The expected output therefore
             // has 17 records as well, not 113.
             for (int i = 0; i < 17; ++i) b.raw(oldTestRecord(3, 45000.5, 0x83, 9));
             return std::string(b);
         }(),
         [] {
             Bytes b;
             for (int i = 0; i < 17; ++i) b.raw(testRecord(3, 45000.5, 0x83, 1));
             return std::string(b);
         }()},
        {"a torn last record", Bytes().i32(2).raw(rec).raw(rec.substr(0, 60)), testRecord(3, 45000.5, 0x83, 1)},
        {"a count below the records", Bytes().i32(1).raw(rec).raw(rec), testRecord(3, 45000.5, 0x83, 1)},
        {"a negative count", Bytes().i32(-4).raw(rec), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        // The format 0 file under the new name is empty; the patients come from "Patients.dat"
        // beside it.
        w.dir.write("TORV-pat.dat", patientFile(0, 0, 0));
        w.dir.write("Patients.dat", patientFile(1, 0, 9, patientRecord(3)));
        w.dir.write("Tests.dat", c.old);
        REDURAri doc(w.env());
        ASSERT_FALSE(doc.fatal());
        // The count word is carried over unchanged even where it does not match the records. Only
        // the records are rewritten, from 113 to 17 bytes each.
        EXPECT_EQ(w.dir.read("TORV-tst.dat"), c.old.substr(0, 4) + c.expected);
        EXPECT_EQ(w.dir.read("Tests.dat.bak"), c.old);
        int ofPatient3 = 0;  // the file's only patient
        // Walks the expected 17-byte records and counts those whose first word, the patient
        // number, is 3. The case with patients 3, 4 and 5 gives 1, the one with a negative count
        // gives 0.
        for (std::size_t at = 0; at + 17 <= c.expected.size(); at += 17) ofPatient3 += i32At(c.expected, at) == 3;
        EXPECT_EQ(doc.patients()[0].TestCount(), ofPatient3);
        for (int t = 0; t < doc.patients()[0].TestCount(); ++t) EXPECT_EQ(doc.patients()[0].GetTest(t)->versionId, 1);
    }
    // The same rule for a version-1 file, whose version numbers are kept.
    World w;
    // In format 1 the tests are already under the new file name and are converted there, so the
    // backup gets that name too.
    w.dir.write("TORV-pat.dat", patientFile(1, 1, 4, patientRecord(3)));
    const std::string old = Bytes().i32(7).raw(rec);
    w.dir.write("TORV-tst.dat", old);
    REDURAri doc(w.env());
    EXPECT_EQ(w.dir.read("TORV-tst.dat"), std::string(Bytes().i32(7).raw(testRecord(3, 45000.5, 0x83, 9))));
    EXPECT_EQ(w.dir.read("TORV-tst.dat.bak"), old);
}

namespace {

// An old database: format 0 in "Patients.dat" and "Tests.dat", lower-case
// version-0 result files.
void oldestDatabase(World& w) {
    w.dir.write("TORV-pat.dat", patientFile(0, 0, 0));
    // The highest patient number is 4 and the header word is 5, so the next number is 5 by either
    // rule.
    w.dir.write("Patients.dat", patientFile(2, 0, 5, patientRecord(0, "Old") + patientRecord(4, "Older")));
    w.dir.write("Tests.dat", Bytes()
                                 .i32(3)
                                 .raw(oldTestRecord(0, 44000, 0x04, 0))
                                 .raw(oldTestRecord(4, 44001, 0x02, 0))
                                 .zeros(113));
    // An old result file is a count followed by entries in any order, each starting with its test
    // number. Test 1 is put before test 0 here, so the conversion has to reorder them.
    std::string ir = Bytes().i32(2);
    ir += Bytes().i32(1).i32(111).raw(std::string(20, '\x01'));
    ir += Bytes().i32(0).i32(222).raw(std::string(20, '\x00'));
    w.dir.write("torv-ir.dat", ir);
    std::string pa = Bytes().i32(3);
    pa += Bytes().i32(1).i32(9).raw(std::string(1000, 'P'));
    pa += Bytes().i32(-3).i32(9).raw(std::string(1000, 'N'));   // impossible number
    // The entry claims test 1 << 30 and ends after 10 of its 1000 bytes, so it is wrong in two
    // ways but must be reported as one entry.
    pa += Bytes().i32(1 << 30).i32(9).raw(std::string(10, 'T'));  // cut off
    w.dir.write("torv-pa.dat", pa);
}

}  // namespace

TEST(Database, Format0WithOldFilesUpgradesEverything) {
    World w;
    oldestDatabase(w);
    const std::string oldPatients = w.dir.read("Patients.dat");
    const std::string oldTests = w.dir.read("Tests.dat");
    const std::string oldIr = w.dir.read("torv-ir.dat");
    REDURAri doc(w.env());
    ASSERT_FALSE(doc.fatal());
    EXPECT_FALSE(fileExists(w.dir.file("Patients.dat")));
    EXPECT_FALSE(fileExists(w.dir.file("Tests.dat")));
    EXPECT_EQ(w.dir.read("Patients.dat.bak"), oldPatients);
    EXPECT_EQ(w.dir.read("Tests.dat.bak"), oldTests);
    EXPECT_EQ(w.dir.read("torv-ir.dat.bak"), oldIr);

    const std::string pat = w.pat();
    // The patient records are taken over byte for byte; only the 12 bytes of the header change.
    EXPECT_EQ(pat.substr(12), oldPatients.substr(12));
    EXPECT_EQ(i32At(pat, 0), 2);
    EXPECT_EQ(i32At(pat, 4), 3);
    EXPECT_EQ(i32At(pat, 8), 2);
    EXPECT_EQ(counterOf(w), 5);
    ASSERT_EQ(doc.patients().size(), 2u);
    EXPECT_EQ(doc.patients()[1].lastName, "Older");

    // The blank third slot shrinks to 17 zero bytes and stays, since the count of 3 and the test
    // numbers refer to it.
    EXPECT_EQ(w.dir.read("TORV-tst.dat"),
              std::string(Bytes().i32(3).raw(testRecord(0, 44000, 0x04, 1)).raw(testRecord(4, 44001, 0x02, 1)).zeros(17)));
    EXPECT_EQ(doc.patients()[1].TestCount(), 1);

    // The converted result file keeps its name; each record sits at testId * 28.
    // Nothing is left beside the old names in another letter case, no working copies.
    EXPECT_EQ(w.dir.entries(), (std::vector<std::string>{"Patients.dat.bak", "TORV-pat.an", "TORV-pat.dat",
                                                         "TORV-tst.dat", "Tests.dat.bak", "torv-ir.dat",
                                                         "torv-ir.dat.bak", "torv-pa.dat", "torv-pa.dat.bak"}));
    const std::string ir = w.dir.read("torv-ir.dat");
    EXPECT_EQ(ir, std::string(Bytes().i32(0).i32(222).zeros(20).i32(1).i32(111).raw(std::string(20, '\x01'))));
    const std::string pa = w.dir.read("torv-pa.dat");
    // A PA record is 1008 bytes and test 1 belongs at offset 1008. No entry exists for test 0, so
    // its place is filled with zeros.
    EXPECT_EQ(pa, std::string(Bytes().zeros(1008).i32(1).i32(9).raw(std::string(1000, 'P'))));
    // The two impossible PA entries are reported, naming the file.
    ASSERT_EQ(w.ui.messages.size(), 1u);
    EXPECT_NE(w.ui.messages[0].text.find("2 entries of the old result file " + w.dir.file("torv-pa.dat")),
              std::string::npos)
        << w.ui.messages[0].text;
}

// Only a "Tests.dat" is converted for format 0. A tests file under the new name already has
// 17-byte records here, and reading it as 113-byte ones would destroy it.
TEST(Database, Format0WithoutTestsDatKeepsTheTestsFile) {
    World w;
    w.dir.write("TORV-pat.dat", patientFile(0, 0, 0));
    w.dir.write("Patients.dat", patientFile(1, 2, 3, patientRecord(2)));
    const std::string tests = Bytes().i32(1).raw(testRecord(2, 1, 0x85, 4));
    w.dir.write("TORV-tst.dat", tests);
    REDURAri doc(w.env());
    ASSERT_FALSE(doc.fatal());
    EXPECT_EQ(w.dir.read("TORV-tst.dat"), tests);
    EXPECT_EQ(counterOf(w), 3);
    EXPECT_EQ(i32At(w.pat(), 4), 3);
}

// A fatal condition met by a later command ends the program, as at start-up:
// the message once, then the end with a non-zero status.
TEST(Database, FatalErrorsAfterStartUpEndTheProgram) {
    World w;
    fillNames(w, "Added");
    REDURAri doc(w.env());
    ASSERT_FALSE(doc.fatal());
    EXPECT_TRUE(w.ui.endedWith.empty());
    // Another copy, newer, rewrote the file in its own format.
    std::string pat = w.pat();
    // Raises the format word from 3 to 4, a format this program does not know. The ten extra bytes
    // written on the next line also change the file's size.
    pat[4] = 4;
    w.dir.write("TORV-pat.dat", pat + std::string(10, 'x'));
    doc.AddPatient();
    EXPECT_TRUE(doc.fatal());
    ASSERT_EQ(w.ui.messages.size(), 1u);
    EXPECT_EQ(w.ui.messages[0].text, "Version incompatible with data files! Please update your software.");
    EXPECT_EQ(w.ui.endedWith, std::vector<int>{1});
    // After a fatal error further commands do nothing: no second message appears, and the record
    // count on disk stays 0.
    doc.ModifyPatient();
    EXPECT_EQ(w.ui.messages.size(), 1u);
    EXPECT_EQ(i32At(w.pat(), 0), 0);
}

// A file of a newer format must stay untouched, because its layout is unknown here. The document
// remains fatal and does not try to reload.
TEST(Database, NewerFormatIsRefused) {
    World w;
    const std::string file = patientFile(1, 4, 0, patientRecord(0));
    w.dir.write("TORV-pat.dat", file);
    REDURAri doc(w.env());
    EXPECT_TRUE(doc.fatal());
    ASSERT_EQ(w.ui.messages.size(), 1u);
    EXPECT_EQ(w.ui.messages[0].text, "Version incompatible with data files! Please update your software.");
    EXPECT_EQ(w.ui.messages[0].caption, "Error");
    EXPECT_EQ(w.ui.messages[0].icon, Icon::Error);
    EXPECT_EQ(w.pat(), file);
    EXPECT_FALSE(doc.ReloadIfChanged());
}

TEST(Database, DamageIsReportedOnceAndTheWholeRecordsAreUsed) {
    struct Case {
        const char* what;
        std::string file;
        // The number of whole records the list should hold. It follows from the file's size where
        // the count is of no use: a count of 5 over two records gives 2, a count of -2 over one
        // record gives 1.
        std::size_t patients;
    };
    // A gender outside its table and a date that is not a number. Such a record is still listed,
    // with the damaged values shown as unknown.
    PatientBytes odd;
    odd.gender = 9;
    odd.activity = std::numeric_limits<double>::quiet_NaN();
    const std::string rec = patientRecord(0);
    const Case cases[] = {
        {"torn last record", patientFile(2, 3, 2, rec + rec.substr(0, 100)), 1},
        {"count beyond the records", patientFile(5, 3, 5, rec + rec), 2},
        {"negative count", patientFile(-2, 3, 0, rec), 1},
        {"negative format", patientFile(1, -1, 1, rec), 1},
        {"codes outside their tables", patientFile(2, 3, 2, rec + odd.build()), 2},
    };
    for (const Case& c : cases) {
        World w;
        w.dir.write("TORV-pat.dat", c.file);
        REDURAri doc(w.env());
        ASSERT_FALSE(doc.fatal()) << c.what;
        EXPECT_EQ(doc.patients().size(), c.patients) << c.what;
        ASSERT_EQ(w.ui.messages.size(), 1u) << c.what;
        EXPECT_EQ(w.ui.messages[0].caption, "TORV") << c.what;
        EXPECT_EQ(w.ui.messages[0].icon, Icon::Warning) << c.what;
        // Nothing is written to a damaged header or record.
        EXPECT_EQ(w.pat(), c.file) << c.what;
        // Another write makes the list reload; the same damage is not told again.
        std::filesystem::last_write_time(w.dir.file("TORV-pat.dat"),
                                         std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
        ASSERT_TRUE(doc.ReloadIfChanged());
        EXPECT_EQ(w.ui.messages.size(), 1u) << c.what;
    }
    World w;
    w.dir.write("TORV-pat.dat", patientFile(2, 3, 2, rec + odd.build()));
    REDURAri doc(w.env());
    const PatientRecord& p = doc.patients()[1];
    // The bad values are neutralised when read: the code is shown as a question mark and the date
    // counts as not set.
    EXPECT_EQ(p.GenderText(), "?");
    EXPECT_FALSE(p.lastActivity.valid());
}

// A large list is decoded in parts at once (three here, on a machine with
// three cores or more): every record lands in its place and the damage
// report names the first damaged record of the file.
TEST(Database, LargeListDecodesInFileOrderWithTheFirstDamageNamed) {
    PatientBytes odd;
    odd.gender = 9;
    // Large enough for the list to be split up. If it were cut into three equal parts of about
    // 4167, records 10, 4500 and 12000 would fall into three different ones.
    const int kPatients = 12500;
    struct Case {
        // These indexes count from 0 while the report counts from 1, so index 9000 is named as
        // record 9001. The third case lists them out of order: the report must name the lowest,
        // not the first one found.
        std::vector<int> damaged;
        const char* report;
    };
    const Case cases[] = {
        {{}, nullptr},
        {{9000, 12499}, "2 patient record(s) hold damaged values (the first is record 9001)."},
        {{12000, 4500, 10}, "3 patient record(s) hold damaged values (the first is record 11)."},
    };
    for (const Case& c : cases) {
        std::string records;
        for (int i = 0; i < kPatients; ++i) {
            const bool bad = std::find(c.damaged.begin(), c.damaged.end(), i) != c.damaged.end();
            PatientBytes p = bad ? odd : PatientBytes{};
            p.id = i;
            p.last = "Last" + std::to_string(i);
            records += p.build();
        }
        World w;
        w.dir.write("TORV-pat.dat", patientFile(kPatients, 3, kPatients, records));
        REDURAri doc(w.env());
        ASSERT_FALSE(doc.fatal());
        ASSERT_EQ(doc.patients().size(), static_cast<std::size_t>(kPatients));
        for (int i = 0; i < kPatients; ++i) {
            const PatientRecord& p = doc.patients()[static_cast<std::size_t>(i)];
            ASSERT_EQ(p.patientId, i);
            ASSERT_EQ(p.lastName, "Last" + std::to_string(i));
            // Each record points to its document's own test cache. The link must be right for all
            // of them, whichever part of the list they were decoded in.
            ASSERT_EQ(p.cache, &doc.testCache());
        }
        if (!c.report) {
            EXPECT_TRUE(w.ui.messages.empty());
            continue;
        }
        ASSERT_EQ(w.ui.messages.size(), 1u);
        EXPECT_NE(w.ui.messages[0].text.find(c.report), std::string::npos) << w.ui.messages[0].text;
    }
}

TEST(Database, DeleteMarksTheRecordAndCountsTheChange) {
    World w;
    w.dir.write("TORV-pat.dat", patientFile(2, 3, 2, patientRecord(0, "Keep") + patientRecord(1, "Gone")));
    REDURAri doc(w.env());
    // This takes an index in the list, not a patient number; here both happen to be 1.
    doc.setCurrentPatient(1);
    w.ui.answers = {Answer::No};
    doc.DeletePatient();
    // The deleted mark is the last word of a record, at offset 363 of its 367 bytes. After the
    // answer No the first patient's mark is still 0.
    EXPECT_EQ(i32At(w.pat(), 367 + 12 + 363), 0);
    EXPECT_EQ(w.ui.messages.at(0).text, "Are you sure you want to delete the patient \"Gone, Anne\" from the database?");
    EXPECT_EQ(w.ui.messages[0].buttons, Buttons::YesNo);
    EXPECT_EQ(w.ui.messages[0].icon, Icon::Question);
    EXPECT_EQ(doc.currentPatient(), 1);

    w.ui.answers = {Answer::Yes};
    doc.DeletePatient();
    const std::string file = w.pat();
    // Deleting only sets the mark. The record and the count of 2 stay, so other records keep their
    // places, while the change count goes from 2 to 3.
    EXPECT_EQ(i32At(file, 0), 2);
    EXPECT_EQ(i32At(file, 8), 3);
    EXPECT_EQ(i32At(file, 12 + 367 + 363), 1);
    EXPECT_EQ(file.substr(12 + 367, 4), "Gone");
    EXPECT_EQ(doc.currentPatient(), -1);
    EXPECT_EQ(doc.patients().size(), 2u);
    EXPECT_NE(doc.patients()[1].deleted, 0);
    // A deleted patient is still in the list but cannot be made current; trying it leaves no
    // current patient.
    doc.setCurrentPatient(1);
    EXPECT_EQ(doc.currentPatient(), -1);

}

TEST(Database, AnotherCopysDeletedCurrentPatientIsDropped) {
    World w, other;
    w.dir.write("TORV-pat.dat", patientFile(2, 3, 2, patientRecord(0, "Keep") + patientRecord(1, "Gone")));
    REDURAri first(w.env());
    // The second document shares the folder but has its own user interface and clock, so its
    // refreshes can be told from those of the first.
    REDURAri second(Env{w.dir.folder(), &other.ui, nullptr, &other.clock, &other.locale});
    first.setCurrentPatient(1);
    second.setCurrentPatient(1);
    // Clears the flag left over from loading, so that finding it set later proves the reload did
    // it.
    second.setPatientListChanged(false);
    w.ui.answers = {Answer::Yes};
    first.DeletePatient();
    ASSERT_TRUE(second.ReloadIfChanged());
    EXPECT_EQ(second.currentPatient(), -1);
    EXPECT_TRUE(second.patientListChanged());
    EXPECT_GT(other.ui.refreshCount, 0);
}

TEST(Database, ModifyWritesOnlyAfterOkAndSucceeding) {
    World w;
    w.dir.write("TORV-pat.dat", patientFile(1, 3, 1, patientRecord(0, "Smith")));
    // The clock value reappears below as the patient's last activity, which changes only when a
    // modification is really saved.
    w.clock.value = 46000.5;
    w.ui.defaultAnswer = Answer::Cancel;  // the sharing question while another copy holds the file
    REDURAri doc(w.env());
    doc.setDialogs(w.ui);
    doc.setCurrentPatient(0);
    const double activity = doc.patients()[0].lastActivity.value();
    const std::string before = w.pat();

    // The dialog changes the record and then cancels. The list keeps "Smith", so the dialog has to
    // work on a copy.
    w.ui.onEditPatient = [](PatientRecord& p, PatientDialogMode mode) {
        EXPECT_EQ(mode, PatientDialogMode::Modify);
        p.lastName = "Changed";
        return false;
    };
    doc.ModifyPatient();
    EXPECT_EQ(w.pat(), before);
    EXPECT_EQ(doc.patients()[0].lastName, "Smith");
    EXPECT_EQ(doc.patients()[0].lastActivity.value(), activity);

    // OK, but another copy holds the file: the list keeps the old record.
    w.ui.onEditPatient = [](PatientRecord& p, PatientDialogMode) {
        p.lastName = "Changed";
        p.qwlType = 1 | kQwlPassMark;
        return true;
    };
    {
        // Holds the patient file exclusively until the end of the block, so the save in between
        // fails. The call after the block runs the same dialog again and succeeds.
        LockedFile other;
        ASSERT_EQ(other.tryOpen(w.dir.file("TORV-pat.dat"), OpenMode::ReadWriteExclusive), OpenError::None);
        doc.ModifyPatient();
    }
    EXPECT_EQ(w.ui.messages.back().text, "Patient data not modified.");
    EXPECT_EQ(w.ui.messages.back().caption, "TORV");
    EXPECT_EQ(w.ui.messages.back().icon, Icon::Error);
    EXPECT_EQ(w.pat(), before);
    EXPECT_EQ(doc.patients()[0].lastName, "Smith");

    doc.ModifyPatient();
    EXPECT_EQ(doc.patients()[0].lastName, "Changed");
    EXPECT_EQ(doc.patients()[0].lastActivity.value(), 46000.5);
    const std::string file = w.pat();
    EXPECT_EQ(file.substr(12, 7), "Changed");
    EXPECT_EQ(static_cast<unsigned char>(file[12 + 260]), 1);  // marks cleared on save
    // The last activity is stored as a double at offset 208 of the record.
    EXPECT_EQ(f64At(file, 12 + 208), 46000.5);
}

TEST(Database, QwlScoresAreSavedWithMarksCleared) {
    World w;
    PatientBytes p;
    // The type is 0 with a mark set on top. The dialog must be given the bare 0, and the value it
    // returns is saved without the mark.
    p.qwlType = 0 | kQwlFailMark;
    w.dir.write("TORV-pat.dat", patientFile(1, 3, 1, p.build()));
    REDURAri doc(w.env());
    doc.setDialogs(w.ui);
    doc.setCurrentPatient(0);
    w.ui.onEditQwlScores = [](SubtestScores& s, int& type) {
        EXPECT_EQ(type, 0);
        s.ir = 95;
        type = 1;
        return true;
    };
    doc.SaveQwlScores();
    const std::string file = w.pat();
    // The IR score is a double at offset 220 and the type sits at offset 260, both counted from
    // the start of the record.
    EXPECT_EQ(f64At(file, 12 + 220), 95.0);
    EXPECT_EQ(file[12 + 260], 1);
    EXPECT_TRUE(w.ui.messages.empty());
}

namespace {

// Rewrites `name` in place with `content` (same size, same inode) and sets its
// times back to what they were: a file system whose timestamps did not move.
void rewriteKeepingTheStamp(const World& w, const std::string& name, const std::string& content) {
    struct stat before;
    ASSERT_EQ(::stat(w.dir.file(name).c_str(), &before), 0);
    // This mode overwrites without truncating or replacing the file, so the inode stays the same.
    // Content of another length would change the size or leave old bytes behind.
    FILE* f = std::fopen(w.dir.file(name).c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(content.data(), 1, content.size(), f), content.size());
    std::fclose(f);
    // The order is fixed by utimensat: access time first, then modification time.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, w.dir.file(name).c_str(), times, 0), 0);
    // Checks that the program's own stamp shows the old time and inode. Otherwise the caller could
    // pass merely because the stamp had changed.
    const auto stamp = fileStamp(w.dir.file(name));
    ASSERT_TRUE(stamp.has_value());
    ASSERT_EQ(stamp->mtimeNs, before.st_mtim.tv_sec * 1000000000LL + before.st_mtim.tv_nsec);
    ASSERT_EQ(stamp->inode, before.st_ino);
}

}  // namespace

// Another copy's same-size rewrite in place is seen even when the stamp stays
// equal (coarse timestamps): a stamp taken within a second of the change is
// never trusted.
TEST(Database, ASameSizeRewriteIsSeenWhateverTheTimestampGranularity) {
    World w;
    w.dir.write("TORV-pat.dat", patientFile(1, 3, 1, patientRecord(0, "Before")));
    w.dir.write("TORV-tst.dat", Bytes().i32(1).raw(testRecord(0, 45000, 0x81, 1)));
    REDURAri doc(w.env());
    ASSERT_EQ(doc.patients()[0].lastName, "Before");
    ASSERT_EQ(doc.patients()[0].TestCount(), 1);
    // The file holds 0x81 and the record shows 1, so the top bit is not part of the completed
    // sections. The rewrite to 0x83 below must therefore read as 3.
    ASSERT_EQ(doc.patients()[0].GetTest(0)->sectionsCompleted, 1);

    rewriteKeepingTheStamp(w, "TORV-pat.dat", patientFile(1, 3, 1, patientRecord(0, "Afterr")));
    rewriteKeepingTheStamp(w, "TORV-tst.dat", Bytes().i32(1).raw(testRecord(0, 45000, 0x83, 1)));
    usleep(30000);  // the next command comes a moment later, not within one pass over the list
    ASSERT_TRUE(doc.ReloadIfChanged());
    EXPECT_EQ(doc.patients()[0].lastName, "Afterr");
    ASSERT_EQ(doc.patients()[0].TestCount(), 1);
    EXPECT_EQ(doc.patients()[0].GetTest(0)->sectionsCompleted, 3);
}

TEST(Database, AnotherCopysChangesAreSeen) {
    World a, b;
    a.dir.write("TORV-pat.dat", patientFile(1, 3, 1, patientRecord(0)));
    a.dir.write("TORV-pat.an", Bytes().i32(1));
    REDURAri first(a.env());
    first.setDialogs(a.ui);
    // Both documents use the folder of the first world, but each talks to its own user interface.
    REDURAri second(Env{a.dir.folder(), &b.ui, nullptr, &b.clock, &b.locale});
    second.setDialogs(b.ui);
    fillNames(b, "Second");
    second.AddPatient();
    ASSERT_TRUE(first.ReloadIfChanged());
    ASSERT_EQ(first.patients().size(), 2u);
    EXPECT_EQ(first.patients()[1].lastName, "Second");
    EXPECT_EQ(first.patients()[1].patientId, 1);

    // Another copy adds while this copy's dialog is open: the new record goes
    // after it and becomes current here.
    a.ui.onEditPatient = [&](PatientRecord& p, PatientDialogMode) {
        second.AddPatient();
        p.lastName = "Mine";
        p.firstName = "Pat";
        return true;
    };
    first.AddPatient();
    // One patient from the start, one added earlier, and the two from the nested calls.
    ASSERT_EQ(first.patients().size(), 4u);
    EXPECT_EQ(first.currentPatient(), 3);
    EXPECT_EQ(first.GetCurrentPatient()->lastName, "Mine");
    EXPECT_EQ(first.patients()[2].lastName, "Second");
    EXPECT_EQ(i32At(a.pat(), 0), 4);
    std::set<std::int32_t> ids;
    for (const auto& p : first.patients()) ids.insert(p.patientId);
    EXPECT_EQ(ids.size(), 4u);
}

TEST(PatientListing, EveryPatientsTestsAreCountedAfterOneRefresh) {
    World w;
    w.dir.write("TORV-pat.dat",
                patientFile(3, 3, 3, patientRecord(0, "Ash") + patientRecord(1, "Birch") + patientRecord(2, "Cedar")));
    w.dir.write("TORV-pat.an", Bytes().i32(3));
    Bytes tests;
    // The count says 5 but only four slots follow, and the last of them is blank. The fifth is the
    // place of the test added to the cache below.
    tests.i32(5).raw(testRecord(2, 10, 0x85, 1)).raw(testRecord(0, 11, 0x85, 1)).raw(testRecord(2, 12, 0x85, 1));
    tests.zeros(17);  // drawn, never written
    w.dir.write("TORV-tst.dat", tests);
    REDURAri doc(w.env());
    ASSERT_FALSE(doc.fatal());
    doc.testCache().refresh();
    // Known only to the cache. The listing must count it too, although the refresh it makes finds
    // no such record in the file.
    TestRecord added;  // this copy's new test, not yet reread from the file
    added.patientId = 1;
    added.testId = 4;
    doc.testCache().add(added);

    // Taken before the listing, so the difference shows that the whole list costs a single refresh
    // and not one for each patient.
    const std::uint64_t before = doc.testCache().refreshes();
    const std::vector<ListedPatient> listed = listPatients(doc);
    EXPECT_EQ(doc.testCache().refreshes() - before, 1u);
    ASSERT_EQ(listed.size(), 3u);
    // The blank slot carries patient number 0 but is not a test; if it were counted, the first
    // patient would have 2.
    const int counts[] = {1, 1, 2};
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].patientId, static_cast<std::int32_t>(i));
        EXPECT_EQ(listed[i].tests, counts[i]) << i;
        EXPECT_EQ(listed[i].tests, doc.patients()[i].TestCount()) << i;  // as each patient counts them
        EXPECT_FALSE(listed[i].deleted);
    }
    EXPECT_EQ(listed[2].fullName, doc.patients()[2].FullName());
}

TEST(Database, NoNumberMeansNoPatient) {
    World w;
    REDURAri doc(w.env());
    doc.setDialogs(w.ui);
    w.ui.defaultAnswer = Answer::Cancel;  // the sharing question on the counter
    const std::string before = w.pat();
    bool dialogOpened = false;
    // The assignment is also the return value: it notes that the dialog was opened and answers OK.
    w.ui.onEditPatient = [&](PatientRecord&, PatientDialogMode) { return dialogOpened = true; };
    {
        // With the counter file held exclusively no number can be drawn. The number comes before
        // the dialog, so the user is not asked for data that could not be saved.
        LockedFile other;
        ASSERT_EQ(other.tryOpen(w.dir.file("TORV-pat.an"), OpenMode::ReadWriteExclusive), OpenError::None);
        doc.AddPatient();
    }
    EXPECT_FALSE(dialogOpened);
    EXPECT_EQ(w.pat(), before);
    ASSERT_FALSE(w.ui.messages.empty());
    EXPECT_EQ(w.ui.messages.back().text, "Could not get a new patient number. The patient was not added.");
    EXPECT_EQ(w.ui.messages.back().caption, "TORV");
    EXPECT_EQ(w.ui.messages.back().icon, Icon::Error);
    // The failed attempt has used up no number.
    EXPECT_EQ(counterOf(w), 0);
}

TEST(Database, MissingCounterIsRecreatedAboveEveryNumberInUse) {
    World w;
    w.dir.write("TORV-pat.dat", patientFile(2, 3, 2, patientRecord(3) + patientRecord(8)));
    // The highest number in use belongs to a test of patient 12 who is not in the list. With the
    // counter missing, the tests count as well, so 13 comes next and not 9.
    w.dir.write("TORV-tst.dat", Bytes().i32(2).raw(testRecord(12, 1, 0x85, 1)).zeros(17));
    REDURAri doc(w.env());
    EXPECT_EQ(doc.NextPatientId(), 13);
    EXPECT_EQ(counterOf(w), 14);
    // An existing counter below the list's numbers is lifted too.
    w.dir.write("TORV-pat.an", Bytes().i32(2));
    // Here the counter exists but is too low. The expected 9 comes from the list's highest number,
    // 8.
    EXPECT_EQ(doc.NextPatientId(), 9);
}

TEST(Database, TestNumbersSkipSlotsWrittenPastTheCount) {
    World w;
    // The count says one test but two records are there. Handing out number 1 would overwrite the
    // second, so numbering continues at 2.
    w.dir.write("TORV-tst.dat", Bytes().i32(1).raw(testRecord(1, 1, 0x85, 1)).raw(testRecord(1, 2, 0x85, 1)));
    REDURAri doc(w.env());
    EXPECT_EQ(doc.NextTestId(), 2);
    EXPECT_EQ(doc.NextTestId(), 3);
    // After numbers 2 and 3 were drawn, the count is 4, one above the last.
    EXPECT_EQ(i32At(w.dir.read("TORV-tst.dat"), 0), 4);
}

TEST(LegacyResultFiles, SkipImpossibleEntriesAndRerunTheSame) {
    // Four entries of 28 bytes, of which only the one for test 2 can be used. The others have a
    // negative number, a number above the limit of 10, and too few bytes.
    std::string old = Bytes().i32(4);
    old += Bytes().i32(2).raw(std::string(24, 'a'));
    old += Bytes().i32(-1).raw(std::string(24, 'b'));
    old += Bytes().i32(50).raw(std::string(24, 'c'));  // beyond the tests file
    old += Bytes().i32(0).raw(std::string(10, 'd'));   // cut off
    const std::vector<unsigned char> bytes(old.begin(), old.end());
    const auto out = convertLegacyResultContent(bytes, 28, 10);
    // Test 2 belongs at 2 * 28 = 56, so tests 0 and 1 become 56 zero bytes in front of it.
    EXPECT_EQ(std::string(out.begin(), out.end()), std::string(Bytes().zeros(56).i32(2).raw(std::string(24, 'a'))));
    // A huge count with a single entry behind it. Reading stops at the end of the data, and the
    // entries that are not there do not count as skipped.
    std::string hugeCount = Bytes().i32(0x7FFFFFFF).i32(1).raw(std::string(24, 'e'));
    std::int64_t skipped = 0;
    const auto out2 = convertLegacyResultContent({hugeCount.begin(), hugeCount.end()}, 28, 10, &skipped);
    EXPECT_EQ(out2.size(), 56u);
    EXPECT_EQ(skipped, 0);

    World w;
    w.dir.write("torv-dr.dat", old);
    Env env = w.env();
    const LegacyConversion first = convertLegacyResultFile(env, kLegacyResultFiles[1], 10);
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.skipped, 3);
    const std::string once = w.dir.read("torv-dr.dat");
    // The second run must see that the file is already converted. Converting again would scramble
    // it and could replace the backup of the original.
    ASSERT_TRUE(convertLegacyResultFile(env, kLegacyResultFiles[1], 10).ok);
    EXPECT_EQ(w.dir.read("torv-dr.dat"), once);
    EXPECT_EQ(w.dir.read("torv-dr.dat.bak"), old);
    ASSERT_TRUE(convertLegacyResultFile(env, kLegacyResultFiles[3], 10).ok);  // no FR file
    EXPECT_FALSE(fileExists(w.dir.file("TORV-fr.dat")));
}

// Entry numbers far beyond the tests the old tests file holds, whatever its
// count word claims, are left out: no huge file, no failed allocation.
TEST(DatabaseUpgrade, HugeResultEntryNumbersAreLeftOut) {
    for (const std::int32_t number : {400000, 2000000000}) {
        SCOPED_TRACE(number);
        World w;
        w.dir.write("TORV-pat.dat", patientFile(0, 0, 0));
        w.dir.write("Patients.dat", patientFile(1, 0, 1, patientRecord(0)));
        // The count word claims over two billion tests, but one record follows. The limit for
        // result numbers has to come from that record, not from the count.
        w.dir.write("Tests.dat", Bytes().i32(0x7FFFFFF0).raw(oldTestRecord(0, 44000, 0x04, 0)));
        std::string fr = Bytes().i32(2);
        // Each FR record is 2568 bytes with its number, so an entry for test 400000 would alone
        // make a file of about 1 GB.
        fr += Bytes().i32(0).raw(std::string(2564, 'a'));
        fr += Bytes().i32(number).raw(std::string(2564, 'b'));
        w.dir.write("TORV-fr.dat", fr);
        REDURAri doc(w.env());
        ASSERT_FALSE(doc.fatal());
        EXPECT_EQ(w.dir.read("TORV-fr.dat"), std::string(Bytes().i32(0).raw(std::string(2564, 'a'))));
        EXPECT_EQ(w.dir.read("TORV-fr.dat.bak"), fr);
        ASSERT_EQ(w.ui.messages.size(), 1u);
        EXPECT_NE(w.ui.messages[0].text.find("1 entries of the old result file"), std::string::npos);
    }
}

// Kills an upgrade after each of its steps in a child process and starts it
// again here: the end state is that of an upgrade never interrupted.
TEST(DatabaseUpgrade, InterruptedAtAnyStepEndsTheSame) {
    World reference;
    oldestDatabase(reference);
    { REDURAri doc(reference.env()); }
    const auto expected = folderContent(reference.dir);

    std::vector<std::string> steps;
    {
        World probe;
        oldestDatabase(probe);
        // The hook is called with the name of each upgrade step. This run only collects the names,
        // which tells the loop below how many places there are to stop at.
        upgradeStepHook = [&](const char* s) { steps.push_back(s); };
        REDURAri doc(probe.env());
        upgradeStepHook = nullptr;
    }
    // Without a lower limit the loop would run zero times and the test pass if the hook were no
    // longer called.
    ASSERT_GE(steps.size(), 10u);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        World w;
        oldestDatabase(w);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::size_t seen = 0;
            upgradeStepHook = [&](const char*) {
                // _exit ends the process at once, without destructors. The child thus cleans up
                // neither the document nor the folder, which the parent still needs.
                if (seen++ == i) _exit(0);
            };
            REDURAri doc(w.env());
            // Reached only if the upgrade finished without being stopped. The status 3 makes the
            // parent's check fail, so a run without interruption cannot pass for one.
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << steps[i];
        // Takes up the half-finished upgrade the child left behind, in a process whose hook is not
        // set.
        REDURAri doc(w.env());
        ASSERT_FALSE(doc.fatal()) << steps[i];
        EXPECT_EQ(folderContent(w.dir), expected) << "killed after " << steps[i];
        EXPECT_EQ(doc.patients().size(), 2u) << steps[i];
    }
}

TEST(DatabaseUpgrade, ASecondCopyWaitsAndFindsFormat3) {
    World w;
    oldestDatabase(w);
    // The first copy stops at its first upgrade step, under the lock, until
    // the second copy has started to open the file.
    ChildProcess first([&w](ChildProcess& self) {
        // The first copy reports L once it is inside the upgrade and goes on only after receiving
        // g. Other steps return at once, so the exchange takes place a single time.
        upgradeStepHook = [&self](const char* step) {
            if (std::string(step) != "begin") return;
            self.send('L');
            if (self.receive() != 'g') _exit(3);
            usleep(100 * 1000);  // the second copy is now waiting for the lock
        };
        REDURAri doc(w.env());
        return doc.fatal() ? 1 : 0;
    });
    // Waits until the first copy is known to be in the upgrade; opening any earlier could let this
    // process do the work itself.
    ASSERT_EQ(first.receive(), 'L');
    RealWaitClock clock;  // the second copy waits for a real process
    std::vector<std::string> mySteps;
    upgradeStepHook = [&](const char* step) { mySteps.push_back(step); };
    // Sent just before opening, because the constructor blocks on the lock and nothing could be
    // sent from then on. The first copy's pause of 100 ms gives this one time to get there.
    first.send('g');
    REDURAri doc(Env{w.dir.folder(), &w.ui, nullptr, &clock, &w.locale});
    upgradeStepHook = nullptr;
    EXPECT_EQ(first.wait(), 0);
    ASSERT_FALSE(doc.fatal());
    // It found the upgrade done: it ran none of it itself and asked nothing.
    EXPECT_TRUE(mySteps.empty());
    EXPECT_TRUE(w.ui.messages.empty());
    EXPECT_EQ(doc.patients().size(), 2u);
    EXPECT_EQ(i32At(w.pat(), 4), 3);
    EXPECT_EQ(counterOf(w), 5);
}

TEST(Database, TwoCopiesAddingAtOnceNeverShareANumber) {
    World w;
    { REDURAri init(w.env()); }
    constexpr int kEach = 30;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            ScriptedUi ui;
            RealWaitClock clock;  // the other copy really holds the files a while
            EnglishLocale locale;
            const std::string name = c ? "Bee" : "Ay";
            ui.onEditPatient = [&](PatientRecord& p, PatientDialogMode) {
                p.lastName = name;
                // Stores the number the dialog was shown as the first name. Comparing the two
                // later reveals a patient saved under a number other than the one first drawn.
                p.firstName = std::to_string(p.patientId);
                return true;
            };
            REDURAri doc(Env{w.dir.folder(), &ui, nullptr, &clock, &locale});
            doc.setDialogs(ui);
            int bad = 0;
            std::set<std::int32_t> mine;
            for (int i = 0; i < kEach; ++i) {
                doc.AddPatient();
                // The current patient is the one this copy just added.
                const PatientRecord* p = doc.GetCurrentPatient();
                // Counts an add as bad if there is no current patient, if it is the other copy's,
                // if its number differs from the one in the dialog, or if this copy got that
                // number before.
                if (!p || p->lastName != name || p->firstName != std::to_string(p->patientId) ||
                    !mine.insert(p->patientId).second)
                    ++bad;
            }
            // A message also counts as failure, since waiting for the other copy must not end in a
            // question or an error. The child leaves by _exit and does not go on with the parent's
            // checks.
            _exit(bad || !ui.messages.empty() ? 1 : 0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    REDURAri doc(w.env());
    doc.setDialogs(w.ui);
    ASSERT_EQ(doc.patients().size(), 2u * kEach);
    std::set<std::int32_t> ids;
    int ay = 0;
    for (const auto& p : doc.patients()) {
        ids.insert(p.patientId);
        EXPECT_EQ(p.firstName, std::to_string(p.patientId));
        ay += p.lastName == "Ay";
    }
    // Two sets of 30 give 60 different numbers; a number used twice would make this smaller than
    // the list.
    EXPECT_EQ(ids.size(), 2u * kEach);
    EXPECT_EQ(ay, kEach);
    EXPECT_EQ(i32At(w.pat(), 0), 2 * kEach);
    EXPECT_EQ(i32At(w.pat(), 8), 2 * kEach);
    // The counter ends at exactly 60, so no number was lost either.
    EXPECT_EQ(counterOf(w), 2 * kEach);
}

// A file under a backup's name that this upgrade did not make is never taken
// for its copy nor overwritten: it is moved aside, and the original bytes of
// every old file are found afterwards.
TEST(DatabaseUpgrade, ForeignBackupsAreMovedAsideNeverTrusted) {
    enum Kind { Stale, Folder, Fifo, DanglingLink };
    for (const Kind kind : {Stale, Folder, Fifo, DanglingLink}) {
        for (const char* name : {"Patients.dat.bak", "Tests.dat.bak", "torv-ir.dat.bak"}) {
            SCOPED_TRACE(std::string(name) + " kind " + std::to_string(kind));
            World w;
            oldestDatabase(w);
            // Cuts off ".bak" to get the old file's name, and reads it before the upgrade replaces
            // or removes it.
            const std::string original = w.dir.read(std::string(name).substr(0, std::strlen(name) - 4));
            switch (kind) {
            case Stale:
                // A stale backup of one IR entry used to replace the real file's entries.
                w.dir.write(name, Bytes().i32(1).i32(0).i32(5).zeros(20));
                break;
            case Folder: ASSERT_EQ(::mkdir(w.dir.file(name).c_str(), 0777), 0); break;
            // Opening a FIFO in the usual way blocks until the other end is opened, so an upgrade
            // that simply tried to read this backup would hang.
            case Fifo: ASSERT_EQ(::mkfifo(w.dir.file(name).c_str(), 0666), 0); break;
            // A check that follows links reports this name as missing, yet writing to it would
            // create the link's target.
            case DanglingLink: ASSERT_EQ(::symlink("nowhere", w.dir.file(name).c_str()), 0); break;
            }
            REDURAri doc(w.env());
            ASSERT_FALSE(doc.fatal());
            EXPECT_EQ(w.dir.read(name), original);
            struct stat st;
            // lstat looks at the entry itself, so the dangling link is found under its new name as
            // well.
            EXPECT_EQ(::lstat(w.dir.file(std::string(name) + ".1").c_str(), &st), 0) << "moved aside";
            if (kind == Stale) {
                // The stale file is three words and 20 bytes, 32 in all, and keeps that size when
                // moved.
                EXPECT_EQ(w.dir.read(std::string(name) + ".1").size(), 32u);
            }
            ASSERT_EQ(w.ui.messages.size(), 2u);  // the move and the PA entries left out
            EXPECT_NE(w.ui.messages[0].text.find(w.dir.file(name) + ".1"), std::string::npos);
            EXPECT_EQ(doc.patients().size(), 2u);
            EXPECT_EQ(doc.patients()[1].TestCount(), 1);
            // Two records of 28 bytes show that the real file was converted and not the stale
            // backup with its single entry.
            EXPECT_EQ(w.dir.read("torv-ir.dat").size(), 56u);
        }
    }
}

 
// A 0-byte patient file beside tests and handed-out numbers is damage: it is
// reported, naming the file, and nothing in the folder changes.
TEST(Database, EmptyPatientFileBesideDataIsDamageNotANewDatabase) {
    World w;
    w.dir.write("TORV-pat.dat", "");
    w.dir.write("TORV-tst.dat", Bytes().i32(1).raw(testRecord(2, 1, 0x85, 4)));
    w.dir.write("TORV-pat.an", Bytes().i32(58));
    // Taken before opening, so the comparison shows that a refused start creates, converts and
    // backs up nothing.
    const auto before = folderContent(w.dir);
    REDURAri doc(w.env());
    EXPECT_TRUE(doc.fatal());
    EXPECT_EQ(folderContent(w.dir), before);
    ASSERT_EQ(w.ui.messages.size(), 1u);
    EXPECT_NE(w.ui.messages[0].text.find(w.dir.file("TORV-pat.dat") + " is damaged"), std::string::npos);

    // Without tests or numbers, a missing file still starts a new database.
    World fresh;
    // A tests file with a count of 0 holds no data, so it does not stand in the way of a new
    // database.
    fresh.dir.write("TORV-tst.dat", Bytes().i32(0));
    REDURAri created(fresh.env());
    EXPECT_FALSE(created.fatal());
    EXPECT_EQ(i32At(fresh.pat(), 4), 3);
}
