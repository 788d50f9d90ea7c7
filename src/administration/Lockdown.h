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

// What the examiner is told, once per visit before the first screen, where
// available() is false.
inline constexpr char kLockUnavailableText[] =
    "The workstation cannot be locked on this display: during the test the patient "
    "could switch to other programs. Stay near the patient while the test runs.";
inline constexpr char kLockUnavailableCaption[] = "TORV";

}  // namespace torv
