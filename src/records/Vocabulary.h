// The fixed vocabularies behind the coded fields of a patient. Texts are
// Windows-1252 (the Korsakoff entry holds the 0x92 apostrophe).
#pragma once

#include <string>

namespace torv {

constexpr int kGenderCount = 3;
constexpr int kEducationCount = 11;
constexpr int kQwlTypeCount = 4;
constexpr int kCategoryCount = 6;
constexpr int kSubcategorySlots = 19;

// Texts for an index; "" when the index is outside its table.
const char* genderText(int index);
const char* educationText(int index);
const char* qwlTypeText(int index);
const char* categoryText(int index);
// "" for -1, an empty slot or an index outside the grid.
const char* subcategoryText(int category, int subcategory);
// Number of subcategories of a category (0 for 3, 5 and anything outside 0..5).
int subcategoryCount(int category);

// Lookups by exact (byte-wise, case-sensitive) text.
int CategoryIndex(const std::string& text);                   // -1 when none
int SubcategoryIndex(int category, const std::string& text);  // -1 when none
int GenderIndex(const std::string& text);                     // 0 when none
int EducationIndex(const std::string& text);                  // 0 when none

// The QWL type without the imported Pass (bit 3) and Fail (bit 4) marks.
inline int qwlTypeIndex(int qwlType) { return qwlType & ~0x18; }
constexpr int kQwlPassMark = 8;
constexpr int kQwlFailMark = 16;

}  // namespace torv
