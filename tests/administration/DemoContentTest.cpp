// The demonstration content under content/: what the catalogue test does not
// see. Names files, the pictures and sounds the screens load, and the bytes of
// the text files as a Windows editor writes them (the group files are read by
// the groups tests through the group reader).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "administration/VersionCatalog.h"

namespace torv {
namespace {

const std::string kDemo = std::string(TORV_DEMO_CONTENT_DIR) + "/";

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- versions, names files ----------------------------------------------------

TEST(DemoContent, VersionsNameDistinctIdsAndFilesThatExist) {
    VersionCatalog catalog(kDemo, nullptr);
    std::set<int> ids;
    for (int i = 0; i < catalog.versionCount(); ++i) {
        const TestVersion& v = *catalog.versionAt(i);
        EXPECT_NE(v.id, 0) << v.name;
        EXPECT_TRUE(ids.insert(v.id).second) << "id used twice: " << v.id;
        // Exact letter case: the demonstration set should not lean on case-insensitive lookup.
        for (const std::string& file : {v.listFile, v.namesFile, v.groupFile})
            EXPECT_TRUE(std::filesystem::is_regular_file(kDemo + file)) << v.name << ": " << file;
    }
}

TEST(DemoContent, NamesFilesHoldAsManyNamesAsTheirCount) {
    VersionCatalog catalog(kDemo, nullptr);
    std::set<std::string> seen;
    for (int i = 0; i < catalog.versionCount(); ++i) {
        const std::string file = catalog.versionAt(i)->namesFile;
        if (!seen.insert(file).second) continue;
        SCOPED_TRACE(file);
        const std::string bytes = readBytes(kDemo + file);
        ASSERT_GE(bytes.size(), 2u);
        ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n");  // a last name without line end would lose a letter
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t end = bytes.find("\r\n", at);
            lines.push_back(bytes.substr(at, end - at));
            at = end + 2;
        }
        ASSERT_FALSE(lines.empty());
        const int count = std::atoi(lines[0].c_str());
        EXPECT_GT(count, 0);
        EXPECT_EQ(static_cast<std::size_t>(count), lines.size() - 1);
        for (std::size_t k = 1; k < lines.size(); ++k) {
            EXPECT_FALSE(lines[k].empty());
            EXPECT_LE(lines[k].size(), 498u);
            EXPECT_NE(lines[k].back(), ' ');
        }
    }
    EXPECT_GE(seen.size(), 3u);
}

// ---- lists: texts, words, pictures ----------------------------------------------

bool hasLowerCase1252(const std::string& word) {
    for (unsigned char ch : word)
        if ((ch >= 'a' && ch <= 'z') || (ch >= 0xDF && ch != 0xF7) || ch == 0x9A || ch == 0x9C || ch == 0x9E)
            return true;
    return false;
}

template <class List>
void expectVaryingSides(const List& list) {
    std::set<bool> first, second;
    for (const auto& item : list.items) {
        first.insert(item.rightFirst);
        second.insert(item.rightSecond);
    }
    // With one side only, pressing the same key every time would score full marks.
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(second.size(), 2u);
}

TEST(DemoContent, ListTextsEndAtTheirOwnHashAndTargetWordsAreUpperCase) {
    VersionCatalog catalog(kDemo, nullptr);
    for (int i = 0; i < catalog.versionCount(); ++i) {
        const TestVersion& v = *catalog.versionAt(i);
        SCOPED_TRACE(v.name);
        const ContentList* content = catalog.contentOf(v.id);
        ASSERT_NE(content, nullptr);
        const std::string bytes = readBytes(kDemo + v.listFile);
        // A "#" inside a text would split it and move every later text to the wrong screen.
        EXPECT_EQ(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '#')), content->texts.size());
        for (std::size_t t = 0; t < content->texts.size(); ++t) EXPECT_FALSE(content->texts[t].empty()) << t;
        const bool picture = isPictureVersionName(v.name);
        if (!picture) {
            ASSERT_NE(v.wordList, nullptr);
            // A verbal list that also read as a picture list would let the picture
            // sections' scores overwrite this test's own.
            EXPECT_EQ(v.pictureList, nullptr);
            expectVaryingSides(*v.wordList);
            // Free recall upper-cases what the examiner types and compares exactly.
            for (const WordItem& item : v.wordList->items)
                for (const std::string& word : item.word) EXPECT_FALSE(hasLowerCase1252(word)) << word;
        }
        if (picture) {
            ASSERT_NE(v.pictureList, nullptr);
            expectVaryingSides(*v.pictureList);
        }
    }
}

bool isPng(const std::string& bytes) {
    return bytes.size() > 24 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && bytes.compare(12, 4, "IHDR") == 0;
}

