/*
 * Exercises reading, writing and random drawing of names files, which hold a count line followed
 * by one name per line. Drawing falls back to "D.T.M." when the file yields no usable name.
 * Writing reports failure through ScriptedUi and repeats on Retry, and a write that is given up
 * must leave the previous file whole. The tests work on real files in a temporary folder, so they
 * can also check that nothing else is left there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "administration/ContentTestSupport.h"
#include "administration/DummyNames.h"
#include "administration/VersionCatalog.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace torv {
namespace {

using testing::ScriptedUi;
using testing::TempDir;

TEST(DummyNames, DtmWhenTheFileCannotGiveAName) {
    TempDir dir;
    // A count larger than the number of names spoils the whole file: "5" with three names gives
    // the fallback, not one of the three.
    const std::pair<const char*, const char*> cases[] = {
        {"empty list", "0\n"},
        {"negative count", "-2\nA\nB\n"},
        {"count beyond the names", "5\nA\nB\nC\n"},
        {"no count", "names\nA\n"},
        {"empty file", ""},
    };
    for (const auto& [what, content] : cases) {
        dir.write("n.mnf", content);
        EXPECT_EQ(pickDummyName(dir.folder(), "n.mnf"), "D.T.M.") << what;
    }
    EXPECT_EQ(pickDummyName(dir.folder(), "missing.mnf"), "D.T.M.");
}

TEST(DummyNames, PickDrawsWithThisLibrarysRand) {
    TempDir dir;
    // The catalogue entry says "names.mnf", so this spelling also proves that the lookup ignores
    // letter case.
    dir.write("NAMES.MNF", "4\r\nAlpha Task\r\nBeta Task\r\nGamma Task\r\nDelta Task\r\n");
    dir.write("wls.dat", testing::versionLines(5, "English", "none.txt", "names.mnf"));
    const std::string names[] = {"Alpha Task", "Beta Task", "Gamma Task", "Delta Task"};
    VersionCatalog catalog(dir.folder(), nullptr);
    for (unsigned seed : {1u, 2u, 99u}) {
        // Both loops start from the same seed, so they match only if each pick calls rand()
        // exactly once and takes the remainder by 4 as an index in file order. An additional
        // rand() call would shift all later picks.
        std::srand(seed);
        std::vector<std::string> expected;
        for (int i = 0; i < 6; ++i) expected.push_back(names[std::rand() % 4]);
        std::srand(seed);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(catalog.pickDummyName(5), expected[i]) << seed << " " << i;
    }
    // A version the catalogue does not know reads "Names.mnf".
    dir.write("Names.mnf", "1\nOnly One\n");
    // This spelling also matches "Names.mnf" when case is ignored, so it has to go before the
    // fallback file is read.
    std::filesystem::remove(dir.file("NAMES.MNF"));
    EXPECT_EQ(catalog.pickDummyName(77), "Only One");
}

TEST(DummyNames, ReadingRemovesOnlyRealLineEnds) {
    TempDir dir;
    // Mixes CRLF, LF and a last line with no end; the final "d" must survive.
    dir.write("n.mnf", "3\r\nWith CRLF\r\nWith LF\nLast without end");
    const auto content = readNamesFile(dir.file("n.mnf"));
    ASSERT_TRUE(content);
    EXPECT_EQ(content->count, 3);
    EXPECT_EQ(content->names,
              (std::vector<std::string>{"With CRLF", "With LF", "Last without end"}));

    // At most `count` lines are names; a line holds at most 498 characters.
    dir.write("n.mnf", "1\n" + std::string(600, 'x') + "\nnot a name\n");
    const auto cut = readNamesFile(dir.file("n.mnf"));
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->names.size(), 1u);
    EXPECT_EQ(cut->names[0], std::string(498, 'x'));
    EXPECT_FALSE(readNamesFile(dir.file("absent.mnf")));
}

TEST(DummyNames, WriteAndReadBack) {
    TempDir dir;
    ScriptedUi ui;
    // 498 characters is the longest name that reads back uncut, and \xe9 must pass through as a
    // single byte.
    const std::vector<std::string> names = {"Caf\xe9 Task", "Word Test", std::string(498, 'n')};
    ASSERT_TRUE(writeNamesFile(dir.file("n.mnf"), names, &ui));
    // 2 bytes of count line, 10 for each of the next two lines and 3 of the long name make 25.
    EXPECT_EQ(dir.read("n.mnf").substr(0, 25), "3\nCaf\xe9 Task\nWord Test\nnnn");
    EXPECT_EQ(readNamesFile(dir.file("n.mnf"))->names, names);
    // No temporary file may remain beside the list.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"n.mnf"});
    EXPECT_TRUE(ui.messages.empty());

    // The file found in another letter case is the one replaced.
    ASSERT_TRUE(writeNamesFile(dir.file("N.MNF"), {"One"}, &ui));
    EXPECT_EQ(dir.read("n.mnf"), "1\nOne\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"n.mnf"});
}

TEST(DummyNames, FailedWriteAsksRetryAndKeepsTheOldList) {
    TempDir dir;
    dir.write("n.mnf", "2\nOld One\nOld Two\n");
    // The write breaks off half way; Cancel gives up and the old list stays whole.
    const int result = testing::underFileSizeLimit(16, [&] {
        // The new list needs 42 bytes, well over the limit of 16. The checks are folded into one
        // bool, returned as an int, so 1 below means that all of them held.
        ScriptedUi ui;
        ui.answers = {Answer::Cancel};
        const bool saved =
            writeNamesFile(dir.file("n.mnf"), {"A rather long new name", "Another long one"}, &ui);
        return !saved && ui.messages.size() == 1 &&
               ui.messages[0].text == "Error! Could not write to dummy names file." &&
               ui.messages[0].buttons == Buttons::RetryCancel && ui.messages[0].icon == Icon::Error;
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dir.read("n.mnf"), "2\nOld One\nOld Two\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"n.mnf"});

    // Retry after the obstacle is gone writes the list.
    std::filesystem::create_directories(dir.file("blocked.mnf/inside"));
    ScriptedUi ui;
    ui.answers = {Answer::Retry};
    // The obstacle disappears while the message is showing, so the attempt after Retry succeeds
    // and no second message follows.
    ui.onMessage = [&](const ScriptedUi::Message&) {
        std::filesystem::remove_all(dir.file("blocked.mnf"));
    };
    EXPECT_TRUE(writeNamesFile(dir.file("blocked.mnf"), {"New"}, &ui));
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(dir.read("blocked.mnf"), "1\nNew\n");
}

}  // namespace
}  // namespace torv
