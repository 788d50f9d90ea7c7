/*
 * Checks the vocabulary tables, the patient and test records in their stored form, and the cache
 * that groups tests by patient. Records are built by hand as bytes, decoded, and encoded again so
 * that both directions are held to the same layout. The cache tests rewrite the tests file in a
 * temporary folder and refresh the cache before comparing its groups with what the file then
 * holds. A test's number is its slot in that file, which is why slot positions matter throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/LockedFile.h"
#include "records/PatientRecord.h"
#include "records/REDURAri.h"
#include "records/TestCache.h"
#include "records/Vocabulary.h"
#include "records/RecordFixtures.h"

using namespace torv;
using namespace torv::testing;

TEST(Vocabulary, TextsAndLookupsFollowTheTables) {
    // Lookups compare the exact bytes: the table holds the apostrophe as the byte 0x92, so a plain
    // one finds nothing, and neither does a text in different case.
    EXPECT_STREQ(subcategoryText(1, 16), "Korsakoff or Wernicke\x92s encephalopathy");
    EXPECT_EQ(SubcategoryIndex(1, "Korsakoff or Wernicke\x92s encephalopathy"), 16);
    EXPECT_EQ(SubcategoryIndex(1, "Korsakoff or Wernicke's encephalopathy"), -1);
    EXPECT_EQ(CategoryIndex("Volunteer or student"), 4);
    EXPECT_EQ(CategoryIndex("volunteer or student"), -1);
    // The same text can stand in several categories, so the lookup is bound to the category given:
    // index 4 in category 4, index 15 in category 2.
    EXPECT_EQ(SubcategoryIndex(4, "Other (please specify)"), 4);
    EXPECT_EQ(SubcategoryIndex(2, "Other (please specify)"), 15);
    EXPECT_EQ(SubcategoryIndex(3, "Brain tumor"), -1);
    // Gender and education give 0 for a text they do not know, where the category lookups give -1.
    EXPECT_EQ(GenderIndex("Female"), 2);
    EXPECT_EQ(GenderIndex("female"), 0);
    EXPECT_EQ(EducationIndex("Doctoral (MD, PhD..)"), 10);
    EXPECT_EQ(EducationIndex("PhD"), 0);
    const int counts[] = {8, 19, 16, 0, 5, 0};
    for (int c = 0; c < kCategoryCount; ++c) {
        EXPECT_EQ(subcategoryCount(c), counts[c]);
        // With a count of zero there is no last entry, and counts[c] - 1 would be -1.
        if (counts[c]) {
            EXPECT_STRNE(subcategoryText(c, counts[c] - 1), "") << c;
        }
        EXPECT_STREQ(subcategoryText(c, counts[c]), "") << c;
    }
    // Codes below and above the tables give an empty text, not a null pointer.
    EXPECT_STREQ(subcategoryText(-1, 0), "");
    EXPECT_STREQ(subcategoryText(6, 0), "");
    EXPECT_STREQ(categoryText(6), "");
    EXPECT_STREQ(qwlTypeText(3), "Later");
    // The pass and fail marks share the stored value with the type; the index is taken without
    // them.
    EXPECT_EQ(qwlTypeIndex(1 | kQwlPassMark), 1);
    EXPECT_EQ(qwlTypeIndex(0 | kQwlFailMark), 0);
}

TEST(PatientRecord, DerivedTexts) {
    EnglishLocale locale;
    PatientRecord p;
    p.lastName = "Smith";
    p.firstName = "Anne";
    EXPECT_EQ(p.FullName(), "Smith, Anne");
    EXPECT_EQ(p.DateOfBirthText(locale), "?");
    p.dateOfBirth = OleDateTime::fromParts(1954, 8, 8);
    EXPECT_EQ(p.DateOfBirthText(locale), "Aug 8, 1954");
    p.dateOfBirth = OleDateTime::fromParts(1954, 8, 18);
    EXPECT_EQ(p.DateOfBirthText(locale), "Aug 18, 1954");
    p.dateOfBirth = OleDateTime(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(p.DateOfBirthText(locale), "?");

    p.diagnosisCategory = 3;
    // -1 stands for no subcategory chosen and gives an empty text, also in a category that has
    // entries, such as category 0 below.
    p.diagnosisSubcategory = -1;
    EXPECT_EQ(p.CategoryText(), "General medical problem");
    EXPECT_EQ(p.SubcategoryText(), "");
    p.diagnosisCategory = 0;
    p.diagnosisSubcategory = 7;
    EXPECT_EQ(p.SubcategoryText(),
              "Insufficient data to determine head injury severity, probably moderate-severe");
    p.diagnosisSubcategory = -1;
    EXPECT_EQ(p.SubcategoryText(), "");
    // Codes outside the tables read as unknown.
    p.gender = 7;
    p.education = -3;
    p.diagnosisCategory = 9;
    EXPECT_EQ(p.GenderText(), "?");
    EXPECT_EQ(p.EducationText(), "?");
    EXPECT_EQ(p.CategoryText(), "");

    EXPECT_FALSE(p.HasQwlScores());
    // A score of zero is a result, not a missing one, and one score is enough.
    p.qwlScores.pa = 0;
    EXPECT_TRUE(p.HasQwlScores());
}

TEST(PatientRecord, NewPatientDefaults) {
    FixedClock clock(44000.75);
    PatientRecord p(12, clock);
    EXPECT_EQ(p.patientId, 12);
    EXPECT_EQ(p.lastActivity.value(), 44000.75);
    EXPECT_EQ(p.qwlType, 2);
    EXPECT_FALSE(p.HasQwlScores());
    EXPECT_FALSE(p.hasDateOfBirth());
    EXPECT_EQ(p.deleted, 0);
}

TEST(PatientRecord, StoredLayout) {
    PatientBytes in;
    in.id = 42;
    in.qwl[0] = 87.5;
    in.qwlType = 1 | kQwlFailMark;
    in.category = -1;
    in.subcategory = -1;
    in.specify = "note";
    const std::string bytes = in.build();
    ASSERT_EQ(bytes.size(), PatientRecord::kSize);

    // Starts as true so that the check shows decode clearing the flag on a sound record, not just
    // leaving it alone.
    bool damaged = true;
    const PatientRecord p =
        PatientRecord::decode(reinterpret_cast<const unsigned char*>(bytes.data()), &damaged);
    EXPECT_FALSE(damaged);
    EXPECT_EQ(p.lastName, "Smith");
    EXPECT_EQ(p.firstName, "Anne");
    EXPECT_EQ(p.patientId, 42);
    EXPECT_EQ(p.gender, 2);
    EXPECT_EQ(p.education, 3);
    EXPECT_EQ(p.qwlScores.ir, 87.5);
    EXPECT_EQ(p.qwlScores.fr, -1);
    EXPECT_EQ(p.qwlType, 1 | kQwlFailMark);
    EXPECT_EQ(p.diagnosisCategory, -1);
    EXPECT_EQ(p.diagnosisSubcategory, -1);
    EXPECT_EQ(p.specifyText, "note");
    EXPECT_EQ(p.dateOfBirth.value(), OleDateTime::fromParts(1954, 8, 8).value());

    unsigned char out[PatientRecord::kSize];
    p.encode(out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), sizeof out), bytes);
    // Offsets 261 and 262 hold category and subcategory: 200 name bytes, 8 from gender to
    // education, 8 for the activity, 4 for the number, 40 for the scores and 1 for the score type
    // make 261. A value of -1 goes out as the single byte 0xFF.
    EXPECT_EQ(out[261], 0xFF);
    EXPECT_EQ(out[262], 0xFF);

    // A date of birth not entered goes out as 30 Dec 1899 and comes back as zero.
    PatientRecord none = p;
    none.dateOfBirth = OleDateTime(0.0);
    none.encode(out);
    // Month and day follow the 200 name bytes and the gender byte; the year starts at 203.
    EXPECT_EQ(out[201], 12);
    EXPECT_EQ(out[202], 30);
    EXPECT_EQ(i32At(std::string(reinterpret_cast<char*>(out), sizeof out), 203), 1899);
    const PatientRecord back = PatientRecord::decode(out);
    EXPECT_EQ(back.dateOfBirth.value(), 0);
    EXPECT_TRUE(back.dateOfBirth.valid());
    EXPECT_FALSE(back.hasDateOfBirth());
}

TEST(PatientRecord, DamagedFieldsAreFlagged) {
    struct Case {
        const char* what;
        void (*spoil)(PatientBytes&);
    };
    // Several values lie just past their table: education ends at 10, category at 5, and category
    // 1, the fixture's default, has subcategories 0 to 18.
    const Case cases[] = {
        {"gender", [](PatientBytes& p) { p.gender = 5; }},
        {"education", [](PatientBytes& p) { p.education = 11; }},
        {"category", [](PatientBytes& p) { p.category = 6; }},
        {"subcategory", [](PatientBytes& p) { p.subcategory = 19; }},
        {"qwl type", [](PatientBytes& p) { p.qwlType = 4; }},
        {"activity", [](PatientBytes& p) { p.activity = std::numeric_limits<double>::infinity(); }},
        {"qwl score", [](PatientBytes& p) { p.qwl[2] = std::numeric_limits<double>::quiet_NaN(); }},
    };
    for (const Case& c : cases) {
        PatientBytes in;
        c.spoil(in);
        const std::string bytes = in.build();
        bool damaged = false;
        const PatientRecord p =
            PatientRecord::decode(reinterpret_cast<const unsigned char*>(bytes.data()), &damaged);
        EXPECT_TRUE(damaged) << c.what;
        // A damaged field does not stop the rest of the record from being decoded.
        EXPECT_EQ(p.lastName, "Smith") << c.what;
    }
    // The largest type with a mark, the last category and no subcategory are all within range.
    PatientBytes ok;
    ok.qwlType = 3 | kQwlPassMark;
    ok.category = 5;
    ok.subcategory = -1;
    const std::string bytes = ok.build();
    bool damaged = true;
    PatientRecord::decode(reinterpret_cast<const unsigned char*>(bytes.data()), &damaged);
    EXPECT_FALSE(damaged);
}

TEST(TestRecord, FlagsAndLayout) {
    struct Case {
        int flags, sections, mode;
    };
    // The low six bits are the completed sections, the top two the mode: 0x43 is 64 + 3, mode 1
    // with 3 sections. Both top bits set, as in 0xC2, give mode 0.
    for (const Case c : {Case{0x05, 5, 0}, Case{0x43, 3, 1}, Case{0x7F, 63, 1}, Case{0x80, 0, 2},
                         Case{0xBF, 63, 2}, Case{0xC2, 2, 0}}) {
        int s = -1, m = -1;
        decodeTestFlags(static_cast<unsigned char>(c.flags), s, m);
        EXPECT_EQ(s, c.sections) << c.flags;
        EXPECT_EQ(m, c.mode) << c.flags;
    }
    EXPECT_EQ(encodeTestFlags(4, 1), 0x44);
    EXPECT_EQ(encodeTestFlags(0, 2), 0x80);
    EXPECT_EQ(encodeTestFlags(5, 0), 0x05);

    const std::string bytes = testRecord(3, 45001.5, 0x82, 77);
    // The record holds no test number of its own, so the slot number 9 is passed in and becomes
    // testId.
    const TestRecord t = TestRecord::decode(reinterpret_cast<const unsigned char*>(bytes.data()), 9);
    EXPECT_EQ(t.patientId, 3);
    EXPECT_EQ(t.testId, 9);
    EXPECT_EQ(t.administered.value(), 45001.5);
    EXPECT_EQ(t.sectionsCompleted, 2);
    EXPECT_EQ(t.mode, 2);
    EXPECT_EQ(t.versionId, 77);
    EXPECT_TRUE(t.IsResumable());
    unsigned char out[TestRecord::kSize];
    t.encode(out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), sizeof out), bytes);
    TestRecord done = t;
    // Five completed sections end the test; with two it could be resumed.
    done.sectionsCompleted = 5;
    EXPECT_FALSE(done.IsResumable());
}

TEST(TestRecord, SaveRewritesItsSlotOnly) {
    World w;
    w.dir.write("TORV-tst.dat",
                Bytes().i32(3).raw(testRecord(1, 1, 0x81, 1)).raw(testRecord(2, 2, 0x81, 1)).raw(testRecord(3, 3, 0x81, 1)));
    TestRecord t;
    t.patientId = 8;
    // Slot 1 starts at byte 4 + 1 * 17 = 21; the count and both neighbours must come out as they
    // went in.
    t.testId = 1;
    t.administered = OleDateTime(45000.0);
    t.sectionsCompleted = 4;
    t.mode = 2;
    t.versionId = 6;
    ASSERT_TRUE(t.Save(w.env()));
    EXPECT_EQ(w.dir.read("TORV-tst.dat"), std::string(Bytes()
                                                          .i32(3)
                                                          .raw(testRecord(1, 1, 0x81, 1))
                                                          .raw(testRecord(8, 45000.0, 0x84, 6))
                                                          .raw(testRecord(3, 3, 0x81, 1))));
    // -1 marks a test without a slot, and Save refuses it.
    t.testId = -1;
    EXPECT_FALSE(t.Save(w.env()));
}

namespace {

// Resolves just the versions it is given, so a file can hold a test whose version the catalogue
// does not know.
class OnlyVersions : public VersionLookup {
public:
    explicit OnlyVersions(std::initializer_list<int> ids) : ids_(ids) {}
    bool resolves(int id) const override {
        return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
    }
    std::optional<std::string> name(int) const override { return std::nullopt; }

private:
    std::vector<int> ids_;
};

// Test numbers in the order given, so a comparison checks both the grouping and the order.
std::vector<std::int32_t> ids(const std::vector<TestRecord>& tests) {
    std::vector<std::int32_t> out;
    for (const auto& t : tests) out.push_back(t.testId);
    return out;
}

}  // namespace

TEST(TestCache, SplitsInterleavedPatientsInFileOrderAndSkipsUnwrittenSlots) {
    World w;
    // Slot 3 was drawn and never written; the count promises two more slots than the file has.
    w.dir.write("TORV-tst.dat", Bytes()
                                    .i32(8)
                                    .raw(testRecord(1, 10, 0x85, 1))
                                    .raw(testRecord(2, 11, 0x85, 1))
                                    .raw(testRecord(1, 12, 0x43, 2))
                                    .zeros(17)
                                    .raw(testRecord(2, 13, 0x81, 9))
                                    .raw(testRecord(1, 14, 0x81, 1)));
    // The version lookup must affect the valid flag alone, so both lookups run over the same file
    // and share the grouping checks.
    for (const bool anyVersion : {true, false}) {
        OnlyVersions some{0, 1, 2};
        AnyVersion any;
        TestCache cache(w.env(), anyVersion ? static_cast<const VersionLookup*>(&any) : &some);
        cache.refresh();
        EXPECT_EQ(ids(cache.testsOf(1)), (std::vector<std::int32_t>{0, 2, 5}));
        // Version 9 does not resolve in the narrow catalogue: the test stays,
        // marked as one that cannot be scored.
        const auto second = cache.testsOf(2);
        EXPECT_EQ(ids(second), (std::vector<std::int32_t>{1, 4}));
        ASSERT_EQ(second.size(), 2u);
        EXPECT_TRUE(second[0].valid);
        EXPECT_EQ(second[1].valid, anyVersion);
        // The all-zero slot is no test of patient 0 even though version 0 resolves.
        EXPECT_TRUE(cache.testsOf(0).empty());
        EXPECT_TRUE(cache.testsOf(-5).empty());
        const auto middle = cache.testsOf(1)[1];
        EXPECT_EQ(middle.mode, 1);
        EXPECT_EQ(middle.sectionsCompleted, 3);
        EXPECT_EQ(middle.versionId, 2);
        EXPECT_TRUE(middle.valid);
    }
    EXPECT_TRUE(w.ui.messages.empty());
}

TEST(TestCache, SparseAndNegativeIdsGroupLikeDenseOnes) {
    World w;
    // An index sized by the largest patient number would not suit these: one is negative, one is
    // two billion.
    w.dir.write("TORV-tst.dat", Bytes()
                                    .i32(5)
                                    .raw(testRecord(2000000000, 1, 0x81, 1))
                                    .raw(testRecord(-7, 1, 0x81, 1))
                                    .raw(testRecord(2000000000, 1, 0x81, 1))
                                    .raw(testRecord(5, 1, 0x81, 1))
                                    .raw(testRecord(-7, 1, 0x81, 1)));
    TestCache cache(w.env(), nullptr);
    cache.refresh();
    EXPECT_EQ(ids(cache.testsOf(2000000000)), (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(ids(cache.testsOf(-7)), (std::vector<std::int32_t>{1, 4}));
    EXPECT_EQ(ids(cache.testsOf(5)), (std::vector<std::int32_t>{3}));
    EXPECT_TRUE(cache.testsOf(6).empty());
}

TEST(TestCache, RereadsOnAnyStampChangeAndKeepsRecordsWhenTheReadFails) {
    World w;
    w.dir.write("TORV-tst.dat", Bytes().i32(1).raw(testRecord(1, 10, 0x85, 1)));
    TestCache cache(w.env(), nullptr);
    cache.refresh();
    ASSERT_EQ(cache.testsOf(1).size(), 1u);
    // Same size, rewritten at once: the inode changes even within one timestamp tick.
    w.dir.write("TORV-tst.dat.new", Bytes().i32(1).raw(testRecord(4, 10, 0x85, 1)));
    ASSERT_EQ(::rename(w.dir.file("TORV-tst.dat.new").c_str(), w.dir.file("TORV-tst.dat").c_str()), 0);
    cache.refresh();
    EXPECT_TRUE(cache.testsOf(1).empty());
    EXPECT_EQ(cache.testsOf(4).size(), 1u);

    // Another copy holds the file: the retry is cancelled and the cache stays.
    w.dir.write("TORV-tst.dat", Bytes().i32(2).raw(testRecord(4, 10, 0x85, 1)).raw(testRecord(4, 11, 0x85, 1)));
    {
        // The exclusive lock lasts for this block; its end releases the file for the refresh that
        // follows.
        LockedFile other;
        ASSERT_EQ(other.tryOpen(w.dir.file("TORV-tst.dat"), OpenMode::ReadWriteExclusive), OpenError::None);
        w.ui.defaultAnswer = Answer::Cancel;
        cache.refresh();
        // The file already holds two tests, but the one read before stays, since the read failed.
        EXPECT_EQ(cache.testsOf(4).size(), 1u);
        EXPECT_FALSE(w.ui.messages.empty());
    }
    cache.refresh();
    EXPECT_EQ(cache.testsOf(4).size(), 2u);
}

TEST(PatientRecord, TestListFollowsTheSharedCache) {
    World w;
    w.dir.write("TORV-tst.dat", Bytes().i32(3).raw(testRecord(1, 10, 0x85, 1)).raw(testRecord(2, 11, 0x85, 1)).raw(testRecord(1, 12, 0x41, 1)));
    TestCache cache(w.env(), nullptr);
    PatientRecord p;
    p.patientId = 1;
    p.cache = &cache;
    // No refresh() comes first here: asking the record for its tests brings in the file.
    EXPECT_EQ(p.TestCount(), 2);
    EXPECT_EQ(p.GetTest(1)->testId, 2);
    EXPECT_EQ(p.GetTest(2), nullptr);
    EXPECT_EQ(p.GetTest(-1), nullptr);
    // FindTestIndex turns a test number into a position in this patient's list: tests 0 and 2 have
    // positions 0 and 1. An unknown number gives 0, so the result alone does not tell a miss from
    // the first test.
    EXPECT_EQ(p.FindTestIndex(2), 1);
    EXPECT_EQ(p.FindTestIndex(1), 0);  // not this patient's
    EXPECT_EQ(p.FindTestIndex(99), 0);

    // A drawn number, then the test: it shows last at once and after the reread.
    REDURAri doc(w.env());
    TestRecord t;
    t.patientId = 1;
    // The count of 3 is the next free number; drawing it takes the count to 4, and AddTest fills
    // the slot.
    t.testId = doc.NextTestId();
    ASSERT_EQ(t.testId, 3);
    t.administered = OleDateTime(45000.0);
    t.mode = 2;
    t.sectionsCompleted = 1;
    t.versionId = 1;
    ASSERT_TRUE(p.AddTest(t));
    EXPECT_EQ(p.tests.back().testId, 3);
    EXPECT_EQ(p.TestCount(), 3);
    EXPECT_EQ(p.GetTest(2)->testId, 3);
    EXPECT_EQ(i32At(w.dir.read("TORV-tst.dat"), 0), 4);
    // Slot 3 begins at 4 + 17 * 3 = 55 and is the last thing in the file; mode 2 and one section
    // make the flags 0x81.
    EXPECT_EQ(w.dir.read("TORV-tst.dat").substr(4 + 17 * 3), std::string(testRecord(1, 45000.0, 0x81, 1)));

    TestRecord unnumbered = t;
    // A test that drew no number has no slot, so it is refused and the list stays as it was.
    unnumbered.testId = -1;
    EXPECT_FALSE(p.AddTest(unnumbered));
    EXPECT_EQ(p.TestCount(), 3);
}

TEST(TestCache, EmptyAndAllUnwrittenFilesHoldNoTests) {
    World w;
    // No slots, two slots of 17 zero bytes each, and a file without even a count.
    for (const std::string& content : {std::string(Bytes().i32(0)), std::string(Bytes().i32(2).zeros(34)), std::string()}) {
        w.dir.write("TORV-tst.dat", content);
        TestCache cache(w.env(), nullptr);
        cache.refresh();
        EXPECT_EQ(cache.size(), 0u);
        EXPECT_TRUE(cache.testsOf(0).empty());
        // -1 tells that no patient has a test, as 0 is a valid patient number.
        EXPECT_EQ(cache.maxPatientId(), -1);
    }
}

// A reread after another copy's change patches the index; it must group every
// test exactly as a cache that reads the file from scratch.
TEST(TestCache, ChangedFileGroupsLikeAFreshRead) {
    World w;
    Bytes initial;
    initial.i32(9);
    // Slots 0 to 5 go to patients 0, 1, 2, 0, 1, 2, so each patient's tests lie apart in the file.
    for (int i = 0; i < 6; ++i) initial.raw(testRecord(i % 3, 10 + i, 0x81, 1));
    initial.zeros(17);  // slot 6 drawn, not yet written
    w.dir.write("TORV-tst.dat", initial);
    TestCache cache(w.env(), nullptr);
    cache.refresh();

    struct Change {
        const char* what;
        std::string file;
    };
    auto slots = [](std::initializer_list<std::string> records, int count) {
        Bytes b;
        b.i32(count);
        for (const auto& r : records) b.raw(r);
        return std::string(b);
    };
    const std::string s0 = testRecord(0, 10, 0x81, 1), s1 = testRecord(1, 11, 0x81, 1), s2 = testRecord(2, 12, 0x81, 1),
                      s3 = testRecord(0, 13, 0x81, 1), s4 = testRecord(1, 14, 0x81, 1), s5 = testRecord(2, 15, 0x81, 1);
    const std::string unwritten(17, '\0');
    // The order of these matters: the same cache goes through them one after the other, and the
    // texts describe the step from the file before.
    const Change changes[] = {
        {"the drawn slot written for an early patient", slots({s0, s1, s2, s3, s4, s5, testRecord(0, 16, 0x81, 1)}, 9)},
        {"tests appended for a new and an old patient",
         slots({s0, s1, s2, s3, s4, s5, testRecord(0, 16, 0x81, 1), testRecord(7, 17, 0x81, 1), testRecord(1, 18, 0x81, 1)}, 9)},
        {"a test resumed and saved in place",
         slots({s0, testRecord(1, 11, 0x85, 1), s2, s3, s4, s5, testRecord(0, 16, 0x81, 1), testRecord(7, 17, 0x81, 1),
                testRecord(1, 18, 0x81, 1)}, 9)},
        {"a slot moved to another patient (damage)",
         slots({s0, testRecord(2, 11, 0x85, 1), s2, s3, s4, s5, testRecord(0, 16, 0x81, 1), testRecord(7, 17, 0x81, 1),
                testRecord(1, 18, 0x81, 1)}, 9)},
        {"the file shrunk", slots({s0, s1, unwritten, s3}, 4)},
        {"a test appended while a drawn slot stays unwritten", slots({s0, s1, unwritten, s3, s4}, 5)},
        {"the drawn slot written for a patient with a later test",
         slots({s0, s1, testRecord(1, 12, 0x81, 1), s3, s4}, 5)},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        w.dir.write("TORV-tst.dat", c.file);
        cache.refresh();
        // Built anew for each change, so it has no earlier index to patch.
        TestCache fresh(w.env(), nullptr);
        fresh.refresh();
        EXPECT_EQ(cache.size(), fresh.size());
        // Includes numbers without tests, such as 3, and number 7, whose test comes and goes with
        // the changes.
        for (int id = -1; id <= 8; ++id) {
            const auto got = cache.testsOf(id), want = fresh.testsOf(id);
            EXPECT_EQ(ids(got), ids(want)) << "patient " << id;
            EXPECT_EQ(cache.countOf(id), want.size()) << "patient " << id;
            // The size check above does not stop the test, so the loop stays within the shorter
            // list.
            for (std::size_t k = 0; k < std::min(got.size(), want.size()); ++k)
                EXPECT_EQ(got[k].sectionsCompleted, want[k].sectionsCompleted);
        }
    }
}

TEST(TestCache, MissingTestsFileMeansNoTestsWithoutAsking) {
    World w;
    w.dir.write("TORV-tst.dat", Bytes().i32(1).raw(testRecord(1, 10, 0x85, 1)));
    TestCache cache(w.env(), nullptr);
    cache.refresh();
    ASSERT_EQ(cache.testsOf(1).size(), 1u);
    ASSERT_EQ(::unlink(w.dir.file("TORV-tst.dat").c_str()), 0);
    // Repeated refreshes must not ask either: a folder without a tests file is an ordinary state,
    // not a failure.
    for (int i = 0; i < 3; ++i) cache.refresh();
    EXPECT_TRUE(cache.testsOf(1).empty());
    EXPECT_TRUE(w.ui.messages.empty());
    // The first test of the folder is seen as soon as the file appears.
    w.dir.write("TORV-tst.dat", Bytes().i32(1).raw(testRecord(1, 10, 0x85, 1)));
    cache.refresh();
    EXPECT_EQ(cache.testsOf(1).size(), 1u);
}
