// What the recording pages of the AXO880 set-up window and the internal set-up window do alike:
// choosing a combo item safely, the rate edits' checks, the push-button start and the group limit
// boxes that only lead to the limits page.
#pragma once

#include "common/uKeptValue.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QRadioButton;
class QTimeEdit;

namespace axo {
class TValidateEdit;
}

namespace axo::setup {

inline constexpr int kRecordLimitModes = 7;
inline constexpr int kAlarmLimitModes = 5;

// A stored mode as itself when in range (0..6 record limits, 0..4 alarm limits), else 0.
uint8_t LimitCode(int value, bool recordLimit);

// A start at time lies one minute to 28 days ahead; a stop at time after the start, within 28 days.
bool StartTimeValid(double start, double now);
bool StopTimeValid(double start, double stop, double now);

// Item index, or item 0 when the index is negative or past the last item.
void SetComboIndexSafe(QComboBox* combo, int index);

// An integer text from 0 to 12 (hours of a rate).
void vedHValidInput(TValidateEdit& sender, std::string& text, bool& change, bool& valid);
// An integer text from 0 to 59 (minutes and seconds of a rate).
void vedMSValidInput(TValidateEdit& sender, std::string& text, bool& change, bool& valid);

// The push-button start: the page's own hook first, then start mode 2.
void rbnRecStart2Click(const std::function<void()>& hook, const std::function<void(int)>& setStartMode);

// A rate's hours, minutes and seconds edits. Until the user types into one of them, and while they
// still show what SetRate put into them, the rate is the ticks it was given: a logger's rate of no
// whole number of seconds is written back as it was.
class TRateEdits {
public:
    TRateEdits() = default;
    TRateEdits(const TRateEdits&) = delete;
    TRateEdits& operator=(const TRateEdits&) = delete;

    // Once, when the page has made the three edits.
    void Attach(TValidateEdit* h, TValidateEdit* m, TValidateEdit* s);

    TValidateEdit* H = nullptr;
    TValidateEdit* M = nullptr;
    TValidateEdit* S = nullptr;

    // The rate in 1/512 s.
    int RateTicks() const;
    void SetRate(uint32_t ticks);

private:
    std::array<QString, 3> Texts() const;

    TKeptValue<uint32_t, std::array<QString, 3>> shown_;
};

// The chosen start: 1 at a time, 2 by push-button, 3 by control input (while it is offered), else 0.
int StartModeIndex(const QRadioButton* atTime, const QRadioButton* byButton, const QRadioButton* byInput);

// The date and time of a pair of pickers as a date-time value, and back.
double PickedTime(const QDateEdit* date, const QTimeEdit* time);
void SetPickedTime(QDateEdit* date, QTimeEdit* time, double value);
// The remembered start and stop in the pickers: a start in the past becomes now, a stop before the
// start the start (both kept so).
void ShowRememberedTimes(double& start, double& stop, QDateEdit* startDate, QTimeEdit* startTime, QDateEdit* stopDate,
                         QTimeEdit* stopTime);

// A group limit box keeps its state (silently back to before the click) and opens the limits page.
void chkLimitClick(QCheckBox* box, const std::function<void()>& showLimitsPage);

}  // namespace axo::setup
