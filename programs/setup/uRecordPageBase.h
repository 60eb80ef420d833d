// What the recording pages of both set-up windows are built of alike: the rate group and the
// recording-control group, their controls under the page's names, and the page's routines that
// forward to them.
#pragma once

#include "programs/setup/uRateGroup.h"
#include "programs/setup/uRecordControl.h"

#include <QWidget>

#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTimeEdit;

namespace axo {
class TValidateEdit;
}

namespace axo::setup {

class TRecordPageBase : public QWidget, public TRateControls, public TRecordControls {
public:
    // which: 1 for t1, 2 for t2; in 1/512 s.
    int RateTicks(int which) const;
    void SetRate(int which, uint32_t ticks);
    void SetStartMode(int index);
    int StartModeIndex() const;
    void UpdateStopTimeControls();

protected:
    explicit TRecordPageBase(QWidget* parent);
    // Each once, where the page builds the group: the order the groups are made in is the order
    // of the focus.
    void MakeRateGroup(QWidget* panel);
    void MakeRecordControl(QWidget* panel, TRecordControl::TRules rules);

    std::optional<TRateGroup> rates_;
    std::optional<TRecordControl> control_;
};

}  // namespace axo::setup
