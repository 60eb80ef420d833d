/*
 * Runs the acceleration calibration dialog over twelve positions, six per range. Each position is
 * measured by an AXO42 set-up job, and the job's raw axis word lands in that position's edit
 * field. A range is complete when every one of its positions has a bit in doneMask_ and every axis
 * has two different readings. Only then may OK accept, and ApplyTo writes offset and gain for the
 * axes of each complete range. While a measurement runs, the range choice, OK, Cancel and the
 * measured column stay disabled and done refuses to end the dialog. The done or failed callback
 * restores them.
 */
#include "programs/setup_intern/uCal.h"

#include "common/uLangText.h"
#include "common/uQtText.h"
#include "common/uSharedTexts.h"
#include "common/uValidateEdit1V0.h"
#include "loggers/axo42/uAXO42.h"
#include "loggers/axo42/uSetupCommThreadAXO42.h"
#include "programs/setup/uSetupShared.h"
#include "programs/setup/uSetupTexts.h"
#include "programs/setup_intern/uAxis.h"
#include "programs/setup_intern/uInternJob.h"
#include "programs/setup_intern/uInternTexts.h"
#include "programs/setup_intern/uWorkingRecord.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace axo::intern {
namespace {

// ShowMeasurement sets bit p for a low position p and bit p - 6 for a high one, so a range is
// measured when its mask reaches 2 + 4 + 8 + 16 + 32 + 64.
constexpr int kCompleteMask = 126;  // bits 1 to 6

int RangeOf(int position)
{
    // Positions 1 to 6 are the low range and 7 to 12 the high range.
    return position > 6 ? crHigh : crLow;
}

// Raw word index (2 x, 3 y, 4 z) of a position.
int AxisWord(int position)
{
    // Example: positions 3 and 4 (y at +1 g and -1 g) give 2 + 2 / 2 = 3, and position 9 gives 2 +
    // (8 % 6) / 2 = 3 as well.
    return 2 + ((position - 1) % 6) / 2;
}

}  // namespace

bool CalcAxisGain(int32_t a, int32_t b, float& offset, float& gain)
{
    if (a == b)
        return false;
    // a is the +1 g reading and b the -1 g one, so a maps to +1 and b to -1. With a = 1100 and b =
    // -900, gain = 2 / 2000 = 0.001 and offset = 1 - 1.1 = -0.1.
    const float g = 2.0f / static_cast<float>(a - b);
    gain = g;
    offset = 1.0f - static_cast<float>(a) * g;
    return true;
}

TfrmCal::TfrmCal(TfrmAxisHelp* axisHelp, QWidget* parent)
    : QDialog(parent), axisHelp_(axisHelp),
      // The measurement writes the working record: no close cuts it short.
      measure_(this, {.RefusedWhileRunning = true},
               {.Done = [this](int job) { MeasurementDone(job); }, .Failed = [this] { MeasurementEnded(); }},
               [this](const TMessage& m) { WMCommThread(m); })
{
    setObjectName("frmCal");
    auto* g = new QGridLayout(this);
    rbnLow = new QRadioButton(this);
    rbnLow->setObjectName("rbnLow");
    rbnHigh = new QRadioButton(this);
    rbnHigh->setObjectName("rbnHigh");
    g->addWidget(rbnLow, 0, 2, 1, 2);
    g->addWidget(rbnHigh, 0, 4, 1, 2);
    const char* axes[] = {"X", "Y", "Z"};
    // Within a range, odd positions are an axis at +1 g and even ones the same axis at -1 g, in
    // rows 1 to 6. The low range uses columns 2 and 3, the high range columns 4 and 5.
    for (int p = 1; p <= kCalPositions; ++p) {
        const size_t i = static_cast<size_t>(p - 1);
        btnCal[i] = new QPushButton(this);
        btnCal[i]->setObjectName(QString("btnCal%1").arg(p));
        btnCal[i]->setProperty("Tag", p);
        vedCal[i] = new TValidateEdit(this);
        vedCal[i]->setObjectName(QString("vedCal%1").arg(p));
        vedCal[i]->SetMode(TValidateMode::vmString);
        const int row = 1 + (p - 1) % 6;
        const int col = 2 + 2 * RangeOf(p);
        g->addWidget(vedCal[i], row, col);
        g->addWidget(btnCal[i], row, col + 1);
        connect(btnCal[i], &QPushButton::clicked, this, [this, p] { ButtonCalClick(p); });
    }
    for (int a = 0; a < 3; ++a) {
        auto* axis = new QLabel(axes[a], this);
        g->addWidget(axis, 1 + 2 * a, 0, 2, 1);
        auto* plus = new QLabel(L(text::PlusOneG), this);
        plus->setObjectName(QString("lblPlus%1").arg(a));
        auto* minus = new QLabel(L(text::MinusOneG), this);
        minus->setObjectName(QString("lblMinus%1").arg(a));
        g->addWidget(plus, 1 + 2 * a, 1);
        g->addWidget(minus, 2 + 2 * a, 1);
    }
    lblLowState = new QLabel(this);
    lblLowState->setObjectName("lblLowState");
    lblHighState = new QLabel(this);
    lblHighState->setObjectName("lblHighState");
    g->addWidget(lblLowState, 7, 2, 1, 2);
    g->addWidget(lblHighState, 7, 4, 1, 2);
    Button13 = new QPushButton(this);
    Button13->setObjectName("Button13");
    Button14 = new QPushButton(this);
    Button14->setObjectName("Button14");
    Button15 = new QPushButton(this);
    Button15->setObjectName("Button15");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button15);
    buttons->addStretch(1);
    buttons->addWidget(Button13);
    buttons->addWidget(Button14);
    g->addLayout(buttons, 8, 0, 1, 6);
    connect(rbnLow, &QRadioButton::clicked, this, [this] { RadioButtonClick(); });
    connect(rbnHigh, &QRadioButton::clicked, this, [this] { RadioButtonClick(); });
    connect(Button13, &QPushButton::clicked, this, [this] { Button13Click(); });
    connect(Button14, &QPushButton::clicked, this, [this] { reject(); });
    connect(Button15, &QPushButton::clicked, this, [this] { Button15Click(); });
    FormCreate();
}

