// The group "Steuerung der Daten-Aufzeichnung" of both set-up windows' recording pages: the four
// start buttons, the start and stop pickers, the stop-time and only-start boxes and the control
// input's level. It shows and collects the recording's start and stop, keeps a start or stop mode
// no button stands for, and applies the stop-time rules; a page adds its family's own rules.
#pragma once

#include "common/uKeptValue.h"
#include "common/uSettingsValues.h"

#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QRadioButton;
class QTimeEdit;
class QWidget;

namespace axo::setup {

// The recording's start and stop as a logger record holds them.
struct TRecordModes {
    double StartTime = 0;
    double StopTime = 0;
    uint8_t StartMode = 0;   // 1 immediately, 2 at time, 3 by push-button, 4 by control input
    uint8_t StopMode = 0;    // 0 none, 2 at time, 3 by push-button, 4 by control input
    bool LevelHigh = false;  // the control input starts on a high level (option bit 1)
};

// The modes of a logger record of either family, and back into it (the level bit is the caller's
// to put into its options).
template <class TRecord>
TRecordModes ModesOf(const TRecord& rec)
{
    return {rec.StartTime, rec.StopTime, rec.StartMode, rec.StopMode, (rec.Options & 2) != 0};
}
template <class TRecord>
void PutModes(const TRecordModes& modes, TRecord& rec)
{
    rec.StartTime = modes.StartTime;
    rec.StopTime = modes.StopTime;
    rec.StartMode = modes.StartMode;
    rec.StopMode = modes.StopMode;
}

// The group's controls under their names; a page holds them, the group fills them.
struct TRecordControls {
    QGroupBox* gbxRecControl = nullptr;
    // The group's grid: rows 0 to 4 hold the controls below, a page may add rows after them.
    QGridLayout* Grid = nullptr;
    QRadioButton* rbnRecStart0 = nullptr;
    QRadioButton* rbnRecStart1 = nullptr;
    QRadioButton* rbnRecStart2 = nullptr;
    QRadioButton* rbnRecStart3 = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QTimeEdit* DateTimePicker2 = nullptr;
    QCheckBox* chkStopTime = nullptr;
    QDateEdit* DateTimePicker3 = nullptr;
    QTimeEdit* DateTimePicker4 = nullptr;
    QCheckBox* chkOnlyStart = nullptr;
    QComboBox* cbxRecLevel = nullptr;
};

class TRecordControl {
public:
    // Where the families differ in the stop-time rules.
    struct TRules {
        // The stop pickers follow the stop-time box while the box is enabled; otherwise while the
        // start at time is chosen.
        bool StopPickersWhileBoxEnabled = false;
        // "only start" counts only while its box is shown and enabled.
        bool OnlyStartWhenOffered = false;
    };

    // The group's controls are made under parent into controls, which must outlive the group.
    TRecordControl(QWidget* parent, TRecordControls& controls, TRules rules);
    TRecordControl(const TRecordControl&) = delete;
    TRecordControl& operator=(const TRecordControl&) = delete;

    // The page's own step before the push-button start is chosen.
    std::function<void()> OnPushButtonStart;

    // 1 at time, 2 by push-button, 3 by control input, anything else immediately.
    void SetStartMode(int index);
    int StartModeIndex() const;
    void UpdateStopTimeControls();
    void rbnRecStart2Click();

    // What a logger holds; its start and stop modes are kept until the user acts on the group.
    void Show(const TRecordModes& modes);
    // The group's choice; false (with its message shown) when the start or stop time is refused.
    // The modes are filled in either case.
    bool Collect(TRecordModes& modes) const;
    // The remembered defaults replace what a logger held: nothing of it is kept.
    void LoadDefaults(TRegSetup& s);
    void SaveDefaults(TRegSetup& s) const;

private:
    // The start buttons and the two stop boxes as one number.
    int StartStopState() const;

    TRecordControls& c_;
    TRules rules_;
    TKeptValue<uint8_t> keptStartMode_;
    TKeptValue<uint8_t> keptStopMode_;
};

}  // namespace axo::setup
