// The AXO880 set-up window's user settings page (name, calibration, analog start-up time and the
// channel list) and its internal page (serial number, sensors, hardware flags, battery).
#pragma once

#include "common/uKeptValue.h"
#include "loggers/axo880/uAXO880.h"
#include "programs/setup/uSetupInternShared.h"

#include <QWidget>

#include <array>
#include <string>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

namespace axo {
class TValidateEdit;
}

namespace axo::setup {

class TfrmChannelCal;
class TfrmChannelFormat;

// The user settings, read by job 4 for the current logger.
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

// The internal settings (internal mode only).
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
