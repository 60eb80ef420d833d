/*
 * Converts tick counts of the memory model to fractional days.
 */
#include "datafiles/uMemory.h"

namespace axo {

double TicksToDays(int64_t ticks)
{
    return static_cast<double>(ticks) / 86400.0 / 1024000.0;
}

}  // namespace axo
