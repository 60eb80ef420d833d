#include "programs/setup/uSetupInternShared.h"

#include "common/uAxoDateTime.h"
#include "programs/setup/uSetupShared.h"

namespace axo::setup {

std::string ClockOffsetText(bool valid, int64_t d)
{
    if (!valid)
        return "?";
    const int64_t magnitude = d < 0 ? -d : d;
    if (magnitude < 100)
        return std::to_string(d) + "s";
    if (magnitude >= 86400)
        return ">" + std::to_string(d / 3600) + "h";
    return (d < 0 ? "-" : "") + FormatDateTimeKind(2, static_cast<double>(magnitude) / 86400.0);
}

std::string FreeCapacityText(uint8_t memoryState, uint8_t status, uint16_t actualPage, uint16_t limitPage,
                             const std::string& durationText)
{
    if (memoryState & 1)
        return "100%";
    if (status & 0x40)
        return "0%";
    if ((status & 3) == 1)
        return "100% " + durationText;
    const int pages = FreePages(actualPage, limitPage);
    return std::to_string(pages * 100 / 8192) + "% " + durationText;
}

}  // namespace axo::setup
