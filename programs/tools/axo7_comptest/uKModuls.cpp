/*
 * Finds a module by linear search for its type and holds the one program-wide list as a
 * function-local static.
 */
#include "programs/tools/axo7_comptest/uKModuls.h"

namespace axo::comptest {

int TKModuls::IndexOfType(int type) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Type == type)
            return static_cast<int>(i);
    return -1;
}

TKModuls& KModuls()
{
    static TKModuls list;
    return list;
}

}  // namespace axo::comptest
