// Group files built in the test: what the reader keeps from normal and from
// damaged files.
#include <gtest/gtest.h>

#include <string>

#include "groups/GroupSet.h"

namespace torv {
namespace {

// Feeds GroupSet::parse group files built as strings and checks what is left in the set. The
// helpers make a header and fixed-width group lines; each test joins them with category lines and
// often a caption, then reads counts, cut-offs, names and numbers back. The tests share only
// constants, so they can run in any order, but many expected values repeat numbers written in the
// helpers.
const char kNumbers[] = " 40 97.5 98.0 96.5 0.0 0.0 82.0 48.5 2.6 2.2 3.1 0.0 0.0 14.0 16.5";

// One group line with its 125-character name field.
std::string groupLine(const std::string& name, char mark = 'N', const std::string& numbers = kNumbers) {
    // The name may have at most 125 characters: the subtraction is unsigned, so a longer one would
    // wrap to a huge length and std::string would throw. The numbers start at offset 128, after
    // "G-", the mark and the name field.
    return "G-" + std::string(1, mark) + name + std::string(125 - name.size(), ' ') + numbers + "\r\n";
}

// The count is passed as text so that a test can also write one that an int cannot hold. Seven
// cut-offs follow, slots 0 to 6, and then the flag that HasCutoffs reports.
std::string header(const std::string& count, int hasCutoffs = 1) {
    return count + " 85.0 85.5 86.0 0.0 0.0 50.0 30.0 " + std::to_string(hasCutoffs) + "\r\n";
}

const std::string kCaption = "illustrative reference\r\n(made-up numbers)\r\n";

TEST(GroupFile, HeaderWithNoGroupsTakesTheNextTwoLinesAsCaption) {
    const GroupSet set = GroupSet::parse(header("0") + "C not a category here\r\nsecond\r\nthird\r\n");
    EXPECT_EQ(set.GroupCount(), 0);
    EXPECT_EQ(set.CategoryCount(), 0);
    EXPECT_EQ(set.ReferenceCaption(), "C not a category here\nsecond\n");
    EXPECT_TRUE(set.HasCutoffs());
    EXPECT_DOUBLE_EQ(set.Cutoff(1), 85.5);
    EXPECT_DOUBLE_EQ(set.Cutoff(6), 30.0);
    EXPECT_FALSE(set.HasReference());
}

TEST(GroupFile, CategoriesDoNotCountAndTheLaterReferenceMarkWins) {
    std::string file = header("10", 0);
    int made = 0;
    for (int category = 0; category < 3; ++category) {
        file += "C Category " + std::to_string(category) + "\r\n";
        // The categories hold 3, 3 and 4 groups, which makes the 10 of the header; the three
        // category lines are not part of that count.
        for (int g = 0; g < (category == 2 ? 4 : 3); ++g) {
            // Groups 1 and 7 are both marked, the second in lower case. The reference ends up with
            // n 17, which is 10 + 7, so the later mark replaced the earlier and y counts like Y.
            const char mark = made == 1 ? 'Y' : made == 7 ? 'y' : 'N';
            file += groupLine("Group " + std::to_string(made), mark,
                              " " + std::to_string(10 + made) + " 97.5 98.0 96.5 0.0 0.0 82.0 48.5 " +
                                  std::to_string(made) + ".5 2.2 3.1 0.0 0.0 14.0 16.5");
            ++made;
        }
    }
    const GroupSet set = GroupSet::parse(file + kCaption);
    ASSERT_EQ(set.GroupCount(), 10);
    ASSERT_EQ(set.CategoryCount(), 3);
    EXPECT_EQ(set.CategoryName(2), "Category 2");
    EXPECT_FALSE(set.HasCutoffs());
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const ComparisonGroup& g = *set.GetGroup(i);
        EXPECT_EQ(g.name, "Group " + std::to_string(i));
        EXPECT_EQ(g.n, 10 + i);
        EXPECT_EQ(g.categoryIndex, i < 3 ? 0 : i < 6 ? 1 : 2);
        EXPECT_DOUBLE_EQ(g.means[5], 82.0);
        EXPECT_DOUBLE_EQ(g.sds[0], i + 0.5);
        EXPECT_FALSE(g.chartSelected);
        EXPECT_TRUE(g.reportSelected);
    }
    ASSERT_TRUE(set.HasReference());
    EXPECT_EQ(set.GetReferenceGroup()->n, 17);
    EXPECT_EQ(set.ReferenceCaption(), "illustrative reference\n(made-up numbers)\n");
    EXPECT_EQ(set.GetGroup(10), nullptr);
    EXPECT_EQ(set.CategoryName(3), "");
}

TEST(GroupFile, ANameEndsAtItsNulAndLosesItsTrailingBlanks) {
    std::string name = "Adults";
    // Appended as a char, because a NUL inside a string literal would end the text that += copies.
    name += '\0';
    name += "hidden";
    const GroupSet set = GroupSet::parse(header("2") + "C Cat\r\n" + groupLine(name) + groupLine("Older   adults   ") + kCaption);
    ASSERT_EQ(set.GroupCount(), 2);
    EXPECT_EQ(set.GetGroup(0)->name, "Adults");
    EXPECT_EQ(set.GetGroup(1)->name, "Older   adults");
}

TEST(GroupFile, LineEndsAreCrLfOnlyWhenBothAreThere) {
    // A lone CR is a character of the name field; text mode leaves it.
    std::string name = "A\rB";
    // The category line ends in a bare LF here and is still split off, while the CR between A and
    // B does not end the group line.
    const GroupSet set = GroupSet::parse(header("1") + "C Cat\n" + groupLine(name) + kCaption);
    ASSERT_EQ(set.GroupCount(), 1);
    EXPECT_EQ(set.GetGroup(0)->name, "A\rB");
    EXPECT_EQ(set.CategoryName(0), "Cat");
}

TEST(GroupFile, DamageStopsTheReadingAndKeepsWhatWasWholeBeforeIt) {
    const std::string good = header("3") + "C First\r\n" + groupLine("One", 'Y');
    const std::string second = groupLine("Two");
    struct Case {
        const char* what;
        std::string file;
        int groups;
        int categories;
        int cutoffsRead;  // of the seven
        bool hasCutoffs;
        std::string caption;
    } cases[] = {
        {"a cut header", "3 85.0 85.5", 0, 0, 2, false, ""},
        {"a header with a letter in it", "3 85.0 x85.5 86.0 0 0 50 30 1\r\n", 0, 0, 1, false, ""},
        {"a cut group line", good + second.substr(0, 140), 1, 1, 7, true, ""},
        {"a letter in a number", good + groupLine("Two", 'N', " 40 97.5 9x8.0 96.5 0 0 82 48.5 2.6 2.2 3.1 0 0 14 16.5") + kCaption,
         1, 1, 7, true, ""},
        {"nan", good + groupLine("Two", 'N', " 40 97.5 nan 96.5 0 0 82 48.5 2.6 2.2 3.1 0 0 14 16.5") + kCaption, 1, 1, 7, true, ""},
        {"inf", good + groupLine("Two", 'N', " 40 97.5 98 96.5 0 0 82 48.5 2.6 2.2 3.1 0 0 14 inf") + kCaption, 1, 1, 7, true, ""},
        {"a number too large for a double", good + groupLine("Two", 'N', " 40 1e999 98 96.5 0 0 82 48.5 2.6 2.2 3.1 0 0 14 1") + kCaption,
         1, 1, 7, true, ""},
        {"a category at the end of the file", good + "C", 1, 1, 7, true, ""},
        {"G negative", header("-4") + "C First\r\n" + groupLine("One") + kCaption, 0, 0, 7, true,
         "C First\n" + groupLine("One").substr(0, groupLine("One").size() - 2) + "\n"},
        {"G huge", header("2147483647") + "C First\r\n" + groupLine("One") + second, 2, 1, 7, true, ""},
        {"G beyond int", header("99999999999") + "C First\r\n" + groupLine("One"), 0, 0, 0, false, ""},
    };
    // After a damaged group line the caption must stay empty even if kCaption follows, since
    // reading does not resume. The cut at 140 leaves " 40 97.5 98." of the numbers, so group Two
    // is dropped whole. A count of -4 acts like 0 and the next two lines become the caption,
    // whereas 2147483647 fits an int and the file just runs out after two groups. 99999999999 does
    // not fit, and not even the cut-offs are kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GroupSet set = GroupSet::parse(c.file);
        EXPECT_EQ(set.GroupCount(), c.groups);
        EXPECT_EQ(set.CategoryCount(), c.categories);
        const double cutoffs[] = {85.0, 85.5, 86.0, 0, 0, 50, 30};
        for (int slot = 0; slot < 7; ++slot)
            EXPECT_DOUBLE_EQ(set.Cutoff(slot), slot < c.cutoffsRead ? cutoffs[slot] : 0.0) << slot;
        EXPECT_EQ(set.HasCutoffs(), c.hasCutoffs);
        EXPECT_EQ(set.ReferenceCaption(), c.caption);
        if (c.groups > 0) {
            EXPECT_EQ(set.GetGroup(0)->name, "One");
        }
    }
}

