/*
 * Exercises the helpers that locate, replace and read data files, and those that encode their
 * numbers, on real files in a temporary folder. Most file tests create an entry under one
 * spelling, call a helper with another and then look at the folder under the exact name, so a
 * helper that made a second case variant would be noticed. The folder must therefore lie on a
 * case-sensitive file system. Each such test has a folder of its own, and the tests can run in any
 * order.
 */
#include "platform/DataFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace torv {
namespace {

using torv::testing::TempDir;
using Names = std::vector<std::string>;

TEST(ResolveCase, FindsTheEntryOfAnotherCase) {
    TempDir dir;
    dir.write("torv-ir.dat", "ir");
    dir.write("TORV-pat.dat", "pat");
    // Only the spelling of the entry is taken from the disk; the folder part comes back as it was
    // given.
    EXPECT_EQ(resolveCase(dir.file("TORV-ir.dat")), dir.file("torv-ir.dat"));
    EXPECT_EQ(resolveCase(dir.file("TORV-pat.dat")), dir.file("TORV-pat.dat"));
    EXPECT_EQ(resolveCase(dir.file("torv-PAT.DAT")), dir.file("TORV-pat.dat"));
    EXPECT_EQ(resolveCase(dir.file("TORV-dr.dat")), dir.file("TORV-dr.dat"));  // nothing: unchanged
    // The whole name has to match: "torv-ir.da" is just the beginning of "torv-ir.dat" and is
    // returned unchanged.
    EXPECT_EQ(resolveCase(dir.file("torv-ir.da")), dir.file("torv-ir.da"));
}

TEST(ResolveCase, FoldsOnlyTheFinalComponent) {
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("Images").c_str(), 0777), 0);
    dir.write("Images/a.bmp", "");
    EXPECT_EQ(resolveCase(dir.file("Images/A.BMP")), dir.file("Images/a.bmp"));
    // The folder is called "Images", so "images" does not exist and offers no entries to compare;
    // the path comes back as given.
    EXPECT_EQ(resolveCase(dir.file("images/A.BMP")), dir.file("images/A.BMP"));
}

TEST(ResolveCase, SeveralVariantsPickTheFirstInByteOrder) {
    TempDir dir;
    dir.write("torv-x.dat", "");
    dir.write("Torv-x.dat", "");
    // 'T' is 0x54 and 't' is 0x74, so "Torv-x.dat" comes first. A fixed order makes the choice
    // independent of the order in which the system lists the folder.
    EXPECT_EQ(resolveCase(dir.file("TORV-X.DAT")), dir.file("Torv-x.dat"));
    EXPECT_EQ(resolveCase(dir.file("torv-x.dat")), dir.file("torv-x.dat"));  // exact name wins
}

TEST(DataFiles, ExistsAndRemoveAreCaseResolved) {
    TempDir dir;
    dir.write("torv-pa.dat", "x");
    EXPECT_TRUE(fileExists(dir.file("TORV-pa.dat")));
    EXPECT_FALSE(fileExists(dir.file("TORV-fr.dat")));
    EXPECT_TRUE(removeFile(dir.file("TORV-pa.dat")));
    EXPECT_EQ(dir.entries(), Names{});
    // Success means that the file is absent afterwards, not that this call deleted it.
    EXPECT_TRUE(removeFile(dir.file("TORV-pa.dat")));  // already gone
}

TEST(DataFiles, StampSeesChanges) {
    TempDir dir;
    EXPECT_FALSE(fileStamp(dir.file("TORV-pat.dat")).has_value());
    dir.write("torv-pat.dat", "abc");
    const auto first = fileStamp(dir.file("TORV-pat.dat"));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size, 3);
    struct stat st;
    ASSERT_EQ(::stat(dir.file("torv-pat.dat").c_str(), &st), 0);
    EXPECT_EQ(first->inode, st.st_ino);
    // The stamp holds the time as whole nanoseconds since the epoch; the LL factor makes the
    // product at least 64 bits wide.
    EXPECT_EQ(first->mtimeNs, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec);

    ASSERT_TRUE(writeFileAtomic(dir.file("TORV-pat.dat"), {'x', 'y', 'z'}));  // same size, new file
    const auto second = fileStamp(dir.file("TORV-pat.dat"));
    ASSERT_TRUE(second.has_value());
    // Both files are 3 bytes long, so the difference has to come from the inode or the
    // modification time.
    EXPECT_NE(*first, *second);
    EXPECT_EQ(dir.read("torv-pat.dat"), "xyz");
}

