/*
 * Edits the two-point user calibration of one channel in the first AXO880 record of
 * axo880::AXOList(). Prepare loads the record's target and actual values into four edits, and then
 * the modal exec runs. btnOKClick checks every edit against the raw range, and StorePoints writes
 * the values back. A measure button starts a job through startMeasure_ under measure_, and the
 * job's messages reach measure_ via WMCommThread. MeasureDone puts the computed actual value into
 * the chosen point's actual edit, and done refuses to close while measure_ says the end may not go
 * yet.
 */
#include "programs/setup/uChannelCal.h"

#include "common/uColor.h"
#include "common/uNumbers.h"
#include "common/uRegional.h"
#include "common/uSharedTexts.h"
#include "common/uValidateEdit1V0.h"
#include "common/uWidgetBuild.h"
#include "loggers/axo880/uSetupCommThreadAXO880.h"
#include "programs/setup/uAxo880SetupMain.h"
#include "programs/setup/uSetupShared.h"
#include "programs/setup/uSetupTexts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace axo::setup {
namespace {

// Always indexes record 0; the channel is not checked here, because Prepare caps it.
axo880::TChannelRecord& ChannelOf(int channel)
{
    return axo880::AXOList()[0].Channels[static_cast<size_t>(channel)];
}

// A number text in the regional decimal separator, the one the edits read.
QString Regional(std::string text)
{
    // Only the first '.' is replaced: with a comma separator, "12.5" becomes "12,5".
    const std::string sep = FormatSettings().DecimalSeparator;
    if (const auto at = text.find('.'); at != std::string::npos)
        text.replace(at, 1, sep);
    return Q(text);
}

}  // namespace

TStartMeasure DefaultStartMeasure()
{
    // The returned function sets the mask before StartJob, so the job starts with it, and it hands
    // back the thread's handle for measure_ to follow.
    return [](TWindowHandle window, const std::string& port, uint16_t mask) {
        auto thread = std::make_shared<TSetupCommThread_AXO880>(window, port, TLogCallback{});
        thread->SetMeasureMask(mask);
        thread->StartJob(TSetupCommThread_AXO880::jobMeasureChannel);
        return thread->Handle();
    };
}

// measure_ sends a finished job to MeasureDone, re-enables the buttons on failure and routes every
// thread message through WMCommThread.
TfrmChannelCal::TfrmChannelCal(TStartMeasure startMeasure, QWidget* parent)
    : QDialog(parent), startMeasure_(std::move(startMeasure)),
      measure_(this, {}, {.Done = [this](int job) { MeasureDone(job); }, .Failed = [this] { SetMeasuring(false); }},
               [this](const TMessage& m) { WMCommThread(m); })
{
    setObjectName("frmChannelCal");
    setModal(true);
    // Builds one point's group: the target and actual edits in float mode, their unit labels and
    // the point's measure button. It hands the created widgets back through the reference
    // parameters.
    auto point = [this](const char* box, const char* title, const char* outLabel, const char* adcLabel, const char* out,
                        const char* adc, const char* measure, const char* u1, const char* u2, TValidateEdit*& eOut,
                        TValidateEdit*& eAdc, QPushButton*& bMeasure, QLabel*& lOut, QLabel*& lAdc) {
        auto* g = MakeNamed<QGroupBox>(this, box);
        g->setTitle(title);
        auto* grid = new QGridLayout(g);
        auto* l1 = MakeNamed<QLabel>(g, outLabel);
        l1->setText("Sollwert");
        auto* l2 = MakeNamed<QLabel>(g, adcLabel);
        l2->setText("Istwert");
        eOut = MakeNamed<TValidateEdit>(g, out);
        eAdc = MakeNamed<TValidateEdit>(g, adc);
        eOut->SetMode(TValidateMode::vmFloat);
        eAdc->SetMode(TValidateMode::vmFloat);
        lOut = MakeNamed<QLabel>(g, u1);
        lAdc = MakeNamed<QLabel>(g, u2);
        bMeasure = MakeNamed<QPushButton>(g, measure);
        bMeasure->setText("Messen");
        grid->addWidget(l1, 0, 0);
        grid->addWidget(eOut, 0, 1);
        grid->addWidget(lOut, 0, 2);
        grid->addWidget(l2, 1, 0);
        grid->addWidget(eAdc, 1, 1);
        grid->addWidget(lAdc, 1, 2);
        grid->addWidget(bMeasure, 1, 3);
        return g;
    };
    auto* p1 = point("gbxP1", "Punkt P1", "lblP1_out", "lblP1_adc", "vedA1L_out", "vedA1L_adc", "btnMeasureP1", "lblU1",
                     "lblU2", vedA1L_out, vedA1L_adc, btnMeasureP1, lblU1, lblU2);
    auto* p2 = point("gbxP2", "Punkt P2", "lblP2_out", "lblP2_adc", "vedA1H_out", "vedA1H_adc", "btnMeasureP2", "lblU3",
                     "lblU4", vedA1H_out, vedA1H_adc, btnMeasureP2, lblU3, lblU4);
    auto* general = MakeNamed<QGroupBox>(this, "gbxGeneral");
    general->setTitle("Allgemeines");
    chkUserCal = MakeNamed<QCheckBox>(general, "chkUserCal");
    chkUserCal->setText("Justierung verwenden");
    (new QVBoxLayout(general))->addWidget(chkUserCal);
    btnOK = MakeNamed<QPushButton>(this, "btnOK");
    btnOK->setText(L(sharedtext::OKButton));
    btnOK->setDefault(true);
    btnCancel = MakeNamed<QPushButton>(this, "btnCancel");
    btnCancel->setText(L(sharedtext::CancelButton));
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnMeasureP1, &QPushButton::clicked, this, [this] { btnMeasureClick(true); });
    connect(btnMeasureP2, &QPushButton::clicked, this, [this] { btnMeasureClick(false); });

    auto* v = new QVBoxLayout(this);
    v->addWidget(p1);
    v->addWidget(p2);
    v->addWidget(general);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnOK);
    row->addWidget(btnCancel);
    v->addLayout(row);
}

