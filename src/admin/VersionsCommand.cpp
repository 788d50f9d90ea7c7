// versions: the content catalogue of the data folder read as the program
// reads it, one line per version (tab-separated: index, id, name, edition,
// list file, item count, "valid" or why not), then everything that would
// fail later during a test. Exit 0 only when all of it is in order.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "admin/Commands.h"
#include "admin/TerminalText.h"
#include "administration/DummyNames.h"
#include "administration/VersionCatalog.h"
#include "platform/DataFiles.h"

namespace torv::admin {
namespace {

// Lower-case letters of Windows-1252 that have an upper-case form there: free
// recall turns typed letters into upper case, so such a target is never matched.
bool hasLowerCase(const std::string& word) {
    // Each char is cast to unsigned first, since bytes from 0x80 up can be negative in a plain
    // char and would fail the range tests. The range from 0xE0 leaves out 0xF7, the division sign;
    // 0xDF, the sharp s, lies below it and has no upper-case form in Windows-1252.
    for (char ch : word) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || c == 0x9A || c == 0x9C || c == 0x9E || c == 0xFF ||
            (c >= 0xE0 && c != 0xF7))
            return true;
    }
    return false;
}

std::string shown(const std::string& text1252) { return cp1252ToTerminal(text1252); }

// The index is the version's place in the catalogue counted from 0, the same number as in the
// first column of the table, not its id.
std::string versionLabel(int index, const TestVersion& v) {
    return "version " + std::to_string(index) + " (" + shown(v.name) + ")";
}

}  // namespace

