// The highest firmware version the AXO7 tools know for each module type.
#pragma once

#include <cstdint>

namespace axo {

// True when the version word (major * 256 + minor) is not above the highest known one of the type;
// false for a type without an entry.
bool IsKnownVersion(uint16_t moduleType, uint16_t version);
// The valve-tester tool accepts a base module of every type.
bool IsBaseType(uint16_t moduleType);

}  // namespace axo
