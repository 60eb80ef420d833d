// The notebook pages of the AXO880 set-up window, each a small class that builds its controls
// (named as the window's components) and offers what the window's frame calls of it: the base
// set-up with the limit table, the user settings, the display, the format and the internal page.
#pragma once

#include "loggers/axo880/uAXO880.h"
#include "programs/setup/uForecast.h"
#include "programs/setup/uSetupInternShared.h"
#include "programs/setup/uSetupRecordShared.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTimeEdit;
class QTreeWidget;

namespace axo {
class TValidateEdit;
}

namespace axo::setup {

class TfrmChannelCal;
class TfrmChannelFormat;

inline constexpr int kRecordGroups = 5;  // cbx0 .. cbx4 edit the groups 0, 1, 2, 3 and 5

// One row of the limit grid: record-limit mode, alarm-limit mode, L1, L2.
struct TLimitRow {
    uint8_t Mode1 = 0;
    uint8_t Mode2 = 0;
    float L1 = 0;
    float L2 = 0;
};
using TLimitGrid = std::array<TLimitRow, kChannelCount>;

struct TRowHeight {
    int Height = 0;
    bool ScrollBar = false;
};
// Rows share the table below its 40-pixel header; 25 to 30 pixels each, a scroll bar below 25.
TRowHeight LimitRowHeight(int clientHeight, int shownRows);

// Page 1: limit table, one row per channel 0..13 that is present.
class TLimitsPage : public QWidget {
public:
    explicit TLimitsPage(QWidget* parent);

    QTableWidget* LimitTable = nullptr;
    QPushButton* btnLimitsBack = nullptr;
    TLimitGrid Grid{};
    bool Built = false;

    // Every cell from the grid, with the names, units and decimals of the record's channels.
    void Fill(const axo880::TAXO& rec);
    void RefreshRow(int channel);
    // A finished edit of a mode or limit cell.
    void LimitTableDoneEdit(int channel, int column, double value);
    void StartEditing();
    void EndEditing(bool keep);
    void ApplyRowHeights();

private:
    axo880::TAXO shown_;
};

// Page 0: recording set-up.
class TBasePage : public QWidget {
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
    TValidateEdit* vedH = nullptr;
    TValidateEdit* vedM = nullptr;
    TValidateEdit* vedS = nullptr;
    TValidateEdit* vedH2 = nullptr;
    TValidateEdit* vedM2 = nullptr;
    TValidateEdit* vedS2 = nullptr;
    QLabel* Label14 = nullptr;
    QRadioButton* rbnRecStart0 = nullptr;
    QRadioButton* rbnRecStart1 = nullptr;
    QRadioButton* rbnRecStart2 = nullptr;
    QRadioButton* rbnRecStart3 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QTimeEdit* DateTimePicker2 = nullptr;
    QCheckBox* chkStopTime = nullptr;
    QDateEdit* DateTimePicker3 = nullptr;
    QTimeEdit* DateTimePicker4 = nullptr;
    QCheckBox* chkOnlyStart = nullptr;
    QComboBox* cbxRecLevel = nullptr;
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

    int RateTicks(int rate) const;
    void SetRate(int rate, uint32_t ticks);
    void SetStartMode(int index);
    int StartModeIndex() const;
    void UpdateStopTimeControls();

private:
    void ShowLoggerSettings(const axo880::TAXO& rec);
    void LoadDefaults();
    void SetT2Visible(bool visible);
    // The start radio buttons and the two stop boxes as one number.
    int StartStopState() const;

    TLimitsPage* limits_;
    // The channels present at the last ShowGroups.
    std::array<bool, kChannelCount> present_{};
    TRateEdits rate1_, rate2_;
    // What the page showed of the logger's own set-up, written back until the user acts on its control.
    std::array<TKeptValue<uint8_t>, kRecordGroups> keptTimer_{};
    TKeptValue<uint8_t> keptFastPeak_;
    TKeptValue<uint8_t> keptStartMode_;
    TKeptValue<uint8_t> keptStopMode_;
    uint8_t keptOptions_ = 0;  // the option bits no control shows
};

// Page 2: user settings, read by job 4 for the current logger.
class TSettingsPage : public QWidget {
public:
    explicit TSettingsPage(QWidget* parent);
    QLabel* Label1 = nullptr;
    QTabWidget* SettingsPages = nullptr;
    QGroupBox* gbxSettingsInfo = nullptr;
    QGroupBox* gbxSettingsCal = nullptr;
    QGroupBox* gbxSettingsAnalog = nullptr;
    QLineEdit* edtAXOName = nullptr;
    QDateEdit* dtpCal = nullptr;
    QLineEdit* edtCalInfo = nullptr;
    TValidateEdit* vedAnalogPre = nullptr;
    QTreeWidget* lvwChannels = nullptr;
    QPushButton* btnCfgFormat = nullptr;
    QPushButton* btnCfgCal = nullptr;
    QPushButton* btnCfgRead = nullptr;
    QPushButton* btnCfgWrite = nullptr;

