// Free memory of a logger between its write pointer and its limit page.
#pragma once

#include <cstdint>

namespace axo::setup {

inline constexpr int kMemoryPages = 8192;

// second - first when first < second, else second - first + 8192: equal pointers leave the whole
// memory free.
int FreePages(uint16_t first, uint16_t second);

}  // namespace axo::setup
