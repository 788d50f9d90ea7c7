/*
 * Checks the rules behind a patient details form without opening a window: filling an entry from a
 * record, following the choice of category and subcategory, validating, and writing back with
 * apply. Assigning a field of PatientDetailsEntry runs no rule, so the tests call categoryChanged
 * and subcategoryChanged themselves where the enabled flags must follow. The category comes first,
 * because its change resets the subcategory to -1. Failures come back as message lines plus the
 * control that should get the focus, and a refused entry must not alter the record.
 */
#include <gtest/gtest.h>

#include "records/PatientDetailsRules.h"
#include "records/PatientRecord.h"
#include "records/Vocabulary.h"

namespace torv {
namespace {

// Compared in full, final newline included: each failing rule contributes a complete line, so
// several failures join into one text.
constexpr char kDateMessage[] =
    "Date of birth is not valid or is incorrectly formatted. The correct format is MM DD YYYY. "
    "Example: 08 18 1954\n";

// A complete, valid entry that tests spoil one field at a time.
PatientDetailsEntry filledIn() {
    // The date keeps its MM, DD and YYYY placeholders, which count as no date and so pass
    // validation.
    PatientDetailsEntry e = initialEntry(PatientRecord(), PatientDialogMode::New);
    e.firstName = "Ada";
    e.lastName = "Lovel";
    // Choosing the subcategory before this call would lose it, since categoryChanged puts it back
    // to -1.
    e.category = 0;
    categoryChanged(e);
    e.subcategory = 2;
    subcategoryChanged(e);
    return e;
}

// Differs from what a new entry shows in every field, so a test can tell stored values from
// defaults and overwritten values from leftovers.
PatientRecord storedPatient() {
    PatientRecord r;
    r.firstName = "Jos\xE9";  // Windows-1252 é
    // A hex escape runs on through all hex digits that follow; it ends after FC here because "l"
    // is not one.
    r.lastName = "M\xFCller";
    r.gender = 2;
    r.education = 7;
    r.diagnosisCategory = 1;
    r.diagnosisSubcategory = 17;  // "Other toxic condition (please specify)"
    r.specifyText = "lead";
    // The pass mark lies in bits above the type itself, so both the form and a saved record must
    // come back to plain 1.
    r.qwlType = 1 | kQwlPassMark;
    r.dateOfBirth = OleDateTime::fromParts(1954, 8, 18);
    return r;
}

TEST(PatientDetailsOpening, NewPatientStartsWithPlaceholdersAndNothingChosen) {
    // A filled record is passed on purpose: New must ignore it, down to qwlType, which opens as 2
    // and not as the stored 1.
    const PatientDetailsEntry e = initialEntry(storedPatient(), PatientDialogMode::New);
    EXPECT_EQ(e.month, "MM");
    EXPECT_EQ(e.day, "DD");
    EXPECT_EQ(e.year, "YYYY");
    EXPECT_EQ(e.firstName, "");
    EXPECT_EQ(e.gender, 0);
    EXPECT_EQ(e.education, 0);
    EXPECT_EQ(e.category, -1);
    EXPECT_EQ(e.subcategory, -1);
    EXPECT_FALSE(e.subcategoryEnabled);
    EXPECT_FALSE(e.specifyEnabled);
    EXPECT_EQ(e.qwlType, 2);
}

TEST(PatientDetailsOpening, ModifyShowsTheRecordWithEnglishMonthAndKeepsTheSubcategory) {
    const PatientDetailsEntry e = initialEntry(storedPatient(), PatientDialogMode::Modify);
    EXPECT_EQ(e.firstName, "Jos\xE9");
    EXPECT_EQ(e.lastName, "M\xFCller");
    EXPECT_EQ(e.gender, 2);
    EXPECT_EQ(e.education, 7);
    EXPECT_EQ(e.month, "Aug");
    EXPECT_EQ(e.day, "18");
    EXPECT_EQ(e.year, "1954");
    EXPECT_EQ(e.category, 1);
    // Opening must not reset the subcategory the way categoryChanged does, or 17 would turn into
    // -1 here.
    EXPECT_EQ(e.subcategory, 17);
    EXPECT_TRUE(e.subcategoryEnabled);
    EXPECT_TRUE(e.specifyEnabled);  // the subcategory asks to specify
    EXPECT_EQ(e.specify, "lead");
    EXPECT_EQ(e.qwlType, 1);  // import marks dropped
}

TEST(PatientDetailsOpening, ModifyWithoutDateOrWithCodesOutsideTheTablesShowsNothingChosen) {
    PatientRecord r = storedPatient();
    // The value 0.0 stands for "no date", so the placeholders appear instead of a calendar day.
    r.dateOfBirth = OleDateTime(0.0);
    // The valid categories end at 5. Subcategory 17 has no list to belong to once the category is
    // dropped, so it falls back to -1 too.
    r.diagnosisCategory = 9;
    r.gender = 7;
    PatientDetailsEntry e = initialEntry(r, PatientDialogMode::Modify);
    EXPECT_EQ(e.month, "MM");
    EXPECT_EQ(e.year, "YYYY");
    EXPECT_EQ(e.category, -1);
    EXPECT_EQ(e.subcategory, -1);
    EXPECT_EQ(e.gender, 0);
    EXPECT_FALSE(e.subcategoryEnabled);

    // A subcategory stored with a category that has none is not selectable.
    r.diagnosisCategory = 3;
    r.diagnosisSubcategory = 4;
    e = initialEntry(r, PatientDialogMode::Modify);
    EXPECT_EQ(e.subcategory, -1);
    EXPECT_FALSE(e.subcategoryEnabled);
    // Category 3 asks for Specify by itself, without any subcategory.
    EXPECT_TRUE(e.specifyEnabled);
}

TEST(PatientDetailsOpening, ModifyThenOkLeavesTheRecordAsItWas) {
    const PatientRecord before = storedPatient();
    PatientRecord after = before;
    ASSERT_TRUE(apply(initialEntry(before, PatientDialogMode::Modify), after).ok);
    EXPECT_EQ(after.firstName, before.firstName);
    EXPECT_EQ(after.lastName, before.lastName);
    EXPECT_EQ(after.dateOfBirth.value(), before.dateOfBirth.value());
    EXPECT_EQ(after.diagnosisCategory, 1);
    EXPECT_EQ(after.diagnosisSubcategory, 17);
    EXPECT_EQ(after.specifyText, "lead");
    EXPECT_EQ(after.qwlType, 1);  // bits 3 and 4 cleared
}

TEST(PatientDetailsChoices, CategoryDecidesTheSubcategoryListAndSpecify) {
    struct Case {
        int category;
        bool subcategoryEnabled, specifyEnabled;
    };
    // Categories 0, 1, 2 and 4 offer a subcategory list, so Specify waits for that choice.
    // Categories 3 and 5 have no list and open Specify at once.
    for (const Case c :
         {Case{-1, false, false}, Case{0, true, false}, Case{1, true, false}, Case{2, true, false},
          Case{3, false, true}, Case{4, true, false}, Case{5, false, true}}) {
        PatientDetailsEntry e = filledIn();  // holds a subcategory and maybe Specify
        // Starting from true shows that categoryChanged switches the flag off, not merely that it
        // was never on.
        e.specifyEnabled = true;
        e.category = c.category;
        categoryChanged(e);
        EXPECT_EQ(e.subcategory, -1) << c.category;
        EXPECT_EQ(e.subcategoryEnabled, c.subcategoryEnabled) << c.category;
        EXPECT_EQ(e.specifyEnabled, c.specifyEnabled) << c.category;
    }
}

TEST(PatientDetailsChoices, SubcategoryAsksForSpecifyWhenItsTextSaysSo) {
    PatientDetailsEntry e = filledIn();
    e.category = 2;  // Psychiatric disorder
    categoryChanged(e);
    e.subcategory = 15;  // "Other (please specify)"
    subcategoryChanged(e);
    EXPECT_TRUE(e.specifyEnabled);
    PatientDetailsResult r = validate(e);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Please fill in the \"Specify\" box.\n");
    EXPECT_EQ(r.focus, PatientControl::Specify);

