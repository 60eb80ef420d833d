/*
 * Wraps past kMemoryPages: first 8000 and second 100 give 292.
 */
#include "programs/setup/uFreePages.h"

namespace axo::setup {

int FreePages(uint16_t first, uint16_t second)
{
    const int d = int{second} - int{first};
    return first < second ? d : d + kMemoryPages;
}

}  // namespace axo::setup