TEST(DataFiles, CopyRespectsOverwriteAndCase) {
    TempDir dir;
    dir.write("Patients.dat", "source");
    dir.write("torv-pat.dat", "target");

    // A target that exists in another case counts as existing. Without overwrite it is kept, and
    // the call still reports success.
    EXPECT_TRUE(copyFile(dir.file("patients.DAT"), dir.file("TORV-pat.dat"), false));
    EXPECT_EQ(dir.read("torv-pat.dat"), "target");

    EXPECT_TRUE(copyFile(dir.file("Patients.dat"), dir.file("TORV-pat.dat"), true));
    EXPECT_EQ(dir.read("torv-pat.dat"), "source");

    // Without overwrite a target that does not exist yet is created.
    EXPECT_TRUE(copyFile(dir.file("Patients.dat"), dir.file("Patients.dat.bak"), false));
    EXPECT_EQ(dir.read("Patients.dat.bak"), "source");

    EXPECT_FALSE(copyFile(dir.file("missing.dat"), dir.file("other.dat")));
    // No second case variant and no temporary file left behind.
    EXPECT_EQ(dir.entries(), (Names{"Patients.dat", "Patients.dat.bak", "torv-pat.dat"}));
}

TEST(DataFiles, AtomicWriteKeepsTheTargetMode) {
    TempDir dir;
    dir.write("a.dat", "old");
    // The write replaces the file by a new one, which would otherwise get a mode of its own; 0640
    // has to be carried over from the old file.
    ASSERT_EQ(::chmod(dir.file("a.dat").c_str(), 0640), 0);
    ASSERT_TRUE(writeFileAtomic(dir.file("a.dat"), {'n', 'e', 'w'}));
    struct stat st;
    ASSERT_EQ(::stat(dir.file("a.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(readWholeFile(dir.file("A.DAT")), (std::vector<unsigned char>{'n', 'e', 'w'}));
    EXPECT_FALSE(readWholeFile(dir.file("b.dat")).has_value());
    // The folder is not created on the way, so the write fails.
    EXPECT_FALSE(writeFileAtomic(dir.file("no-such-folder/a.dat"), {}));
}

TEST(DataFiles, LittleEndianNumbers) {
    unsigned char b[8];
    putF64(b, 1.0);
    // 1.0 is 0x3FF0000000000000 as an IEEE double; with the lowest byte first, F0 and 3F come
    // last.
    EXPECT_EQ((std::vector<unsigned char>(b, b + 8)),
              (std::vector<unsigned char>{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    for (double v : {-1.25, 20319.75, 1e-300, -0.0}) {
        putF64(b, v);
        EXPECT_EQ(getF64(b), v);
    }
    unsigned char i[4];
    putI32(i, -2);
    // -2 is 0xFFFFFFFE in two's complement, so FE is stored first.
    EXPECT_EQ((std::vector<unsigned char>(i, i + 4)), (std::vector<unsigned char>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(getI32(i), -2);
}

TEST(DataFiles, PathHelpers) {
    // A separator is added only where the folder does not already end in one.
    EXPECT_EQ(joinPath("/data", "TORV-pat.dat"), "/data/TORV-pat.dat");
    EXPECT_EQ(joinPath("/data/", "TORV-pat.dat"), "/data/TORV-pat.dat");
    EXPECT_EQ(withTrailingSeparator("/data"), "/data/");
    EXPECT_EQ(withTrailingSeparator("/data/"), "/data/");
}

}  // namespace
// Whole files of every size around the read step, and one that is no
// regular file of known size (a pipe's end reads as it comes).
TEST(DataFiles, WholeFileReadsEveryByte) {
    TempDir dir;
    // 65535, 65536 and 65537 lie just below, at and above one read step. 300001 takes four full
    // steps and a remainder of 37857 bytes. Size 0 has to give an empty vector, not a missing
    // value.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65536},
                                   std::size_t{65537}, std::size_t{300001}}) {
        std::vector<unsigned char> bytes(size);
        // 31 is odd, so the bytes run through all 256 values before they repeat; a shifted or
        // doubled piece shows up unless the shift is a multiple of 256.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i * 31 + size);
        ASSERT_TRUE(writeFileAtomic(dir.file("w.dat"), bytes));
        EXPECT_EQ(readWholeFile(dir.file("w.dat")), bytes) << size;
    }
}

// A FIFO, a device or a folder in place of a data file is refused with its
// reason, at once: never a hang, never a read without end.
TEST(DataFiles, OnlyRegularFilesAreRead) {
    TempDir dir;
    // No process opens the other end, so a plain blocking open for reading would wait without end.
    ASSERT_EQ(::mkfifo(dir.file("fifo.dat").c_str(), 0666), 0);
    // The check has to follow the link and judge its target, which delivers zeros endlessly.
    ASSERT_EQ(::symlink("/dev/zero", dir.file("zero.dat").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.file("folder.dat").c_str(), 0777), 0);
    for (const auto& [name, reason] : std::vector<std::pair<std::string, std::string>>{
             {"fifo.dat", "pipe"}, {"zero.dat", "device"}, {"folder.dat", "folder"}}) {
        std::string why;
        EXPECT_FALSE(readWholeFile(dir.file(name), &why).has_value()) << name;
        // Only the key word is looked for, so the rest of the reason may be reworded.
        EXPECT_NE(why.find(reason), std::string::npos) << name << ": " << why;
    }
    std::string why;
    EXPECT_FALSE(readWholeFile(dir.file("missing.dat"), &why).has_value());
    // This is the system's own text for ENOENT, in its English form.
    EXPECT_EQ(why, "No such file or directory");
}

}  // namespace torv
