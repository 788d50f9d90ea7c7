// Selections, standard sets and the group sets of the catalogue's versions,
// among them the demonstration content's group files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "administration/VersionCatalog.h"
#include "groups/GroupSet.h"
#include "groups/GroupTree.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace torv {
namespace {

using testing::ScriptedUi;
using testing::TempDir;

// Checks group selections at three levels: a GroupSet with its standard-set files, the sets that
// GroupSets reads for the catalogue's versions, and the GroupTree with its limit on checks. The
// first and last parts parse sets from strings made by the helpers here, while the middle part
// reads the group files under kDemo. Tests that save or load standard sets use a TempDir of their
// own and look at the messages collected by ScriptedUi. Selections are compared as strings of 0
// and 1, one digit per group in index order, which is also how a standard-set file stores them.
std::string groupLine(const std::string& name) {
    return "G-N" + name + std::string(125 - name.size(), ' ') +
           " 40 97.5 98.0 96.5 0.0 0.0 82.0 48.5 2.6 2.2 3.1 0.0 0.0 14.0 16.5\r\n";
}

GroupSet fiveGroups(int hasCutoffs = 1) {
    std::string file = "5 85 85 85 0 0 50 30 " + std::to_string(hasCutoffs) + "\r\nC Cat\r\n";
    for (int i = 0; i < 5; ++i) file += groupLine("G" + std::to_string(i));
    return GroupSet::parse(file + "a\r\nb\r\n");
}

std::string readAll(const std::string& path) {
    // Binary mode keeps CR and LF as they are on disk, which the line count of the demonstration
    // files needs. A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is destroyed at the end of the statement, so the file is closed before the
// test goes on. An existing file is replaced.
void writeAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string selection(const GroupSet& set) {
    std::string s;
    for (int i = 0; i < set.GroupCount(); ++i) s += set.IsSelected(i) ? '1' : '0';
    return s;
}

TEST(StandardSets, NamesFollowTheModeAndTheCutOffFlag) {
    EXPECT_EQ(fiveGroups(1).StandardSetName(SelectionMode::Chart), "TORV-cs.cfg");
    EXPECT_EQ(fiveGroups(1).StandardSetName(SelectionMode::Report), "TORV-rs.cfg");
    EXPECT_EQ(fiveGroups(0).StandardSetName(SelectionMode::Chart), "TORV-cn.cfg");
    EXPECT_EQ(fiveGroups(0).StandardSetName(SelectionMode::Report), "TORV-rn.cfg");
}

TEST(StandardSets, ModesKeepTheirOwnSelections) {
    GroupSet set = fiveGroups();
    EXPECT_EQ(selection(set), "00000");  // charts start with none
    set.SetMode(SelectionMode::Report);
    EXPECT_EQ(selection(set), "11111");  // the report with all
    set.SetSelected(2, false);
    set.SetSelected(7, true);  // outside: ignored
    EXPECT_EQ(set.SelectedCount(), 4);
    set.SetMode(SelectionMode::Chart);
    EXPECT_EQ(set.SelectedCount(), 0);
}

TEST(StandardSets, AMissingFileIsCreatedEmptyAndUnselectsEveryGroup) {
    TempDir dir;
    ScriptedUi ui;
    GroupSet set = fiveGroups();
    // One group is selected first so that the result 00000 comes from the load and not from the
    // starting state of the chart mode.
    set.SetSelected(1, true);
    ASSERT_TRUE(set.LoadStandardSet(dir.folder(), "TORV-cs.cfg", ui));
    EXPECT_EQ(selection(set), "00000");
    EXPECT_TRUE(std::filesystem::exists(dir.file("TORV-cs.cfg")));
    EXPECT_EQ(std::filesystem::file_size(dir.file("TORV-cs.cfg")), 0u);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(StandardSets, AShortFileSelectsByItsBytesAndLeavesTheRestUnselected) {
    TempDir dir;
    ScriptedUi ui;
    // The three bytes stand for groups 0 to 2; groups 3 and 4 have no byte and lose the selection
    // that the report mode starts with.
    writeAll(dir.file("TORV-rs.cfg"), "101");
    GroupSet set = fiveGroups();
    set.SetMode(SelectionMode::Report);
    ASSERT_TRUE(set.LoadStandardSet(dir.folder(), "TORV-rs.cfg", ui));
    EXPECT_EQ(selection(set), "10100");
    EXPECT_EQ(readAll(dir.file("TORV-rs.cfg")), "101");  // never truncated or grown by loading
}

TEST(StandardSets, SaveThenLoadRestoresTheModeAndLeavesTheOtherAlone) {
    TempDir dir;
    ScriptedUi ui;
    GroupSet set = fiveGroups();
    set.SetSelected(0, true);
    set.SetSelected(3, true);
    ASSERT_TRUE(set.SaveStandardSet(dir.folder(), "TORV-cs.cfg", ui));
    EXPECT_EQ(readAll(dir.file("TORV-cs.cfg")), "10010");
    set.SetMode(SelectionMode::Report);
    set.SetSelected(4, false);
    set.SetMode(SelectionMode::Chart);
    // Selecting all five makes the load prove that it also clears: groups 1, 2 and 4 must go off
    // again to reach 10010.
    for (int i = 0; i < 5; ++i) set.SetSelected(i, true);
    ASSERT_TRUE(set.LoadStandardSet(dir.folder(), "TORV-cs.cfg", ui));
    EXPECT_EQ(selection(set), "10010");
    set.SetMode(SelectionMode::Report);
    EXPECT_EQ(selection(set), "11110");
    EXPECT_TRUE(ui.messages.empty());
}

TEST(StandardSets, SavingFewerGroupsOverALongerFileLeavesOnlyTheirBytes) {
    TempDir dir;
    ScriptedUi ui;
    // Eight bytes lie under the three that are saved. If the tail stayed, the file would read
    // 01011111 and the later set of five would get groups 3 and 4 as well.
    writeAll(dir.file("TORV-cs.cfg"), "11111111");
    GroupSet three = GroupSet::parse("3 85 85 85 0 0 50 30 1\r\nC Cat\r\n" + groupLine("A") + groupLine("B") +
                                     groupLine("C"));
    three.SetSelected(1, true);
    ASSERT_TRUE(three.SaveStandardSet(dir.folder(), "TORV-cs.cfg", ui));
    EXPECT_EQ(readAll(dir.file("TORV-cs.cfg")), "010");
    // So a later set of more groups selects none the old tail named.
    GroupSet five = fiveGroups();
    ASSERT_TRUE(five.LoadStandardSet(dir.folder(), "TORV-cs.cfg", ui));
    EXPECT_EQ(selection(five), "01000");
}

TEST(StandardSets, AFileThatCannotBeReadOrWrittenSaysOperationFailedAndChangesNothing) {
    TempDir dir;
    // A folder where the file should be: it opens, but neither reads nor is replaced.
    std::filesystem::create_directory(dir.file("TORV-cs.cfg"));
    GroupSet set = fiveGroups();
    set.SetSelected(2, true);
    ScriptedUi ui;
    EXPECT_FALSE(set.LoadStandardSet(dir.folder(), "TORV-cs.cfg", ui));
    // The failed load must leave the earlier selection, unlike a missing file that can be created,
    // which clears every group.
    EXPECT_EQ(selection(set), "00100");
    EXPECT_FALSE(set.SaveStandardSet(dir.folder(), "TORV-cs.cfg", ui));
    ASSERT_EQ(ui.messages.size(), 2u);
    for (const auto& m : ui.messages) {
        EXPECT_EQ(m.text, "Operation failed.");
        EXPECT_EQ(m.caption, "TORV");
        EXPECT_EQ(m.icon, Icon::Error);
    }
    // A data folder that does not exist: the file cannot even be created.
    EXPECT_FALSE(set.LoadStandardSet(dir.file("missing") + "/", "TORV-cs.cfg", ui));
    EXPECT_EQ(selection(set), "00100");
    EXPECT_EQ(ui.messages.size(), 3u);
}

// ---- the catalogue's versions ------------------------------------------------

const std::string kDemo = std::string(TORV_DEMO_CONTENT_DIR) + "/";

// Both forms of the first letter are tried because find is case-sensitive; the shortened stem fits
// the English and the German word.
bool saysIllustrative(const std::string& text) {
    return text.find("Illustrativ") != std::string::npos || text.find("illustrativ") != std::string::npos;
}
bool saysNotClinical(const std::string& text) {
    return text.find("not clinical data") != std::string::npos ||
           text.find("keine klinischen Daten") != std::string::npos;
}

TEST(GroupSets, EveryVersionsSetIsReadOnceOnTheFirstRequest) {
    VersionCatalog catalog(kDemo, nullptr);
    GroupSets sets(catalog);
    ASSERT_GE(catalog.versionCount(), 3);
    GroupSet* first = sets.GroupSetForVersion(catalog.idOfIndex(0));
    ASSERT_NE(first, nullptr);
    // The request for one version has already read the files of all of them, so the count equals
    // the number of versions and must not rise on later requests.
    EXPECT_EQ(sets.filesRead(), catalog.versionCount());
    // Group 0 starts unselected in chart mode, so finding it selected on a later request shows
    // that the same set was handed out and not a fresh one.
    first->SetSelected(0, true);
    EXPECT_EQ(sets.GroupSetForVersion(catalog.idOfIndex(0)), first);
    EXPECT_TRUE(sets.GroupSetForVersion(catalog.idOfIndex(0))->IsSelected(0));  // kept for the run
    EXPECT_EQ(sets.filesRead(), catalog.versionCount());
    EXPECT_EQ(sets.GroupSetForVersion(987654), nullptr);
}

TEST(GroupSets, DemonstrationGroupFilesFollowTheLayoutAndSayTheyAreIllustrative) {
    VersionCatalog catalog(kDemo, nullptr);
    GroupSets sets(catalog);
    for (int i = 0; i < catalog.versionCount(); ++i) {
        const TestVersion& v = *catalog.versionAt(i);
        SCOPED_TRACE(v.name + ": " + v.groupFile);
        const GroupSet* s = sets.GroupSetForVersion(v.id);
        ASSERT_NE(s, nullptr);
        // Every line read: the header, the categories, the groups and the two caption lines.
        const std::string bytes = readAll(kDemo + v.groupFile);
        std::size_t lines = 0;
        // Moving on by 2 steps over the pair just found. A file with 2 categories and 5 groups
        // must give 1 + 2 + 5 + 2 = 10 line ends; if the parser stopped early, the counts of the
        // set would be too low to match.
        for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
        // Without a final line end the last caption line would not be counted. An empty read makes
        // substr throw std::out_of_range, which also fails the test.
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        EXPECT_EQ(lines, 1u + s->CategoryCount() + s->GroupCount() + 2u);
        EXPECT_GT(s->GroupCount(), 0);
        EXPECT_TRUE(s->HasCutoffs());
        // A group before the first category would stand under "Other Groups".
        EXPECT_EQ(s->GetGroup(0)->categoryIndex, 0);
        const bool picture = isPictureVersionName(v.name);
        for (int slot = 0; slot < 7; ++slot) {
            // Slots 3 and 4 are in use for picture versions only; for the others their cut-off,
            // mean and sd must not be above 0.
            const bool used = picture || (slot != 3 && slot != 4);
            EXPECT_EQ(s->Cutoff(slot) > 0, used) << "cut-off of slot " << slot;
            EXPECT_LE(s->Cutoff(slot), 100);
        }
        for (int g = 0; g < s->GroupCount(); ++g) {
            const ComparisonGroup& group = *s->GetGroup(g);
            SCOPED_TRACE(group.name);
            EXPECT_TRUE(saysIllustrative(group.name) && saysNotClinical(group.name));
            EXPECT_GT(group.n, 0);
            for (int slot = 0; slot < 7; ++slot) {
                const bool used = picture || (slot != 3 && slot != 4);
                // A mean of 0 marks a slot without data, which a verbal test never has in DRA and DRV.
                EXPECT_EQ(group.means[slot] > 0, used) << "mean of slot " << slot;
                EXPECT_LE(group.means[slot], 100);
                EXPECT_EQ(group.sds[slot] > 0, used) << "sd of slot " << slot;
            }
        }
        // Exactly one marked line.
        ASSERT_TRUE(s->HasReference());
        // The second search starts one character past the first hit, so it can find only a further
        // marked line. The line end in the pattern ties the match to the start of a line.
        EXPECT_EQ(bytes.find("\r\nG-Y", bytes.find("\r\nG-Y") + 1), std::string::npos);
        for (int c = 0; c < s->CategoryCount(); ++c)
            EXPECT_TRUE(saysIllustrative(s->CategoryName(c)) && saysNotClinical(s->CategoryName(c))) << c;
        // Two empty caption lines would already give two newline characters, so a size above 2
        // means that there is text.
        EXPECT_GT(s->ReferenceCaption().size(), 2u);
        EXPECT_TRUE(saysNotClinical(s->ReferenceCaption())) << s->ReferenceCaption();
    }
}

// ---- the selection tree ------------------------------------------------------

TEST(GroupTree, GroupsBeforeAnyCategoryStandUnderOtherGroups) {
    // Loose gets index 0, A 1 and B 2. First and Empty are followed by another category before any
    // group comes, so only Third and the stand-alone group at the top lead to roots.
    const GroupSet set = GroupSet::parse("3 85 85 85 0 0 50 30 1\r\n" + groupLine("Loose") + "C First\r\nC Empty\r\n" +
                                         "C Third\r\n" + groupLine("A") + groupLine("B"));
    GroupTree tree;
    FillTree(set, tree);
    ASSERT_EQ(tree.roots().size(), 2u);
    EXPECT_EQ(tree.roots()[0].text, "Other Groups");
    EXPECT_EQ(tree.roots()[0].children.size(), 1u);
    // Categories without groups get no item.
    EXPECT_EQ(tree.roots()[1].text, "Third");
    // The category item carries 1, the same index as its first group A, and not its place 2 among
    // the categories.
    EXPECT_EQ(tree.roots()[1].groupIndex, 1);
    ASSERT_EQ(tree.roots()[1].children.size(), 2u);
    EXPECT_EQ(tree.roots()[1].children[1].text, "B");
    EXPECT_EQ(tree.roots()[1].children[1].groupIndex, 2);
    EXPECT_EQ(tree.countChecked(), 0);
}

TEST(GroupTree, CheckWalksGoByGroupIndex) {
    GroupTree tree;
    const GroupSet set = fiveGroups();
    tree.fill(set);
    tree.setChecks({1, 0, 0, 1, 0});
    std::vector<unsigned char> checks;
    EXPECT_EQ(tree.getChecks(checks), 2);
    EXPECT_EQ(checks, (std::vector<unsigned char>{1, 0, 0, 1, 0}));
    EXPECT_TRUE(tree.isChecked(3));
    EXPECT_FALSE(tree.toggle(-1));  // a category is no group
    EXPECT_TRUE(tree.toggle(4));
    EXPECT_EQ(tree.caret(), 4);
    // Groups 0 and 3 come from the array and 4 from the toggle; toggle(-1) changed nothing.
    EXPECT_EQ(tree.countChecked(), 3);
    tree.uncheckAll();
    EXPECT_EQ(tree.countChecked(), 0);
    // A short array leaves the groups beyond it unchecked.
    tree.setChecks({0, 1});
    checks.clear();
    EXPECT_EQ(tree.getChecks(checks), 1);
    EXPECT_EQ(checks, (std::vector<unsigned char>{0, 1, 0, 0, 0}));
}

TEST(GroupTree, TheChartLimitUndoesTheSixthCheckAndClearsSevenOrMore) {
    std::string file = "8 85 85 85 0 0 50 30 1\r\nC Cat\r\n";
    for (int i = 0; i < 8; ++i) file += groupLine("G" + std::to_string(i));
    const GroupSet set = GroupSet::parse(file);
    GroupTree tree;
    tree.fill(set);
    ScriptedUi ui;
    for (int i = 0; i < 5; ++i) {
        tree.toggle(i);
        EXPECT_FALSE(EnforceGroupLimit(tree, ui));
    }
    tree.toggle(5);
    EXPECT_TRUE(EnforceGroupLimit(tree, ui));
    // The check just made is taken back and the five before it stay, so the count returns to the
    // maximum.
    EXPECT_FALSE(tree.isChecked(5));
    EXPECT_EQ(tree.countChecked(), 5);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "You can only compare against a maximum of 5 groups.");
    EXPECT_EQ(ui.messages[0].icon, Icon::Error);
    // Seven already checked (a standard set of another version) and one more toggled.
    tree.setChecks({1, 1, 1, 1, 1, 1, 1, 0});
    // This makes eight checks. Taking back just the last one would leave seven, still over 5, so
    // none is kept.
    tree.toggle(7);
    EXPECT_TRUE(EnforceGroupLimit(tree, ui));
    EXPECT_EQ(tree.countChecked(), 0);
    // Toggling one off from seven still leaves six: all go.
    tree.setChecks({1, 1, 1, 1, 1, 1, 1, 0});
    tree.toggle(0);
    // Six checks remain, as in the case above that kept five, but here the last toggle removed a
    // check; undoing it would bring back seven.
    EXPECT_TRUE(applyGroupLimit(tree));
    EXPECT_EQ(tree.countChecked(), 0);
}

}  // namespace
}  // namespace torv
