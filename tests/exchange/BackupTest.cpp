/*
 * Runs the automatic backup and the full backup archive against data folders that ExchangeWorld
 * builds on disk, and judges them by the files, messages and progress they leave. The automatic
 * backup puts a text export (.bak) and an archive (.tar), both named after the day, into a backup
 * folder. The archive tests write through AtomicOutput, where open, writeFullBackup and commit
 * follow in that order, and read the result back with importFile into a second world. A refused
 * archive must leave the target folder as it was.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "exchange/AtomicOutput.h"
#include "exchange/AutomaticBackup.h"
#include "exchange/ExchangeWorld.h"
#include "exchange/FullBackup.h"
#include "exchange/Import.h"
#include "support/FileSizeLimit.h"

namespace torv {
namespace {

using testing::ExchangeWorld;
using testing::kLong;
using testing::PatientBytes;

// The whole part counts days from 30 December 1899 and the fraction is the time of day, .75 of 24
// hours being 18:00. The backup name uses the day alone, as year, month and day in two digits
// each: 070103.
constexpr double k3Jan2007 = 39085.75;  // 3 January 2007, 18:00

std::vector<PatientBytes> twoPatients() {
    PatientBytes a;
    a.id = 0;
    a.qwl[0] = 42.5;  // what the text form cannot carry
    a.qwlType = 1 | 8;
    PatientBytes b;
    b.id = 1;
    b.last = "Jones";
    return {a, b};
}

// The fatal assertions need a function returning void, and a failure leaves only this helper, not
// the test that called it. Password.dat is written so that the tests can show it stays out of the
// archive.
void fill(ExchangeWorld& w) {
    ASSERT_GE(w.oral(0, kLong, 44000, 4, 14, 12, 16, 5, 9), 0);
    ASSERT_GE(w.oral(1, kLong, 44001, 2, 20, 20, 20), 0);
    w.dir.write("TORV-cs.cfg", "chart set");
    w.dir.write("TORV-rn.cfg", "report set");
    w.dir.write("Password.dat", "digest");
}

TEST(AutomaticBackup, TheDayFilesLandInAFolderMadeForThem) {
    EXPECT_EQ(backupBaseName(k3Jan2007), "TORV070103");
    ExchangeWorld w(twoPatients());
    fill(w);
    w.clock.value = k3Jan2007;
    const std::string folder = w.dir.file("backups/deeper");
    // Neither "backups" nor "deeper" exists yet, so the backup has to make both levels, and it has
    // to cope with the doubled slash at the end.
    w.settings.machine["BackupDir"] = folder + "//";
    // The last argument is the documents folder, which serves when no BackupDir is set. A path
    // that does not exist shows that the setting wins here.
    AutomaticBackup(*w.doc, *w.catalog, "/nowhere");
    EXPECT_TRUE(w.ui.messages.empty()) << w.ui.messages[0].text;
    EXPECT_EQ(w.dir.read("backups/deeper/TORV070103.bak").substr(0, 12), "\"Last Name\",");
    EXPECT_FALSE(w.dir.read("backups/deeper/TORV070103.tar").empty());
    // Nothing left behind in the data folder or beside the backups.
    for (const std::string& name : w.dir.entries()) {
        // The data files begin with "TORV-", so this search matches a dated backup file but none
        // of them.
        EXPECT_EQ(name.find("TORV07"), std::string::npos) << name;
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    }
    std::vector<std::string> kept;
    for (const auto& e : std::filesystem::directory_iterator(folder)) kept.push_back(e.path().filename());
    // A directory iterator gives its entries in no fixed order, so they are sorted before the
    // comparison.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"TORV070103.bak", "TORV070103.tar"}));
    // The progress runs over the patients, then the full backup's files.
    ASSERT_FALSE(w.ui.progress.empty());
    const std::size_t files = fullBackupFiles(w.dir.folder()).size();
    EXPECT_EQ(w.ui.progress.front(), "begin Backing up all data " + std::to_string(2 + files));
    // One entry for the beginning, one for the end, one step for each of the two patients and one
    // for each archived file: with 10 files that makes 14.
    EXPECT_EQ(w.ui.progress.size(), 2 + 2 + files);
    EXPECT_EQ(w.ui.progress.back(), "end");
}

TEST(AutomaticBackup, AnEmptyFolderSettingMakesNone) {
    ExchangeWorld w(twoPatients());
    // An empty setting switches the backup off, which differs from an absent one: the next test
    // sets nothing and gets the folder TORV under the documents.
    w.settings.machine["BackupDir"] = "";
    AutomaticBackup(*w.doc, *w.catalog, w.dir.path());
    EXPECT_FALSE(std::filesystem::exists(w.dir.file("TORV")));
    EXPECT_TRUE(w.ui.progress.empty());
    EXPECT_TRUE(w.ui.messages.empty());
}

TEST(AutomaticBackup, TheDefaultFolderIsInTheDocumentsAndASecondExitReplacesTheDay) {
    ExchangeWorld w(twoPatients());
    w.clock.value = k3Jan2007;
    AutomaticBackup(*w.doc, *w.catalog, w.dir.path());
    const std::string first = w.dir.read("TORV/TORV070103.bak");
    ASSERT_FALSE(first.empty());
    // The patient had no test, so the first export gave one line with empty test fields. This test
    // fills them, which is why the second file is longer. The clock stands still, so both runs use
    // the same file name.
    ASSERT_GE(w.oral(0, kLong, 44000, 1, 20), 0);
    AutomaticBackup(*w.doc, *w.catalog, w.dir.path());
    const std::string second = w.dir.read("TORV/TORV070103.bak");
    EXPECT_GT(second.size(), first.size());
    EXPECT_TRUE(w.ui.messages.empty());
}

TEST(AutomaticBackup, AFailedMoveLeavesTheFileInTheDataFolder) {
    ExchangeWorld w(twoPatients());
    w.clock.value = k3Jan2007;
    // A plain file already has this name, so no folder can be made there and the move out of the
    // data folder must fail.
    w.dir.write("blocked", "a file where the folder should be");
    w.settings.machine["BackupDir"] = w.dir.file("blocked");
    AutomaticBackup(*w.doc, *w.catalog, "/nowhere");
    ASSERT_EQ(w.ui.messages.size(), 1u);
    EXPECT_EQ(w.ui.messages[0].text,
              "Error creating automatic backup file:\n" + w.dir.file("blocked") + "/TORV070103.bak");
    EXPECT_EQ(w.ui.messages[0].icon, Icon::Error);
    EXPECT_FALSE(w.dir.read("TORV070103.bak").empty());
    EXPECT_EQ(w.ui.progress.back(), "end");
}

TEST(AutomaticBackup, AWriteCutOffHalfWayKeepsTheEarlierBackupWhole) {
    ExchangeWorld w(twoPatients());
    fill(w);
    w.clock.value = k3Jan2007;
    w.settings.machine["BackupDir"] = w.dir.file("b");
    AutomaticBackup(*w.doc, *w.catalog, "/nowhere");
    const std::string bak = w.dir.read("b/TORV070103.bak");
    const std::string tar = w.dir.read("b/TORV070103.tar");
    // Each new test adds a line of 16 quoted fields, at least 49 bytes with commas and line end.
    // Thirty of them add 1470 bytes or more, well past the 200 spare bytes allowed below.
    for (int i = 0; i < 30; ++i) ASSERT_GE(w.oral(1, kLong, 44001, 4, 14, 12, 16, 5, 9), 0);
    // Without this the count of one message below could include messages from the first run.
    w.ui.messages.clear();
    // Enough for the data files, not for a backup of them.
    const int result = testing::underFileSizeLimit(static_cast<rlim_t>(bak.size() + 200), [&] {
        AutomaticBackup(*w.doc, *w.catalog, "/nowhere");
        return w.ui.messages.size() == 1 && w.ui.messages[0].text == "Error creating automatic backup file!";
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(w.dir.read("b/TORV070103.bak"), bak);
    EXPECT_EQ(w.dir.read("b/TORV070103.tar"), tar);
}

TEST(FullBackup, RestoresEveryDataFileByteForByteIntoAnEmptyFolder) {
    ExchangeWorld from(twoPatients());
    fill(from);
    const std::vector<std::string> files = fullBackupFiles(from.dir.folder());
    EXPECT_EQ(files[0], "TORV-pat.dat");
    EXPECT_EQ(files[1], "TORV-pat.an");
    EXPECT_EQ(files[2], "TORV-tst.dat");
    EXPECT_EQ(std::count(files.begin(), files.end(), "Password.dat"), 0);
    AtomicOutput out;
    ASSERT_TRUE(out.open(from.dir.file("all.tar")));
    ASSERT_TRUE(writeFullBackup(from.env, files, out));
    ASSERT_TRUE(out.commit());
    // The system's own tar is a second reader where it is installed. It lists names in archive
    // order, so the comparison also checks the order of the files.
    if (std::system("tar --version >/dev/null 2>&1") == 0) {
        const std::string list = from.dir.file("list.txt");
        ASSERT_EQ(std::system(("tar tf " + from.dir.file("all.tar") + " > " + list).c_str()), 0);
        std::string expected;
        for (const std::string& f : files) expected += f + "\n";
        EXPECT_EQ(from.dir.read("list.txt"), expected);
    }

    // This world starts with no patients, which a restore requires.
    ExchangeWorld into;
    EXPECT_EQ(importFile(*into.doc, *into.catalog, from.dir.file("all.tar")), ImportOutcome::Imported);
    ASSERT_EQ(into.ui.messages.size(), 1u);
    EXPECT_EQ(into.ui.messages[0].text, "The full backup was restored: 2 patients, 2 tests.");
    EXPECT_EQ(into.ui.messages[0].icon, Icon::Information);
    for (const std::string& f : files) EXPECT_EQ(into.dir.read(f), from.dir.read(f)) << f;
    EXPECT_EQ(into.dir.read("Password.dat"), "");
    ASSERT_EQ(into.doc->patients().size(), 2u);
    EXPECT_EQ(into.doc->patients()[0].qwlScores[0], 42.5);
    EXPECT_EQ(into.doc->patients()[1].TestCount(), 1);
}

// A ustar entry as the backup writes it, with fields to spoil.
std::string entry(const std::string& name, const std::string& data, char type = '0',
                  long long claimed = -1, bool badSum = false) {
    std::string h(512, '\0');
    h.replace(0, name.size(), name);
    h.replace(100, 8, "0000644");
    h.replace(108, 8, "0000000");
    h.replace(116, 8, "0000000");
    char size[16];
    // The size is written as eleven octal digits: 12 bytes give 00000000014, and a claimed 5000
    // gives 00000011610 whatever the data's real length is.
    std::snprintf(size, sizeof size, "%011llo", claimed >= 0 ? claimed : static_cast<long long>(data.size()));
    h.replace(124, 12, std::string(size, 11) + '\0');
    h.replace(136, 12, std::string("00000000000") + '\0');
    h[156] = type;
    h.replace(257, 6, std::string("ustar") + '\0');
    h.replace(263, 2, "00");
    // By the ustar rule the checksum counts its own field as eight spaces, so they must be in
    // place before the bytes are added up.
    h.replace(148, 8, "        ");
    unsigned sum = 0;
    for (unsigned char c : h) sum += c;
    if (badSum) ++sum;
    char text[8];
    std::snprintf(text, sizeof text, "%06o", sum);
    h.replace(148, 7, std::string(text, 6) + '\0');
    std::string padded = data;
    // The data is filled up to whole blocks of 512 bytes: 3 bytes become 512, and an empty entry
    // stays empty.
    padded.resize((data.size() + 511) / 512 * 512, '\0');
    return h + padded;
}

TEST(FullBackup, HostileOrForeignArchivesAreRefusedWithNothingWritten) {
    const std::string pat = std::string(12, '\0');
    // Beside the folders the cases run in, with a name nothing else uses.
    testing::TempDir outside;
    // Temporary folders share a parent, so from a case's data folder this name leads to the path
    // of `outside` with "-x" added, which is looked for after each import.
    const std::string escape = "../" + std::filesystem::path(outside.path()).filename().string() + "-x";
    const std::string end(1024, '\0');
    struct Case {
        const char* what;
        std::string archive;
    };
    const std::vector<Case> cases = {
        {"a path out of the folder", entry("TORV-pat.dat", pat) + entry(escape, "evil") + end},
        {"a link", entry("TORV-pat.dat", pat) + entry("TORV-ir.dat", "", '2') + end},
        {"a size past the end", entry("TORV-pat.dat", pat) + entry("TORV-ir.dat", "abc", '0', 5000) + end},
        {"a bad checksum", entry("TORV-pat.dat", pat) + entry("TORV-ir.dat", "abc", '0', -1, true) + end},
        {"the password file", entry("TORV-pat.dat", pat) + entry("Password.dat", "x") + end},
        {"no patient file", entry("TORV-ir.dat", "abc") + end},
        {"no end blocks", entry("TORV-pat.dat", pat)},
    };
    for (const Case& c : cases) {
        ExchangeWorld w;
        // The listing is taken before in.tar is written, so that name has to be removed from the
        // later listing before the two can be equal.
        const auto before = w.dir.entries();
        w.dir.write("in.tar", c.archive);
        EXPECT_EQ(importFile(*w.doc, *w.catalog, w.dir.file("in.tar")), ImportOutcome::Refused) << c.what;
        ASSERT_EQ(w.ui.messages.size(), 1u) << c.what;
        EXPECT_EQ(w.ui.messages[0].text, kNotABackupText) << c.what;
        auto after = w.dir.entries();
        after.erase(std::find(after.begin(), after.end(), "in.tar"));
        EXPECT_EQ(after, before) << c.what;
        EXPECT_FALSE(std::filesystem::exists(outside.path() + "-x")) << c.what;
    }
}

TEST(FullBackup, IsRefusedIntoAFolderThatHoldsPatients) {
    ExchangeWorld from(twoPatients());
    fill(from);
    AtomicOutput out;
    ASSERT_TRUE(out.open(from.dir.file("all.tar")));
    ASSERT_TRUE(writeFullBackup(from.env, fullBackupFiles(from.dir.folder()), out));
    ASSERT_TRUE(out.commit());
    PatientBytes other;
    other.last = "Other";
    // The archive itself is good here, so the one patient in the target folder is what causes the
    // refusal, and the message differs from that for a bad archive.
    ExchangeWorld into({other});
    const std::string before = into.dir.read("TORV-pat.dat");
    EXPECT_EQ(importFile(*into.doc, *into.catalog, from.dir.file("all.tar")), ImportOutcome::Refused);
    ASSERT_EQ(into.ui.messages.size(), 1u);
    EXPECT_EQ(into.ui.messages[0].text, kRestoreNotEmptyText);
    EXPECT_EQ(into.dir.read("TORV-pat.dat"), before);
    EXPECT_EQ(into.dir.read("TORV-ir.dat"), "");
}

}  // namespace
}  // namespace torv
