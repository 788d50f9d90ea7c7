#include "platform/LockedFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/DataFiles.h"
#include "support/FakePorts.h"
#include "support/ScriptedUi.h"
#include "support/TempDir.h"
#include "ChildProcess.h"

namespace torv {
namespace {

using torv::testing::ChildProcess;
using torv::testing::FixedClock;
using torv::testing::ScriptedUi;
using torv::testing::TempDir;
using Names = std::vector<std::string>;

// CreateWriteExclusive empties the file and therefore stays last; a test that runs through all
// modes on one file relies on it.
constexpr OpenMode kAllModes[] = {OpenMode::ReadWriteExclusive, OpenMode::ReadDenyWrite,
                                  OpenMode::WriteExclusiveNoTruncate, OpenMode::CreateWriteExclusive};

// Child body: holds `path` in `mode`, reports 'L' (or 'F' on failure), and
// releases when told 'q', answering 'c' once closed.
std::function<int(ChildProcess&)> holder(const std::string& path, OpenMode mode) {
    // The path is captured by value, because the returned function runs after holder() has ended.
    return [path, mode](ChildProcess& self) {
        LockedFile file;
        if (file.tryOpen(path, mode) != OpenError::None) {
            self.send('F');
            return 1;
        }
        self.send('L');
        if (self.receive() != 'q') return 2;
        // Closed before 'c' is sent, so whoever receives the 'c' can count on the lock being gone.
        file.close();
        self.send('c');
        return 0;
    };
}

// Reads through the open file and not by name, so it shows the file actually held even when the
// name has since moved to another one.
std::string contentOf(const LockedFile& file) {
    std::string s(static_cast<std::size_t>(file.size()), '\0');
    return file.readAt(0, s.data(), s.size()) ? s : std::string("<read failed>");
}

TEST(LockedFile, ModesOnOneProcess) {
    TempDir dir;
    LockedFile f;
    // These two modes need an existing file and report its absence instead of creating it.
    EXPECT_EQ(f.tryOpen(dir.file("a.dat"), OpenMode::ReadWriteExclusive), OpenError::NotFound);
    EXPECT_EQ(f.tryOpen(dir.file("a.dat"), OpenMode::ReadDenyWrite), OpenError::NotFound);
    EXPECT_FALSE(f.isOpen());

    ASSERT_EQ(f.tryOpen(dir.file("a.dat"), OpenMode::WriteExclusiveNoTruncate), OpenError::None);
    // Four bytes at offset 4 of an empty file make it 8 bytes long.
    ASSERT_TRUE(f.writeI32(4, -5));
    EXPECT_EQ(f.size(), 8);
    f.close();
    ASSERT_EQ(f.tryOpen(dir.file("a.dat"), OpenMode::WriteExclusiveNoTruncate), OpenError::None);
    EXPECT_EQ(f.size(), 8);  // kept
    f.close();

    ASSERT_EQ(f.tryOpen(dir.file("a.dat"), OpenMode::ReadDenyWrite), OpenError::None);
    std::int32_t v = 0;
    EXPECT_TRUE(f.readI32(4, v));
    EXPECT_EQ(v, -5);
    // Of the four bytes wanted from offset 6 only two exist; a partial number counts as a failure.
    EXPECT_FALSE(f.readI32(6, v));  // only half there
    EXPECT_FALSE(f.writeI32(0, 1));  // read-only open
    f.close();

    // Unlike the mode before, this one empties an existing file; below it also creates a missing
    // one.
    ASSERT_EQ(f.tryOpen(dir.file("a.dat"), OpenMode::CreateWriteExclusive), OpenError::None);
    EXPECT_EQ(f.size(), 0);
    f.close();
    ASSERT_EQ(f.tryOpen(dir.file("b.dat"), OpenMode::CreateWriteExclusive), OpenError::None);
    EXPECT_EQ(f.path(), dir.file("b.dat"));
}

TEST(LockedFile, PositionedIo) {
    TempDir dir;
    LockedFile f;
    ASSERT_EQ(f.tryOpen(dir.file("r.dat"), OpenMode::CreateWriteExclusive), OpenError::None);
    ASSERT_TRUE(f.writeAt(10, "abcdef", 6));
    EXPECT_EQ(f.size(), 16);
    char buf[8] = {};
    // From offset 12 only 4 of the 16 bytes are left. readUpTo() returns that count, whereas
    // readAt() fails unless it gets the full length.
    EXPECT_EQ(f.readUpTo(12, buf, sizeof buf), 4);
    EXPECT_EQ(std::string(buf, 4), "cdef");
    EXPECT_FALSE(f.readAt(12, buf, sizeof buf));
    EXPECT_TRUE(f.readAt(0, buf, 2));
    EXPECT_EQ(buf[0], 0);  // the gap reads as zeros
    EXPECT_TRUE(f.truncate(11));
    EXPECT_EQ(f.size(), 11);
    EXPECT_TRUE(f.sync());
    // Reading beyond the end gives 0 bytes and is not an error.
    EXPECT_EQ(f.readUpTo(20, buf, 4), 0);

    // A move hands over the descriptor along with its lock. The source has to end up closed, or
    // both objects would close the same descriptor.
    LockedFile moved(std::move(f));
    EXPECT_FALSE(f.isOpen());
    ASSERT_TRUE(moved.isOpen());
    EXPECT_EQ(moved.size(), 11);
}

TEST(LockedFile, UsesTheExistingCaseVariant) {
    TempDir dir;
    dir.write("torv-pa.dat", "12345678");
    for (OpenMode mode : kAllModes) {
        // Declared inside the loop, so each file is closed before the next mode is tried; a lock
        // still held would refuse it.
        LockedFile f;
        ASSERT_EQ(f.tryOpen(dir.file("TORV-pa.dat"), mode), OpenError::None);
        EXPECT_EQ(f.path(), dir.file("torv-pa.dat"));
    }
    // A single entry shows that the modes able to create files used the existing variant too.
    EXPECT_EQ(dir.entries(), Names{"torv-pa.dat"});
    EXPECT_EQ(dir.read("torv-pa.dat"), "");  // the last mode rebuilt it
}

TEST(LockedFile, ReportsAccessDenied) {
    TempDir dir;
    dir.write("a.dat", "x");
    // The folder is opened to other users so that the refusal comes from the file's own mode 0 and
    // not from the folder.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dir.file("a.dat").c_str(), 0), 0);
    const std::string path = dir.file("a.dat");
    // Permissions do not bind root: check as an unprivileged user then.
    ChildProcess child([path](ChildProcess&) {
        // The group goes first, since a process that has given up root may no longer change it.
        // The step cannot be undone, which is why it happens in a child. Status 1 means that the
        // change of user failed.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 1;
        LockedFile f;
        if (f.tryOpen(path, OpenMode::ReadDenyWrite) != OpenError::Access) return 2;
        if (f.tryOpen(path, OpenMode::WriteExclusiveNoTruncate) != OpenError::Access) return 3;
        return 0;
    });
    EXPECT_EQ(child.wait(), 0);
}

// Special files under a data file's name are refused at the open, at once,
// in every mode: a FIFO would hang the open, a device read without end.
TEST(LockedFile, SpecialFilesAreRefusedWithoutBlocking) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo.dat").c_str(), 0666), 0);
    // The link itself is harmless to open; the check has to judge what it points to.
    ASSERT_EQ(::symlink("/dev/zero", dir.file("zero.dat").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.file("folder.dat").c_str(), 0777), 0);
    for (const char* name : {"fifo.dat", "zero.dat", "folder.dat"})
        for (const OpenMode mode : {OpenMode::ReadDenyWrite, OpenMode::ReadWriteExclusive,
                                    OpenMode::WriteExclusiveNoTruncate, OpenMode::CreateWriteExclusive}) {
            LockedFile f;
            // The kind of file decides before the mode does, so even the modes that write or
            // create give the same error.
            EXPECT_EQ(f.tryOpen(dir.file(name), mode), OpenError::NotRegular) << name;
            EXPECT_FALSE(f.isOpen());
        }
    EXPECT_NE(fileErrorText(OpenError::NotRegular, dir.file("fifo.dat")).find(dir.file("fifo.dat") + " is not a regular file"),
              std::string::npos);
}

TEST(LockedFile, ExclusiveHolderShutsOutEveryModeAndNothingIsTruncated) {
    TempDir dir;
    dir.write("t.dat", "precious");
    ChildProcess child(holder(dir.file("t.dat"), OpenMode::ReadWriteExclusive));
    ASSERT_EQ(child.receive(), 'L');
    for (OpenMode mode : kAllModes) {
        LockedFile f;
        // "T.DAT" leads to the same file as "t.dat", so the lock is met under any spelling.
        EXPECT_EQ(f.tryOpen(dir.file("T.DAT"), mode), OpenError::Sharing) << int(mode);
        EXPECT_FALSE(f.isOpen());
    }
    // CreateWriteExclusive was among the refused modes: the file may be emptied only after the
    // lock has been obtained.
    EXPECT_EQ(dir.read("t.dat"), "precious");
    child.send('q');
    ASSERT_EQ(child.receive(), 'c');
    EXPECT_EQ(child.wait(), 0);
    LockedFile f;
    EXPECT_EQ(f.tryOpen(dir.file("t.dat"), OpenMode::ReadWriteExclusive), OpenError::None);
}

TEST(LockedFile, ReadersShareAndShutOutWriters) {
    TempDir dir;
    dir.write("tst.dat", "data");
    ChildProcess child(holder(dir.file("tst.dat"), OpenMode::ReadDenyWrite));
    ASSERT_EQ(child.receive(), 'L');
    LockedFile reader;
    // ReadDenyWrite takes a shared lock, so a second reader in another process gets in.
    EXPECT_EQ(reader.tryOpen(dir.file("tst.dat"), OpenMode::ReadDenyWrite), OpenError::None);
    EXPECT_EQ(contentOf(reader), "data");
    for (OpenMode mode : {OpenMode::ReadWriteExclusive, OpenMode::WriteExclusiveNoTruncate,
                          OpenMode::CreateWriteExclusive}) {
        LockedFile writer;
        EXPECT_EQ(writer.tryOpen(dir.file("tst.dat"), mode), OpenError::Sharing) << int(mode);
    }
    child.send('q');
    ASSERT_EQ(child.receive(), 'c');
    EXPECT_EQ(child.wait(), 0);
    LockedFile writer;  // our own reader still holds its read lock
    // The lock belongs to the opening and not to the process, so a reader of this same process
    // also keeps the writer out.
    EXPECT_EQ(writer.tryOpen(dir.file("tst.dat"), OpenMode::ReadWriteExclusive), OpenError::Sharing);
    reader.close();
    EXPECT_EQ(writer.tryOpen(dir.file("tst.dat"), OpenMode::ReadWriteExclusive), OpenError::None);
}

TEST(LockedFile, LockSurvivesClosingAnotherDescriptorOfTheFile) {
    TempDir dir;
    dir.write("pat.dat", "x");
    const std::string path = dir.file("pat.dat");
    ChildProcess child([path](ChildProcess& self) {
        LockedFile file;
        if (file.tryOpen(path, OpenMode::ReadWriteExclusive) != OpenError::None) return 1;
        // Classic process-owned locks would be dropped by this close.
        const int other = ::open(path.c_str(), O_RDONLY);
        if (other < 0 || ::close(other) != 0) return 2;
        LockedFile second;
        // A second opening in the holder's own process is refused as well. Neither that failed
        // attempt nor its close may release the first lock, which the parent then checks from
        // outside.
        if (second.tryOpen(path, OpenMode::ReadDenyWrite) != OpenError::Sharing) return 3;
        second.close();
        self.send('L');
        return self.receive() == 'q' ? 0 : 4;
    });
    // 'L' arrives only after the child has closed its other descriptors, so the refusal below
    // shows that the lock outlived them.
    ASSERT_EQ(child.receive(), 'L');
    LockedFile f;
    EXPECT_EQ(f.tryOpen(path, OpenMode::ReadDenyWrite), OpenError::Sharing);
    child.send('q');
    EXPECT_EQ(child.wait(), 0);
}

TEST(OpenWithRetry, WaitsSilentlyForAShortHolder) {
    TempDir dir;
    dir.write("an.dat", "1234");
    const std::string path = dir.file("an.dat");
    ChildProcess child([path](ChildProcess& self) {
        LockedFile file;
        if (file.tryOpen(path, OpenMode::ReadWriteExclusive) != OpenError::None) return 1;
        self.send('L');
        if (self.receive() != 'r') return 2;
        ::usleep(100 * 1000);  // well inside the silent second
        return 0;
    });
    ASSERT_EQ(child.receive(), 'L');
    ScriptedUi ui;
    LockedFile f;
    // The child lets go about 100 ms after this byte, so the first attempts still meet the lock
    // and the later ones succeed.
    child.send('r');
    EXPECT_TRUE(OpenWithRetry(f, path, OpenMode::ReadWriteExclusive, &ui));
    EXPECT_TRUE(f.isOpen());
    // The user interface is passed only to show that it was not used.
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(child.wait(), 0);
}

TEST(OpenWithRetry, AsksAfterASecondAndRetriesOnRequest) {
    TempDir dir;
    dir.write("an.dat", "1234");
    const std::string path = dir.file("an.dat");
    ChildProcess child(holder(path, OpenMode::ReadWriteExclusive));
    ASSERT_EQ(child.receive(), 'L');
    ScriptedUi ui;
    ui.answers = {Answer::Retry};
    FixedClock clock;
    double askedAt = 0;
    // Runs while the question is open: it notes the time, has the child let go and waits for its
    // 'c'. The Retry answered afterwards therefore finds the file free.
    ui.onMessage = [&](const ScriptedUi::Message&) {
        askedAt = clock.ms;
        child.send('q');
        child.receive();  // closed
    };
    LockedFile f;
    EXPECT_TRUE(OpenWithRetry(f, path, OpenMode::ReadWriteExclusive, &ui, &clock));
    // Asked once the clock's second was waited out, not a real one.
    EXPECT_GE(askedAt, 1000.0);
    EXPECT_LT(askedAt, 1010.0);
    EXPECT_TRUE(f.isOpen());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "A sharing violation occurred while accessing " + path + ".");
    EXPECT_EQ(ui.messages[0].caption, "TORV");
    EXPECT_EQ(ui.messages[0].icon, Icon::Warning);
    EXPECT_EQ(ui.messages[0].buttons, Buttons::RetryCancel);
    EXPECT_EQ(child.wait(), 0);
}

