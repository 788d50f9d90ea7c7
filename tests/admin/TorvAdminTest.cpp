// torv-admin run as a separate program in a temporary data folder, with its
// standard input from a file (not a terminal) and its output captured.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/PasswordDigest.h"
#include "platform/DataFiles.h"
#include "admin/AdminRun.h"
#include "support/TempDir.h"
#include "exchange/Export.h"
#include "exchange/ExchangeWorld.h"

namespace torv {
namespace {

using testing::TempDir;

using testing::AdminRun;
using testing::EnvVars;
using testing::runAdmin;

// Gives the exact bytes a password file should hold. The caller passes the password already in
// Windows-1252, since the digest is taken over those bytes; building from iterators keeps zero
// bytes in the digest.
std::string digestText(const std::string& password1252) {
    const Md5Bytes d = passwordDigest(password1252);
    return std::string(d.begin(), d.end());
}

// Only status 0 counts as accepted, so false covers a wrong password as well as a missing or
// damaged file. Tests that need to tell these apart look at the status themselves.
bool accepts(const TempDir& dir, const std::string& password) {
    return runAdmin(dir, {"check-password"}, password + "\n").status == 0;
}

TEST(TorvAdmin, SetPasswordThenCheckIt) {
    TempDir dir;
    // With no password file yet, the input is just the new password and its repetition; no old one
    // is asked for.
    const AdminRun set = runAdmin(dir, {"set-password"}, "Secret\nSecret\n");
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.out, "Password set.\n");
    // Comparing the whole listing also shows that no temporary file is left behind.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"Password.dat"});
    EXPECT_EQ(dir.read("Password.dat"), digestText("Secret"));

    EXPECT_TRUE(accepts(dir, "Secret"));
    // The carriage return is part of the line end and is dropped. The cases below show that letter
    // case and a trailing space do count, and that empty input is a wrong password, not an error.
    EXPECT_EQ(runAdmin(dir, {"check-password"}, "Secret\r\n").status, 0);
    EXPECT_EQ(runAdmin(dir, {"check-password"}, "secret\n").status, 1);
    EXPECT_EQ(runAdmin(dir, {"check-password"}, "Secret \n").status, 1);
    EXPECT_EQ(runAdmin(dir, {"check-password"}, "").status, 1);
}

TEST(TorvAdmin, ChangingThePasswordRequiresTheOldOne) {
    TempDir dir;
    ASSERT_EQ(runAdmin(dir, {"set-password"}, "First\nFirst\n").status, 0);

    // Once a password exists the input has three lines: old, new, repeated. This old one differs
    // from "First" only in its first letter's case.
    const AdminRun wrong = runAdmin(dir, {"set-password"}, "first\nSecond\nSecond\n");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("The old password is incorrect."), std::string::npos) << wrong.err;
    EXPECT_TRUE(accepts(dir, "First"));

    // The old password is checked before the new pair.
    const AdminRun both = runAdmin(dir, {"set-password"}, "wrong\na\nb\n");
    // The input has both faults, a wrong old password and an unequal pair, so the message shows
    // which check comes first.
    EXPECT_NE(both.err.find("The old password is incorrect."), std::string::npos) << both.err;

    const AdminRun right = runAdmin(dir, {"set-password"}, "First\nSecond\nSecond\n");
    ASSERT_EQ(right.status, 0) << right.err;
    EXPECT_TRUE(accepts(dir, "Second"));
    // Tested along with the new password, to show that the file was replaced and the old one no
    // longer opens it.
    EXPECT_FALSE(accepts(dir, "First"));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"Password.dat"});
}

