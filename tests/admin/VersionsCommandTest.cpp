// torv-admin versions run in a copy of the test content set and in folders
// broken on purpose.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "administration/ContentTestSupport.h"
#include "support/TempDir.h"

namespace torv {
namespace {

using testing::TempDir;
using testing::versionLines;
using testing::wordListFile;

struct VersionsRun {
    int status = -1;
    std::string out;
};

VersionsRun versionsIn(const TempDir& folder) {
    // The captured output goes to a folder of its own, so the content folder under test gains no
    // files that the command could come across.
    TempDir io;
    std::fflush(nullptr);  // or the child writes the parent's buffered output again
    const pid_t child = fork();
    if (child < 0) return {};
    if (child == 0) {
        // Exit codes 126 and 127 stand for a failed setup and a failed exec, apart from the 0, 1
        // and 2 that the tests expect of the command. _exit leaves without running the exit
        // handlers and stdio flushes inherited from the test program.
        if (chdir(folder.path().c_str()) != 0) _exit(126);
        if (!std::freopen(io.file("out").c_str(), "w", stdout)) _exit(126);
        if (!std::freopen(io.file("err").c_str(), "w", stderr)) _exit(126);
        setenv("LC_ALL", "C", 1);
        // The path is looked up after chdir, so a relative TORV_ADMIN_PATH would be searched for
        // inside the content folder. The cast is needed because a variadic call must end in a real
        // null pointer.
        execl(TORV_ADMIN_PATH, TORV_ADMIN_PATH, "versions", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The output is read only after waitpid, when the child has written all of it. A child ended
    // by a signal gives 128, so a crash cannot pass for one of the expected codes.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128, io.read("out")};
}

// The test content set with every picture and sound it names.
void completeContent(const TempDir& dir) {
    for (const auto& e : std::filesystem::directory_iterator(TORV_TEST_CONTENT_DIR))
        std::filesystem::copy(e.path(), dir.file(e.path().filename().string()));
    std::filesystem::create_directory(dir.file("images"));  // any letter case will do
    std::filesystem::create_directory(dir.file("Sound"));
    // Three objects with eight suffixes make 24 pictures, such as images/key-foil2.png. The files
    // hold three letters and no image data, so a pass here rests on the files being there and not
    // on decoding them.
    for (const char* object : {"cup", "key", "leaf"})
        for (const char* suffix :
             {"", "-foil1", "-foil2", "-foil3", "-foil4", "-foil5", "-foil6", "-mirrored"})
            dir.write(std::string("images/") + object + suffix + ".png", "png");
    for (const char* button : {"correct.png", "incorrect.png", "done.png"})
        dir.write(std::string("images/") + button, "png");
    dir.write("Sound/Right.wav", "wav");
    dir.write("Sound/Wrong.wav", "wav");
}

TEST(VersionsCommand, CompleteContentPasses) {
    TempDir dir;
    completeContent(dir);
    const VersionsRun run = versionsIn(dir);
    EXPECT_EQ(run.status, 0) << run.out;
    // The whole output is compared, so an added warning or problem line would fail the test too.
    // The tab-separated fields begin with the version's index and id and end with the item count
    // and the verdict.
    EXPECT_EQ(run.out,
              "0\t101\tTest Verbal\tverbal\tverbal.txt\t4\tvalid\n"
              "1\t102\tTest Visual Version\tnon-verbal\tpictures.txt\t3\tvalid\n");

    // One missing picture and one missing sound each fail the check.
    std::filesystem::remove(dir.file("images/key-mirrored.png"));
    std::filesystem::remove(dir.file("Sound/Wrong.wav"));
    const VersionsRun missing = versionsIn(dir);
    EXPECT_EQ(missing.status, 1);
    // The report spells the folder as Images with a backslash, although it lies on disk as
    // images/.
    EXPECT_NE(missing.out.find("problem: version 1 (Test Visual Version): picture "
                               "\"Images\\key-mirrored.png\" missing\n"),
              std::string::npos)
        << missing.out;
    EXPECT_NE(missing.out.find("problem: sound \"Sound\\Wrong.wav\" missing\n"), std::string::npos)
        << missing.out;
}

TEST(VersionsCommand, ReportsWhatWouldFailLater) {
    TempDir dir;
    completeContent(dir);
    std::string longToken = wordListFile(2);
    // W1_2 is word 2 of item 1, both counted from 0, and 30 letters are one more than a token may
    // have. The expected message below names the same place.
    longToken.replace(longToken.find("W1_2"), 4, std::string(30, 'L'));
    dir.write("long.txt", longToken);
    dir.write("twenty.txt", wordListFile(20));
    // The position in this file is the index in the report: Good is 0, Twin 1, Zero 2, Long 3 and
    // Piped 4. Good and Twin share id 5, and the complaint is expected on the later of the two.
    dir.write("wls.dat", versionLines(5, "Good", "verbal.txt", "Names.mnf", "groups.txt") +
                             versionLines(5, "Twin", "verbal.txt", "Names.mnf", "groups.txt") +
                             versionLines(0, "Zero", "twenty.txt", "nonames.mnf", "nogroups.txt") +
                             versionLines(7, "Long", "long.txt", "Names.mnf", "groups.txt") +
                             versionLines(8, "Piped", "verbal.txt", "piped.mnf", "groups.txt"));
    // A plain open of a pipe for reading blocks until a writer comes. None comes here, so a
    // command that opened it that way would leave versionsIn stuck in waitpid.
    ASSERT_EQ(mkfifo(dir.file("piped.mnf").c_str(), 0666), 0);  // read at once, never waited on
    const VersionsRun run = versionsIn(dir);
    EXPECT_EQ(run.status, 1);
    // Each text is searched for by itself, so neither the order of the lines nor further output
    // matters. Some entries hold only the start of a line.
    for (const char* expected : {
             "0\t5\tGood\tverbal\tverbal.txt\t4\tvalid\n",
             "2\t0\tZero\tverbal\ttwenty.txt\t-\tinvalid: item count 20 out of range 1 to 10\n",
             "3\t7\tLong\tverbal\tlong.txt\t-\tinvalid: token over 29 characters at word 2 of item "
             "1",
             "problem: version 1 (Twin): id 5 is also the id of version 0",
             "problem: version 2 (Zero): id 0 ",
             "problem: version 2 (Zero): names file \"nonames.mnf\" missing",
             "problem: version 2 (Zero): group file \"nogroups.txt\" missing",
             "problem: version 4 (Piped): names file \"piped.mnf\" cannot be read: it is a pipe, not a file",
         })
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n---\n" << run.out;
}

TEST(VersionsCommand, LowerCasePairWordsOnlyWarn) {
    TempDir dir;
    completeContent(dir);
    std::string verbal = dir.read("verbal.txt");
    // Both replacements keep the length of the word and touch only its first occurrence in the
    // file.
    verbal.replace(verbal.find("LAMP"), 4, "Lamp");
    verbal.replace(verbal.find("STONE"), 5, "stone");  // a foil is never typed
    dir.write("verbal.txt", verbal);
    const VersionsRun run = versionsIn(dir);
    // A warning leaves the exit status at 0, unlike the problems in the test above, which give 1.
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("warning: version 0 (Test Verbal): pair word \"Lamp\" of item 0 holds "
                           "lower-case letters"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("stone"), std::string::npos) << run.out;
}

TEST(VersionsCommand, FolderWithoutCatalogueIsTrouble) {
    TempDir dir;
    // An empty folder has no wls.dat. Status 2 keeps this apart from status 1, which means that a
    // catalogue was read and problems were found in it.
    EXPECT_EQ(versionsIn(dir).status, 2);
}

}  // namespace
}  // namespace torv
