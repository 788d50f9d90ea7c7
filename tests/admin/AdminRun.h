// torv-admin run as a separate program in a data folder, with its standard
// input from a file (not a terminal) and its output captured.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/TempDir.h"

namespace torv::testing {

struct AdminRun {
    int status = -1;
    std::string out;
    std::string err;
};

using EnvVars = std::vector<std::pair<std::string, std::string>>;

inline AdminRun runAdmin(const TempDir& folder, const std::vector<std::string>& args, const std::string& input,
                         const EnvVars& env = {}) {
    TempDir io;
    io.write("in", input);
    const pid_t child = fork();
    if (child < 0) return {};
    if (child == 0) {
        if (chdir(folder.path().c_str()) != 0) _exit(126);
        const int in = open(io.file("in").c_str(), O_RDONLY);
        const int out = open(io.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(io.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        unsetenv("TORV_PASSWORD_LIBRARY");
        setenv("LC_ALL", "C", 1);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(TORV_ADMIN_PATH)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(TORV_ADMIN_PATH, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    AdminRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = io.read("out");
    run.err = io.read("err");
    return run;
}

}  // namespace torv::testing
