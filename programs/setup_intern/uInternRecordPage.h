// The internal set-up window's recording page on the logger's eight timers: the sensor groups with
// their timers and limit rows, the two rates, the marker, the start and stop of the recording and
// the shock limits.
#pragma once

#include "loggers/axo42/uAXO42.h"
#include "programs/setup/uForecast.h"
#include "programs/setup/uRecordPageBase.h"
#include "programs/setup/uSetupRecordShared.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace axo {
class TValidateEdit;
}

namespace axo::intern {

inline constexpr int kRecordCombos = 5;  // cbx0 .. cbx4

enum class TLimitKind { Standard, ExtendedAlarm, ExtendedRecord };
// The code when it lies in its kind's range (0..2, 0..4, 0..6), else 0.
uint8_t LimitCode(TLimitKind kind, int code);

// One channel's limit row: the standard modes stay remembered, the extended ones are written.
struct TInternLimitRow {
    uint8_t RecordStd = 0;
    uint8_t RecordExt = 0;
    uint8_t AlarmStd = 0;
    uint8_t AlarmExt = 0;
    float L1 = 0;
    float L2 = 0;
};
using TInternLimitRows = std::array<TInternLimitRow, kChannelCount>;

// The recording set-up on the logger's eight timers; the rates and the recording control are the
// set-up programs' shared groups.
class TRecordPage : public setup::TRecordPageBase {
public:
    explicit TRecordPage(QWidget* parent);
    QWidget* Panel7 = nullptr;  // the part the freeze box fixes

    std::array<QComboBox*, kRecordCombos> cbx{};
    std::array<QCheckBox*, kRecordCombos> chkLimit{};
    QLabel* lblAnalog = nullptr;
    QCheckBox* chk1Peak = nullptr;
    QPushButton* btnForecast = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* chkMarker = nullptr;
    QCheckBox* chkMarkerAlarm = nullptr;
    QCheckBox* chkLimitEn = nullptr;
    QPushButton* btnShock = nullptr;
    QPushButton* btnRecStart = nullptr;
    QPushButton* btnRecStop = nullptr;

    TInternLimitRows Limits{};
    // The notebook's side: enable the limit page, show it.
    std::function<void(bool enabled)> EnableLimitsPage;
    std::function<void()> ShowLimitsPage;

    // Called on every full refresh in this order (the last four unless frozen).
    void ShowCapabilities(const axo42::TAXO& rec);
    void SetupLimitTable();
    void ShowRecordSettings(const axo42::TAXO& rec);
    void LoadLimitsFromRecord(const axo42::TAXO& rec);
    void UpdateLimitControls(bool update);
    void UpdateMarkerAlarm();

    bool HasLimit(int ch) const;
    int LimitForm() const { return form_; }
    // The page into the record; false (with its message shown) when a check fails.
    bool CollectRecordConfig(axo42::TAXO& rec);
    bool CollectLimits(axo42::TAXO& rec) const;
    setup::TForecastInput ForecastInput(bool lightInput, bool& valid) const;
    // The shock limits of a confirmed threshold.
    void ApplyShock(double threshold);

    // Remembered defaults: source 1 fills the limit rows from the settings, 0 does nothing.
    void LoadLimitsFromSettings(int source);
    void LoadDefaults();
    void SaveDefaults() const;

    void rbnRecStart2Click();
    void chkMarkerClick();
    void chk1PeakClick();
    void cbx0Change();
    void cbx1Change();
    void cbx4Change();
    void chkLimitEnClick();

private:
    void ShowLoggerSettings(const axo42::TAXO& rec);
    bool Present(int ch) const { return present_[static_cast<size_t>(ch)]; }
    void ForgetKept();
    // The marker and its alarm acknowledgement as read, until the user clicks one of the two boxes and
    // while they stay as shown.
    bool MarkerKept() const;

    int form_ = 0;
    std::array<bool, kChannelCount> present_{};
    // What the page showed of the logger's own set-up, written back until the user acts on its control.
    std::array<TKeptValue<uint8_t>, 4> keptTimer_{};
    TKeptValue<uint8_t> keptAnalogTimer_;  // group 5, whose combo is always off
    TKeptValue<uint8_t> keptPeak_;         // AccOptions bit 2
    TKeptValue<uint8_t> keptMarkerMode_;
    uint8_t keptAlarmAck_ = 0;
    uint8_t keptOptions_ = 0;  // the option bits no control shows
};

}  // namespace axo::intern
