// The dialog that edits the two-point user calibration of one channel and measures the channel's
// actual value for either point with a measuring job of its own.
#pragma once

#include "platform/uMessages.h"
#include "platform/uThread.h"
#include "programs/setup/uMeasuringJob.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;

namespace axo {
class TValidateEdit;
}

namespace axo::setup {

struct TChannelCalData {
    std::string PortName;
    uint8_t Channel = 0;
};

// Starts the measuring job with the measure mask on the port and hands back its handle.
using TStartMeasure = std::function<TJobHandle(TWindowHandle window, const std::string& portName, uint16_t mask)>;
TStartMeasure DefaultStartMeasure();

class TfrmChannelCal : public QDialog {
public:
    explicit TfrmChannelCal(TStartMeasure startMeasure = DefaultStartMeasure(), QWidget* parent = nullptr);
    ~TfrmChannelCal() override;

    // True after OK; the channel's calibration in the program's record is then changed.
    bool EditCalibration(const TChannelCalData& data);
    // EditCalibration's steps before and after the modal part (tests).
    void Prepare(const TChannelCalData& data);
    void StorePoints();
    bool CheckPointEdit(TValidateEdit* edit);
    void btnOKClick();
    void btnMeasureClick(bool pointOne);
    bool Measuring() const { return measure_.Running(); }
    TWindowHandle Handle() const;

    QLabel* lblU1 = nullptr;
    QLabel* lblU2 = nullptr;
    QLabel* lblU3 = nullptr;
    QLabel* lblU4 = nullptr;
    TValidateEdit* vedA1L_out = nullptr;
    TValidateEdit* vedA1L_adc = nullptr;
    TValidateEdit* vedA1H_out = nullptr;
    TValidateEdit* vedA1H_adc = nullptr;
    QPushButton* btnMeasureP1 = nullptr;
    QPushButton* btnMeasureP2 = nullptr;
    QCheckBox* chkUserCal = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void done(int result) override;

private:
    void LoadPoints();
    void WMCommThread(const TMessage& m);
    void MeasureDone(int job);
    void ShowMeasured();
    // The buttons a measurement disables.
    void SetMeasuring(bool on);

    TStartMeasure startMeasure_;
    std::string port_;
    int channel_ = 0;
    int decimals_ = 0;
    bool pointOne_ = true;
    TMeasuringJob measure_;
};

}  // namespace axo::setup
