// The installer plug-in: string stack handling and the two exports.
#include "installer/TORVPasswordPlugin.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/PasswordDigest.h"
#include "installer/InstallerHeap.h"

namespace {

constexpr std::size_t kBufferSize = 1024;  // the installer's standard string size

// The call's arguments, kept for the pops and pushes of that call only (no
// globals, so two installer threads never share a stack by accident).
struct Call {
    void* parentWindow;
    int stringSize;
    char* variables;
    TorvStackNode** stackTop;
};

// Copies the top string into `out` (kBufferSize chars) and frees its node;
// false (and an empty string) when the stack is empty.
bool popString(const Call& call, char* out) {
    out[0] = '\0';
    if (call.stackTop == nullptr || *call.stackTop == nullptr) return false;
    TorvStackNode* node = *call.stackTop;
    std::size_t length = 0;
    while (length < kBufferSize - 1 && node->text[length] != '\0') ++length;
    std::memcpy(out, node->text, length);
    out[length] = '\0';
    *call.stackTop = node->next;
    torv::installer::GlobalFree(node);
    return true;
}

void pushString(const Call& call, const char* text) {
    if (call.stackTop == nullptr) return;
    const std::size_t capacity = call.stringSize > 0 ? static_cast<std::size_t>(call.stringSize) : 1;
    auto* node = static_cast<TorvStackNode*>(
        torv::installer::GlobalAlloc(offsetof(TorvStackNode, text) + capacity));
    if (node == nullptr) return;
    // At most capacity - 1 characters; the zeroed block supplies the terminator.
    std::size_t length = 0;
    while (length + 1 < capacity && text[length] != '\0') ++length;
    std::memcpy(node->text, text, length);
    node->next = *call.stackTop;
    *call.stackTop = node;
}

// Writes the digest as the whole file; the message to push.
const char* writePasswordFile(const char* path, const torv::Md5Bytes& digest) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return "Error opening password file.";
    struct stat info {};
    const bool regular = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    const bool written = std::fwrite(digest.data(), 1, digest.size(), file) == digest.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        // A partial file would lock the administrator out: leave none (but
        // never unlink a device or pipe the caller named).
        if (regular) std::remove(path);
        return "Error writing password file.";
    }
    return "success";
}

}  // namespace

extern "C" {

TORV_PLUGIN_EXPORT void OutputMD5(void* parentWindow, int stringSize, char* variables,
                                  TorvStackNode** stackTop) {
    const Call call{parentWindow, stringSize, variables, stackTop};
    char password[kBufferSize];
    char path[kBufferSize];
    popString(call, password);
    popString(call, path);
    const torv::Md5Bytes digest = torv::passwordDigest(password);
    pushString(call, writePasswordFile(path, digest));
}

TORV_PLUGIN_EXPORT void CaseCompare(void* parentWindow, int stringSize, char* variables,
                                    TorvStackNode** stackTop) {
    const Call call{parentWindow, stringSize, variables, stackTop};
    char first[kBufferSize];
    char second[kBufferSize];
    popString(call, first);
    popString(call, second);
    pushString(call, std::strcmp(first, second) == 0 ? "equal" : "unequal");
}

}  // extern "C"