// A measurement still running finds no window from here on: the measurement's target goes first.
TfrmCal::~TfrmCal() = default;

TWindowHandle TfrmCal::Handle() const
{
    return measure_.Handle();
}

void TfrmCal::FormCreate()
{
    baseCaption_ = LoadLangString(text::CalCaption);
    setWindowTitle(QString::fromStdString(baseCaption_));
    Button13->setText(L(sharedtext::OKButton));
    Button14->setText(L(sharedtext::CancelButton));
    Button15->setText(L(sharedtext::HelpButton));
    rbnLow->setText(L(text::RangeLow));
    rbnHigh->setText(L(text::RangeHigh));
    for (QPushButton* b : btnCal)
        b->setText(L(text::Measure));
}

void TfrmCal::Prepare()
{
    // Bit 0 of the working record's AccOptions picks the high range as the initial choice.
    const bool high = (WorkingRecord().AccOptions & 1) != 0;
    QRadioButton* wanted = high ? rbnHigh : rbnLow;
    wanted->setChecked(true);
    RadioButtonClick();
    lblLowState->setText(L(text::CalValuesNotCalculable));
    lblHighState->setText(L(text::CalValuesNotCalculable));
    Button13->setEnabled(false);
    // Earlier measurement bits are cleared, so each run must measure a range again, although the
    // edits keep their text.
    doneMask_ = {0, 0};
    // The unit letter of the high button follows the case found in the low button's language text.
    const bool lower = rbnLow->text().contains('g');
    rbnHigh->setText(QString("16") + (lower ? "g" : "G"));
}

int TfrmCal::Execute()
{
    Prepare();
    return exec();
}

void TfrmCal::RadioButtonClick()
{
    const bool low = rbnLow->isChecked();
    SetColumnEnabled(crLow, low);
    SetColumnEnabled(crHigh, !low);
}

void TfrmCal::SetColumnEnabled(int range, bool enabled)
{
    for (int p = 1; p <= kCalPositions; ++p)
        if (RangeOf(p) == range) {
            btnCal[static_cast<size_t>(p - 1)]->setEnabled(enabled);
            vedCal[static_cast<size_t>(p - 1)]->setEnabled(enabled);
        }
}

void TfrmCal::ButtonCalClick(int position)
{
    // Demo mode, a running measurement or a position outside 1 to 12 leaves everything unchanged.
    if (setup::RefusedInDemoMode())
        return;
    if (Measuring() || position < 1 || position > kCalPositions)
        return;
    QPushButton* button = btnCal[static_cast<size_t>(position - 1)];
    // The lambda stores the position in the working record, where ShowMeasurement reads it back.
    // It then disables the measured column, the range buttons, OK and Cancel, and returns the new
    // job's handle to Start.
    measure_.Start(CodeOf(TSetupCommThread_AXO42::jobMeasureAcc), button, [&] {
        WorkingRecord().AccRangeWanted = static_cast<uint8_t>(position);
        SetColumnEnabled(RangeOf(position), false);
        // The range choice and the dialog's buttons wait for the measurement.
        rbnLow->setEnabled(false);
        rbnHigh->setEnabled(false);
        Button13->setEnabled(false);
        Button14->setEnabled(false);
        return StartAxo42Job(Handle(), portName_, TSetupCommThread_AXO42::jobMeasureAcc);
    });
}