    e.subcategory = 9;  // "Other dementia (early, please specify if known)": lower case counts
    // The text is looked up by category and subcategory together. Calling categoryChanged here
    // would wipe the 9 just chosen.
    e.category = 1;
    subcategoryChanged(e);
    EXPECT_TRUE(e.specifyEnabled);

    e.subcategory = 0;  // "Brain tumor"
    subcategoryChanged(e);
    EXPECT_FALSE(e.specifyEnabled);
}

TEST(PatientDetailsOk, GeneralMedicalProblemNeedsSpecifyAndStoresNoSubcategory) {
    PatientDetailsEntry e = filledIn();
    e.category = 3;
    categoryChanged(e);
    EXPECT_EQ(validate(e).message, "Please fill in the \"Specify\" box.\n");

    e.specify = "diabetes";
    // The record starts with subcategory 17, so the -1 below proves that the old code is
    // overwritten.
    PatientRecord r = storedPatient();
    ASSERT_TRUE(apply(e, r).ok);
    EXPECT_EQ(r.diagnosisCategory, 3);
    EXPECT_EQ(r.diagnosisSubcategory, -1);
    EXPECT_EQ(r.specifyText, "diabetes");
}

TEST(PatientDetailsOk, AllFailingLinesInOrderAndFocusOnTheLastOne) {
    // The untouched placeholders add no date line, so only three rules fail.
    PatientDetailsEntry e = initialEntry(PatientRecord(), PatientDialogMode::New);
    PatientDetailsResult r = validate(e);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message,
              "Please enter a first name.\nPlease enter a last name.\nPlease enter a diagnosis.\n");
    EXPECT_EQ(r.focus, PatientControl::Category);
    EXPECT_EQ(r.caption, "Error!");
    EXPECT_EQ(r.icon, Icon::Error);