TEST(TorvAdmin, RefusedNewPasswordsWriteNothing) {
    struct Case {
        // A plain pointer, so the text it points to must outlive the case and ends at its first
        // zero byte.
        const char* input;
        const char* message;
    };
    const Case cases[] = {
        {"abc\nabd\n", "The new passwords do not match."},
        {"abc\nABC\n", "The new passwords do not match."},
        {"\nabc\n", "The new passwords do not match."},  // mismatch is reported before empty
        {"\n\n", "You must enter a new password."},
        {"", "You must enter a new password."},
        {"\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C\n\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C\n",
         "Windows-1252"},  // Cyrillic
    };
    // The plug-in reads 1023 characters: a longer password could never be typed back.
    const std::string tooLong = std::string(1024, 'a') + "\n" + std::string(1024, 'a') + "\n";
    // Copied into a vector because the last row needs a pointer into tooLong, which is built at
    // run time.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // The pointer belongs to tooLong, which must stay alive and unchanged until the loop ends. At
    // 1024 characters it is one over the limit, and its two lines match, so length is the only
    // ground for refusal.
    all.push_back({tooLong.c_str(), "too long"});
    for (const Case& c : all) {
        // A new folder for each case means no old password is asked for, and an empty listing
        // afterwards proves that nothing was written.
        TempDir dir;
        const AdminRun run = runAdmin(dir, {"set-password"}, c.input);
        EXPECT_EQ(run.status, 1) << c.input;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.input << " -> " << run.err;
        EXPECT_TRUE(dir.entries().empty()) << c.input;
    }
}

TEST(TorvAdmin, WindowsCharactersArriveAsWindows1252Bytes) {
    // The input is read as UTF-8 under both locales, so the stored digest must not depend on
    // LC_ALL.
    for (const char* locale : {"C", "C.UTF-8"}) {
        TempDir dir;
        const AdminRun run = runAdmin(dir, {"set-password"}, "\xC3\xA9t\xC3\xA9\xE2\x82\xAC\n\xC3\xA9t\xC3\xA9\xE2\x82\xAC\n",
                                 {{"LC_ALL", locale}});
        ASSERT_EQ(run.status, 0) << locale << ": " << run.err;
        // The eight input bytes become four: C3 A9 turns into E9 both times, t stays, and the euro
        // sign E2 82 AC becomes 80.
        EXPECT_EQ(dir.read("Password.dat"), digestText("\xE9t\xE9\x80")) << locale;
    }
}

TEST(TorvAdmin, ALowerCasePasswordFileIsTheOneUpdated) {
    TempDir dir;
    dir.write("password.dat", digestText("Old"));
    const AdminRun run = runAdmin(dir, {"set-password"}, "Old\nNew\nNew\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // File names are case-sensitive here, so writing to Password.dat would have added a second
    // file and left the old password in the first.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"password.dat"});
    EXPECT_EQ(dir.read("password.dat"), digestText("New"));
}

TEST(TorvAdmin, AFailedWriteKeepsTheOldPassword) {
    TempDir dir;
    ASSERT_EQ(runAdmin(dir, {"set-password"}, "Old\nOld\n").status, 0);
    // The old password is right and the new pair matches, so the library that cannot be loaded is
    // the only thing left to fail.
    const AdminRun run = runAdmin(dir, {"set-password"}, "Old\nNew\nNew\n",
                             {{"TORV_PASSWORD_LIBRARY", dir.file("no-such-library.so")}});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Cannot load the password library."), std::string::npos) << run.err;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"Password.dat"});
    // accepts runs without the variable, so this check uses the normal library and tests the file
    // alone.
    EXPECT_TRUE(accepts(dir, "Old"));
}

TEST(TorvAdmin, CheckWithoutPasswordFileIsAnError) {
    TempDir dir;
    const AdminRun run = runAdmin(dir, {"check-password"}, "x\n");
    // Status 2 keeps "cannot check" apart from status 1, "checked and wrong".
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("A required file, password.dat, was not found."), std::string::npos);
}

TEST(TorvAdmin, UsageAndUnknownCommands) {
    TempDir dir;
    const AdminRun help = runAdmin(dir, {"--help"}, "");
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"set-password", "check-password", "list"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    // Running with no command is a usage error, although asking for help succeeds.
    EXPECT_EQ(runAdmin(dir, {}, "").status, 2);
    EXPECT_EQ(runAdmin(dir, {"frobnicate"}, "").status, 2);
    EXPECT_EQ(runAdmin(dir, {"list", "extra"}, "").status, 2);
    // None of these runs may create a file, not even the ones that fail.
    EXPECT_TRUE(dir.entries().empty());
}

// ---- list ------------------------------------------------------------------

std::string i32(std::int32_t v) {
    // The string gets its full size first, because putI32 writes into its buffer and does not
    // extend it.
    std::string s(4, '\0');
    putI32(reinterpret_cast<unsigned char*>(s.data()), v);
    return s;
}

std::string f64(double v) {
    std::string s(8, '\0');
    putF64(reinterpret_cast<unsigned char*>(s.data()), v);
    return s;
}

