#include "datafiles/uChartAdapter.h"

#include <algorithm>

namespace axo {

std::string LabelFormatFromNumberFormat(const std::string& format)
{
    // Only the first section of a format counts (the others are for negative and zero values).
    const std::string section = format.substr(0, format.find(';'));
    if (section.empty())
        return "%g";
    const auto expo = section.find_first_of("Ee");
    const bool scientific = expo != std::string::npos && expo + 1 < section.size() &&
                            (section[expo + 1] == '+' || section[expo + 1] == '-');
    const std::string mantissa = scientific ? section.substr(0, expo) : section;
    int decimals = 0;
    if (const auto point = mantissa.find('.'); point != std::string::npos) {
        for (std::size_t k = point + 1; k < mantissa.size(); ++k)
            if (mantissa[k] == '0' || mantissa[k] == '#')
                ++decimals;
    }
    decimals = std::min(decimals, 15);
    return "%." + std::to_string(decimals) + (scientific ? "E" : "f");
}

}  // namespace axo
