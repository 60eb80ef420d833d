#include "datafiles/uChartAdapter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace axo {
namespace {

constexpr TColor Rgb(int r, int g, int b)
{
    return static_cast<TColor>(r | (g << 8) | (b << 16));
}

// Blue, red, green, orange, purple first: the curves most charts have are the most different.
constexpr std::array<TColor, kCurveColourCount> kCurveColours = {
    Rgb(0x1F, 0x77, 0xB4), Rgb(0xD6, 0x27, 0x28), Rgb(0x2C, 0xA0, 0x2C), Rgb(0xC4, 0x5A, 0x00), Rgb(0x94, 0x67, 0xBD),
    Rgb(0x8C, 0x56, 0x4B), Rgb(0xC2, 0x18, 0x9B), Rgb(0x6E, 0x6E, 0x6E), Rgb(0x7A, 0x7A, 0x00), Rgb(0x00, 0x82, 0x7F),
    Rgb(0x00, 0x00, 0x80), Rgb(0x00, 0x00, 0x00), Rgb(0x80, 0x00, 0x00), Rgb(0x00, 0x64, 0x00), Rgb(0x5A, 0x2C, 0xA0),
};

// Decimals that show a step exactly, up to 15.
int StepDecimals(double step)
{
    int decimals = 0;
    double scaled = step;
    while (decimals < 15 && std::fabs(scaled - std::round(scaled)) > 1e-9 * std::max(1.0, std::fabs(scaled))) {
        scaled *= 10;
        ++decimals;
    }
    return decimals;
}

}  // namespace

TColor DefaultCurveColour(int i)
{
    const int n = kCurveColourCount;
    return kCurveColours[static_cast<std::size_t>(((i % n) + n) % n)];
}

double AutoTickStep(double span)
{
    if (!std::isfinite(span) || span <= 0)
        return 0;
    constexpr int kMaxSteps = 10;
    // Below the first candidate, so that rounding of the logarithm cannot skip the right one.
    double power = std::pow(10.0, std::floor(std::log10(span / kMaxSteps)) - 1);
    for (;;) {
        for (const double m : {1.0, 2.0, 5.0}) {
            const double step = m * power;
            if (span / step <= kMaxSteps * (1 + 1e-12))
                return step;
        }
        power *= 10;
    }
}

std::string LabelFormatFromNumberFormat(const std::string& format, double tickStep)
{
    if (format.substr(0, format.find(';')).empty() && tickStep > 0 && std::isfinite(tickStep))
        return "%." + std::to_string(StepDecimals(tickStep)) + "f";
    return LabelFormatFromNumberFormat(format);
}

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