// A measuring job still running finds no window from here on: the measurement's target goes first.
TfrmChannelCal::~TfrmChannelCal() = default;

TWindowHandle TfrmChannelCal::Handle() const
{
    return measure_.Handle();
}

void TfrmChannelCal::Prepare(const TChannelCalData& data)
{
    port_ = data.PortName;
    // A channel past the last one becomes the last, so ChannelOf stays in range; the field is
    // unsigned, so no lower bound is needed.
    channel_ = std::min<int>(data.Channel, kChannelCount - 1);
    LoadPoints();
    setWindowTitle(Q("Justierung von Kanal " + std::to_string(channel_) + " : " + ChannelOf(channel_).Name));
}

void TfrmChannelCal::LoadPoints()
{
    axo880::TChannelRecord& c = ChannelOf(channel_);
    // Opening the dialog also sets the record's Name and Unit to the user or base pair that
    // UserFormat selects. decimals_ decides how raw values are formatted and parsed until the next
    // Prepare.
    if (c.UserFormat) {
        c.Name = c.UserName;
        c.Unit = c.UserUnit;
        decimals_ = c.UserDecimals;
    } else {
        c.Name = c.BaseName;
        c.Unit = c.BaseUnit;
        decimals_ = c.BaseDecimals;
    }
    for (QLabel* l : {lblU1, lblU2, lblU3, lblU4})
        l->setText(Q(c.Unit));
    vedA1L_out->setText(Regional(axo880::FormatRawDecimals(decimals_, c.CalLowOut)));
    vedA1L_adc->setText(Regional(axo880::FormatRawDecimals(decimals_, c.CalLowAdc)));
    vedA1H_out->setText(Regional(axo880::FormatRawDecimals(decimals_, c.CalHighOut)));
    vedA1H_adc->setText(Regional(axo880::FormatRawDecimals(decimals_, c.CalHighAdc)));
    // Each edit is validated at once, so its state matches the loaded text.
    for (TValidateEdit* e : {vedA1L_out, vedA1L_adc, vedA1H_out, vedA1H_adc})
        e->Validate();
    chkUserCal->setChecked(c.UserCalOn);
}

