// The installer's node allocator, kept on the C heap so that the program that
// loads the plug-in can allocate and free stack nodes with calloc()/free().
#pragma once

#include <cstddef>

namespace torv::installer {

// Zeroed block, or null.
void* GlobalAlloc(std::size_t bytes);
void GlobalFree(void* block);

}  // namespace torv::installer
