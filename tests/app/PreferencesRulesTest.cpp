/*
 * Maps preference values to stored settings and back, with MemorySettings as the store.
 * openPreferences turns ChartLines and BackupDir into the values to show; applyPreferences writes
 * them and returns a message if the folder could not be saved. The chart option is stored even
 * then.
 */
#include <gtest/gtest.h>

#include "app/PreferencesRules.h"
#include "support/MemorySettings.h"

namespace torv {
namespace {

using testing::MemorySettings;

TEST(PreferencesOpening, ChartChoiceFollowsChartLines) {
    struct Case {
        bool stored;
        int value, choice;
    };
    // The mapping is inverted: a stored 0 gives choice 1, while no value at all, 1, 7 and -1 give
    // choice 0.
    for (const Case c : {Case{false, 0, 0}, Case{true, 1, 0}, Case{true, 0, 1}, Case{true, 7, 0},
                         Case{true, -1, 0}}) {
        MemorySettings s;
        if (c.stored) s.ints["ChartLines"] = c.value;
        EXPECT_EQ(openPreferences(s, "/home/u/Documents").chartChoice, c.choice) << c.value;
    }
}

TEST(PreferencesOpening, FolderIsTheStoredOneElseTorvInDocuments) {
    MemorySettings s;
    EXPECT_EQ(openPreferences(s, "/home/u/Documents").backupFolder, "/home/u/Documents/TORV");
    EXPECT_EQ(openPreferences(s, "/home/u/Documents/").backupFolder, "/home/u/Documents/TORV");
    s.machine["BackupDir"] = "";  // backup switched off is a stored value too
    EXPECT_EQ(openPreferences(s, "/home/u/Documents").backupFolder, "");
    s.machine["BackupDir"] = "/mnt/backup";
    EXPECT_EQ(openPreferences(s, "/home/u/Documents").backupFolder, "/mnt/backup");
}

TEST(PreferencesOk, StoresBothValues) {
    MemorySettings s;
    PreferencesValues v;
    v.chartChoice = 1;
    v.backupFolder = "";  // turns the automatic backup off
    const PreferencesOutcome o = applyPreferences(s, v);
    EXPECT_TRUE(o.message.empty());
    EXPECT_EQ(s.ints.at("ChartLines"), 0);
    EXPECT_EQ(s.machine.at("BackupDir"), "");

    v.chartChoice = 0;
    // The literal is split because a hex escape takes in every hex digit that follows. The letter
    // c is one, so in a single piece it would become part of the escape.
    v.backupFolder =
        "/srv/b\xE4"
        "ckup";
    applyPreferences(s, v);
    EXPECT_EQ(s.ints.at("ChartLines"), 1);
    EXPECT_EQ(s.machine.at("BackupDir"),
              "/srv/b\xE4"
              "ckup");
}

TEST(PreferencesOk, WithoutMachineWriteAccessTheChartOptionIsStillSaved) {
    MemorySettings s;
    s.machineWritable = false;
    PreferencesValues v;
    v.chartChoice = 1;
    v.backupFolder = "/mnt/x";
    const PreferencesOutcome o = applyPreferences(s, v);
    EXPECT_EQ(o.message, "You do not have permission to change the automatic backup directory.");
    EXPECT_EQ(o.caption, "TORV");
    EXPECT_EQ(o.icon, Icon::Error);
    EXPECT_EQ(s.ints.at("ChartLines"), 0);
    // The folder write is tried once and refused, with no second attempt.
    EXPECT_EQ(s.machineWrites, 1);
}

TEST(PreferencesOk, FolderWithoutWindows1252FormIsNotWritten) {
    MemorySettings s;
    s.machine["BackupDir"] = "/old";
    PreferencesValues v;
    v.chartChoice = 1;
    v.backupFolderStorable = false;
    const PreferencesOutcome o = applyPreferences(s, v);
    EXPECT_NE(o.message.find("cannot be stored"), std::string::npos);
    EXPECT_EQ(o.icon, Icon::Error);
    // Here the folder write is not even tried, so the old value stays.
    EXPECT_EQ(s.machineWrites, 0);
    EXPECT_EQ(s.machine.at("BackupDir"), "/old");
    EXPECT_EQ(s.ints.at("ChartLines"), 0);
}

}  // namespace
}  // namespace torv