bool TfrmChannelCal::CheckPointEdit(TValidateEdit* edit)
{
    int16_t raw = 0;
    bool ok = edit->Validate();
    // A number that parses can still fail to convert to the raw word at decimals_. The edit then
    // gets its error colour as background, and the converted raw value is dropped.
    if (ok && !axo880::ValueToRawDecimals(decimals_, edit->AsFloat(), raw)) {
        ok = false;
        QPalette p = edit->palette();
        p.setColor(QPalette::Base, ColorToQColor(edit->ColorError()));
        edit->setPalette(p);
    }
    if (!ok)
        edit->setFocus();
    return ok;
}

void TfrmChannelCal::btnOKClick()
{
    // Checks the edits in order and stops at the first that fails, leaving focus on it; the dialog
    // accepts only when all four pass.
    for (TValidateEdit* e : {vedA1L_out, vedA1L_adc, vedA1H_out, vedA1H_adc})
        if (!CheckPointEdit(e))
            return;
    accept();
}

void TfrmChannelCal::StorePoints()
{
    // Runs only after an accepted exec, whose OK path already converted every edit, so the
    // conversion results are not checked again.
    axo880::TChannelRecord& c = ChannelOf(channel_);
    c.UserCalOn = chkUserCal->isChecked();
    axo880::ValueToRawDecimals(decimals_, vedA1L_out->AsFloat(), c.CalLowOut);
    axo880::ValueToRawDecimals(decimals_, vedA1L_adc->AsFloat(), c.CalLowAdc);
    axo880::ValueToRawDecimals(decimals_, vedA1H_out->AsFloat(), c.CalHighOut);
    axo880::ValueToRawDecimals(decimals_, vedA1H_adc->AsFloat(), c.CalHighAdc);
}

bool TfrmChannelCal::EditCalibration(const TChannelCalData& data)
{
    Prepare(data);
    // Centres on the parent before the modal loop; the record is changed only after OK.
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    if (exec() != QDialog::Accepted)
        return false;
    StorePoints();
    return true;
}

void TfrmChannelCal::SetMeasuring(bool on)
{
    btnMeasureP1->setEnabled(!on);
    btnMeasureP2->setEnabled(!on);
    btnOK->setEnabled(!on);
}

void TfrmChannelCal::btnMeasureClick(bool pointOne)
{
    if (RefusedInDemoMode())
        return;
    // One measurement at a time; without a start function the button does nothing.
    if (Measuring() || !startMeasure_)
        return;
    measure_.Start(CodeOf(TSetupCommThread_AXO880::jobMeasureChannel), pointOne ? btnMeasureP1 : btnMeasureP2, [&] {
        SetMeasuring(true);
        pointOne_ = pointOne;
        // The mask is PowerOfTwo of the channel's input number, cut to its low 16 bits. pointOne_
        // is remembered so ShowMeasured fills the edit of the point whose button was pressed.
        const auto mask = static_cast<uint16_t>(PowerOfTwo(ChannelOf(channel_).InputNumber) & 0xFFFF);
        return startMeasure_(Handle(), port_, mask);
    });
}

void TfrmChannelCal::done(int result)
{
    // Cancel stays enabled during a measurement and the dialog closes at once; the measurement
    // still running reports to nobody: its value must not land in the next opening.
    if (!measure_.EndGoes())
        return;
    // Re-enables the buttons, so the next opening does not start with them disabled.
    SetMeasuring(false);
    QDialog::done(result);
}

void TfrmChannelCal::WMCommThread(const TMessage& m)
{
    measure_.Message(m);
}

void TfrmChannelCal::MeasureDone(int job)
{
    // Only the measuring job's result is shown, but the buttons come back for any finished job.
    if (JobOf<TSetupJob880>(job) == TSetupCommThread_AXO880::jobMeasureChannel)
        ShowMeasured();
    SetMeasuring(false);
}

void TfrmChannelCal::ShowMeasured()
{
    const axo880::TChannelRecord& c = ChannelOf(channel_);
    // Actual value from the raw reading with the base gain and offset: raw 1000, gain 0.01 and
    // offset -5 give 5. It is written with decimals_ into the chosen point's actual edit.
    const double value = c.RawValue * c.BaseGain + c.BaseOffset;
    TValidateEdit* edit = pointOne_ ? vedA1L_adc : vedA1H_adc;
    edit->setText(Regional(axo880::FormatDecimals(decimals_, value)));
    edit->Validate();
}

}  // namespace axo::setup
