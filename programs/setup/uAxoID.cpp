#include "programs/setup/uAxoID.h"

namespace axo::setup {
namespace {

struct TModel {
    uint16_t DeviceClass;
    const char* Name;
};

constexpr TModel kModels[] = {
    {0x0001, "AXO7"},
    {0x6400, "QRT HT"},
    {0x6500, "QRT AP"},
    {0x6590, "AXO Prototype"},
    {0x6600, "AXO510A"},
    {0x6601, "AXO510B"},
    {0x6602, "AXO41"},
    {0x6603, "AXO520A"},
    {0x6604, "AXO520B"},
    {0x6605, "AXO885"},
    {0x6606, "AXO535"},
    {0x6607, "AXO530"},
    {0x6608, "AXO960 BS"},
    {0x660B, "AXO40"},
    {0x660C, "AXO42"},
    {0x660E, "AXO880"},
    // Short names of our own for the two device classes of the 0xC8xx range.
    {0xC800, "VT100"},
    {0xC801, "VT200"},
};

}  // namespace

std::string ModelName(uint16_t deviceClass)
{
    for (const TModel& m : kModels)
        if (m.DeviceClass == deviceClass)
            return m.Name;
    return "? [" + std::to_string(deviceClass) + "]";
}

}  // namespace axo::setup
