// The plug-in as an installation program sees it: loaded at run time, fed
// through a string stack of calloc()ed nodes, results popped and free()d.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Password.h"
#include "platform/PasswordDigest.h"
#include "installer/TORVPasswordPlugin.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace torv {
namespace {

using testing::TempDir;

// String size announced to the plug-in unless a test gives another. It counts the terminator, so a
// string holds at most 1023 characters.
constexpr int kStringSize = 1024;

class Plugin : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // RTLD_NOW resolves every symbol during the load, so an unresolved one fails here with
        // dlerror() text and not in the middle of a test. RTLD_LOCAL keeps the library's symbols
        // out of reach of later lookups that do not go through handle_.
        handle_ = dlopen(TORV_PASSWORD_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        outputMd5_ = reinterpret_cast<TorvPluginFunction>(dlsym(handle_, "OutputMD5"));
        caseCompare_ = reinterpret_cast<TorvPluginFunction>(dlsym(handle_, "CaseCompare"));
        ASSERT_NE(outputMd5_, nullptr);
        ASSERT_NE(caseCompare_, nullptr);
    }
    static void TearDownTestSuite() {
        if (handle_) dlclose(handle_);
        handle_ = nullptr;
    }
    // A failed ASSERT leaves a test before it has popped its results; the remaining nodes are
    // freed here.
    void TearDown() override {
        while (top_ != nullptr) pop();
    }

    void push(const std::string& text, int stringSize = kStringSize) {
        // The text area gets stringSize bytes plus the length of the text, so even an overlong
        // text fits and is followed by zeros from calloc(). With 2000 characters and a size of
        // 1024 the area is 3024 bytes, the last 1024 of them zero, and the plug-in itself has to
        // do the cutting.
        auto* node = static_cast<TorvStackNode*>(
            std::calloc(1, offsetof(TorvStackNode, text) + stringSize + text.size()));
        std::memcpy(node->text, text.data(), text.size());
        node->next = top_;
        top_ = node;
    }
    // Copies the text up to its first zero byte before freeing the node. Nodes pushed by the
    // plug-in end here too, so they must come from the C allocator that free() belongs to. The
    // marker for an empty stack makes a missing result fail its comparison instead of crashing.
    std::string pop() {
        TorvStackNode* node = top_;
        if (node == nullptr) return "<empty stack>";
        std::string text = node->text;
        top_ = node->next;
        std::free(node);
        return text;
    }
    std::size_t depth() const {
        std::size_t n = 0;
        for (TorvStackNode* node = top_; node != nullptr; node = node->next) ++n;
        return n;
    }
    // Passes the address of top_, so the function's own pops and pushes act directly on the
    // fixture's stack.
    void call(TorvPluginFunction function, int stringSize = kStringSize) {
        char variables[kStringSize] = {};
        function(nullptr, stringSize, variables, &top_);
    }
    // OutputMD5 with the path pushed first and the password on top.
    std::string outputMd5(const std::string& path, const std::string& password) {
        push(path);
        push(password);
        call(outputMd5_);
        return pop();
    }
    std::string compare(const std::string& a, const std::string& b, int stringSize = kStringSize) {
        // Pushed in reverse order, so that a lies on top and is popped first.
        push(b);
        push(a);
        call(caseCompare_, stringSize);
        return pop();
    }

    static std::string digestOf(const std::string& password) {
        // The expected bytes come from the program's own digest function, linked into the test, so
        // plug-in and program have to agree. They are binary and may contain zeros, hence the
        // string is built from a range.
        const Md5Bytes d = passwordDigest(password);
        return std::string(d.begin(), d.end());
    }

    // The library is loaded once for the suite, so its handle and functions are static; the stack
    // below belongs to a single test, since each test gets a new fixture object.
    static inline void* handle_ = nullptr;
    static inline TorvPluginFunction outputMd5_ = nullptr;
    static inline TorvPluginFunction caseCompare_ = nullptr;
    TorvStackNode* top_ = nullptr;
};

TEST_F(Plugin, ExportsOnlyTheTwoFunctions) {
    // This is the mangled name of torv::passwordDigest taking a std::string_view. It encodes the
    // signature and has to follow it for the lookup to mean anything.
    EXPECT_EQ(dlsym(handle_, "_ZN4torv14passwordDigestESt17basic_string_viewIcSt11char_traitsIcEE"),
              nullptr);
}

TEST_F(Plugin, OutputMd5WritesTheDigestTheProgramAccepts) {
    TempDir dir;
    EXPECT_EQ(outputMd5(dir.file("Password.dat"), "abc"), "success");
    EXPECT_EQ(depth(), 0u);
    const std::string written = dir.read("Password.dat");
    ASSERT_EQ(written.size(), 16u);
    const std::string salt(kPasswordSaltSource, kPasswordSaltLength);
    // The digest is rebuilt by hand here, independently of passwordDigest(): the password is
    // reversed, the salt appended and the whole hashed, so "abc" enters MD5 as "cba" plus salt.
    // CheckPassword() must then accept "abc" and refuse "cba".
    const std::string reversedAndSalted = "cba" + salt;
    const Md5Bytes expected = md5(reversedAndSalted.data(), reversedAndSalted.size());
    EXPECT_EQ(written, std::string(expected.begin(), expected.end()));
    EXPECT_TRUE(CheckPassword(dir.folder(), "abc", nullptr));
    EXPECT_FALSE(CheckPassword(dir.folder(), "cba", nullptr));
}