TEST(GroupFile, ACategoryOverItsLengthKeeps78CharactersAndTheGroupsAfterIt) {
    // This makes 80 characters, two over the limit; y and z must be dropped and not be taken for
    // the start of another line.
    const std::string longName = std::string(78, 'x') + "yz";
    const GroupSet set =
        GroupSet::parse(header("2") + "C " + longName + "\r\n" + groupLine("One") + groupLine("Two", 'Y') + kCaption);
    ASSERT_EQ(set.CategoryCount(), 1);
    EXPECT_EQ(set.CategoryName(0), std::string(78, 'x'));
    ASSERT_EQ(set.GroupCount(), 2);
    EXPECT_EQ(set.GetGroup(1)->name, "Two");
    EXPECT_TRUE(set.HasReference());
    EXPECT_EQ(set.ReferenceCaption(), "illustrative reference\n(made-up numbers)\n");
    // Without a line end at the end of the file the last character is kept.
    const GroupSet last = GroupSet::parse(header("1") + "C Tail");
    ASSERT_EQ(last.CategoryCount(), 1);
    EXPECT_EQ(last.CategoryName(0), "Tail");
}

TEST(GroupFile, EveryCutOfAGoodFileReadsWithoutFaultAndNeverGrows) {
    const std::string file = header("3") + "C First\r\n" + groupLine("One", 'Y') + "C Second\r\n" + groupLine("Two") +
                             groupLine("Three") + kCaption;
    int lastGroups = 0;
    // The bound is inclusive so that the last pass parses the whole file, which gives the 3 groups
    // checked after the loop.
    for (std::size_t cut = 0; cut <= file.size(); ++cut) {
        // A copy of exactly `cut` bytes, so a read past it would be caught by the sanitizers.
        const std::string prefix = file.substr(0, cut);
        const GroupSet set = GroupSet::parse(prefix);
        EXPECT_GE(set.GroupCount(), lastGroups) << cut;
        lastGroups = set.GroupCount();
    }
    EXPECT_EQ(lastGroups, 3);
}

}  // namespace
}  // namespace torv
