/*
 * Reads, writes and draws from lists of neutral test titles. Reading is lenient and hands back
 * both the stated count and the names found, leaving it to the caller to compare them;
 * pickDummyName does so and falls back to a fixed title when they disagree.
 */
#include "administration/DummyNames.h"

#include <cstdlib>

#include "administration/VersionCatalog.h"
#include "platform/DataFiles.h"
#include "platform/Ports.h"

namespace torv {

std::optional<NamesFileContent> readNamesFile(const std::string& path) {
    const auto data = readWholeFile(resolveCase(path));
    if (!data) return std::nullopt;
    NamesFileContent content;
    std::size_t p = 0;
    const std::size_t n = data->size();
    // The range from tab to carriage return includes the line feed, so blank lines before the
    // count are skipped as well.
    auto blank = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    // The count is read as "%d" reads it; the rest of its line is not a name.
    while (p < n && blank((*data)[p])) ++p;
    bool negative = false;
    if (p < n && ((*data)[p] == '-' || (*data)[p] == '+')) negative = (*data)[p++] == '-';
    long long count = 0;
    while (p < n && (*data)[p] >= '0' && (*data)[p] <= '9') {
        if (count < 1000000000LL) count = count * 10 + ((*data)[p] - '0');
        ++p;
    }
    content.count = static_cast<int>(negative ? -count : count);
    while (p < n && (*data)[p] != '\n') ++p;
    if (p < n) ++p;

    // An empty line counts as a name: "3", "A", "", "B" gives three entries. A zero or negative
    // count reads none.
    while (p < n && static_cast<int>(content.names.size()) < content.count) {
        std::size_t e = p;
        while (e < n && (*data)[e] != '\n') ++e;
        std::size_t end = e;
        // Only a real line end goes: a last line without one keeps its last letter.
        if (e < n && end > p && (*data)[end - 1] == '\r') --end;
        std::string name(data->begin() + static_cast<std::ptrdiff_t>(p),
                         data->begin() + static_cast<std::ptrdiff_t>(end));
        if (name.size() > kMaxDummyNameLength) name.resize(kMaxDummyNameLength);
        content.names.push_back(std::move(name));
        p = e < n ? e + 1 : n;
    }
    return content;
}

bool writeNamesFile(const std::string& path, const std::vector<std::string>& names, Ui* ui) {
    // The count comes from the vector itself, so a written file states as many names as it has
    // lines after the first.
    std::string text = std::to_string(names.size()) + "\n";
    for (const auto& name : names) text += name + "\n";
    const std::vector<unsigned char> data(text.begin(), text.end());
    const std::string target = resolveCase(path);
    // Each Retry writes the same data to the same resolved path; without a ui the first failure
    // ends the loop.
    while (!writeFileAtomic(target, data)) {
        if (!ui || ui->message("Error! Could not write to dummy names file.", "TORV", Icon::Error,
                               Buttons::RetryCancel) != Answer::Retry)
            return false;
    }
    return true;
}

std::string pickDummyName(const std::string& dataFolder, const std::string& namesFile) {
    const auto content = readNamesFile(contentPath(dataFolder, namesFile));
    // A count the names do not bear out would read past the list.
    if (!content || content->count <= 0 || static_cast<int>(content->names.size()) < content->count)
        return "D.T.M.";
    // The check above guarantees a positive count, so the remainder is defined and lies within the
    // names.
    const int k = std::rand() % content->count;
    return content->names[static_cast<std::size_t>(k)];
}

}  // namespace torv