    e.lastName = "Lovel";
    // With a category but no subcategory, the "diagnosis" line gives way to the "category for your
    // diagnosis" line.
    e.category = 1;
    categoryChanged(e);
    e.month = "13";
    e.day = "5";
    e.year = "1960";
    r = validate(e);
    // The std::string is needed because two character arrays cannot be joined with +.
    EXPECT_EQ(r.message, std::string("Please enter a first name.\n"
                                     "Please enter a category for your diagnosis.\n") +
                             kDateMessage);
    EXPECT_EQ(r.focus, PatientControl::Month);
}

TEST(PatientDetailsOk, DateOfBirthReading) {
    struct Case {
        const char *month, *day, *year;
        double expected;  // 0: refused
    };
    const double aug18 = OleDateTime::fromParts(1954, 8, 18).value();
    // A month may be a number, with or without a leading zero, or an English name, short or full,
    // in either case. The year needs four digits, and 2/30 is refused, not rolled over into March.
    const Case cases[] = {
        {"Aug", "18", "1954", aug18},    {"08", "18", "1954", aug18},
        {"8", "18", "1954", aug18},      {"aug", "18", "1954", aug18},
        {"AUGUST", "18", "1954", aug18}, {"Aug", " 18", "1954", aug18},
        {"13", "5", "1960", 0},          {"8", "18", "60", 0},
        {"8", "18", "196", 0},           {"0", "5", "1960", 0},
        {"-1", "5", "1960", 0},          {"8", "0", "1960", 0},
        {"8", "32", "1960", 0},          {"2", "30", "1960", 0},
        {"8a", "5", "1960", 0},          {"Aux", "5", "1960", 0},
        {"8", "5x", "1960", 0},          {"8", "5", "19x0", 0},
        {"8", "5", "0099", 0},  // before the first representable year
    };
    for (const Case& c : cases) {
        PatientDetailsEntry e = filledIn();
        e.month = c.month;
        e.day = c.day;
        e.year = c.year;
        // A fresh record for each row keeps a date accepted earlier from hiding a failure.
        PatientRecord r;
        const PatientDetailsResult result = apply(e, r);
        const std::string label = std::string(c.month) + "/" + c.day + "/" + c.year;
        if (c.expected == 0) {
            EXPECT_FALSE(result.ok) << label;
            EXPECT_EQ(result.message, kDateMessage) << label;
            EXPECT_EQ(result.focus, PatientControl::Month) << label;
        } else {
            // ASSERT_TRUE leaves the whole test, not just this pass of the loop, so later rows are
            // skipped when it fails.
            ASSERT_TRUE(result.ok) << label;
            EXPECT_EQ(r.dateOfBirth.value(), c.expected) << label;
        }
    }
}

