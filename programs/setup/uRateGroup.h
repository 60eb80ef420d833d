// The group "Haupt-Speicherrate" of both set-up windows' recording pages: the hours, minutes and
// seconds of the rates t1 and t2, and the label that stands in place of t2 on a logger without it.
#pragma once

#include "programs/setup/uSetupRecordShared.h"

#include <cstdint>

class QGroupBox;
class QLabel;
class QWidget;

namespace axo {
class TValidateEdit;
}

namespace axo::setup {

// The group's controls under their names; a page holds them, the group fills them.
struct TRateControls {
    QGroupBox* gbxRecRate = nullptr;
    TValidateEdit* vedH = nullptr;
    TValidateEdit* vedM = nullptr;
    TValidateEdit* vedS = nullptr;
    TValidateEdit* vedH2 = nullptr;
    TValidateEdit* vedM2 = nullptr;
    TValidateEdit* vedS2 = nullptr;
    QLabel* Label14 = nullptr;  // "not available", in place of the t2 edits
};

class TRateGroup {
public:
    // The group's controls are made under parent into controls, which must outlive the group.
    TRateGroup(QWidget* parent, TRateControls& controls);
    TRateGroup(const TRateGroup&) = delete;
    TRateGroup& operator=(const TRateGroup&) = delete;

    // which: 1 for t1, 2 for t2; in 1/512 s.
    int RateTicks(int which) const;
    void SetRate(int which, uint32_t ticks);
    void SetT2Visible(bool visible);
    // The rate to write: false (with its message shown) when t1's edits do not validate or the
    // rate is below one second.
    bool CollectRate(int which, uint32_t& ticks) const;

private:
    TRateControls& c_;
    TRateEdits rate1_, rate2_;
};

}  // namespace axo::setup
