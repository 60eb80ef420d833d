// The six-position acceleration calibration of an AXO42, for the low and the high range: each
// position measured with the set-up job 8 gives the raw word of one axis at +1 g or -1 g, and two
// of them give the axis's gain and offset.
#pragma once

#include "loggers/uLoggerCommon.h"
#include "platform/uMessages.h"
#include "programs/setup/uMeasuringJob.h"

#include <QDialog>

#include <array>
#include <string>

class QLabel;
class QPushButton;
class QRadioButton;

namespace axo {
class TValidateEdit;
}

namespace axo::intern {

class TfrmAxisHelp;

inline constexpr int kCalPositions = 12;
enum TCalRange : int { crLow = 0, crHigh = 1 };

// gain = 2 / (a - b), offset = 1 - a x gain (singles); false when a = b, outputs untouched.
bool CalcAxisGain(int32_t a, int32_t b, float& offset, float& gain);

class TfrmCal : public QDialog {
public:
    explicit TfrmCal(TfrmAxisHelp* axisHelp = nullptr, QWidget* parent = nullptr);
    ~TfrmCal() override;

    void SetPortName(const std::string& port) { portName_ = port; }
    // Modal; OK only once a range is complete.
    int Execute();
    // Execute without the modal loop (the dialog is shown, tests).
    void Prepare();

    // Axes 0..2: x, y, z of the low range; 3..5 of the high range.
    bool CalcAxis(int axis, float& offset, float& gain) const;
    bool RangeComplete(int range) const;
    // The pairs of every complete range into cal (offset, gain per axis); an incomplete range's
    // pairs keep their values.
    void ApplyTo(TAccCalibration& cal) const;
    bool Measuring() const { return measure_.Running(); }

    void ButtonCalClick(int position);
    void RadioButtonClick();
    void Button13Click();
    void Button15Click();
    void WMCommThread(const TMessage& m);
    void ShowMeasurement();
    TWindowHandle Handle() const;

protected:
    void hideEvent(QHideEvent* event) override;
    // OK, cancel, the close box and Escape: refused while a measurement runs.
    void done(int result) override;

private:
    void FormCreate();
    void SetColumnEnabled(int range, bool enabled);
    void ShowRangeStates();
    void MeasurementDone(int job);
    // The controls a measurement disables, back after its done or failed message.
    void MeasurementEnded();

    TfrmAxisHelp* axisHelp_;
    std::string portName_;
    std::string baseCaption_;
    std::array<int, 2> doneMask_{};

    std::array<QPushButton*, kCalPositions> btnCal{};
    std::array<TValidateEdit*, kCalPositions> vedCal{};
    QRadioButton* rbnLow = nullptr;
    QRadioButton* rbnHigh = nullptr;
    QLabel* lblLowState = nullptr;
    QLabel* lblHighState = nullptr;
    QPushButton* Button13 = nullptr;  // OK
    QPushButton* Button14 = nullptr;  // Cancel
    QPushButton* Button15 = nullptr;  // Help
    // From the start of a measurement to its done or failed message (the thread may be gone earlier).
    setup::TMeasuringJob measure_;
};

}  // namespace axo::intern
