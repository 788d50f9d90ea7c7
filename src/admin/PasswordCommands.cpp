// set-password and check-password. The new password file is written by the
// installer plug-in, called exactly as an installation program calls it, so
// the tool and the installer can never disagree about the digest.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "admin/Commands.h"
#include "admin/TerminalText.h"
#include "platform/Password.h"
#include "installer/TORVPasswordPlugin.h"
#include "platform/DataFiles.h"

namespace torv::admin {

namespace {

constexpr int kPluginStringSize = 1024;

const char kMissingFile[] = "A required file, password.dat, was not found.";

// ---- reading passwords ---------------------------------------------------

termios gSavedTerminal;
volatile sig_atomic_t gEchoOff = 0;

void restoreEcho() {
    if (gEchoOff) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &gSavedTerminal);
        gEchoOff = 0;
    }
}

// Ctrl+C at a hidden prompt must not leave the terminal without echo.
void onSignal(int sig) {
    restoreEcho();
    signal(sig, SIG_DFL);
    raise(sig);
}

// One line without its line end; nothing at end of input.
std::optional<std::string> readLine() {
    std::string line;
    if (!std::getline(std::cin, line)) {
        if (line.empty()) return std::nullopt;
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// Asks with the prompt and echo off on a terminal; reads the next line
// silently from a pipe or file.
std::optional<std::string> askHidden(const char* prompt) {
    if (!isatty(STDIN_FILENO)) return readLine();
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    if (tcgetattr(STDIN_FILENO, &gSavedTerminal) == 0) {
        termios hidden = gSavedTerminal;
        hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        hidden.c_lflag |= ECHONL;
        signal(SIGINT, onSignal);
        signal(SIGTERM, onSignal);
        signal(SIGHUP, onSignal);
        if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden) == 0) gEchoOff = 1;
    }
    auto line = readLine();
    const bool echoWasOff = gEchoOff;
    restoreEcho();
    if (!echoWasOff) std::fputc('\n', stderr);
    return line;
}

// ---- the plug-in -----------------------------------------------------------

std::string executableFolder() {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return ".";
    path.resize(static_cast<std::size_t>(length));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string pluginPath() {
    if (const char* path = std::getenv("TORV_PASSWORD_LIBRARY"); path != nullptr && *path != '\0')
        return path;
    return executableFolder() + "/" + TORV_PASSWORD_LIBRARY;
}

// What an installation program does: nodes from the C heap, the path pushed
// first and the password on top, one call, the result popped and freed.
bool pushNode(TorvStackNode** top, const std::string& text) {
    auto* node = static_cast<TorvStackNode*>(
        std::calloc(1, offsetof(TorvStackNode, text) + kPluginStringSize));
    if (node == nullptr) return false;
    std::memcpy(node->text, text.data(), std::min<std::size_t>(text.size(), kPluginStringSize - 1));
    node->next = *top;
    *top = node;
    return true;
}

std::string popNode(TorvStackNode** top) {
    TorvStackNode* node = *top;
    if (node == nullptr) return {};
    std::string text = node->text;
    *top = node->next;
    std::free(node);
    return text;
}

// Empty on success, else the message to show.
std::string writeWithPlugin(const std::string& path, const std::string& password) {
    const std::string library = pluginPath();
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        std::fprintf(stderr, "%s\n", why != nullptr ? why : library.c_str());
        return "Cannot load the password library.";
    }
    auto outputMd5 = reinterpret_cast<TorvPluginFunction>(dlsym(handle, "OutputMD5"));
    if (outputMd5 == nullptr) {
        dlclose(handle);
        std::fprintf(stderr, "%s\n", library.c_str());
        return "The password library has no OutputMD5.";
    }
    TorvStackNode* top = nullptr;
    std::string result;
    if (pushNode(&top, path) && pushNode(&top, password)) {
        char variables[1] = {0};
        outputMd5(nullptr, kPluginStringSize, variables, &top);
        result = popNode(&top);
    } else {
        result = "Out of memory.";
    }
    while (top != nullptr) popNode(&top);
    dlclose(handle);
    return result == "success" ? std::string() : result;
}