// Makes a fixed field of 100 bytes: shorter text is filled up with zero bytes, and longer text is
// cut at 100, leaving no room for a final zero.
std::string field(const std::string& text) {
    std::string s = text;
    s.resize(100, '\0');
    return s;
}

// Lays out one patient record with no gaps: two name fields of 100, then 1 + 2 + 4 + 1 + 8 + 4 +
// 40 + 1 + 2, then a field of 100 and 4 for deleted, 367 bytes in all. A change of width or order
// here moves everything behind it, so the program would misread the record.
std::string patientRecord(std::int32_t id, const std::string& last, const std::string& first,
                          int deleted) {
    std::string r = field(last) + field(first);
    r += '\1';                                    // gender
    r += std::string("\x08\x12", 2) + i32(1954);  // date of birth
    r += '\2';                                    // education
    r += f64(45000.5);                            // last activity
    r += i32(id);
    for (int i = 0; i < 5; ++i) r += f64(-1.0);
    r += '\2';                     // QWL type
    // The length is given because the text contains a zero byte; without it the string would end
    // after one character and shift the rest of the record.
    r += std::string("\1\0", 2);   // diagnosis category, subcategory
    r += field("");
    r += i32(deleted);
    return r;
}

// Seventeen bytes, 4 + 8 + 1 + 4, starting with the id of the patient the test belongs to. That id
// is what the list command counts by.
std::string testRecord(std::int32_t patientId) {
    return i32(patientId) + f64(45000.25) + std::string("\x83", 1) + i32(1);
}

TEST(TorvAdmin, ListRefusesAFolderWithoutData) {
    TempDir dir;
    dir.write("notes.txt", "x");
    const AdminRun run = runAdmin(dir, {"list"}, "");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("not a TORV data folder"), std::string::npos) << run.err;
    // A refused folder must not be turned into a data folder by files the command creates.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"notes.txt"});
}

TEST(TorvAdmin, ListPrintsEveryPatient) {
    TempDir dir;
    dir.write("Password.dat", digestText("pw"));
    // The header is three integers: the first is the record count and the second the file format,
    // 3 here. The middle patient is marked deleted and has letters outside ASCII.
    dir.write("TORV-pat.dat", i32(3) + i32(3) + i32(3) + patientRecord(5, "Smith", "Anne", 0) +
                                  patientRecord(7, "M\xFCller", "J\xE9r\xF4me", 1) +
                                  patientRecord(8, "Doe", "John", 0));
    dir.write("TORV-pat.an", i32(9));
    // Patient 5's tests are not next to each other, so the count has to come from the ids: 5, 8, 5
    // gives two for patient 5, one for 8 and none for 7.
    dir.write("TORV-tst.dat", i32(3) + testRecord(5) + testRecord(8) + testRecord(5));
    const AdminRun run = runAdmin(dir, {"list"}, "", {{"LC_ALL", "C.UTF-8"}});
    ASSERT_EQ(run.status, 0) << run.err;
    // Each row is id, name, deletion mark and test count, split by tabs. Deleted patients are
    // listed too, and the single Windows-1252 bytes come out as UTF-8 pairs, FC as C3 BC.
    EXPECT_EQ(run.out,
              "5\tSmith, Anne\t-\t2\n"
              "7\tM\xC3\xBCller, J\xC3\xA9r\xC3\xB4me\tdeleted\t0\n"
              "8\tDoe, John\t-\t1\n");
}

TEST(TorvAdmin, ListStopsAtANewerFormat) {
    TempDir dir;
    // Format 4 is one above the 3 used elsewhere. The file holds no records, so the refusal must
    // come from the header alone.
    dir.write("TORV-pat.dat", i32(0) + i32(4) + i32(0));
    const AdminRun run = runAdmin(dir, {"list"}, "");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("Version incompatible with data files! Please update your software."),
              std::string::npos)
        << run.err;
    // A file from a newer format must be left exactly as it was, not rewritten in the older one.
    EXPECT_EQ(dir.read("TORV-pat.dat"), i32(0) + i32(4) + i32(0));
}

// ---- export and import -----------------------------------------------------

