/*
 * Holds the checks and conversions that both recording pages use. These cover limit-mode codes,
 * start and stop times measured in days from now, text checks for rate edits, and the start-mode
 * radio buttons. TRateEdits splits a rate given in 1/512 s into hour, minute and second edits. Its
 * kept value returns the exact ticks that were read for as long as the texts stay as SetRate left
 * them. ShowRememberedTimes moves the stored start and stop forward so that they are not in the
 * past before they are shown.
 */
#include "programs/setup/uSetupRecordShared.h"

#include "common/uValidateEdit1V0.h"
#include "programs/setup/uSetupShared.h"

#include "common/uAxoDateTime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QTimeEdit>

#include <algorithm>
#include <charconv>
#include <limits>

namespace axo::setup {
namespace {

// Date-time values count in days, so one minute is 1/1440 day.
constexpr double kMinute = 1.0 / 1440.0;
constexpr double kMaxSpanDays = 28.0;
constexpr uint32_t kTicksPerSecond = 512;

bool IntegerIn(const std::string& text, int low, int high)
{
    int v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    // from_chars rejects a leading blank or plus sign, and p == end rejects trailing characters,
    // so "07" passes while " 7", "7a" and "" fail.
    return !text.empty() && ec == std::errc() && p == end && v >= low && v <= high;
}

}  // namespace

uint8_t LimitCode(int value, bool recordLimit)
{
    const int modes = recordLimit ? kRecordLimitModes : kAlarmLimitModes;
    // With recordLimit, 6 stays 6 and 7 becomes 0; for alarm limits, 5 becomes 0.
    return value >= 0 && value < modes ? static_cast<uint8_t>(value) : 0;
}

bool StartTimeValid(double start, double now)
{
    // A start at now plus exactly one minute passes; a start 28.5 days ahead fails.
    return start >= now + kMinute && start - now <= kMaxSpanDays;
}

bool StopTimeValid(double start, double stop, double now)
{
    // The stop is compared with the start but its span is counted from now, so a 28-day limit
    // covers both.
    return start < stop && stop - now <= kMaxSpanDays;
}

void SetComboIndexSafe(QComboBox* combo, int index)
{
    // An index of -1, which Qt uses for no selection, also selects item 0.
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
    // The hook runs before the mode is set, so it sees the page in its old start mode.
    setStartMode(2);
}

void chkLimitClick(QCheckBox* box, const std::function<void()>& showLimitsPage)
{
    // The click has already toggled the box.
    CheckSilently(box, !box->isChecked());
    showLimitsPage();
}

void TRateEdits::Attach(TValidateEdit* h, TValidateEdit* m, TValidateEdit* s)
{
    H = h;
    M = m;
    S = s;
    // After this, typing into any of the three edits makes the kept ticks stop applying.
    shown_.ForgetOnUserAction(H, M, S);
}

std::array<QString, 3> TRateEdits::Texts() const
{
    return {H->text(), M->text(), S->text()};
}

int TRateEdits::RateTicks() const
{
    if (shown_.Applies(Texts()))
        return static_cast<int>(std::min<uint32_t>(shown_.Read(), std::numeric_limits<int>::max()));
    // From the texts, 0 h 1 min 30 s gives 90 × 512 = 46080 ticks.
    return (H->AsInteger() * 3600 + M->AsInteger() * 60 + S->AsInteger()) * static_cast<int>(kTicksPerSecond);
}

void TRateEdits::SetRate(uint32_t ticks)
{
    // 46336 ticks (90.5 s) show as 0 h, 1 min, 30 s; the half second is lost in the texts but kept
    // by Keep below.
    H->SetAsInteger(static_cast<int32_t>(ticks / (3600 * kTicksPerSecond)));
    M->SetAsInteger(static_cast<int32_t>((ticks / (60 * kTicksPerSecond)) % 60));
    S->SetAsInteger(static_cast<int32_t>((ticks / kTicksPerSecond) % 60));
    // Called after the three texts are set, so the kept texts are the ones now shown.
    shown_.Keep(ticks, Texts());
}

int StartModeIndex(const QRadioButton* atTime, const QRadioButton* byButton, const QRadioButton* byInput)
{
    // The first checked button wins, in this order, when more than one is checked.
    if (atTime->isChecked())
        return 1;
    if (byButton->isChecked())
        return 2;
    // A checked button for the control input counts only while it is enabled; otherwise the result
    // is 0.
    if (byInput->isChecked() && byInput->isEnabled())
        return 3;
    return 0;
}

double PickedTime(const QDateEdit* date, const QTimeEdit* time)
{
    // The date and time are joined in a QDateTime, which keeps the local-time interpretation of
    // the pickers.
    return QDateTimeToDateTime(QDateTime(date->date(), time->time()));
}

void SetPickedTime(QDateEdit* date, QTimeEdit* time, double value)
{
    const QDateTime t = DateTimeToQDateTime(value);
    date->setDate(t.date());
    time->setTime(t.time());
}

void ShowRememberedTimes(double& start, double& stop, QDateEdit* startDate, QTimeEdit* startTime, QDateEdit* stopDate,
                         QTimeEdit* stopTime)
{
    const double now = DateTimeNow();
    // The clamped values are written back to the caller's variables before they are shown.
    if (start < now)
        start = now;
    if (stop < start)
        stop = start;
    SetPickedTime(startDate, startTime, start);
    SetPickedTime(stopDate, stopTime, stop);
}

}  // namespace axo::setup
