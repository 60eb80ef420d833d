// What the set-up windows of the suite do alike: the status text, setting a check box without its
// click handler, the channel label pairs, the free pages between two page pointers and the read
// button. Each window's handler keeps its own name and calls these.
#pragma once

#include "common/uQtText.h"
#include "link/uExceptions1V0.h"
#include "loggers/uLoggerCommon.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

class QCheckBox;
class QComboBox;
class QLabel;
class QStatusBar;
class QWidget;

namespace axo::setup {

inline constexpr int kLabelPairs = 15;

// What a set-up window shows after a failed job or measurement: the device error's own text for the
// errors a user can act on, the text of an invalid answer for any other code.
std::string FailedJobText(const TJobFailure& failure);
inline std::string FailedJobText(int code)
{
    return FailedJobText(TJobFailure(code));
}
using TLabelRow = std::array<QLabel*, kLabelPairs>;

void SetStatusText(QStatusBar* bar, const std::string& text);
// The port box is wide enough for a port name with serial number and logger name, and grows with
// a longer one that a search lists.
void FitPortCombo(QComboBox* box);
// The notebook keeps its room while hidden: the window opens as wide and high as with it shown.
void KeepRoomWhenHidden(QWidget* notebook);
// Sets the state without a click event (the box's signals are blocked for that moment).
void CheckSilently(QCheckBox* box, bool checked);

// The frozen look of the controls the freeze check box holds: light blue (RGB 0x8E, 0xD2, 0xF0) and
// disabled; unfrozen, the face colour of a panel again and enabled.
void SetFrozenLook(QWidget* w, bool frozen);
// The label of pair 0..14; any other pair number changes nothing.
void SetChannelNameLabel(const TLabelRow& names, int pair, const std::string& text);
void SetChannelValueLabel(const TLabelRow& values, int pair, const std::string& text);
inline constexpr int kPagesInRing = 8192;
// Pages from first to second in the ring of 8192 pages; equal pointers give the whole ring.
int FreePages(uint16_t first, uint16_t second);

// Set only by the start-up action "d"; lasts for the program's life.
bool DemoMode();
void SetDemoMode(bool on);  // tests
// In the demo mode nothing talks to a logger: a box says so, and the caller starts nothing (true).
bool RefusedInDemoMode();

// The question before a format, Cancel the default: true for Yes.
bool FormatConfirmed();

// Starts a job of the family's set-up window.
template <class TJob>
using TStartJob = std::function<void(const std::string& statusText, TJob job)>;
// The read button's first step: the forecast window closes; the reading text.
std::string CloseForecastForRead(QWidget* forecast);
// The read button: the forecast window closes, then the family's read job starts with the reading text.
template <class TJob>
void btnReadClick(QWidget* forecast, TJob readJob, const std::type_identity_t<TStartJob<TJob>>& startJob)
{
    startJob(CloseForecastForRead(forecast), readJob);
}

}  // namespace axo::setup
