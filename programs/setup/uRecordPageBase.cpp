#include "programs/setup/uRecordPageBase.h"

namespace axo::setup {

TRecordPageBase::TRecordPageBase(QWidget* parent) : QWidget(parent) {}

QGroupBox* TRecordPageBase::MakeRateGroup(QWidget* panel)
{
    rates_.emplace(panel);
    vedH = rates_->vedH;
    vedM = rates_->vedM;
    vedS = rates_->vedS;
    vedH2 = rates_->vedH2;
    vedM2 = rates_->vedM2;
    vedS2 = rates_->vedS2;
    Label14 = rates_->Label14;
    return rates_->gbxRecRate;
}

QGroupBox* TRecordPageBase::MakeRecordControl(QWidget* panel, TRecordControl::TRules rules)
{
    control_.emplace(panel, rules);
    rbnRecStart0 = control_->rbnRecStart0;
    rbnRecStart1 = control_->rbnRecStart1;
    rbnRecStart2 = control_->rbnRecStart2;
    rbnRecStart3 = control_->rbnRecStart3;
    DateTimePicker1 = control_->DateTimePicker1;
    DateTimePicker2 = control_->DateTimePicker2;
    chkStopTime = control_->chkStopTime;
    DateTimePicker3 = control_->DateTimePicker3;
    DateTimePicker4 = control_->DateTimePicker4;
    chkOnlyStart = control_->chkOnlyStart;
    cbxRecLevel = control_->cbxRecLevel;
    return control_->gbxRecControl;
}

int TRecordPageBase::RateTicks(int which) const
{
    return rates_->RateTicks(which);
}

void TRecordPageBase::SetRate(int which, uint32_t ticks)
{
    rates_->SetRate(which, ticks);
}

void TRecordPageBase::SetStartMode(int index)
{
    control_->SetStartMode(index);
}

int TRecordPageBase::StartModeIndex() const
{
    return control_->StartModeIndex();
}

void TRecordPageBase::UpdateStopTimeControls()
{
    control_->UpdateStopTimeControls();
}

}  // namespace axo::setup
