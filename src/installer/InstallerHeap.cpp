/*
 * Takes zeroed blocks from calloc() and returns them with free().
 */
#include "installer/InstallerHeap.h"

#include <cstdlib>

namespace torv::installer {

void* GlobalAlloc(std::size_t bytes) { return std::calloc(1, bytes); }

void GlobalFree(void* block) { std::free(block); }

}  // namespace torv::installer
