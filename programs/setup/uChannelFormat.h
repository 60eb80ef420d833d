// The dialog that edits the user name, unit and display format of one channel.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace axo::setup {

struct TChannelFormatData {
    int Channel = 0;
    bool UserOn = false;
    std::string BaseName, BaseUnit;
    uint8_t BaseDecimals = 0;
    std::string UserName, UserUnit;
    uint8_t UserDecimals = 0;
};

class TfrmChannelFormat : public QDialog {
public:
    explicit TfrmChannelFormat(QWidget* parent = nullptr);

    // True after OK; then the user fields of data are the dialog's.
    bool EditFormat(TChannelFormatData& data);
    // The controls from data and the caption (EditFormat's first steps; tests).
    void Prepare(const TChannelFormatData& data);
    void Store(TChannelFormatData& data) const;

    QLineEdit* edtBaseName = nullptr;
    QLineEdit* edtBaseUnit = nullptr;
    QLineEdit* edtBaseFmt = nullptr;
    QLineEdit* edtUserName = nullptr;
    QLineEdit* edtUserUnit = nullptr;
    QComboBox* cbxUserFmt = nullptr;
    QCheckBox* chkUser = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

}  // namespace axo::setup
