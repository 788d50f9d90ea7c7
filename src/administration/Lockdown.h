// The workstation lock around one normal-mode section: keeps the patient from
// leaving the test (task switching, log off, accessibility shortcuts).
#pragma once

namespace torv {

class Lockdown {
public:
    virtual ~Lockdown() = default;
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // False where no lock is possible (a Wayland session without X); the
    // examiner is told once per visit and the test goes on.
    virtual bool available() const = 0;
};

}  // namespace torv