// A fresh name beside the target, created with the mode the final file keeps.
// `lockFd` stays open with a lock on it until the file is renamed or removed,
// so that another run's clean-up leaves it alone.
std::string makeTemporary(const std::string& target, int& lockFd) {
    std::string name = target + ".new-XXXXXX";
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return {};
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    fcntl(fd, F_OFD_SETLK, &lock);
    struct stat existing {};
    mode_t mode;
    if (stat(target.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    lockFd = fd;
    return name;
}

bool flushToDisk(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

// Writes the digest of `password` (Windows-1252) as "Password.dat"; the old
// file stays until the new one is complete. Empty on success, else a message.
std::string storeWithPlugin(const std::string& folder, const std::string& password) {
    const std::string target = resolveCase(passwordFilePath(folder));
    int lockFd = -1;
    const std::string temp = makeTemporary(target, lockFd);
    if (temp.empty()) return "Error opening password file.";
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{lockFd};
    if (temp.size() >= static_cast<std::size_t>(kPluginStringSize)) {
        unlink(temp.c_str());
        return "The path of the data folder is too long for the password library.";
    }
    std::string problem = writeWithPlugin(temp, password);
    if (problem.empty() && !flushToDisk(temp)) problem = "Error writing password file.";
    if (problem.empty() && rename(temp.c_str(), target.c_str()) != 0)
        problem = "Error writing password file.";
    if (!problem.empty()) {
        unlink(temp.c_str());
        return problem;
    }
    if (const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY); fd >= 0) {
        fsync(fd);
        close(fd);
    }
    return {};
}

const char kNot1252[] =
    "The password holds characters that TORV cannot store (only Windows-1252 characters are "
    "possible).";

bool refuseArguments(const Arguments& args, const char* command) {
    if (args.empty()) return false;
    std::fprintf(stderr, "torv-admin %s takes no arguments.\n", command);
    return true;
}

}  // namespace

int setPassword(const Arguments& args) {
    if (refuseArguments(args, "set-password")) return kExitTrouble;
    const std::string folder = dataFolder();

    if (PasswordFileExists(folder)) {
        if (const std::string problem = PasswordFileProblem(folder); !problem.empty()) {
            report(problem + " Remove it to set a new password.");
            return kExitTrouble;
        }
        const auto old = askHidden("Old Password: ");
        const auto old1252 = old ? terminalTo1252(*old) : std::optional<std::string>();
        if (!old1252 || !CheckPassword(folder, *old1252, nullptr)) {
            report("The old password is incorrect.");
            return kExitRefused;
        }
    }
    const std::string fresh = askHidden("New Password: ").value_or("");
    const std::string confirm = askHidden("Confirm New Password: ").value_or("");
    if (fresh != confirm) {
        report("The new passwords do not match.");
        return kExitRefused;
    }
    if (fresh.empty()) {
        report("You must enter a new password.");
        return kExitRefused;
    }
    const auto fresh1252 = terminalTo1252(fresh);
    if (!fresh1252) {
        report(kNot1252);
        return kExitRefused;
    }
    // The plug-in reads at most 1023 characters; a longer password would be
    // stored cut and then never match what the administrator types.
    if (fresh1252->size() >= static_cast<std::size_t>(kPluginStringSize)) {
        report("The password is too long (at most 1023 characters).");
        return kExitRefused;
    }
    const std::string problem = storeWithPlugin(folder, *fresh1252);
    if (!problem.empty()) {
        report(problem);
        return kExitRefused;
    }
    std::printf("Password set.\n");
    return kExitOk;
}

int checkPassword(const Arguments& args) {
    if (refuseArguments(args, "check-password")) return kExitTrouble;
    const std::string folder = dataFolder();
    if (!PasswordFileExists(folder)) {
        report(kMissingFile);
        return kExitTrouble;
    }
    if (const std::string problem = PasswordFileProblem(folder); !problem.empty()) {
        report(problem);
        return kExitTrouble;
    }
    const auto line = readLine().value_or("");
    const auto password = terminalTo1252(line);
    return password && CheckPassword(folder, *password, nullptr) ? kExitOk : kExitRefused;
}

}  // namespace torv::admin