TEST(DemoContent, EveryPictureThePictureListNamesIsADistinctPng) {
    VersionCatalog catalog(kDemo, nullptr);
    int pictureVersions = 0;
    for (int i = 0; i < catalog.versionCount(); ++i) {
        const PictureList* list = catalog.versionAt(i)->pictureList;
        if (!list || !isPictureVersionName(catalog.versionAt(i)->name)) continue;
        ++pictureVersions;
        for (int t : {19, 20, 29})  // the Correct, Incorrect and Done button pictures
            EXPECT_TRUE(isPng(readBytes(kDemo + "Images/" + list->text(t)))) << "text " << t << ": " << list->text(t);
        for (std::size_t k = 0; k < list->items.size(); ++k) {
            std::set<std::string> contents;
            for (const std::string& name : list->items[k].name) {
                const std::string bytes = readBytes(kDemo + "Images/" + name);
                EXPECT_TRUE(isPng(bytes)) << "item " << k << ": " << name;
                // Two roles showing the same picture would make a trial that cannot be answered.
                EXPECT_TRUE(contents.insert(bytes).second) << "item " << k << ": " << name << " repeats a picture";
            }
        }
    }
    EXPECT_GE(pictureVersions, 1);
}

// ---- sounds -------------------------------------------------------------------

struct Wave {
    std::string error;
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<std::int16_t> samples;
};

std::uint32_t le32(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
           static_cast<unsigned char>(b[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
int le16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

Wave readWave(const std::string& b) {
    Wave w;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        w.error = "not RIFF/WAVE";
        return w;
    }
    if (le32(b, 4) != b.size() - 8) w.error = "RIFF size differs from the file";
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const std::size_t size = le32(b, at + 4);
        if (at + 8 + size > b.size()) {
            w.error = "chunk " + id + " runs past the end";
            return w;
        }
        if (id == "fmt " && size >= 16) {
            w.format = le16(b, at + 8);
            w.channels = le16(b, at + 10);
            w.rate = static_cast<int>(le32(b, at + 12));
            w.bits = le16(b, at + 22);
            haveFormat = true;
        } else if (id == "data") {
            for (std::size_t k = 0; k + 1 < size; k += 2)
                w.samples.push_back(static_cast<std::int16_t>(le16(b, at + 8 + k)));
        }
        at += 8 + size + (size & 1);
    }
    if (!haveFormat) w.error = "no fmt chunk";
    return w;
}

TEST(DemoContent, SoundsAreShortSoftEndedPcmWaves) {
    std::vector<std::int16_t> previous;
    for (const char* name : {"Sound/Right.wav", "Sound/Wrong.wav"}) {
        SCOPED_TRACE(name);
        const Wave w = readWave(readBytes(kDemo + name));
        ASSERT_EQ(w.error, "");
        EXPECT_EQ(w.format, 1);  // PCM
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.rate, 44100);
        EXPECT_EQ(w.bits, 16);
        ASSERT_FALSE(w.samples.empty());
        const double seconds = static_cast<double>(w.samples.size()) / 44100;
        // Feedback plays within the 500 ms pause after each choice.
        EXPECT_GT(seconds, 0.15);
        EXPECT_LT(seconds, 0.5);
        int peak = 0;
        for (std::int16_t s : w.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000);   // audible
        EXPECT_LT(peak, 32767);  // not clipped
        // Faded in and out, so it starts and stops without a click.
        EXPECT_LT(std::abs(w.samples.front()), 300);
        EXPECT_LT(std::abs(w.samples.back()), 300);
        EXPECT_NE(w.samples, previous);
        previous = w.samples;
    }
}

// ---- bytes of the text files ----------------------------------------------------

TEST(DemoContent, TextFilesAreWindows1252WithCrLfLineEnds) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(kDemo)) {
        const std::string ext = entry.path().extension().string();
        if (entry.path().filename() == "wls.dat" || ext == ".lst" || ext == ".mnf" || ext == ".grp")
            files.push_back(entry.path().filename().string());
    }
    EXPECT_GE(files.size(), 10u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::string b = readBytes(kDemo + file);
        ASSERT_GE(b.size(), 2u);
        EXPECT_EQ(b.substr(b.size() - 2), "\r\n");
        for (std::size_t i = 0; i < b.size(); ++i) {
            const unsigned char ch = static_cast<unsigned char>(b[i]);
            const unsigned char next = i + 1 < b.size() ? static_cast<unsigned char>(b[i + 1]) : 0;
            ASSERT_NE(ch, 0) << "NUL at " << i;
            // Bytes Windows-1252 leaves undefined.
            ASSERT_TRUE(ch != 0x81 && ch != 0x8D && ch != 0x8F && ch != 0x90 && ch != 0x9D) << "byte " << i;
            // A UTF-8 encoded letter (such as "Ã¼" for "ü") shows as a lead byte and a continuation byte.
            ASSERT_FALSE(ch >= 0xC2 && ch <= 0xF4 && next >= 0x80 && next <= 0xBF) << "UTF-8 at " << i;
            if (ch == '\n') {
                ASSERT_TRUE(i > 0 && b[i - 1] == '\r') << "bare line feed at " << i;
            }
            if (ch == '\r') {
                ASSERT_EQ(next, '\n') << "bare carriage return at " << i;
            }
        }
    }
}

}  // namespace
}  // namespace torv
