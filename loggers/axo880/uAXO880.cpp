/*
 * Converts the AXO880's channels with the gain, offset, decimals, name and unit held in each
 * channel record the logger reports, instead of a fixed table; only the range check uses fixed
 * bounds. Channel returns null for numbers outside 0 to kChannelCount - 1, and each caller then
 * gives 0, an empty string or the missing value. Writing back throws EAxo for any value that would
 * not fit a signed word. Limits and the settings word keep their values as read wherever nothing
 * changed.
 */
#include "loggers/axo880/uAXO880.h"

#include "common/uRegional.h"
#include "common/uSettingsValues.h"
#include "link/uExceptions1V0.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace axo::axo880 {
namespace {

struct TRange {
    int Channel;
    double Low;
    double High;
};
// Bounds used only while range checking is on; channels not listed pass unchecked.
constexpr TRange kRanges[] = {
    {0, 0, 14000}, {1, -40, 125}, {5, 0, 100}, {6, -40, 123.8}, {7, 0, 100}, {8, -40, 123.8}, {14, 0, 10},
};

int DecimalsCount(int decimals)
{
    // Decimals outside 1 to 4, negative ones included, count as 0.
    return decimals >= 1 && decimals <= 4 ? decimals : 0;
}

// 10 to the power of the decimals in use: exact, unlike the factor 0.1 ... 0.0001.
double Scale(int decimals)
{
    static constexpr double kPowers[] = {1, 10, 100, 1000, 10000};
    return kPowers[DecimalsCount(decimals)];
}

const TChannelRecord* Channel(const TAXO& rec, int channel)
{
    if (channel < 0 || channel >= kChannelCount)
        return nullptr;
    return &rec.Channels[static_cast<std::size_t>(channel)];
}

[[noreturn]] void RefuseValue(int channel, float value)
{
    char buf[96];
    // snprintf cuts the message to fit the buffer instead of writing past it.
    std::snprintf(buf, sizeof buf, "value %g of channel %d does not fit the raw word", double{value}, channel);
    throw EAxo(err::kValueRange, buf);
}

}  // namespace

TAXOList& AXOList()
{
    static TAXOList list;
    return list;
}

bool IsKnownModule(uint16_t deviceClass, uint16_t structure)
{
    return deviceClass == kDeviceClass && (structure == 0x0000 || structure == 0x0001 || structure == 0x0100);
}

std::string DecimalsFormat(int decimals)
{
    const int n = DecimalsCount(decimals);
    // Two decimals give "0.00"; zero or an out-of-range count gives "0".
    return n == 0 ? "0" : "0." + std::string(static_cast<std::size_t>(n), '0');
}

double DecimalsFactor(int decimals)
{
    return 1.0 / Scale(decimals);
}

std::string FormatRawDecimals(int decimals, int16_t raw)
{
    return FormatFixed(raw / Scale(decimals), DecimalsCount(decimals));
}

bool ValueToRawDecimals(int decimals, double value, int16_t& raw)
{
    // The rounded count is what must fit: 320.004 with two decimals is 32000.
    const double q = std::nearbyint(value * Scale(decimals));
    // nearbyint rounds in the current mode, ties to even by default. 320.006 with two decimals
    // gives 32001, which is refused and leaves raw as it was.
    if (std::isnan(q) || q < -32000 || q > 32000)
        return false;
    raw = static_cast<int16_t>(q);
    return true;
}

std::string FormatDecimals(int decimals, double value)
{
    return FormatFixed(value, DecimalsCount(decimals));
}

std::string ChannelName(const TAXO& rec, int channel)
{
    const TChannelRecord* c = Channel(rec, channel);
    return c ? c->Name : "";
}

std::string ChannelUnit(const TAXO& rec, int channel)
{
    const TChannelRecord* c = Channel(rec, channel);
    return c ? c->Unit : "";
}

bool InRange(const TAXO&, int channel, float value)
{
    if (std::isnan(value))
        return false;
    if (!RegMain().CheckRange)
        return true;
    for (const TRange& r : kRanges)
        if (r.Channel == channel)
            return InClosedRange(value, r.Low, r.High);
    return true;
}

float RawToPhys(const TAXO& rec, int channel, int16_t raw)
{
    const TChannelRecord* c = Channel(rec, channel);
    if (!c)
        return 0;
    // The physical value is raw * gain + offset: 123 with gain 0.1 and offset 0 gives 12.3.
    return ToSingleOrMissing(raw * c->Gain + c->Offset);
}

float ChannelValue(const TAXO& rec, int channel)
{
    const TChannelRecord* c = Channel(rec, channel);
    return c ? RawToPhys(rec, channel, c->RawValue) : MissingValue();
}

int16_t PhysToRawWith(double gain, double offset, float value, int channel)
{
    // A zero gain makes q infinite or NaN, which the finite check refuses before rounding.
    const double q = (value - offset) / gain;
    if (!std::isfinite(q))
        RefuseValue(channel, value);
    const double r = std::nearbyint(q);
    // The check comes after rounding, so a value that rounds into the int16 range is accepted.
    if (r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max())
        RefuseValue(channel, value);
    return static_cast<int16_t>(r);
}

int16_t PhysToRaw(const TAXO& rec, int channel, float value)
{
    const TChannelRecord* c = Channel(rec, channel);
    if (!c)
        return 0;
    return PhysToRawWith(c->Gain, c->Offset, value, channel);
}

int16_t LimitToRaw(const TAXO& rec, int channel, float value, int16_t readRaw)
{
    // Compared as read: the single of the reading can map back to a neighbouring word.
    if (RawToPhys(rec, channel, readRaw) == value)
        return readRaw;
    return PhysToRaw(rec, channel, value);
}

std::string FormatValue(const TAXO& rec, int channel, float value)
{
    const TChannelRecord* c = Channel(rec, channel);
    return FormatDecimals(c ? c->Decimals : 0, value);
}

uint16_t InternalFlagsToWord(const TAXO& rec, uint8_t flags)
{
    // Bits 3 to 15 come from the word as read and bits 0 to 2 from flags: the word 0x1234 with
    // flags 5 gives 0x1235.
    return static_cast<uint16_t>((rec.InternalFlagsWord & ~7u) | (flags & 7u));
}

uint8_t InternalFlagsFromWord(const TAXO&, uint16_t word)
{
    return static_cast<uint8_t>(word & 7);
}

bool HasRecordInput(const TAXO& rec)
{
    // The control input is the presence of channel 10.
    return rec.Channels[kControlInputChannel].Present;
}

void FillDemo(TAXO& rec)
{
    // Only the marker is set; every other field keeps what the record already held.
    rec.DemoMarker = 2;
}

}  // namespace axo::axo880
