/*
 * Looks up the highest known firmware version word of a module type and accepts any version that
 * is not above it.
 */
#include "link/uVersion.h"

#include <optional>

namespace axo {
namespace {

std::optional<uint16_t> HighestKnownVersion(uint16_t type)
{
    switch (type) {
    case 1: return 0x0212;
    case 2: return 0x0122;
    case 3:
    case 12: return 0x0114;
    case 4: return 0x0108;
    case 8: return 0x0118;
    case 15: return 0x0104;
    case 19: return std::nullopt;
    default: break;
    }
    // Types without a case of their own share one highest version up to type 20; above 20 no
    // version is known.
    if (type > 20)
        return std::nullopt;
    return 0x0100;
}

}  // namespace

bool IsKnownVersion(uint16_t moduleType, uint16_t version)
{
    const auto highest = HighestKnownVersion(moduleType);
    return highest && version <= *highest;
}

bool IsBaseType(uint16_t)
{
    return true;
}

}  // namespace axo
