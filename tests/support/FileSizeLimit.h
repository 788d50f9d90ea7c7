// Writes that fail half way, also for root: a child process runs `body` with
// a file size limit and reports whether it returned true.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace torv::testing {

// 1 when `body` returned true, 0 when false, -1 when the child did not finish.
inline int underFileSizeLimit(rlim_t bytes, const std::function<bool()>& body) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);  // a refused write then fails with EFBIG
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(body() ? 1 : 0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 1 ? 1 : WEXITSTATUS(status) == 0 ? 0 : -1;
}

}  // namespace torv::testing
