#include "programs/setup/uSetupRecordShared.h"

#include "common/uValidateEdit1V0.h"
#include "programs/setup/uSetupShared.h"

#include <QCheckBox>
#include <QComboBox>

#include <charconv>

namespace axo::setup {
namespace {

constexpr double kMinute = 1.0 / 1440.0;
constexpr double kMaxSpanDays = 28.0;

bool IntegerIn(const std::string& text, int low, int high)
{
    int v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    return !text.empty() && ec == std::errc() && p == end && v >= low && v <= high;
}

}  // namespace

uint8_t LimitCode(int value, bool recordLimit)
{
    const int modes = recordLimit ? kRecordLimitModes : kAlarmLimitModes;
    return value >= 0 && value < modes ? static_cast<uint8_t>(value) : 0;
}

bool StartTimeValid(double start, double now)
{
    return start >= now + kMinute && start - now <= kMaxSpanDays;
}

bool StopTimeValid(double start, double stop, double now)
{
    return start < stop && stop - now <= kMaxSpanDays;
}

void SetComboIndexSafe(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index < 0 || index >= combo->count() ? 0 : index);
}

void vedHValidInput(TValidateEdit&, std::string& text, bool&, bool& valid)
{
    valid = IntegerIn(text, 0, 12);
}

void vedMSValidInput(TValidateEdit&, std::string& text, bool&, bool& valid)
{
    valid = IntegerIn(text, 0, 59);
}

void rbnRecStart2Click(const std::function<void()>& hook, const std::function<void(int)>& setStartMode)
{
    if (hook)
        hook();
    setStartMode(2);
}

void chkLimitClick(QCheckBox* box, const std::function<void()>& showLimitsPage)
{
    // The click has already toggled the box.
    CheckSilently(box, !box->isChecked());
    showLimitsPage();
}

}  // namespace axo::setup
