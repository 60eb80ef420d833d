// The AXO880 set-up window's recording page: the record groups with their timers, the two rates,
// the start and stop of the recording and the limit switches that lead to the limit page.
#pragma once

#include "loggers/axo880/uAXO880.h"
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

namespace axo::setup {

inline constexpr int kRecordGroups = 5;  // cbx0 .. cbx4 edit the groups 0, 1, 2, 3 and 5

class TLimitsPage;

// The recording set-up; the rates and the recording control are the set-up programs' shared groups.
class TBasePage : public TRecordPageBase {
public:
    TBasePage(QWidget* parent, TLimitsPage* limits);
    QWidget* Panel7 = nullptr;

    std::array<QComboBox*, kRecordGroups> cbx{};
    std::array<QLabel*, kRecordGroups> lbl{};
    std::array<QCheckBox*, kRecordGroups> chkLimit{};
    QComboBox* cbx5 = nullptr;
    QLabel* lbl5 = nullptr;
    QCheckBox* chkLimit5 = nullptr;
    QCheckBox* chkAlarmAck = nullptr;
    QPushButton* btnShock = nullptr;
    QPushButton* btnForecast = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* chkLimitEn = nullptr;
    QPushButton* btnRecStart = nullptr;
    QPushButton* btnRecStop = nullptr;

    // The notebook's side: show a page, enable the limits page.
    std::function<void(int page)> ShowPage;
    std::function<void(bool enabled)> EnableLimitsPage;

    // The limit grid from this program's settings (window creation).
    void LoadLimitsFromSettings();
    // What ShowRecord shows of the record on this page and the limits page, in its order.
    void ShowGroups(const axo880::TAXO& rec);
    void SetupLimitTable(const axo880::TAXO& rec);
    void ShowRecordSettings(const axo880::TAXO& rec);
    void LoadLimitsFromRecord(const axo880::TAXO& rec);
    void UpdateLimitControls(bool recompute);
    // The limit table stops editing, keeping or dropping the edited value.
    void EndLimitEditing(bool keep);
    // The page's state becomes this program's remembered defaults (window closing).
    void SaveDefaults();

    // The page into the record; false (with its message shown) when a check fails.
    bool CollectRecordConfig(axo880::TAXO& rec);
    bool CollectLimits(axo880::TAXO& rec);
    TForecastInput ForecastInput() const;

private:
    void ShowLoggerSettings(const axo880::TAXO& rec);
    void LoadDefaults();

    TLimitsPage* limits_;
    // The channels present at the last ShowGroups.
    std::array<bool, kChannelCount> present_{};
    // What the page showed of the logger's own set-up, written back until the user acts on its control.
    std::array<TKeptValue<uint8_t>, kRecordGroups> keptTimer_{};
    TKeptValue<uint8_t> keptFastPeak_;
    uint8_t keptOptions_ = 0;  // the option bits no control shows
};

}  // namespace axo::setup