TEST(TorvAdmin, ExportWritesTheMenusBytesAndImportReadsThemBack) {
    // The name starts with an equals sign, which spreadsheets read as a formula, so the round trip
    // below also shows that such a name survives export and import.
    testing::PatientBytes a;
    a.last = "=Lead";
    testing::ExchangeWorld w({a});
    ASSERT_GE(w.oral(0, testing::kLong, 44000.5, 4, 14, 12, 16, 5, 9), 0);
    // The same world is exported in-process first, to give the command's output something to be
    // compared with byte for byte.
    ASSERT_EQ(exportToFile(*w.doc, *w.catalog, w.dir.file("menu.csv"), true, "Exporting"), ExportOutcome::Written);
    ASSERT_EQ(exportToFile(*w.doc, *w.catalog, w.dir.file("menu.txt"), false, "Exporting"), ExportOutcome::Written);
    // The extension picks the format, and its letter case does not matter: tool.CSV must equal
    // menu.csv. The .tar name gives the full backup restored further down.
    for (const char* name : {"tool.CSV", "tool.txt", "tool.tar"})
        EXPECT_EQ(runAdmin(w.dir, {"export", name}, "").status, 0) << name;
    EXPECT_EQ(w.dir.read("tool.CSV"), w.dir.read("menu.csv"));
    EXPECT_EQ(w.dir.read("tool.txt"), w.dir.read("menu.txt"));

    testing::ExchangeWorld into;
    into.dir.write("data.csv", w.dir.read("menu.csv"));
    AdminRun run = runAdmin(into.dir, {"import", "data.csv"}, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("1 lines were imported."), std::string::npos) << run.err;
    EXPECT_EQ(runAdmin(into.dir, {"export", "again.csv"}, "").status, 0);
    // Exporting again after the import and comparing bytes covers each exported column without
    // naming any.
    EXPECT_EQ(into.dir.read("again.csv"), w.dir.read("menu.csv"));

    // The full backup goes only into an empty folder.
    into.dir.write("all.tar", w.dir.read("tool.tar"));
    // into already holds the patient imported from data.csv, so the restore has to be refused
    // here.
    run = runAdmin(into.dir, {"import", "all.tar"}, "");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("can only be restored into an empty data folder"), std::string::npos) << run.err;
    testing::ExchangeWorld empty;
    empty.dir.write("all.tar", w.dir.read("tool.tar"));
    run = runAdmin(empty.dir, {"import", "all.tar"}, "");
    EXPECT_EQ(run.status, 0) << run.err;
    // The restored patient file is the same byte for byte, not merely equal in content.
    EXPECT_EQ(empty.dir.read("TORV-pat.dat"), w.dir.read("TORV-pat.dat"));
}

// Status 2 is for wrong arguments, a missing input file or a folder without data; status 1 is for
// work that was begun but failed or was only partly done.
TEST(TorvAdmin, ExportAndImportStatuses) {
    testing::ExchangeWorld w;
    EXPECT_EQ(runAdmin(w.dir, {"export"}, "").status, 2);
    EXPECT_EQ(runAdmin(w.dir, {"import", "a", "b"}, "").status, 2);
    EXPECT_EQ(runAdmin(w.dir, {"import", "missing.csv"}, "").status, 2);
    TempDir bare;
    EXPECT_EQ(runAdmin(bare, {"export", "x.csv"}, "").status, 2);
    // The data folder is checked before the output is opened, so no empty export is left behind.
    EXPECT_FALSE(fileExists(bare.file("x.csv")));
    EXPECT_EQ(runAdmin(w.dir, {"export", "no/such/folder/x.csv"}, "").status, 1);

    w.dir.write("bad.csv", "not a backup\r\n");
    AdminRun run = runAdmin(w.dir, {"import", "bad.csv"}, "");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("The file does not appear to be a valid TORV backup."), std::string::npos);
    ASSERT_EQ(runAdmin(w.dir, {"export", "good.csv"}, "").status, 0);
    w.dir.write("skips.csv", w.dir.read("good.csv") + "\"Smith\"\r\n");
    run = runAdmin(w.dir, {"import", "skips.csv"}, "");
    // A skipped line is enough for status 1, so a script can tell a partial import from a full
    // one.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Line 2: it has 1 fields where the header has 16."), std::string::npos) << run.err;
}

// Each search starts one character after the last match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string threePatients() {
    return i32(3) + i32(3) + i32(3) + patientRecord(5, "Smith", "Anne", 0) + patientRecord(7, "Roe", "Jo", 0) +
           patientRecord(8, "Doe", "John", 0);
}

