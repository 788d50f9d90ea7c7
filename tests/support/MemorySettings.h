// Settings held in memory; the machine-wide store can be made read-only.
#pragma once

#include <map>
#include <string>

#include "platform/Ports.h"

namespace torv::testing {

// Stands in for the settings store with two separate maps, one of numbers and one of machine-wide
// texts, left public so that a test can fill them beforehand and inspect them afterwards.
class MemorySettings : public Settings {
public:
    std::map<std::string, int> ints;
    std::map<std::string, std::string> machine;
    bool machineWritable = true;
    int machineWrites = 0;
    int reads = 0;  // of ints

    int readInt(const std::string& name, int defaultValue) override {
        ++reads;
        // Looks up without inserting, so reading a missing name leaves the map unchanged.
        const auto it = ints.find(name);
        return it == ints.end() ? defaultValue : it->second;
    }
    bool writeInt(const std::string& name, int value) override {
        ints[name] = value;
        return true;
    }
    bool hasMachineValue(const std::string& name) override { return machine.count(name) != 0; }
    std::string readMachine(const std::string& name, const std::string& defaultValue) override {
        const auto it = machine.find(name);
        return it == machine.end() ? defaultValue : it->second;
    }
    bool writeMachine(const std::string& name, const std::string& value) override {
        // Counted before the check, so a refused write raises the count too, though it stores
        // nothing.
        ++machineWrites;
        if (!machineWritable) return false;
        machine[name] = value;
        return true;
    }
};

}  // namespace torv::testing