void TfrmCal::WMCommThread(const TMessage& m)
{
    measure_.Message(m);
}

void TfrmCal::MeasurementDone(int job)
{
    // Only a finished acceleration measurement shows values, but every job end restores the
    // controls.
    if (JobOf<TSetupJob4x>(job) == TSetupCommThread_AXO42::jobMeasureAcc)
        ShowMeasurement();
    MeasurementEnded();
}

void TfrmCal::MeasurementEnded()
{
    rbnLow->setEnabled(true);
    rbnHigh->setEnabled(true);
    Button14->setEnabled(true);
    // The range states are shown first; RadioButtonClick then re-enables the checked range's
    // column that the start disabled.
    ShowRangeStates();
    RadioButtonClick();
}

void TfrmCal::ShowMeasurement()
{
    const axo42::TAXO& rec = WorkingRecord();
    // The SetB flag of raw word 2 gives the range the logger actually measured in, and the title
    // shows it whichever position was asked for.
    const TAccWord x = axo42::DecodeAccWord(static_cast<uint16_t>(rec.RawValue[2]));
    const QString range = x.SetB ? L(text::RangeHigh) : L(text::RangeLow);
    setWindowTitle(QString::fromStdString(baseCaption_) + QString(" [%1]").arg(range));
    const int position = rec.AccRangeWanted;
    if (position < 1 || position > kCalPositions)
        return;
    vedCal[static_cast<size_t>(position - 1)]->setText(
        QString::number(rec.RawValue[static_cast<size_t>(AxisWord(position))]));
    const int range2 = RangeOf(position);
    // Example: position 9 is high and sets bit 3 of doneMask_[1], while position 4 sets bit 4 of
    // doneMask_[0].
    doneMask_[static_cast<size_t>(range2)] |= 1 << (range2 == crHigh ? position - 6 : position);
}

bool TfrmCal::CalcAxis(int axis, float& offset, float& gain) const
{
    // Axis n reads edits 2n and 2n + 1, its +1 g and -1 g positions; axis 4 (y of the high range)
    // reads positions 9 and 10.
    if (axis < 0 || axis > 5)
        return false;
    const int plus = 2 * axis;  // index of the +1 g edit
    return CalcAxisGain(vedCal[static_cast<size_t>(plus)]->AsInteger(),
                        vedCal[static_cast<size_t>(plus + 1)]->AsInteger(), offset, gain);
}

bool TfrmCal::RangeComplete(int range) const
{
    if (doneMask_[static_cast<size_t>(range & 1)] != kCompleteMask)
        return false;
    // Six measured positions are not enough: each axis also needs two different readings, or
    // CalcAxisGain refuses.
    for (int a = 0; a < 3; ++a) {
        float o = 0, g = 0;
        if (!CalcAxis(3 * (range & 1) + a, o, g))
            return false;
    }
    return true;
}

void TfrmCal::ApplyTo(TAccCalibration& cal) const
{
    for (int range : {crLow, crHigh}) {
        if (!RangeComplete(range))
            continue;
        for (int a = 0; a < 3; ++a) {
            const int axis = 3 * range + a;
            // Axis n writes its offset to cal[2n] and its gain to cal[2n + 1]; the high range's z
            // (axis 5) fills cal[10] and cal[11].
            CalcAxis(axis, cal[static_cast<size_t>(2 * axis)], cal[static_cast<size_t>(2 * axis + 1)]);
        }
    }
}

void TfrmCal::ShowRangeStates()
{
    const bool low = RangeComplete(crLow);
    const bool high = RangeComplete(crHigh);
    lblLowState->setText(L(low ? text::CalValuesOk : text::CalValuesNotCalculable));
    lblHighState->setText(L(high ? text::CalValuesOk : text::CalValuesNotCalculable));
    // OK needs at least one complete range and no running measurement.
    Button13->setEnabled(!Measuring() && (low || high));
}

void TfrmCal::Button13Click()
{
    if (!Measuring() && (RangeComplete(crLow) || RangeComplete(crHigh)))
        accept();
}

void TfrmCal::Button15Click()
{
    // The axis help is a separate window, shown and raised without a modal loop; hiding this
    // dialog hides the help as well.
    if (axisHelp_) {
        axisHelp_->show();
        axisHelp_->raise();
    }
}

void TfrmCal::done(int result)
{
    // A close box refused here leaves the dialog shown, and its close event is ignored.
    if (measure_.EndGoes())
        QDialog::done(result);
}

void TfrmCal::hideEvent(QHideEvent* event)
{
    if (axisHelp_)
        axisHelp_->hide();
    QDialog::hideEvent(event);
}

}  // namespace axo::intern