// A FIFO, a device or a folder in place of a data file stops the command with
// a message naming the file, once, at once, and nothing is written.
TEST(TorvAdmin, ListRefusesSpecialFilesOnceAndWritesNothing) {
    enum Kind { Fifo, Zero, Folder };
    for (const char* name : {"TORV-pat.dat", "TORV-tst.dat"}) {
        for (const Kind kind : {Fifo, Zero, Folder}) {
            SCOPED_TRACE(std::string(name) + " kind " + std::to_string(kind));
            TempDir dir;
            dir.write("Password.dat", digestText("pw"));
            // The folder is made valid first and then one file is swapped, so that file alone can
            // be the cause of the refusal.
            dir.write("TORV-pat.dat", threePatients());
            dir.write("TORV-pat.an", i32(9));
            dir.write("TORV-tst.dat", i32(1) + testRecord(5));
            // The file has to go first, because mkfifo, symlink and mkdir all fail on a name that
            // exists.
            ASSERT_EQ(std::remove(dir.file(name).c_str()), 0);
            switch (kind) {
            // Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends, so
            // a command that skipped the type check would hang here instead of failing.
            case Fifo: ASSERT_EQ(mkfifo(dir.file(name).c_str(), 0666), 0); break;
            case Zero: ASSERT_EQ(symlink("/dev/zero", dir.file(name).c_str()), 0); break;
            case Folder: ASSERT_EQ(mkdir(dir.file(name).c_str(), 0777), 0); break;
            }
            // Taken after the swap, so the comparison covers only what the command itself does.
            const auto before = dir.entries();
            const AdminRun run = runAdmin(dir, {"list"}, "");
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_EQ(occurrences(run.err, dir.file(name) + " is not a regular file"), 1u) << run.err;
            EXPECT_EQ(dir.entries(), before);
            EXPECT_EQ(dir.read("TORV-pat.an"), i32(9));
        }
    }
}

// Damage found while listing makes the exit status 1; a name holding line
// feeds and tabs stays on its own line, its control characters escaped.
TEST(TorvAdmin, ListEscapesNamesAndExitsOneOnDamage) {
    TempDir dir;
    dir.write("Password.dat", digestText("pw"));
    // Printed raw, this name would break the row in two and the second half would look like a
    // patient with the number 9.
    const std::string forged = patientRecord(1, "Evil\n9\tFake", "X\x01", 0);
    dir.write("TORV-pat.dat", i32(1) + i32(3) + i32(1) + forged);
    const AdminRun clean = runAdmin(dir, {"list"}, "");
    EXPECT_EQ(clean.status, 0) << clean.err;
    // The escapes are visible text: a backslash and a letter for line feed and tab, \x01 for the
    // other control byte. The folder has no test file, and the count is then 0.
    EXPECT_EQ(clean.out, "1\tEvil\\n9\\tFake, X\\x01\t-\t0\n");

    // The count claims a record the file does not hold.
    dir.write("TORV-pat.dat", i32(2) + i32(3) + i32(1) + forged);
    const AdminRun damaged = runAdmin(dir, {"list"}, "");
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.err.find("damaged"), std::string::npos) << damaged.err;
    // The record that can be read is still printed exactly as before; only the status and the
    // message tell of the damage.
    EXPECT_EQ(damaged.out, clean.out);
}

// A cut-off password file is named as damaged, never taken for a wrong password.
TEST(TorvAdmin, ADamagedPasswordFileIsSaidToBeDamaged) {
    // An empty file and one of five bytes are both short of the 16 a digest takes. The empty one
    // matters because it must not pass for "no password set".
    for (const std::string& content : {std::string(), std::string("12345")}) {
        TempDir dir;
        dir.write("Password.dat", content);
        const std::string expected =
            "is damaged: it holds " + std::to_string(content.size()) + " bytes instead of 16.";
        const AdminRun set = runAdmin(dir, {"set-password"}, "pw\nnew\nnew\n");
        // Status 2 is the one for a file that cannot be used, as with a missing one; 1 would say
        // that the password was wrong.
        EXPECT_EQ(set.status, 2);
        EXPECT_NE(set.err.find(dir.file("Password.dat") + " " + expected), std::string::npos) << set.err;
        EXPECT_EQ(set.err.find("incorrect"), std::string::npos) << set.err;
        const AdminRun check = runAdmin(dir, {"check-password"}, "pw\n");
        EXPECT_EQ(check.status, 2);
        EXPECT_NE(check.err.find(expected), std::string::npos) << check.err;
        // The new pair was valid, so this shows that set-password does not write over a damaged
        // file.
        EXPECT_EQ(dir.read("Password.dat"), content);
    }
}

