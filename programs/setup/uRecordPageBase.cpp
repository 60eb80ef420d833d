/*
 * Forwards the page's rate and start-mode routines to its two groups, each built in place in an
 * optional with the page passed in; a forwarding routine needs its group made first.
 */
#include "programs/setup/uRecordPageBase.h"

namespace axo::setup {

TRecordPageBase::TRecordPageBase(QWidget* parent) : QWidget(parent) {}

void TRecordPageBase::MakeRateGroup(QWidget* panel)
{
    // A second call destroys the group already made and builds a new one.
    rates_.emplace(panel, *this);
}

void TRecordPageBase::MakeRecordControl(QWidget* panel, TRecordControl::TRules rules)
{
    control_.emplace(panel, *this, rules);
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
