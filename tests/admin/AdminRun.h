// torv-admin run as a separate program in a data folder, with its standard
// input from a file (not a terminal) and its output captured.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/TempDir.h"

namespace torv::testing {

// A status of -1 with empty texts means that fork failed and nothing ran.
struct AdminRun {
    int status = -1;
    std::string out;
    std::string err;
};

using EnvVars = std::vector<std::pair<std::string, std::string>>;

inline AdminRun runAdmin(const TempDir& folder, const std::vector<std::string>& args, const std::string& input,
                         const EnvVars& env = {}) {
    // A folder of its own for the three streams, so they do not turn up among the data files under
    // test.
    TempDir io;
    io.write("in", input);
    const pid_t child = fork();
    if (child < 0) return {};
    if (child == 0) {
        // The child leaves by _exit, which skips the parent's exit handlers and does not flush its
        // copied stdio buffers a second time. 126 means the setup failed, 125 the change of user
        // and 127 that execv failed.
        if (chdir(folder.path().c_str()) != 0) _exit(126);
        // Opened before the change of user below: the descriptors stay usable afterwards, even
        // though the files belong to the first user.
        const int in = open(io.file("in").c_str(), O_RDONLY);
        const int out = open(io.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(io.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Dropped so that a value from the developer's shell cannot leak in. The env pairs are set
        // later and can bring it back or override LC_ALL.
        unsetenv("TORV_PASSWORD_LIBRARY");
        alarm(30);  // a hang fails the test instead of stalling it
        setenv("LC_ALL", "C", 1);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        // An ordinary user, for whom file permissions hold (they bind no root).
        if (getenv("TORV_TEST_AS_NOBODY") && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(125);
        // execv wants an array of non-const pointers ended by a null one. It runs after chdir, so
        // a relative program path would be looked up in the data folder.
        std::vector<char*> argv{const_cast<char*>(TORV_ADMIN_PATH)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(TORV_ADMIN_PATH, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    AdminRun run;
    // An ordinary end gives the exit code, and death by a signal 128 plus its number: the alarm's
    // SIGALRM, 14, shows as 142.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = io.read("out");
    run.err = io.read("err");
    return run;
}

// Standard output of a shell command.
inline std::string runText(const std::string& command) {
    std::string out;
    // If popen fails the result is empty. The command's exit code is dropped, so callers judge by
    // the text alone.
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Runs of blanks and line ends as one blank.
inline std::string squeeze(const std::string& s) {
    std::string out;
    for (char c : s) {
        const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r';
        if (blank) {
            // A leading run vanishes, while a trailing one leaves a single blank: " a \n b "
            // becomes "a b ".
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// The lines a dump draws: each text's wrapped lines, or its own lines.
inline std::vector<std::string> dumpLines(const std::string& json) {
    // Expects `at` on the opening quote and leaves it just past the closing one. \n and \t are
    // translated; another escaped character, such as a quote, stands for itself.
    auto readString = [&](std::size_t& at) {
        std::string s;
        for (++at; at < json.size() && json[at] != '"'; ++at) {
            if (json[at] == '\\') {
                const char e = json[++at];
                s += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else {
                s += json[at];
            }
        }
        ++at;
        return s;
    };
    std::vector<std::string> lines;
    for (std::size_t at = json.find("{\"type\": \"text\""); at != std::string::npos;
         at = json.find("{\"type\": \"text\"", at + 1)) {
        // The pattern is nine characters long, so adding 8 lands on the quote that opens the
        // value, where readString has to start.
        std::size_t t = json.find("\"text\": \"", at) + 8;
        std::string text = readString(t);
        const std::size_t end = json.find('}', t);
        const std::size_t l = json.find("\"lines\": [", t);
        // A "lines" list beyond the next closing brace belongs to a later object, so this text is
        // split by itself instead.
        if (l != std::string::npos && l < end) {
            std::size_t q = l + 10;
            while (json[q] == '"') {
                lines.push_back(readString(q));
                // Steps over the comma and the blank after it; at the closing bracket the loop
                // ends.
                if (json[q] == ',') q += 2;
            }
        } else {
            std::size_t from = 0;
            for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
                lines.push_back(text.substr(from, nl - from));
            // The rest after the last line end is added even when empty, so "a\n" gives "a" and
            // "".
            lines.push_back(text.substr(from));
        }
    }
    return lines;
}

}  // namespace torv::testing
