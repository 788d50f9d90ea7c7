/*
 * Checks the password file on disk: where it lies, what it holds and how it is replaced. The file
 * starts with the 16 raw bytes of passwordDigest(), and CheckPassword() compares only those.
 * StorePassword() must either replace the content completely or leave the old file as it was, with
 * no extra file beside it. Several tests write the file directly, so checking is tested apart from
 * storing.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/Password.h"
#include "platform/PasswordDigest.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace torv {
namespace {

using testing::ScriptedUi;
using testing::TempDir;

// Gives the digest as raw bytes, not hex, since that is the form in the file. The range
// constructor keeps zero bytes, which a C string would cut off.
std::string digestText(const std::string& password) {
    const Md5Bytes d = passwordDigest(password);
    return std::string(d.begin(), d.end());
}

TEST(PasswordFile, LivesInTheDataFolder) {
    EXPECT_EQ(passwordFilePath("/data/"), "/data/Password.dat");
    EXPECT_EQ(passwordFilePath("/data"), "/data/Password.dat");
}

TEST(PasswordFile, CheckAcceptsOnlyTheStoredPassword) {
    TempDir dir;
    dir.write("Password.dat", digestText("Secret"));
    ScriptedUi ui;
    EXPECT_TRUE(PasswordFileExists(dir.folder()));
    EXPECT_TRUE(CheckPassword(dir.folder(), "Secret", &ui));
    EXPECT_FALSE(CheckPassword(dir.folder(), "secret", &ui));
    EXPECT_FALSE(CheckPassword(dir.folder(), "terceS", &ui));
    EXPECT_FALSE(CheckPassword(dir.folder(), "", &ui));
    // A wrong password is only a false result here; telling the user is left to the caller.
    EXPECT_TRUE(ui.messages.empty());
}

TEST(PasswordFile, ShortOrMissingFileNeverMatches) {
    TempDir dir;
    ScriptedUi ui;
    // Set before the first check, because that one runs with no file in the folder and leads to
    // the question.
    ui.defaultAnswer = Answer::Cancel;  // "was not found": Retry / Cancel
    EXPECT_FALSE(PasswordFileExists(dir.folder()));
    EXPECT_FALSE(CheckPassword(dir.folder(), "Secret", &ui));
    // The first 10 bytes of the right digest are still not a match.
    dir.write("Password.dat", digestText("Secret").substr(0, 10));
    EXPECT_FALSE(CheckPassword(dir.folder(), "Secret", &ui));
    dir.write("Password.dat", "");
    // Even the empty password has a full 16-byte digest, so an empty file must not pass as its
    // match.
    EXPECT_FALSE(CheckPassword(dir.folder(), "", &ui));
}

TEST(PasswordFile, OnlyTheFirst16BytesCount) {
    TempDir dir;
    dir.write("Password.dat", digestText("Secret") + "trailing");
    EXPECT_TRUE(CheckPassword(dir.folder(), "Secret", nullptr));
}

TEST(PasswordFile, StoreThenCheck) {
    TempDir dir;
    ScriptedUi ui;
    ASSERT_TRUE(StorePassword(dir.folder(), "Old", &ui));
    ASSERT_TRUE(StorePassword(dir.folder(), "New one", &ui));
    // Compares the whole file, so it also shows that nothing of the first digest remains and
    // nothing follows the new one.
    EXPECT_EQ(dir.read("Password.dat"), digestText("New one"));
    EXPECT_TRUE(CheckPassword(dir.folder(), "New one", &ui));
    EXPECT_FALSE(CheckPassword(dir.folder(), "Old", &ui));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"Password.dat"});  // no temporary left
}

TEST(PasswordFile, AnOldFolderWithLowerCaseNameKeepsItsOneFile) {
    TempDir dir;
    dir.write("password.dat", digestText("Old"));
    EXPECT_TRUE(PasswordFileExists(dir.folder()));
    EXPECT_TRUE(CheckPassword(dir.folder(), "Old", nullptr));
    ASSERT_TRUE(StorePassword(dir.folder(), "New", nullptr));
    // The file is found although its name differs in case, and storing reuses that name. A second
    // file called Password.dat would leave two passwords in the folder on a file system that
    // distinguishes case.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"password.dat"});
    EXPECT_TRUE(CheckPassword(dir.folder(), "New", nullptr));
}

TEST(PasswordFile, StoringIntoAFolderThatIsAFileFails) {
    TempDir dir;
    dir.write("notAFolder", "x");
    // The path names a regular file, so no password file can be created beneath it, and the store
    // has to fail without touching that file.
    EXPECT_FALSE(StorePassword(dir.file("notAFolder"), "New", nullptr));
    EXPECT_EQ(dir.read("notAFolder"), "x");
}

// A write that fails half way (here: the file size limit, which holds even
// for root) must leave the old password in force.
TEST(PasswordFile, FailedWriteKeepsTheOldPassword) {
    TempDir dir;
    dir.write("Password.dat", digestText("Old"));
    // The limit of 10 bytes is below the 16 of a digest, so the new content cannot be written in
    // full.
    EXPECT_EQ(testing::underFileSizeLimit(10, [&] { return StorePassword(dir.folder(), "New", nullptr); }), 0)
        << "StorePassword reported success";
    EXPECT_TRUE(CheckPassword(dir.folder(), "Old", nullptr));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"Password.dat"});
}

}  // namespace
}  // namespace torv