TEST(OpenWithRetry, CancelGivesUp) {
    TempDir dir;
    dir.write("an.dat", "1234");
    const std::string path = dir.file("an.dat");
    ChildProcess child(holder(path, OpenMode::ReadDenyWrite));
    ASSERT_EQ(child.receive(), 'L');
    ScriptedUi ui;
    ui.answers = {Answer::Cancel};
    FixedClock clock(45000.5);
    LockedFile f;
    // The mode asked for would empty the file, but the lock is never obtained, so the content
    // checked below is still "1234".
    EXPECT_FALSE(OpenWithRetry(f, path, OpenMode::CreateWriteExclusive, &ui, &clock));
    EXPECT_GE(clock.ms, 1000.0);
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(dir.read("an.dat"), "1234");
    child.send('q');
    EXPECT_EQ(child.wait(), 0);
}

TEST(OpenWithRetry, OtherErrorsAskAtOnce) {
    TempDir dir;
    const std::string path = dir.file("TORV-tst.dat");
    LockedFile f;
    // Without a user interface there is nobody to ask, and the missing file simply gives false.
    EXPECT_FALSE(OpenWithRetry(f, path, OpenMode::ReadDenyWrite, nullptr));

    ScriptedUi ui;
    ui.answers = {Answer::Retry};
    // The file appears while the question is open, and under another case, so the retry also
    // depends on the name being resolved anew.
    ui.onMessage = [&](const ScriptedUi::Message&) { dir.write("torv-tst.dat", "now here"); };
    EXPECT_TRUE(OpenWithRetry(f, path, OpenMode::ReadDenyWrite, &ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    // The message names the path as it was requested, not the spelling found later.
    EXPECT_EQ(ui.messages[0].text, path + " was not found.");
    EXPECT_EQ(contentOf(f), "now here");
}

TEST(OpenWithRetry, EndsOnTheFileRenamedOverTheLockedOne) {
    TempDir dir;
    dir.write("pat.dat", "old");
    const std::string path = dir.file("pat.dat");
    ChildProcess child([path](ChildProcess& self) {
        LockedFile file;
        if (file.tryOpen(path, OpenMode::ReadWriteExclusive) != OpenError::None) return 1;
        self.send('L');
        if (self.receive() != 'r') return 2;
        ::usleep(50 * 1000);  // let the other side start waiting
        // The usual way to replace a file in one step: write a new one beside it and rename it
        // over the name. The lock stays with the old file, which no longer has a name.
        const std::string fresh = path + ".new";
        const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, "new", 3) != 3 || ::close(fd) != 0) return 3;
        if (::rename(fresh.c_str(), path.c_str()) != 0) return 4;
        // Released only after the rename, so the waiting side can obtain the lock of the old file.
        // It has to notice that the name now leads elsewhere and open again.
        file.close();
        return 0;
    });
    ASSERT_EQ(child.receive(), 'L');
    ScriptedUi ui;
    LockedFile f;
    child.send('r');
    ASSERT_TRUE(OpenWithRetry(f, path, OpenMode::ReadWriteExclusive, &ui));
    EXPECT_EQ(child.wait(), 0);
    EXPECT_EQ(contentOf(f), "new");
    struct stat held, named;
    ASSERT_EQ(::fstat(f.fd(), &held), 0);
    ASSERT_EQ(::stat(path.c_str(), &named), 0);
    // Equal inodes prove that the file held is the one the name leads to; its content alone would
    // not.
    EXPECT_EQ(held.st_ino, named.st_ino);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(EnsureFileExists, CreatesZeroWords) {
    TempDir dir;
    // A fixed mask makes the expected mode independent of the environment: 0666 without 022 is
    // 0644. The result is kept in a variable so that the old mask is back before an ASSERT can
    // leave the test.
    const mode_t saved = ::umask(022);
    const bool created = EnsureFileExists(dir.file("TORV-pat.dat"), 3, nullptr);
    ::umask(saved);
    ASSERT_TRUE(created);
    // Three words of four bytes each.
    EXPECT_EQ(dir.read("TORV-pat.dat"), std::string(12, '\0'));
    EXPECT_EQ(dir.entries(), Names{"TORV-pat.dat"});  // no temporary file left
    struct stat st;
    ASSERT_EQ(::stat(dir.file("TORV-pat.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);  // an ordinary file, not the temporary's 0600
}

TEST(EnsureFileExists, LeavesAnExistingFileInAnyCaseAlone) {
    TempDir dir;
    dir.write("torv-pa.dat", "keep");
    // The word count applies only to a file being created; the existing one keeps its content,
    // whatever its length.
    ASSERT_TRUE(EnsureFileExists(dir.file("TORV-pa.dat"), 1, nullptr));
    EXPECT_EQ(dir.entries(), Names{"torv-pa.dat"});
    EXPECT_EQ(dir.read("torv-pa.dat"), "keep");
}

TEST(EnsureFileExists, AsksWhenItCannotCreate) {
    TempDir dir;
    const std::string path = dir.file("missing/TORV-pat.an");
    ScriptedUi ui;
    // The folder stays missing, so the Retry fails and leads to a second question; the Cancel then
    // ends it with false.
    ui.answers = {Answer::Retry, Answer::Cancel};
    EXPECT_FALSE(EnsureFileExists(path, 1, &ui));
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Error opening file: " + path);
    EXPECT_EQ(ui.messages[0].caption, "TORV");
    EXPECT_EQ(ui.messages[0].icon, Icon::Error);
    EXPECT_EQ(ui.messages[0].buttons, Buttons::RetryCancel);

    ScriptedUi fixing;
    fixing.answers = {Answer::Retry};
    // The folder is made while the question is open, so the one retry succeeds and writes a single
    // word of zeros.
    fixing.onMessage = [&](const ScriptedUi::Message&) { ::mkdir(dir.file("missing").c_str(), 0777); };
    EXPECT_TRUE(EnsureFileExists(path, 1, &fixing));
    EXPECT_EQ(fixing.messages.size(), 1u);
    EXPECT_EQ(dir.read("missing/TORV-pat.an"), std::string(4, '\0'));
}

TEST(FileErrorText, NamesThePath) {
    // The texts for sharing, missing and irregular files are checked in the tests above.
    EXPECT_EQ(fileErrorText(OpenError::Access, "/d/a.dat"), "Access to /d/a.dat was denied.");
    EXPECT_EQ(fileErrorText(OpenError::Other, "/d/a.dat"),
              "An unexpected error occurred while accessing /d/a.dat.");
}

}  // namespace
}  // namespace torv
