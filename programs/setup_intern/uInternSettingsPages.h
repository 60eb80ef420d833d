// The internal set-up window's settings page (name, calibration, acceleration range, adjustment)
// and its internal hardware page (serial number, sensor lists, hardware flags, battery capacity).
#pragma once

#include "common/uKeptValue.h"
#include "loggers/axo42/uAXO42.h"
#include "programs/setup/uSetupInternShared.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace axo {
class TValidateEdit;
}

namespace axo::intern {

// Name, calibration date and text, acceleration range and calibration, adjustment.
class TSettingsPage : public QWidget {
public:
    explicit TSettingsPage(QWidget* parent);
    QGroupBox* gbxSettingsInfo = nullptr;
    QLineEdit* edtAXOName = nullptr;
    QGroupBox* gbxSettingsCal = nullptr;
    QDateEdit* dtpCal = nullptr;
    QLineEdit* edtCalInfo = nullptr;
    QGroupBox* gbxSettingsACC = nullptr;
    QRadioButton* rbn2g = nullptr;
    QRadioButton* rbn10g = nullptr;
    QPushButton* btnUserDefaultSMB = nullptr;
    QPushButton* btnUserCal = nullptr;
    QGroupBox* gbxSettingsRH_T = nullptr;
    QCheckBox* chkSetupCalEn = nullptr;
    QComboBox* cbxSetupCalRH = nullptr;
    QComboBox* cbxSetupCalT = nullptr;
    // Humidity row then temperature row: point 1 reference and measured, point 2 likewise.
    std::array<TValidateEdit*, 8> vedCal{};
    QPushButton* btnCfgWrite = nullptr;

    void ArrangeSettingsPage(const axo42::TAXO& rec);
    void ShowSettings(const axo42::TAXO& rec);
    void ShowAcc(const axo42::TAXO& rec);
    void ShowAdjustment(const axo42::TAXO& rec);
    void EnableAdjustment(bool on);
    // False (with its message shown) when an adjustment value does not fit the logger's word.
    bool CollectSettings(axo42::TAXO& rec) const;
    void CollectAdjustment(axo42::TAXO& rec) const;
    static void CopyFactoryAccCalibration(axo42::TAXO& rec);
    void chkSetupCalEnClick();

private:
    // The adjustment values as read, shown with one decimal of their two, until the user types.
    std::array<TKeptValue<float, QString>, 8> keptAdjust_{};
};

// Internal mode: serial number, sensor lists, hardware flags, battery capacity.
class TInternPage : public QWidget {
public:
    // The channel bits of the sensor items 0 to 5 when checked, and those that show them checked.
    static constexpr std::array<uint16_t, 6> kItemBits{0x0003, 0x0E1C, 0x0060, 0x0080, 0x0100, 0x4000};
    static constexpr std::array<uint16_t, 6> kShownBits{0x0003, 0x001C, 0x0060, 0x0080, 0x0100, 0x4000};

    explicit TInternPage(QWidget* parent);
    TValidateEdit* osfSN = nullptr;
    QRadioButton* rbnBaro = nullptr;
    QRadioButton* rbn14 = nullptr;
    QCheckBox* chkInternTK = nullptr;
    QCheckBox* chkInternNeg = nullptr;
    QPushButton* btnInternCal = nullptr;
    QCheckBox* chkInternSMBPeak = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    QListWidget* CheckListBox2 = nullptr;
    QRadioButton* rbnTSIC = nullptr;
    QRadioButton* rbnDS620 = nullptr;
    QGroupBox* RadioGroup2 = nullptr;
    QGroupBox* gbxInternLight = nullptr;
    QCheckBox* chkInternLight = nullptr;
    QGroupBox* gbxInternAccu = nullptr;
    TValidateEdit* vedInternAccu = nullptr;
    QCheckBox* chkInternExtRef = nullptr;
    QPushButton* btnInternRead = nullptr;
    QPushButton* btnInternWrite = nullptr;

    void ShowInternal(const axo42::TAXO& rec);
    // False (with its message shown) when the serial number or the capacity does not fit its field.
    bool CollectInternal(axo42::TAXO& rec) const;

private:
    setup::TShownSensorWord shownAvailable_;
    setup::TShownSensorWord shownFitted_;
};

}  // namespace axo::intern