// A folder the user may read but not write is listed: the read-only command
// opens the patient file shared for reading.
TEST(TorvAdmin, ListWorksOnAReadOnlyFolder) {
    TempDir dir;
    dir.write("Password.dat", digestText("pw"));
    dir.write("TORV-pat.dat", threePatients());
    dir.write("TORV-tst.dat", i32(1) + testRecord(8));
    // The modes are set after the files are written. 0555 still lets the folder be read and
    // entered, but nothing can be created in it, so a command that needed a lock file or temporary
    // file there would fail.
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    for (const char* name : {"Password.dat", "TORV-pat.dat", "TORV-tst.dat"})
        ASSERT_EQ(chmod(dir.file(name).c_str(), 0444), 0);
    // Permission bits do not hold root back, so the modes set above prove something only when the
    // command runs as an ordinary user.
    const AdminRun run = runAdmin(dir, {"list"}, "", {{"TORV_TEST_AS_NOBODY", "1"}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "5\tSmith, Anne\t-\t0\n7\tRoe, Jo\t-\t0\n8\tDoe, John\t-\t1\n");
}

TEST(TorvAdmin, VersionsNamesAFolderInPlaceOfTheCatalogue) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.file("wls.dat").c_str(), 0777), 0);
    const AdminRun run = runAdmin(dir, {"versions"}, "");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("wls.dat cannot be read: it is a folder"), std::string::npos) << run.err;
    // A catalogue that cannot be read must not be reported as an empty one.
    EXPECT_EQ(run.out.find("lists no versions"), std::string::npos);
}

// Temporary files that killed runs left behind are removed by the next
// command; one being written (fresh, or locked by its writer) is kept.
TEST(TorvAdmin, CommandsRemoveTemporaryFilesOfCrashedRuns) {
    TempDir dir;
    dir.write("Password.dat", digestText("pw"));
    dir.write("TORV-pat.dat", threePatients());
    const char* const stale[] = {"Password.dat.new-a1B2c3", "TORV-pat.dat.tmp-XyZ789", "torv-ir.dat.tmp-000000"};
    // Each name is kept for its own reason: the first is fresh, the second is old but locked, and
    // the last two are old but do not have the name of a data file followed by the temporary
    // suffix.
    const char* const kept[] = {"Password.dat.new-fresh1", "TORV-tst.dat.tmp-locked", "notes.tmp-abc", "x.bak"};
    for (const char* name : stale) dir.write(name, "half");
    for (const char* name : kept) dir.write(name, "busy");
    // The two entries are the access and the modification time, both set an hour back.
    const timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    // Password.dat.new-fresh1 is missing from this list on purpose: its recent time is the only
    // thing that protects it.
    for (const char* name : {"Password.dat.new-a1B2c3", "TORV-pat.dat.tmp-XyZ789", "torv-ir.dat.tmp-000000",
                             "TORV-tst.dat.tmp-locked", "notes.tmp-abc", "x.bak"})
        ASSERT_EQ(utimensat(AT_FDCWD, dir.file(name).c_str(), hourAgo, 0), 0);
    const int held = open(dir.file("TORV-tst.dat.tmp-locked").c_str(), O_RDWR);
    // The braces zero the structure: an open-file-description lock needs l_pid to be 0, and a zero
    // start and length cover the whole file.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    // The lock belongs to this open file, so it stands against the command's own opening of the
    // same name.
    ASSERT_EQ(fcntl(held, F_OFD_SETLK, &lock), 0);
    // check-password has no use for patient or test files, yet their leftovers must go too: the
    // cleaning covers the whole folder, whatever the command.
    const AdminRun run = runAdmin(dir, {"check-password"}, "pw\n");
    // Closing releases the lock, so it has to wait until the command has finished.
    close(held);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* name : stale) EXPECT_FALSE(fileExists(dir.file(name))) << name;
    for (const char* name : kept) EXPECT_TRUE(fileExists(dir.file(name))) << name;
}

}  // namespace
}  // namespace torv
