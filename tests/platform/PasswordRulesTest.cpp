/*
 * Checks the decisions behind the password dialogs without showing any. Each test starts with the
 * password "Secret" stored in a temporary folder, passes the typed texts to passwordDialogOk() or
 * changePasswordOk(), and looks at the outcome: accepted or not, and which message to show. Typed
 * texts are UTF-8, while StorePassword() and CheckPassword() take Windows-1252 bytes, so a text
 * has to be converted before it can match or be stored.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "platform/Password.h"
#include "platform/PasswordRules.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace torv {
namespace {

class PasswordRules : public ::testing::Test {
protected:
    // The ASSERT stops a test whose starting password could not be stored, since its later
    // refusals would prove nothing.
    void SetUp() override { ASSERT_TRUE(StorePassword(dir.folder(), "Secret", &ui)); }
    testing::TempDir dir;
    testing::ScriptedUi ui;
};

TEST_F(PasswordRules, PasswordDialogClosesOnlyOnTheRightPassword) {
    const PasswordOutcome right = passwordDialogOk(dir.folder(), "Secret", &ui);
    EXPECT_TRUE(right.accepted);
    EXPECT_TRUE(right.message.empty());

    // Wrong in case, empty, one letter short, and reversed. The last matters because the digest is
    // taken over the reversed password.
    for (const char* wrong : {"secret", "", "Secre", "terceS"}) {
        const PasswordOutcome o = passwordDialogOk(dir.folder(), wrong, &ui);
        EXPECT_FALSE(o.accepted) << wrong;
        EXPECT_TRUE(o.clearPassword);
        EXPECT_EQ(o.message, "Incorrect Password. Please try again.");
        EXPECT_EQ(o.caption, "Error");
        EXPECT_EQ(o.icon, Icon::Error);
    }
}

TEST_F(PasswordRules, PasswordsWithCharactersOutsideWindows1252NeverMatch) {
    ASSERT_TRUE(StorePassword(dir.folder(), "\xE9t\xE9", &ui));  // "été" in Windows-1252
    EXPECT_TRUE(passwordDialogOk(dir.folder(), "\xC3\xA9t\xC3\xA9", &ui).accepted);
    EXPECT_FALSE(passwordDialogOk(dir.folder(), "\xCE\xB1", &ui).accepted);  // Greek alpha
}

TEST_F(PasswordRules, ChangeChecksInOrderAndReportsOnlyTheFirstFailure) {
    struct Case {
        const char *oldPassword, *newPassword, *confirm, *message;
    };
    // The order is old password, then match, then empty. The first row breaks all three rules and
    // reports only the old password. An empty new password with "x" as confirmation counts as a
    // mismatch; only two empty fields reach the last message.
    const Case cases[] = {
        {"wrong", "", "x", "The old password is incorrect."},
        {"wrong", "a", "a", "The old password is incorrect."},
        {"Secret", "abc", "abC", "The new passwords do not match."},
        {"Secret", "", "x", "The new passwords do not match."},
        {"Secret", "", "", "You must enter a new password."},
    };
    for (const Case& c : cases) {
        const PasswordOutcome o =
            changePasswordOk(dir.folder(), c.oldPassword, c.newPassword, c.confirm, &ui);
        EXPECT_FALSE(o.accepted) << c.message;
        // Unlike the password dialog, a refused change does not ask for the input to be cleared.
        EXPECT_FALSE(o.clearPassword);
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(o.caption, "ERROR");
        EXPECT_EQ(o.icon, Icon::Error);
    }
    EXPECT_TRUE(CheckPassword(dir.folder(), "Secret", &ui));  // nothing was replaced
}

TEST_F(PasswordRules, ChangeStoresTheNewPassword) {
    const PasswordOutcome o =
        changePasswordOk(dir.folder(), "Secret", "N\xC3\xBC", "N\xC3\xBC", &ui);
    EXPECT_TRUE(o.accepted);
    EXPECT_TRUE(CheckPassword(dir.folder(), "N\xFC", &ui));  // stored in Windows-1252
    EXPECT_FALSE(CheckPassword(dir.folder(), "Secret", &ui));
}

TEST_F(PasswordRules, ChangeWithoutPasswordFileSaysSoFirst) {
    // The new passwords below also differ, so the message shows that the missing file is noticed
    // before any other check.
    ASSERT_EQ(::unlink(passwordFilePath(dir.folder()).c_str()), 0);
    const PasswordOutcome o = changePasswordOk(dir.folder(), "Secret", "a", "b", &ui);
    EXPECT_FALSE(o.accepted);
    EXPECT_EQ(o.message, "A required file, password.dat, was not found.");
    EXPECT_EQ(o.caption, "TORV");
    EXPECT_EQ(o.icon, Icon::Error);
}

TEST_F(PasswordRules, NewPasswordWithoutWindows1252FormIsRefused) {
    const PasswordOutcome o =
        changePasswordOk(dir.folder(), "Secret", "\xCE\xB1\xCE\xB2", "\xCE\xB1\xCE\xB2", &ui);
    EXPECT_FALSE(o.accepted);
    // Both new fields are equal and not empty, so only the conversion to Windows-1252 can refuse
    // them.
    EXPECT_NE(o.message.find("cannot be stored"), std::string::npos);
    EXPECT_EQ(o.caption, "ERROR");
    EXPECT_TRUE(CheckPassword(dir.folder(), "Secret", &ui));
}

TEST_F(PasswordRules, FailedStoreKeepsTheDialogOpenAndTheOldPassword) {
    // A file size limit of 0 makes every write fail, also for root.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write return an error that the code can handle, so this has to come before the limit is
    // lowered.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without privileges.
    none.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    const PasswordOutcome o = changePasswordOk(dir.folder(), "Secret", "new", "new", &ui);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit is lifted before the signal handling is put back, and both before the checks,
    // because the limit also covers any file the test program itself writes.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(o.accepted);
    EXPECT_EQ(o.message,
              "The new password could not be saved. The old password is still in force.");
    EXPECT_EQ(o.caption, "ERROR");
    EXPECT_TRUE(CheckPassword(dir.folder(), "Secret", &ui));
}

}  // namespace
}  // namespace torv
