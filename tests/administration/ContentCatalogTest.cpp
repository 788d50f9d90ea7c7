/*
 * Checks how the version catalogue and the word and picture lists it names are read, and what
 * lookups answer when something is absent. Small list files are built as text, damaged in one
 * place and read back, either directly through wordsFrom or through a catalogue in a temporary
 * folder; a refusal is recognised by a piece of its reason. Versions are found by index, id or
 * name, and lists that several versions name are loaded once and shared. Later tests cover the
 * presentation order made from a seed, the stored choice of version, and how a test record gets
 * its edition and item count from the catalogue.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <numeric>

#include "administration/ContentTestSupport.h"
#include "administration/ListFileReader.h"
#include "administration/TestRecordContent.h"
#include "administration/VersionCatalog.h"
#include "records/TestRecord.h"
#include "support/TempDir.h"

namespace torv {
namespace {

using testing::listFile;
using testing::MemorySettings;
using testing::pictureListFile;
using testing::sixFonts;
using testing::TempDir;
using testing::versionLines;
using testing::wordListFile;

// Writes the text over the same list.txt on each call and reads it at once. A null result means
// the list was refused; why may be left out when the reason does not matter.
std::unique_ptr<WordList> wordsFrom(const TempDir& dir, const std::string& content,
                                    ListLoadResult* why = nullptr) {
    dir.write("list.txt", content);
    return readWordList(dir.file("list.txt"), "list.txt", why);
}

TEST(ContentCatalog, TestContentSetLoadsBothEditions) {
    MemorySettings settings;
    VersionCatalog catalog(std::string(TORV_TEST_CONTENT_DIR) + "/", &settings);
    ASSERT_EQ(catalog.versionCount(), 2);
    EXPECT_EQ(catalog.comboNames(),
              (std::vector<std::string>{"Test Verbal", "Test Visual Version"}));
    EXPECT_EQ(catalog.idOfIndex(0), 101);
    EXPECT_EQ(catalog.idOfIndex(1), 102);
    EXPECT_EQ(catalog.namesFileOfId(102), "VisualNames.mnf");
    EXPECT_EQ(catalog.groupFileOfId(101), "groups.txt");

    const WordList* words = catalog.wordList(101);
    // The test must stop on a null list, since words is dereferenced from here on; the stored load
    // error says why.
    ASSERT_NE(words, nullptr) << catalog.versionAt(0)->wordListError;
    EXPECT_EQ(catalog.contentOf(101), words);
    EXPECT_FALSE(catalog.isPictureVersion(101));
    EXPECT_EQ(words->itemCount, 4);
    EXPECT_EQ(words->displayMs, 5);
    EXPECT_TRUE(words->randomOrder);
    EXPECT_EQ(words->fileName, "verbal.txt");
    EXPECT_EQ(words->items[3].word[0], "TEA CUP");  // quoted, with a blank
    EXPECT_EQ(words->items[3].word[4], "DOOR BELL");
    EXPECT_EQ(words->items[3].word[5], "PILLOW");
    // Written "F T  T F  f t  T f".
    const bool sides[] = {true, false, false, true, true, false, false, true};
    // Position p takes the p-th letter of the file, two for each item. F in either case means the
    // right side, so "F T" gives true, false.
    for (int p = 0; p < 8; ++p) EXPECT_EQ(words->rightSide(p), sides[p]) << p;
    ASSERT_EQ(words->texts.size(), 32u);
    // The accented letter stays the single byte it is in the file; it is not turned into a
    // two-byte UTF-8 sequence.
    EXPECT_EQ(words->text(1), "Test content \xe9");
    EXPECT_EQ(words->text(2), "Study each pair of words.\nRemember both words of a pair.");
    EXPECT_EQ(words->text(31), "No");
    // The 32 texts are numbered from 0, so 32 is one past the end and gives an empty string.
    EXPECT_EQ(words->text(32), "");
    EXPECT_EQ(words->fonts[3].face, "Liberation Serif");
    EXPECT_EQ(words->fonts[3].weight, 700);
    EXPECT_EQ(words->fonts[3].size, 32);
    EXPECT_EQ(words->fonts[5].face, "Liberation Mono");

    const PictureList* pictures = catalog.pictureList(102);
    ASSERT_NE(pictures, nullptr) << catalog.versionAt(1)->pictureListError;
    EXPECT_TRUE(catalog.isPictureVersion(102));
    EXPECT_EQ(catalog.contentOf(102), pictures);
    EXPECT_EQ(pictures->itemCount, 3);
    EXPECT_EQ(pictures->items[2].name[7], "leaf-mirrored.png");
    ASSERT_EQ(pictures->texts.size(), 33u);
    EXPECT_EQ(pictures->text(19), "correct.png");
    EXPECT_EQ(pictures->text(29), "done.png");
    EXPECT_TRUE(catalog.resolves(101));
    EXPECT_TRUE(catalog.resolves(102));
    EXPECT_EQ(catalog.name(102), std::optional<std::string>("Test Visual Version"));
}

TEST(ContentCatalog, LookupsWithoutCatalogueFileGiveTheirDefaults) {
    TempDir dir;
    VersionCatalog catalog(dir.folder(), nullptr);
    EXPECT_EQ(catalog.versionCount(), 0);
    EXPECT_TRUE(catalog.comboNames().empty());
    // Failed lookups by index or name give 0, so a version whose own id is 0 could not be told
    // from no version.
    EXPECT_EQ(catalog.idOfIndex(0), 0);
    EXPECT_EQ(catalog.nameOfId(7), "Error!");
    EXPECT_EQ(catalog.idOfName("English"), 0);
    EXPECT_EQ(catalog.wordList(7), nullptr);
    EXPECT_EQ(catalog.pictureList(7), nullptr);
    EXPECT_EQ(catalog.contentOf(7), nullptr);
    EXPECT_EQ(catalog.namesFileOfId(7), "Names.mnf");
    EXPECT_FALSE(catalog.resolves(7));
    EXPECT_EQ(catalog.name(7), std::nullopt);
    // Without a settings store the current version falls back to the first index.
    EXPECT_EQ(catalog.currentVersionIndex(), 0);
}

TEST(ContentCatalog, CatalogueLinesFollowTheReadingRules) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("lists"));
    dir.write("lists/verbal.txt", wordListFile(3));
    // Windows names: backslash and another letter case; id "12abc" reads 12,
    // "x" reads 0; a blank name ends the combo list; the last group is cut short.
    dir.write("WLS.DAT",
              "12abc\r\nEnglish\r\nLISTS\\Verbal.TXT\r\nE.mnf\r\nE.grp\r\n"
              "x\r\n\r\nnone.txt\r\nN.mnf\r\nN.grp\r\n"
              "30\nLast\nlists\\verbal.txt");
    // Each version takes five lines: id, name, list file, names file and group file. Line ends may
    // be CR LF or LF, and both occur in this file.
    VersionCatalog catalog(dir.folder(), nullptr);
    ASSERT_EQ(catalog.versionCount(), 3);
    EXPECT_EQ(catalog.idOfIndex(0), 12);
    EXPECT_EQ(catalog.idOfIndex(1), 0);
    EXPECT_EQ(catalog.idOfIndex(3), 0);
    // The blank name at index 1 ends the list of names, but the versions from there on still
    // exist: "Last" is found by name below.
    EXPECT_EQ(catalog.comboNames(), std::vector<std::string>{"English"});
    // The name is kept as written; backslashes and letter case are matched to the disk only when
    // the file is opened.
    EXPECT_EQ(catalog.versionAt(0)->listFile, "LISTS\\Verbal.TXT");
    ASSERT_NE(catalog.wordList(12), nullptr) << catalog.versionAt(0)->wordListError;
    EXPECT_EQ(catalog.wordList(12)->itemCount, 3);
    EXPECT_EQ(catalog.versionAt(1)->wordListError, "file missing");
    EXPECT_EQ(catalog.idOfName("Last"), 30);
    // A known version whose line is missing gives an empty name. The default Names.mnf is for an
    // id that is not in the catalogue at all.
    EXPECT_EQ(catalog.namesFileOfId(30), "");
    EXPECT_EQ(catalog.groupFileOfId(30), "");
    EXPECT_EQ(catalog.nameOfId(30), "Last");
}

TEST(ContentCatalog, OnlyVisualWithCapitalVMarksAPictureVersion) {
    // The match looks for "Visual" anywhere in the name and respects letter case, so "NonVisual"
    // counts and "VISUAL" does not.
    const std::pair<const char*, bool> cases[] = {
        {"Visual A", true}, {"NonVisual", true}, {"visual version", false},
        {"VISUAL", false},          {"English", false},
    };
    for (const auto& [name, picture] : cases)
        EXPECT_EQ(isPictureVersionName(name), picture) << name;
}

TEST(ContentCatalog, ItemCountLimits) {
    TempDir dir;
    struct Case {
        int count;
        bool word;
        bool valid;
    };
    // The format allows 19 words; 11 and more can never be given, so they are refused.
    const Case cases[] = {{1, true, true},   {10, true, true},  {11, true, false},
                          {19, true, false}, {20, true, false}, {0, true, false},
                          {-1, true, false}, {10, false, true}, {11, false, false},
                          {0, false, false}};
    for (const auto& c : cases) {
        dir.write("l.txt", c.word ? wordListFile(c.count) : pictureListFile(c.count));
        // A fresh result for each case, so that an error text left from the case before cannot
        // satisfy the check below.
        ListLoadResult why;
        const bool valid = c.word ? readWordList(dir.file("l.txt"), "l.txt", &why) != nullptr
                                  : readPictureList(dir.file("l.txt"), "l.txt", &why) != nullptr;
        EXPECT_EQ(valid, c.valid) << c.count << (c.word ? " words" : " pictures") << ": "
                                  << why.error;
        // The flag in the result must agree with the returned pointer, as callers may look at
        // either.
        EXPECT_EQ(why.valid, c.valid);
        if (!c.valid) {
            EXPECT_NE(why.error.find("item count"), std::string::npos) << why.error;
        }
    }
}

TEST(ContentCatalog, TokenLengthAndPresentationTimeRules) {
    TempDir dir;
    const std::string ok29(29, 'A');
    std::string file = wordListFile(1);
    // With its quotes the token is 31 characters long and is still accepted, so the limit of 29
    // applies to the text inside them.
    file.replace(file.find("W0_3"), 4, "\"" + ok29 + "\"");
    auto list = wordsFrom(dir, file);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->items[0].word[3], ok29);

    file.replace(file.find(ok29), 29, ok29 + "B");
    ListLoadResult why;
    EXPECT_EQ(wordsFrom(dir, file, &why), nullptr);
    EXPECT_NE(why.error.find("over 29 characters"), std::string::npos) << why.error;

    // The second argument is the presentation time, and 0 is refused.
    EXPECT_EQ(wordsFrom(dir, wordListFile(2, 0), &why), nullptr);
    EXPECT_NE(why.error.find("presentation time"), std::string::npos) << why.error;
}

TEST(ContentCatalog, FontSectionMustHoldSixEntries) {
    TempDir dir;
    ListLoadResult why;
    // The message counts entries from 1, so "font entry 6" is the one that would land in fonts[5].
    EXPECT_EQ(wordsFrom(dir, listFile(2, 6, 32, 5, 'N', sixFonts(5)), &why), nullptr);
    EXPECT_NE(why.error.find("font entry 6"), std::string::npos) << why.error;

    // Right after the sixth size, without a line end, is enough; what follows is ignored.
    std::string six = listFile(2, 6, 32, 5, 'N', sixFonts(6));
    six.pop_back();
    auto list = wordsFrom(dir, six, &why);
    ASSERT_NE(list, nullptr) << why.error;
    EXPECT_EQ(list->fonts[0].face, "Face0");
    EXPECT_EQ(list->fonts[5].face, "Face5");
    EXPECT_EQ(list->fonts[5].size, 15);
    EXPECT_NE(wordsFrom(dir, six + "\ntrailing words # of no meaning"), nullptr);

    // A weight missing from the last entry is a failed read.
    std::string noSize = six.substr(0, six.rfind(' '));
    // Cutting at the last blank removes the size of the sixth font while its other fields stay,
    // and the reason names exactly that field.
    EXPECT_EQ(wordsFrom(dir, noSize, &why), nullptr);
    EXPECT_NE(why.error.find("font entry 6 of 6 (size)"), std::string::npos) << why.error;
}

TEST(ContentCatalog, TextsAreTrimmedAndLoseEveryCarriageReturn) {
    TempDir dir;
    std::string file = wordListFile(1);
    file.replace(file.find("T5#"), 3, "  first line\r\n\r\n  second \r line \t\r\n#");
    auto list = wordsFrom(dir, file);
    ASSERT_NE(list, nullptr);
    // Blanks and line ends at both ends go, while line feeds inside stay. The inner carriage
    // return is dropped without a replacement, so the blanks on either side of it now stand
    // together.
    EXPECT_EQ(list->text(5), "first line\n\n  second  line");
    EXPECT_EQ(list->text(4), "T4");

    // Texts are counted by "#": one missing runs into the fonts and the end.
    ListLoadResult why;
    file = wordListFile(1);
    // The offset 3 points at the # behind T31. Without it the last text has no end, and the reader
    // runs through the fonts to the end of the file.
    file.erase(file.find("T31#") + 3, 1);
    EXPECT_EQ(wordsFrom(dir, file, &why), nullptr);
    EXPECT_NE(why.error.find("text 31"), std::string::npos) << why.error;
}

TEST(ContentCatalog, HeaderOrderLetterAndFlags) {
    TempDir dir;
    EXPECT_TRUE(wordsFrom(dir, wordListFile(2, 5, 'r'))->randomOrder);
    EXPECT_TRUE(wordsFrom(dir, wordListFile(2, 5, 'R'))->randomOrder);
    EXPECT_FALSE(wordsFrom(dir, wordListFile(2, 5, 'N'))->randomOrder);
    std::string file = wordListFile(2);
    // Replaces the flags of both items, with a tab between the last two. A letter that is neither
    // F nor T, such as x, counts as not right and does not make the list fail.
    file.replace(file.find("F T T F"), 7, "f x F\tF");
    auto list = wordsFrom(dir, file);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->items[0].rightFirst);
    EXPECT_FALSE(list->items[0].rightSecond);
    EXPECT_TRUE(list->items[1].rightFirst);
    EXPECT_TRUE(list->items[1].rightSecond);
    // Two items have positions 0 to 3, so 4 and -1 lie outside and give false.
    EXPECT_FALSE(list->rightSide(4));
    EXPECT_FALSE(list->rightSide(-1));

    ListLoadResult why;
    EXPECT_EQ(wordsFrom(dir, "3 5", &why), nullptr);
    EXPECT_NE(why.error.find("header"), std::string::npos);
    // The same result object is used again, so the reason from the header error must be replaced
    // here.
    EXPECT_EQ(readWordList(dir.file("absent.txt"), "absent.txt", &why), nullptr);
    EXPECT_EQ(why.error, "file missing");
}

TEST(ContentCatalog, VersionsNamingOneFileShareOneListReadOnce) {
    TempDir dir;
    dir.write("shared.txt", wordListFile(2));
    dir.write("other.txt", wordListFile(3));
    dir.write("wls.dat", versionLines(1, "A", "shared.txt") + versionLines(2, "B", "SHARED.TXT") +
                             versionLines(3, "C", "other.txt"));
    VersionCatalog catalog(dir.folder(), nullptr);
    ASSERT_NE(catalog.wordList(1), nullptr);
    // The pointers are compared, not the contents: both versions must hold the same list object,
    // even though they spell the file name differently.
    EXPECT_EQ(catalog.wordList(1), catalog.wordList(2));
    EXPECT_NE(catalog.wordList(1), catalog.wordList(3));
    // Each file once as a word list and once as a picture list.
    EXPECT_EQ(catalog.listFileReads(), 4);
    // Read once per run: later lookups do not go back to the disk.
    std::filesystem::remove(dir.file("shared.txt"));
    // With both files gone, a lookup that went back to the disk would fail or change the read
    // count.
    std::filesystem::remove(dir.file("wls.dat"));
    EXPECT_EQ(catalog.wordList(2)->itemCount, 2);
    EXPECT_EQ(catalog.versionCount(), 3);
    EXPECT_EQ(catalog.listFileReads(), 4);
}

TEST(ContentCatalog, FixedOrderWithoutTheRandomFlag) {
    WordList list;
    list.itemCount = 4;
    for (unsigned seed : {1u, 77u, 123456u}) {
        list.buildOrder(seed);
        std::vector<int> expected(8);
        std::iota(expected.begin(), expected.end(), 0);
        // Four items give eight positions, 0 to 7, and without the random flag no seed may change
        // their order.
        EXPECT_EQ(list.order, expected);
    }
    list.itemCount = 0;
    list.randomOrder = true;
    // With no items there is nothing to shuffle, so the order must come out empty even with the
    // random flag set.
    list.buildOrder(5);
    EXPECT_TRUE(list.order.empty());
}

TEST(ContentCatalog, ShuffleFollowsThisLibrarysRand) {
    PictureList list;
    list.itemCount = 10;
    list.randomOrder = true;
    for (unsigned seed : {3u, 4000u}) {
        // Replay the same generator: every k swaps with the j its draw names.
        std::srand(seed);
        std::vector<int> draws;
        // The mask keeps 15 bits of the draw, and the remainder lies between 0 and k - 1, so each
        // position swaps with an earlier one and never with itself. For k = 1 the result is 0
        // whatever the draw.
        for (int k = 1; k < 20; ++k) draws.push_back((std::rand() & 0x7FFF) % k);
        std::vector<int> expected(20);
        std::iota(expected.begin(), expected.end(), 0);
        // The first draw belongs to k = 1, hence the index k - 1. A swap made in another order
        // would give another result.
        for (int k = 1; k < 20; ++k) std::swap(expected[k], expected[draws[k - 1]]);

        list.buildOrder(seed);
        EXPECT_EQ(list.order, expected) << seed;
        std::vector<int> sorted = list.order;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> identity(20);
        std::iota(identity.begin(), identity.end(), 0);
        EXPECT_EQ(sorted, identity);
        // This holds for any seed, not by luck: swapping each k with an earlier position builds
        // one single cycle, so no number stays in its own place.
        EXPECT_NE(list.order, identity);
    }
    // Rebuilt from scratch each time, not shuffled further.
    list.buildOrder(3);
    const auto first = list.order;
    list.buildOrder(3);
    // Had the second call gone on from the order already there, the same seed would have given a
    // different result.
    EXPECT_EQ(list.order, first);
}

TEST(ContentCatalog, CurrentVersionIsTheStoredIndex) {
    MemorySettings settings;
    VersionCatalog catalog("/nonexistent/", &settings);
    EXPECT_EQ(catalog.currentVersionIndex(), 0);
    // The index is stored without a check against the catalogue, which has no versions here
    // because its folder does not exist.
    catalog.setCurrentVersionIndex(2);
    EXPECT_EQ(settings.ints.at("CurrentVersion"), 2);
    EXPECT_EQ(catalog.currentVersionIndex(), 2);
}

TEST(ContentCatalog, TestRecordsAskTheirVersion) {
    TempDir dir;
    dir.write("v.txt", wordListFile(7));
    dir.write("wls.dat", versionLines(1, "Words", "v.txt") +
                             versionLines(2, "Visual Words", "v.txt") +
                             versionLines(3, "Broken", "missing.txt"));
    VersionCatalog catalog(dir.folder(), nullptr);
    struct Case {
        int versionId;
        bool visual;
        int items;
    };
    // Unknown ids and versions without a word list count 10 items.
    const Case cases[] = {{1, false, 7}, {2, true, 7}, {3, false, 10}, {99, false, 10}};
    // Version 2 is visual by its name alone, yet its 7 items come from the word list it names.
    // Version 3 is known but has no list that loads, so it falls back to 10 just like the unknown
    // id 99.
    for (const auto& c : cases) {
        TestRecord test;
        test.versionId = c.versionId;
        EXPECT_EQ(IsVisual(test, catalog), c.visual) << c.versionId;
        EXPECT_EQ(ItemCount(test, catalog), c.items) << c.versionId;
    }
}

TEST(ContentCatalog, EveryDemonstrationVersionLoads) {
    const std::string folder = std::string(TORV_TEST_CONTENT_DIR) + "/../../content/";
    if (!std::filesystem::exists(folder + "wls.dat"))
        GTEST_SKIP() << "no demonstration content yet";
    VersionCatalog catalog(folder, nullptr);
    ASSERT_GE(catalog.versionCount(), 3);
    bool picture = false;
    for (int i = 0; i < catalog.versionCount(); ++i) {
        const TestVersion* v = catalog.versionAt(i);
        picture = picture || isPictureVersionName(v->name);
        const ContentList* content = catalog.contentOf(v->id);
        // An EXPECT, not an ASSERT, so that one bad version does not hide the others. The reason
        // shown is the one for the edition that the version's name selects.
        EXPECT_NE(content, nullptr)
            << v->name << ": "
            << (isPictureVersionName(v->name) ? v->pictureListError : v->wordListError);
        if (content) {
            EXPECT_EQ(content->itemCount, 10) << v->name;
        }
    }
    EXPECT_TRUE(picture);
}

}  // namespace
}  // namespace torv