TEST_F(Plugin, OutputMd5TruncatesAnExistingFile) {
    TempDir dir;
    // The old content is longer than the 16 bytes of a digest; without truncation 84 of its bytes
    // would remain behind the new ones.
    dir.write("Password.dat", std::string(100, 'x'));
    EXPECT_EQ(outputMd5(dir.file("Password.dat"), "abc"), "success");
    EXPECT_EQ(dir.read("Password.dat"), digestOf("abc"));
}

TEST_F(Plugin, OutputMd5IntoAMissingFolderCreatesNothing) {
    TempDir dir;
    EXPECT_EQ(outputMd5(dir.file("missing/Password.dat"), "abc"), "Error opening password file.");
    EXPECT_TRUE(dir.entries().empty());
}

TEST_F(Plugin, OutputMd5WithoutPasswordWritesTheDigestOfTheSaltAlone) {
    TempDir dir;
    push(dir.file("Password.dat"));
    // Only one node: it is taken as the password, so the path is missing.
    call(outputMd5_);
    // The path served as the password, so the second pop found nothing and no file could be
    // opened.
    EXPECT_EQ(pop(), "Error opening password file.");
    EXPECT_TRUE(dir.entries().empty());
    // With an empty password node the path is found and the salt alone digested.
    EXPECT_EQ(outputMd5(dir.file("Password.dat"), ""), "success");
    EXPECT_EQ(dir.read("Password.dat"), digestOf(""));
}

TEST_F(Plugin, OutputMd5OnAnEmptyStackReportsTheOpenError) {
    call(outputMd5_);
    EXPECT_EQ(depth(), 1u);
    EXPECT_EQ(pop(), "Error opening password file.");
    // No stack at all: nothing to pop or push, and no crash.
    char variables[kStringSize] = {};
    reinterpret_cast<TorvPluginFunction>(outputMd5_)(nullptr, kStringSize, variables, nullptr);
}

// A write that fails after the open (the file size limit, effective for root
// too) must not leave a partial file behind.
TEST_F(Plugin, FailedWriteIsReportedAndLeavesNoFile) {
    TempDir dir;
    // Ten bytes are fewer than the 16 of the digest, so the file can be opened but not written in
    // full. The message is compared inside the lambda, and 1 stands for a match.
    EXPECT_EQ(testing::underFileSizeLimit(
                  10, [&] { return outputMd5(dir.file("Password.dat"), "abc") == "Error writing password file."; }),
              1)
        << "wrong result pushed";
    EXPECT_TRUE(dir.entries().empty());
}

TEST_F(Plugin, CaseCompare) {
    struct Case {
        const char* a;
        const char* b;
        const char* result;
    };
    // Equality is exact: case, a trailing blank and bytes above 0x7F all count. \xC9 and \xE9 are
    // the capital and small form of one letter in Latin-1 and still differ.
    const Case cases[] = {
        {"Yes", "yes", "unequal"},  {"Yes", "Yes", "equal"},   {"", "", "equal"},
        {"Yes", "Yes ", "unequal"}, {"Yes", "", "unequal"},    {"\xC9t\xE9", "\xC9t\xE9", "equal"},
        {"\xC9t\xE9", "\xE9t\xE9", "unequal"},
    };
    for (const Case& c : cases) EXPECT_EQ(compare(c.a, c.b), c.result) << c.a << " / " << c.b;
}

TEST_F(Plugin, CaseCompareTakesTwoNodesAndLeavesTheRest) {
    // Lies under both operands. compare() pops the result, so a depth of 1 afterwards shows that
    // exactly two nodes were consumed.
    push("below");
    EXPECT_EQ(compare("x", "x"), "equal");
    ASSERT_EQ(depth(), 1u);
    EXPECT_EQ(pop(), "below");
}

TEST_F(Plugin, CaseCompareOfAnEmptyStackIsEqual) {
    // Missing operands count as empty strings, and two empty strings are equal.
    call(caseCompare_);
    ASSERT_EQ(depth(), 1u);
    EXPECT_EQ(pop(), "equal");
}

TEST_F(Plugin, PoppedStringsAreCutTo1023Characters) {
    const std::string longText(2000, 'a');
    const std::string kept(1023, 'a');
    EXPECT_EQ(compare(longText, kept), "equal");
    // Together with the line above this pins the cut: 2000 characters match 1023 of them but not
    // 1022. The password is cut in the same way before it is digested.
    EXPECT_EQ(compare(longText, std::string(1022, 'a')), "unequal");
    TempDir dir;
    EXPECT_EQ(outputMd5(dir.file("Password.dat"), longText), "success");
    EXPECT_EQ(dir.read("Password.dat"), digestOf(kept));
}

TEST_F(Plugin, PushedResultIsBoundedByTheStringSize) {
    // A size of 4 leaves room for three characters and the terminator, so "unequal" arrives as
    // "une"; a size of 1 leaves only the terminator.
    EXPECT_EQ(compare("a", "b", 4), "une");
    EXPECT_EQ(compare("a", "a", 1), "");
}

}  // namespace
}  // namespace torv