int listVersions(const Arguments& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "torv-admin versions takes no arguments.\n");
        return kExitTrouble;
    }
    const std::string folder = dataFolder();
    // Asked before the catalogue is read, so that a wrong folder gets its own message instead of a
    // read error.
    if (!fileExists(contentPath(folder, "wls.dat"))) {
        std::fprintf(stderr,
                     "torv-admin: %s holds no wls.dat; run torv-admin in the data folder.\n",
                     folder.c_str());
        return kExitTrouble;
    }
    VersionCatalog catalog(folder, nullptr);
    const int count = catalog.versionCount();
    if (!catalog.readError().empty()) {
        std::fprintf(stderr, "torv-admin: %s cannot be read: %s.\n", contentPath(folder, "wls.dat").c_str(),
                     catalog.readError().c_str());
        return kExitTrouble;
    }
    // A readable catalogue without versions counts as a refusal, while one that cannot be read
    // ends with kExitTrouble.
    if (count == 0) {
        std::printf("wls.dat lists no versions.\n");
        return kExitRefused;
    }

    // Findings are collected while the table is printed, so the rows come out together with the
    // findings below them. A problem lowers the exit status; a warning does not.
    bool ok = true;
    std::vector<std::string> problems, warnings;
    auto problem = [&](const std::string& text) {
        problems.push_back(text);
        ok = false;
    };

    // The index of the first version seen with each id. It serves only to name the earlier version
    // when an id comes back.
    std::map<std::int32_t, int> firstOfId;
    // Shared by all versions: a picture missing from two lists is reported once, under the first
    // version that names it.
    std::set<std::string> checkedPictures;
    bool namesEnded = false;
    for (int i = 0; i < count; ++i) {
        const TestVersion& v = *catalog.versionAt(i);
        const bool picture = isPictureVersionName(v.name);
        // One base pointer serves both kinds of list. It is null when the list could not be used,
        // and the matching error text then fills the last column.
        const ContentList* content =
            picture ? static_cast<const ContentList*>(v.pictureList) : v.wordList;
        const std::string& error = picture ? v.pictureListError : v.wordListError;
        std::printf("%d\t%d\t%s\t%s\t%s\t%s\t%s\n", i, v.id, shown(v.name).c_str(),
                    picture ? "non-verbal" : "verbal", shown(v.listFile).c_str(),
                    content ? std::to_string(content->itemCount).c_str() : "-",
                    content ? "valid" : ("invalid: " + error).c_str());
        // The row already says why the list is invalid, so only the status changes and no problem
        // line is added.
        if (!content) ok = false;
        const std::string label = versionLabel(i, v);

        if (v.id == 0) problem(label + ": id 0 is what a missing version reads as");
        // emplace keeps the entry that is already there. With ids 5, 7, 5 the third insertion
        // fails and `first` still points to index 0, so the message for version 2 names version 0.
        const auto [first, fresh] = firstOfId.emplace(v.id, i);
        if (!fresh)
            problem(label + ": id " + std::to_string(v.id) + " is also the id of version " +
                    std::to_string(first->second) + ", whose content its tests would get");
        // Only the first nameless version is reported, because its message already covers those
        // after it.
        if (v.name.empty() && !namesEnded) {
            namesEnded = true;
            if (i + 1 < count)
                problem(label +
                        ": no name, so it and every version after it are left out of the version "
                        "lists");
            else
                problem(label + ": no name, so it is left out of the version lists");
        }

        const std::string namesPath = contentPath(folder, v.namesFile);
        const auto names = readNamesFile(namesPath);
        std::string why;
        // Reading the file again serves only to get the reason into `why`; a file that is there
        // but unreadable is thus told apart from a missing one.
        if (!names && fileExists(namesPath) && !readWholeFile(resolveCase(namesPath), &why))
            problem(label + ": names file \"" + shown(v.namesFile) + "\" cannot be read: " + why +
                    " (the dummy name would be \"D.T.M.\")");
        else if (!names)
            problem(label + ": names file \"" + shown(v.namesFile) +
                    "\" missing (the dummy name would be \"D.T.M.\")");
        else if (names->count <= 0 || static_cast<int>(names->names.size()) < names->count)
            problem(label + ": names file \"" + shown(v.namesFile) + "\" announces " +
                    std::to_string(names->count) + " names and holds " +
                    std::to_string(names->names.size()) + " (the dummy name would be \"D.T.M.\")");
        if (!fileExists(contentPath(folder, v.groupFile)))
            problem(label + ": group file \"" + shown(v.groupFile) + "\" missing");

        if (picture && v.pictureList) {
            std::vector<std::string> wanted;
            for (const auto& item : v.pictureList->items)
                for (const auto& name : item.name) wanted.push_back(name);
            // These three texts of the list are looked up as picture files just like the names of
            // the items.
            for (int t : {19, 20, 29}) wanted.push_back(v.pictureList->text(t));
            for (const auto& name : wanted) {
                const std::string relative = "Images\\" + name;
                if (!checkedPictures.insert(relative).second) continue;
                if (name.empty() || !fileExists(contentPath(folder, relative)))
                    problem(label + ": picture \"" + shown(relative) + "\" missing");
            }
        }
        // Both words of each pair are checked. The item number in the warning counts from 0.
        if (!picture && v.wordList) {
            for (std::size_t k = 0; k < v.wordList->items.size(); ++k)
                for (int w = 0; w < 2; ++w)
                    if (hasLowerCase(v.wordList->items[k].word[static_cast<std::size_t>(w)]))
                        warnings.push_back(
                            label + ": pair word \"" +
                            shown(v.wordList->items[k].word[static_cast<std::size_t>(w)]) +
                            "\" of item " + std::to_string(k) +
                            " holds lower-case letters; free recall can never count it");
        }
    }
    // The sounds belong to no version, so they are checked once after the loop.
    for (const char* sound : {"Sound\\Right.wav", "Sound\\Wrong.wav"})
        if (!fileExists(contentPath(folder, sound)))
            problem(std::string("sound \"") + sound + "\" missing");

    for (const auto& p : problems) std::printf("problem: %s\n", p.c_str());
    for (const auto& w : warnings) std::printf("warning: %s\n", w.c_str());
    // Buffered output may fail only here, for example on a full disk; a cut listing must not end
    // with kExitOk.
    if (std::fflush(stdout) != 0) return kExitRefused;
    return ok ? kExitOk : kExitRefused;
}

}  // namespace torv::admin
