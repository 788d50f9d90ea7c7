// A forked helper process talking to the test over two pipes: each side sends
// single bytes and waits for the other's, so no test depends on sleeping.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

namespace torv::testing {

class ChildProcess {
public:
    // Runs `body` in a forked process; its return value is the exit status.
    // Fork before opening files in the parent: a forked child shares the
    // parent's open file descriptions and so its locks.
    explicit ChildProcess(const std::function<int(ChildProcess&)>& body) {
        int down[2], up[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0) throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            ::close(down[1]);
            ::close(up[0]);
            in_ = down[0];
            out_ = up[1];
            const int status = body(*this);
            ::_exit(status);
        }
        ::close(down[0]);
        ::close(up[1]);
        in_ = up[0];
        out_ = down[1];
    }
    ~ChildProcess() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(in_);
        ::close(out_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void send(char c) { (void)!::write(out_, &c, 1); }
    // The other side's next byte; 0 after 4 s without one or when it is gone.
    char receive() {
        pollfd p{in_, POLLIN, 0};
        if (::poll(&p, 1, 4000) != 1) return 0;
        char c = 0;
        return ::read(in_, &c, 1) == 1 ? c : 0;
    }
    // Exit status of the child, -1 when it did not end normally.
    int wait() {
        int status = 0;
        if (::waitpid(pid_, &status, 0) != pid_) return -1;
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    bool reaped_ = false;
};

}  // namespace torv::testing
