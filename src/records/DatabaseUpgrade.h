// Upgrade of old databases to format 3, run by REDURAri under the exclusive
// lock of the patient file. Every step can be interrupted and run again.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace torv {

struct Env;

// Called with a step name after each step of an upgrade; tests use it to
// interrupt the upgrade at a chosen point. A test-only hook: the program
// never sets it, so there it is one check of an empty function per step.
extern std::function<void(const char* step)> upgradeStepHook;

// The tests file in the current layout, from an old one (mode 0: versions
// become 1; mode 1: versions kept). Never-written slots stay all zero; only
// whole records within the count word are converted.
std::vector<unsigned char> convertTestsContent(const std::vector<unsigned char>& content, int mode);

}  // namespace torv
