// Reads a word list or a picture list file: header, item tokens, side flags,
// the "#"-ended screen texts and the six font entries.
#pragma once

#include <memory>
#include <string>

#include "administration/ContentLists.h"

namespace torv {

// Items a word list may hold. The format allows 19, but the recognition
// record keeps 20 answers (two per item), so a longer list could never be given.
inline constexpr int kMaxWordItems = 10;
inline constexpr int kMaxPictureItems = 10;
inline constexpr int kWordListTexts = 32;
inline constexpr int kPictureListTexts = 33;
// A word or picture name fills a 30-byte field with its terminator.
inline constexpr std::size_t kMaxTokenLength = 29;
inline constexpr std::size_t kMaxScreenTextLength = 9999;

// Why a reading failed, in words for whoever installs content; empty when
// the list is valid.
struct ListLoadResult {
    bool valid = false;
    std::string error;
};

// `path` is the file on disk (letter case already resolved or not: it is
// resolved here); `fileName` is the name the list keeps. Null when the file
// is not a valid list of that kind; `why` then says what failed.
std::unique_ptr<WordList> readWordList(const std::string& path, const std::string& fileName,
                                       ListLoadResult* why = nullptr);
std::unique_ptr<PictureList> readPictureList(const std::string& path, const std::string& fileName,
                                             ListLoadResult* why = nullptr);

}  // namespace torv