TEST(PatientDetailsOk, IncompleteDateIsNoDateAndNoError) {
    struct Case {
        const char *month, *day, *year;
    };
    // One placeholder or empty part is enough to make the date missing, even when the other two
    // are good.
    for (const Case c :
         {Case{"Aug", "18", "YYYY"}, Case{"MM", "18", "1954"}, Case{"Aug", "DD", "1954"},
          Case{"Aug", "", "1954"}, Case{"", "18", "1954"}, Case{"Aug", "18", ""}}) {
        PatientDetailsEntry e = filledIn();
        e.month = c.month;
        e.day = c.day;
        e.year = c.year;
        // The stored date must be erased, not kept, when the form shows none.
        PatientRecord r = storedPatient();
        ASSERT_TRUE(apply(e, r).ok) << c.month << c.day << c.year;
        EXPECT_EQ(r.dateOfBirth.value(), 0.0);
    }
}

TEST(PatientDetailsOk, DisabledSpecifyIsEmptiedAndSuccessCopiesEverything) {
    PatientDetailsEntry e = filledIn();
    // Category 0 with subcategory 2 leaves Specify disabled, so neither this text nor the stored
    // "lead" may survive.
    e.specify = "left over";  // typed while another subcategory was chosen
    e.gender = 1;
    e.education = 10;
    e.qwlType = 0;
    PatientRecord r = storedPatient();
    ASSERT_TRUE(apply(e, r).ok);
    EXPECT_EQ(r.specifyText, "");
    EXPECT_EQ(r.firstName, "Ada");
    EXPECT_EQ(r.lastName, "Lovel");
    EXPECT_EQ(r.gender, 1);
    EXPECT_EQ(r.education, 10);
    EXPECT_EQ(r.diagnosisCategory, 0);
    EXPECT_EQ(r.diagnosisSubcategory, 2);
    EXPECT_EQ(r.qwlType, 0);
}

TEST(PatientDetailsOk, RefusedEntryLeavesTheRecordUntouched) {
    PatientDetailsEntry e = filledIn();
    e.firstName = "Other";
    // Only the date is wrong here. The good first name must still not be written, so apply has to
    // validate everything before it copies anything.
    e.year = "60";
    e.month = "8";
    e.day = "1";
    PatientRecord r = storedPatient();
    EXPECT_FALSE(apply(e, r).ok);
    EXPECT_EQ(r.firstName, "Jos\xE9");
    EXPECT_EQ(r.dateOfBirth.value(), storedPatient().dateOfBirth.value());
}

TEST(PatientDetailsOk, TextsTheDataFilesCannotHoldAreRefusedNotMangled) {
    PatientDetailsEntry e = filledIn();
    // The flag says the typed text could not be converted. The field is empty as well, yet only
    // the flag's own message may appear, not the request to enter a name.
    e.firstNameUnstorable = true;
    e.firstName.clear();
    PatientDetailsResult r = validate(e);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("first name holds characters that cannot be stored"),
              std::string::npos);
    EXPECT_EQ(r.message.find("Please enter a first name."), std::string::npos);
    EXPECT_EQ(r.focus, PatientControl::FirstName);

    // Specify is only looked at while it is enabled (it is emptied otherwise).
    e = filledIn();
    e.specifyUnstorable = true;
    EXPECT_TRUE(validate(e).ok);
    // Category 5 enables Specify, so the flag that was ignored a moment ago now blocks the entry.
    e.category = 5;
    categoryChanged(e);
    r = validate(e);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("\"Specify\" text holds characters"), std::string::npos);
    EXPECT_EQ(r.focus, PatientControl::Specify);
}

}  // namespace
}  // namespace torv
