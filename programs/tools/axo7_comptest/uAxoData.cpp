/*
 * Maps module types to their slots, holds the one settings object shared by the window and the job
 * thread, and converts interval and decimals register values.
 */
#include "programs/tools/axo7_comptest/uAxoData.h"

namespace axo::comptest {

std::optional<size_t> SlotOfType(int type)
{
    for (size_t i = 0; i < kValveTesterTypes.size(); ++i)
        if (kValveTesterTypes[i] == type)
            return i;
    return std::nullopt;
}

TAxoData& AxoData()
{
    static TAxoData data;
    return data;
}

int32_t IntervalValue(uint16_t word)
{
    return word == 0 ? 65536 : word;
}

int32_t DecimalDivisor(uint8_t code)
{
    switch (code) {
    case 1: return 10;
    case 2: return 100;
    case 3: return 1000;
    case 4: return 10000;
    default: return 1;
    }
}

}  // namespace axo::comptest
