// Group files and settings for chart tests: groups by their means and SDs,
// so a test can count every coordinate by hand.
#pragma once

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "groups/GroupSet.h"
#include "platform/Ports.h"
#include "support/MemorySettings.h"

namespace torv::testing {

// The charts read their settings from memory, and count the reads.
using ChartSettings = MemorySettings;

// Turns short group descriptions into the text of a group file and parses that text, so tests get
// their GroupSet through the real parser. GroupSpec holds one group, groupFile writes the header,
// group lines and caption, and groupSet parses the result. selectAll then marks the groups for a
// chart.
struct GroupSpec {
    std::string name;
    std::array<double, 7> means{};
    // With an SD of 10, a score ten points above a reference mean is Z 1.
    std::array<double, 7> sds{10, 10, 10, 10, 10, 10, 10};
    bool reference = false;
};

inline std::string groupFile(const std::vector<GroupSpec>& groups, const std::array<double, 7>& cutoffs,
                             int hasCutoffs = 1, const std::string& caption = "Reference caption\r\nsecond line\r\n") {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%d %g %g %g %g %g %g %g %d\r\nC Illustrative groups\r\n",
                  static_cast<int>(groups.size()), cutoffs[0], cutoffs[1], cutoffs[2], cutoffs[3], cutoffs[4],
                  cutoffs[5], cutoffs[6], hasCutoffs);
    std::string file = buf;
    for (const GroupSpec& g : groups) {
        // The name follows the Y or N directly and is padded to 125 characters, so it must not be
        // longer than that.
        file += "G-" + std::string(1, g.reference ? 'Y' : 'N') + g.name + std::string(125 - g.name.size(), ' ');
        file += " 40";
        for (double m : g.means) {
            // 17 significant digits bring a double back unchanged when parsed.
            std::snprintf(buf, sizeof buf, " %.17g", m);
            file += buf;
        }
        for (double s : g.sds) {
            std::snprintf(buf, sizeof buf, " %.17g", s);
            file += buf;
        }
        file += "\r\n";
    }
    return file + caption;
}

inline GroupSet groupSet(const std::vector<GroupSpec>& groups, const std::array<double, 7>& cutoffs = {},
                         int hasCutoffs = 1) {
    return GroupSet::parse(groupFile(groups, cutoffs, hasCutoffs));
}

// Selects on the set itself, without the model's limit of five, so a painter test can offer seven
// groups.
inline void selectAll(GroupSet& set) {
    set.SetMode(SelectionMode::Chart);
    for (int i = 0; i < set.GroupCount(); ++i) set.SetSelected(i, true);
}

}  // namespace torv::testing
