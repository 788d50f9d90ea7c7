/*
 * Checks MD5 against known digests and awkward input, then the password digest built on top of it.
 * Results are compared as lower-case hex text through hex(), whether they come from md5() or from
 * a CMD5 object. That object works in a cycle: AddData() one or more times, then FinalDigest(),
 * which writes 16 bytes and leaves the object empty for the next message. The password tests
 * compare passwordDigest() with md5() of a text put together by hand, so they rest on the MD5
 * tests before them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/CMD5.h"
#include "platform/PasswordDigest.h"

namespace torv {
namespace {

// Reads exactly 16 bytes, so the caller's buffer must hold a full digest. The bytes have to be
// unsigned: a negative char would be widened to an int and print as ffffff.. instead of two
// digits. The 02 keeps a leading zero, so 0x0c gives "0c".
std::string hex(const unsigned char* bytes) {
    std::string out;
    char two[3];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(two, sizeof two, "%02x", bytes[i]);
        out += two;
    }
    return out;
}

std::string hex(const Md5Bytes& bytes) { return hex(bytes.data()); }

struct Rfc1321Case {
    const char* message;
    const char* digest;
};

const Rfc1321Case kRfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, MatchesTheRfc1321TestSuite) {
    for (const auto& c : kRfc1321Suite) {
        const std::string message = c.message;
        EXPECT_EQ(hex(md5(message.data(), message.size())), c.digest) << '"' << message << '"';
    }
}

// Block buffering: the same digest however the input is split, including
// splits that land on and around the 64-byte block edge.
TEST(Md5, DigestDoesNotDependOnHowDataIsSplit) {
    const std::string message = kRfc1321Suite[6].message;  // 80 bytes: more than a block
    CMD5 digest;
    unsigned char out[16];
    // Both ends are included on purpose: cut 0 and cut 80 make one of the two calls add nothing.
    // Cut 64 fills one block exactly and leaves 16 bytes for the second call. One object serves
    // all rounds, so a reset that left something behind would spoil the next round.
    for (std::size_t cut = 0; cut <= message.size(); ++cut) {
        digest.AddData(message.data(), static_cast<long long>(cut));
        digest.AddData(message.data() + cut, static_cast<long long>(message.size() - cut));
        digest.FinalDigest(out);
        EXPECT_EQ(hex(out), kRfc1321Suite[6].digest) << "cut at " << cut;
    }
    for (std::size_t i = 0; i < message.size(); ++i) digest.AddData(&message[i], 1);
    digest.FinalDigest(out);
    EXPECT_EQ(hex(out), kRfc1321Suite[6].digest);
}

TEST(Md5, FinalDigestResetsForTheNextMessage) {
    CMD5 digest;
    unsigned char out[16];
    digest.AddData("xyz", 3);
    digest.FinalDigest(out);
    // If any of "xyz" were still buffered or counted in the length, this would not give the plain
    // digest of "abc".
    digest.AddData("abc", 3);
    digest.FinalDigest(out);
    EXPECT_EQ(hex(out), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, NegativeLengthIsRefused) {
    CMD5 digest;
    try {
        digest.AddData("abc", -1);
        // FAIL() records the failure and returns from the test, so the handler below sees only
        // what AddData() throws.
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "FileDigest ERROR: in CMD5::AddData(), Data Length should be >= 0!");
    }
}

TEST(Md5, FinalDigestWithoutDataIsRefused) {
    const char* const kMessage = "FileDigest ERROR: in CMD5::FinalDigest(), No data Added before call!";
    CMD5 digest;
    unsigned char out[16];
    try {
        digest.FinalDigest(out);
        FAIL() << "no exception on a new object";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), kMessage);
    }
    // Data added and then reset, and a finished digest, count as no data too.
    digest.AddData("abc", 3);
    // Reset() has to drop the three bytes and also the record that data was added.
    digest.Reset();
    EXPECT_THROW(digest.FinalDigest(out), std::runtime_error);
    digest.AddData("abc", 3);
    digest.FinalDigest(out);
    EXPECT_THROW(digest.FinalDigest(out), std::runtime_error);
    // A negative length adds nothing.
    EXPECT_THROW(digest.AddData("abc", -5), std::runtime_error);
    // The object was already empty here, so this shows that the refused call did not mark it as
    // having data.
    EXPECT_THROW(digest.FinalDigest(out), std::runtime_error);
}

TEST(Md5, ZeroLengthCountsAsDataAdded) {
    CMD5 digest;
    unsigned char out[16];
    // A call with length 0 is enough to allow FinalDigest(), even with a null pointer. This is how
    // the empty message gets its digest, while no call at all is an error.
    digest.AddData(nullptr, 0);
    ASSERT_NO_THROW(digest.FinalDigest(out));
    EXPECT_EQ(hex(out), "d41d8cd98f00b204e9800998ecf8427e");
}

// ---- the password digest rule ------------------------------------------------

std::string salt() { return std::string(kPasswordSaltSource, kPasswordSaltLength); }

Md5Bytes md5Of(const std::string& text) { return md5(text.data(), text.size()); }

TEST(PasswordDigest, IsMd5OfTheReversedPasswordFollowedByTheFirst25SaltCharacters) {
    // The source text is longer than the part that is used. The comparison with the whole text in
    // the next test depends on that difference.
    ASSERT_EQ(std::string(kPasswordSaltSource).size(), 40u);
    EXPECT_EQ(passwordDigest("abc"), md5Of("cba" + salt()));
    EXPECT_EQ(passwordDigest("Open Sesame"), md5Of("emaseS nepO" + salt()));
    EXPECT_EQ(passwordDigest(""), md5Of(salt()));
    // Windows-1252 bytes above 0x7F take part as they are.
    EXPECT_EQ(passwordDigest("\xE9t\xE9"), md5Of("\xE9t\xE9" + salt()));
}

TEST(PasswordDigest, OrderCaseAndSaltAllMatter) {
    // Each inequality rules out one wrong rule: no reversal, order ignored, case ignored, the
    // whole salt source used, no salt at all.
    EXPECT_NE(passwordDigest("abc"), md5Of("abc" + salt()));
    EXPECT_NE(passwordDigest("abc"), passwordDigest("cba"));
    EXPECT_NE(passwordDigest("abc"), passwordDigest("Abc"));
    EXPECT_NE(passwordDigest("abc"), md5Of("cba" + std::string(kPasswordSaltSource)));
    EXPECT_NE(passwordDigest("abc"), md5Of("cba"));
    EXPECT_EQ(passwordDigest("abc"), passwordDigest("abc"));
}

}  // namespace
}  // namespace torv
