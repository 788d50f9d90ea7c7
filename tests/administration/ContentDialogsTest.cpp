/*
 * Drives the models behind the version chooser and the dummy names editor without opening a
 * window. Each test puts a VersionCatalog over list files in a temporary folder and an in-memory
 * settings store, then hands the catalog to a model and calls it as a user's clicks would. The
 * "CurrentVersion" setting links the parts: it holds a position in the version list, not a version
 * id. ScriptedUi gives the prepared answers in order and records each message for the checks.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "administration/ChooseVersionModel.h"
#include "administration/ContentTestSupport.h"
#include "administration/DummyNames.h"
#include "administration/DummyNamesModel.h"
#include "administration/VersionCatalog.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"

namespace torv {
namespace {

using testing::MemorySettings;
using testing::ScriptedUi;
using testing::TempDir;
using testing::versionLines;

// Three versions, listed out of alphabetical order; "Zulu" and "Alpha" have names files.
struct Folder {
    TempDir dir;
    MemorySettings settings;
    Folder() {
        // Ids 7 to 9 differ from positions 0 to 2, so confusing the two fails a test. The three
        // .txt lists and "m.mnf" are named here but not written, which makes Mike the version
        // whose names cannot be opened.
        dir.write("wls.dat", versionLines(7, "Zulu", "z.txt", "z.mnf") +
                                 versionLines(8, "Alpha", "a.txt", "a.mnf") +
                                 versionLines(9, "Mike", "m.txt", "m.mnf"));
        dir.write("z.mnf", "3\nword test\nAttention Check\nbasic task\n");
        dir.write("a.mnf", "1\nAlpha Only\n");
    }
};

TEST(ChooseVersion, OpensOnTheCurrentVersionAndStoresTheChoice) {
    Folder f;
    f.settings.ints["CurrentVersion"] = 1;
    VersionCatalog catalog(f.dir.folder(), &f.settings);
    ChooseVersionModel model(catalog);
    EXPECT_EQ(model.names(), (std::vector<std::string>{"Zulu", "Alpha", "Mike"}));
    EXPECT_EQ(model.selection(), 1);
    EXPECT_TRUE(model.okEnabled());
    model.select(2);
    ASSERT_TRUE(model.accept());
    EXPECT_EQ(f.settings.ints["CurrentVersion"], 2);
    // Position 2 is Mike, whose id is 9; the setting checked above holds the 2.
    EXPECT_EQ(catalog.idOfIndex(model.selection()), 9);
}

TEST(ChooseVersion, NoSelectionKeepsOkDisabled) {
    Folder f;
    f.settings.ints["CurrentVersion"] = 3;  // past the end
    VersionCatalog catalog(f.dir.folder(), &f.settings);
    ChooseVersionModel past(catalog);
    // Valid positions are 0 to 2. A stored 3 gives no selection instead of being clamped to the
    // last version, and the refused accept() leaves the 3 in place.
    EXPECT_EQ(past.selection(), -1);
    EXPECT_FALSE(past.okEnabled());
    EXPECT_FALSE(past.accept());
    EXPECT_EQ(f.settings.ints["CurrentVersion"], 3);
    past.select(0);
    EXPECT_TRUE(past.okEnabled());
    // An index past the end also clears an earlier valid choice, so OK turns off again.
    past.select(5);
    EXPECT_FALSE(past.okEnabled());

    TempDir empty;
    MemorySettings settings;
    VersionCatalog none(empty.folder(), &settings);
    ChooseVersionModel model(none);
    EXPECT_TRUE(model.names().empty());
    EXPECT_FALSE(model.okEnabled());
    EXPECT_FALSE(model.accept());
    // A refused accept() must not create the key either, not even with a default.
    EXPECT_TRUE(settings.ints.empty());
}

TEST(DummyNamesDialog, OpensOnTheCurrentVersionWithSortedNames) {
    Folder f;
    ScriptedUi ui;
    VersionCatalog catalog(f.dir.folder(), &f.settings);
    DummyNamesModel model(catalog, ui);
    model.open();
    EXPECT_EQ(model.versionNames(), (std::vector<std::string>{"Zulu", "Alpha", "Mike"}));
    // With no "CurrentVersion" stored, the dialog starts at position 0.
    EXPECT_EQ(model.versionIndex(), 0);
    EXPECT_EQ(model.names(),
              (std::vector<std::string>{"Attention Check", "basic task", "word test"}));
    // The file lists "word test" first, so the names were reordered on loading; that alone must
    // not count as a change, or leaving the version would ask to save.
    EXPECT_FALSE(model.modified());
    EXPECT_FALSE(model.addEnabled());
    EXPECT_FALSE(model.removeEnabled());
    EXPECT_TRUE(model.okEnabled());
    EXPECT_TRUE(ui.messages.empty());

    // No names file: the error, and an empty list.
    model.selectVersion(2);
    // Exactly one message: the unmodified Zulu list raises no save question. The ASSERT also
    // guards the indexing below.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Error! Could not open test names file.");
    EXPECT_EQ(ui.messages[0].icon, Icon::Error);
    EXPECT_TRUE(model.names().empty());
    // The switch holds although the file failed to open.
    EXPECT_EQ(model.versionIndex(), 2);
}

TEST(DummyNamesDialog, AddAndRemoveFollowTheEnablingRules) {
    Folder f;
    ScriptedUi ui;
    f.settings.ints["CurrentVersion"] = 1;
    VersionCatalog catalog(f.dir.folder(), &f.settings);
    DummyNamesModel model(catalog, ui);
    model.open();
    ASSERT_EQ(model.names(), std::vector<std::string>{"Alpha Only"});

    model.selectName(0);
    EXPECT_TRUE(model.removeEnabled());
    model.removeName();
    EXPECT_TRUE(model.names().empty());
    EXPECT_FALSE(model.removeEnabled());
    // An empty list can neither be confirmed nor left for another version; both controls come back
    // once a name is added.
    EXPECT_FALSE(model.okEnabled());
    EXPECT_FALSE(model.versionListEnabled());
    EXPECT_TRUE(model.modified());

    // 7 + 600 characters go in, and the model cuts them to the limit as the text is set, before
    // addName().
    model.setEditText("Memory " + std::string(600, 'x'));
    EXPECT_EQ(model.editText().size(), kMaxDummyNameLength);
    EXPECT_TRUE(model.addEnabled());
    model.addName();
    model.setEditText("Attention");
    model.addName();
    EXPECT_EQ(model.names().size(), 2u);
    // Added last but shown first, because addName() inserts in sorted order.
    EXPECT_EQ(model.names()[0], "Attention");
    EXPECT_TRUE(model.editText().empty());
    EXPECT_FALSE(model.addEnabled());
    EXPECT_TRUE(model.okEnabled());
    EXPECT_TRUE(model.versionListEnabled());

    // The selection stays on its name when one is added before it.
    model.selectName(1);
    model.setEditText("Abacus");
    model.addName();
    // The rows were Attention, Memory and become Abacus, Attention, Memory, so the selected index
    // must move from 1 to 2. Otherwise removeName() below would delete Attention. Only the start
    // is compared because the name was cut from a longer text.
    EXPECT_EQ(model.names()[static_cast<std::size_t>(model.selectedName())].substr(0, 6), "Memory");
    model.removeName();
    EXPECT_EQ(model.names(), (std::vector<std::string>{"Abacus", "Attention"}));
    EXPECT_TRUE(model.okEnabled());

    ASSERT_TRUE(model.accept());
    // The count line is rebuilt from the list, and the names are written in displayed order.
    EXPECT_EQ(f.dir.read("a.mnf"), "2\nAbacus\nAttention\n");
    EXPECT_EQ(f.settings.ints["CurrentVersion"], 1);
}

TEST(DummyNamesDialog, ChangingVersionAsksToSaveAModifiedList) {
    struct Case {
        bool modify;
        Answer answer;
        bool saved;
    };
    // The last case changes nothing, so its Yes must stay unused.
    const Case cases[] = {
        {true, Answer::Yes, true}, {true, Answer::No, false}, {false, Answer::Yes, false}};
    for (const auto& c : cases) {
        Folder f;
        ScriptedUi ui;
        ui.answers = {c.answer};
        VersionCatalog catalog(f.dir.folder(), &f.settings);
        DummyNamesModel model(catalog, ui);
        model.open();
        if (c.modify) {
            model.setEditText("New Task");
            model.addName();
        }
        model.selectVersion(1);
        if (c.modify) {
            ASSERT_EQ(ui.messages.size(), 1u);
            // The question names Zulu, the version being left, not Alpha, which is being opened.
            EXPECT_EQ(ui.messages[0].text,
                      "Would you like to save the changes to the list of dummy names for Zulu?");
            EXPECT_EQ(ui.messages[0].buttons, Buttons::YesNo);
            EXPECT_EQ(ui.messages[0].icon, Icon::Question);
        } else {
            EXPECT_TRUE(ui.messages.empty());
        }
        EXPECT_EQ(f.dir.read("z.mnf").find("New Task") != std::string::npos, c.saved);
        // Yes and No both go on to Alpha; the answer only decides whether Zulu's file is rewritten
        // first.
        EXPECT_EQ(model.names(), std::vector<std::string>{"Alpha Only"});
        EXPECT_FALSE(model.modified());
        // count() is used because operator[] would insert the key. Browsing versions here does not
        // change the stored current version.
        EXPECT_EQ(f.settings.ints.count("CurrentVersion"), 0u);
    }
}

TEST(DummyNamesDialog, SaveThatCannotWriteIsGivenUpOnCancel) {
    Folder f;
    std::filesystem::remove(f.dir.file("a.mnf"));
    // A non-empty directory in the file's place can neither be read as a names file nor replaced
    // by one, so every attempt fails.
    std::filesystem::create_directories(f.dir.file("a.mnf/blocked"));
    ScriptedUi ui;
    ui.answers = {Answer::Ok, Answer::Retry, Answer::Cancel};  // the open error, then the save
    f.settings.ints["CurrentVersion"] = 1;
    VersionCatalog catalog(f.dir.folder(), &f.settings);
    DummyNamesModel model(catalog, ui);
    model.open();
    model.setEditText("Kept");
    model.addName();
    EXPECT_FALSE(model.accept());
    // Message 0 is the open error, 1 the first failed save, answered with Retry, and 2 the second
    // failure, answered with Cancel, which makes accept() return false.
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(ui.messages[1].text, "Error! Could not write to dummy names file.");
    EXPECT_EQ(ui.messages[2].buttons, Buttons::RetryCancel);
    EXPECT_TRUE(std::filesystem::is_directory(f.dir.file("a.mnf")));
}

}  // namespace
}  // namespace torv
