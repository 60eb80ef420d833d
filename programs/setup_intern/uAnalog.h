// The analog-input scaling dialogs: per input a target unit, a display format, an offset and a
// gain, with the two-point calculation of offset and gain. One design serves the inputs A1 and A2,
// the inputs A1 to A4 (with or without names) and the light input.
#pragma once

#include "platform/uMessages.h"
#include "programs/setup/uMeasuringJob.h"

#include <QDialog>

#include <array>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace axo {
class TValidateEdit;
}

namespace axo::intern {

inline constexpr int kAnalogFormats = 6;

// Offset and gain so that both points satisfy target = adc x gain + offset; no value when the ADC
// values are equal or the arithmetic overflows.
struct TAnalogScale {
    double Offset;
    double Gain;
};
std::optional<TAnalogScale> TwoPointScale(double lowAdc, double lowTarget, double highAdc, double highTarget);

// What the caller hands in and takes back for one input.
struct TAnalogInput {
    std::string Name;  // with names only
    double Gain = 1;
    double Offset = 0;
    int Format = -1;  // item 0 to 5 of the format list, -1 none
    std::string Unit;
};

class TfrmAnalogBase : public QDialog {
public:
    // The controls of one input column, named with the input's number.
    struct TColumn {
        QLabel* Heading = nullptr;
        QLineEdit* edtName = nullptr;
        TValidateEdit* vedLOut = nullptr;
        TValidateEdit* vedLAdc = nullptr;
        QPushButton* btnMeasureL = nullptr;
        TValidateEdit* vedHOut = nullptr;
        TValidateEdit* vedHAdc = nullptr;
        QPushButton* btnMeasureH = nullptr;
        QLineEdit* edtUnit = nullptr;
        QComboBox* cbxFmt = nullptr;
        TValidateEdit* vedOfs = nullptr;
        TValidateEdit* vedGain = nullptr;
        QPushButton* btnCal = nullptr;
    };

    std::string PortName;
    std::vector<TAnalogInput> Inputs;
    int MeasuredPoint() const { return measuredPoint_; }
    TWindowHandle Handle() const;

    // Every "messen" button: the number of the pressed one (its measured point).
    void btnMeasureClick(int point);
    // "Berechnen" of input k (0-based).
    void btnCalClick(int k);
    void btnOKClick();
    void WMCommThread(const TMessage& m);
    // The caller's fields into the controls, without the modal loop (Execute and tests).
    void Prepare();

protected:
    // The heading label of one input: its object name and fixed text.
    struct THeading {
        const char* Name;
        const char* Text;
    };
    // points: the measured point of each input's low and high button.
    TfrmAnalogBase(const std::vector<THeading>& headings, bool nameRow, std::vector<std::array<int, 2>> points,
                   QWidget* parent);
    ~TfrmAnalogBase() override;
    int RunModal();
    void done(int result) override;
    bool withNames_ = false;

private:
    void FormCreate();
    void SetTexts();

    int measuredPoint_ = -1;
    std::vector<TColumn> columns_;
    std::vector<std::array<int, 2>> points_;
    bool nameRow_;
    QLabel* Label5 = nullptr;
    QLabel* lblL = nullptr;
    QLabel* lblL_out = nullptr;
    QLabel* lblL_adc = nullptr;
    QLabel* lblH = nullptr;
    QLabel* lblH_out = nullptr;
    QLabel* lblH_adc = nullptr;
    QLabel* lblUnit = nullptr;
    QLabel* lblFmt = nullptr;
    QLabel* lblOffset = nullptr;
    QLabel* lblGain = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    // Its failure messages (the dialog starts no job of its own and handles no done event).
    setup::TMeasuringJob measure_;
};

// Inputs A1 and A2.
class TfrmAnalog : public TfrmAnalogBase {
public:
    explicit TfrmAnalog(QWidget* parent = nullptr);
    int Execute() { return RunModal(); }
};

// Inputs A1 to A4, with or without a name for each.
class TfrmAnalog3 : public TfrmAnalogBase {
public:
    explicit TfrmAnalog3(QWidget* parent = nullptr);
    int Execute(bool withNames);
    // The mode without the modal loop (tests).
    void SetWithNames(bool withNames) { withNames_ = withNames; }
};

// The light input.
class TfrmAnalogLight : public TfrmAnalogBase {
public:
    explicit TfrmAnalogLight(QWidget* parent = nullptr);
    int Execute() { return RunModal(); }
};

}  // namespace axo::intern