    void SetupChannelColumns();
    void ShowMisc(const axo880::TAXO& rec);
    void CollectMisc(axo880::TAXO& rec) const;
    // The row of one channel, refilled from the record.
    void FillChannelRow(int row, const axo880::TAXO& rec, int channel);
    // The channel of the selected row, -1 without one.
    int SelectedChannel() const;
    void btnCfgFormatClick(axo880::TAXO& rec, TfrmChannelFormat& dialog);
    void btnCfgCalClick(axo880::TAXO& rec, TfrmChannelCal& dialog, const std::string& portName);
    // Hidden until the page was read for the logger shown.
    void SetRead(bool read);

private:
    // The start-up time as read, until the user types into its edit.
    TKeptValue<int, QString> keptPreValue_;
};

// Page 3: display set-up, read by job 6.
class TDisplayPage : public QWidget {
public:
    static constexpr int kLines = 16;  // groups 1 to 4, lines 1 to 4 each
    static constexpr uint8_t kEmptyLine = 0xFE;

    explicit TDisplayPage(QWidget* parent);
    QLabel* Label2 = nullptr;
    QTabWidget* DisplayPages = nullptr;
    QRadioButton* rbnDispView = nullptr;
    QComboBox* cbxDMV_VIEW = nullptr;
    QRadioButton* rbnDispChannel = nullptr;
    QComboBox* cbxDMC_CHANNEL = nullptr;
    std::array<QComboBox*, kLines> cbxDispA{};
    std::array<QComboBox*, kLines> cbxDispB{};
    QPushButton* btnDispRead = nullptr;
    QPushButton* btnDispWrite = nullptr;

    void FillDisplayCombos(const axo880::TAXO& rec);
    void ShowDisplay(const axo880::TAXO& rec);
    void CollectDisplay(axo880::TAXO& rec) const;
    static uint8_t LineCode(const QComboBox* channel, const QComboBox* value);
    static void SelectLineCode(QComboBox* channel, QComboBox* value, uint8_t code);
    void rbnDispViewClick();
    void rbnDispChannelClick();
    void SetRead(bool read);

private:
    // What ShowDisplay showed, written back until the user chooses in its combos.
    uint8_t keptModeBits_ = 0;  // the mode bits beside the start-up view
    TKeptValue<uint8_t> keptView_;
    TKeptValue<uint8_t> keptChannel_;
    std::array<TKeptValue<uint8_t>, kLines> keptLines_{};
};

// Page 4: formatting the memory (job 9).
class TFormatPage : public QWidget {
public:
    explicit TFormatPage(QWidget* parent);
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* btnFormat = nullptr;
    QProgressBar* pgbFormat = nullptr;
};

// Page 5: internal settings (internal mode only).
class TInternPage : public QWidget {
public:
    // The sensor items' bits in the active and hardware channel words.
    static constexpr std::array<uint16_t, 6> kSensorMasks{0x0003, 0x001C, 0x0060, 0x0180, 0x0200, 0x3C00};
    static constexpr uint16_t kBatteryBit = 0x4000;

    explicit TInternPage(QWidget* parent);
    TValidateEdit* osfSN = nullptr;
    QListWidget* clbChannelsActive = nullptr;
    QListWidget* clbChannelsHW = nullptr;
    QRadioButton* rbnBaro = nullptr;
    QRadioButton* rbn14 = nullptr;
    QCheckBox* chkInternTK = nullptr;
    QCheckBox* chkInternNeg = nullptr;
    QGroupBox* gbxAccu = nullptr;
    TValidateEdit* vedInternAccu = nullptr;
    QPushButton* btnInternRead = nullptr;
    QPushButton* btnInternWrite = nullptr;

    void ShowInternal(const axo880::TAXO& rec);
    // Writing is offered only while the page shows what was read from the logger now connected.
    void SetRead(bool read);
    // The page into the record; false (with its message and the edit's colour) when it must not be written.
    bool CollectInternal(axo880::TAXO& rec);

private:
    // The serial number as read, until the user types into its field.
    TKeptValue<uint32_t, QString> keptSerial_;
    TShownSensorWord shownActive_;
    TShownSensorWord shownHardware_;
};

}  // namespace axo::setup
