/*
 * Builds the recording-control group and carries start and stop modes between its controls and a
 * TRecordModes. Show sets the controls from a record and hands the read modes, with the control
 * state that results, to two TKeptValue holders. Collect derives modes from the buttons and passes
 * them through the same holders, so a mode no button stands for survives until the user acts on
 * the group. SetStartMode keeps the pickers and boxes enabled in step with the chosen button, and
 * UpdateStopTimeControls applies the family's TRules.
 */
#include "programs/setup/uRecordControl.h"

#include "common/uAxoDateTime.h"
#include "common/uLangText.h"
#include "common/uQtText.h"
#include "common/uWidgetBuild.h"
#include "programs/setup/uSetupPageBuild.h"
#include "programs/setup/uSetupRecordShared.h"
#include "programs/setup/uSetupTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QTimeEdit>

namespace axo::setup {

TRecordControl::TRecordControl(QWidget* parent, TRecordControls& controls, TRules rules) : c_(controls), rules_(rules)
{
    c_.gbxRecControl = MakeNamed<QGroupBox>(parent, "gbxRecControl");
    c_.gbxRecControl->setTitle(L(text::RecordControl));
    QGroupBox* g = c_.gbxRecControl;
    c_.rbnRecStart0 = MakeNamed<QRadioButton>(g, "rbnRecStart0", L(text::StartImmediately));
    c_.rbnRecStart1 = MakeNamed<QRadioButton>(g, "rbnRecStart1", L(text::StartAt));
    c_.DateTimePicker1 = MakeDatePicker(g, "DateTimePicker1");
    c_.DateTimePicker2 = MakeTimePicker(g, "DateTimePicker2");
    c_.chkStopTime = MakeNamed<QCheckBox>(g, "chkStopTime", L(text::StopAt));
    c_.DateTimePicker3 = MakeDatePicker(g, "DateTimePicker3");
    c_.DateTimePicker4 = MakeTimePicker(g, "DateTimePicker4");
    c_.rbnRecStart2 = MakeNamed<QRadioButton>(g, "rbnRecStart2", L(text::StartStopButton));
    c_.chkOnlyStart = MakeNamed<QCheckBox>(g, "chkOnlyStart", L(text::OnlyStart));
    c_.rbnRecStart3 = MakeNamed<QRadioButton>(g, "rbnRecStart3", L(text::StartStopInput));
    c_.cbxRecLevel = MakeNamed<QComboBox>(g, "cbxRecLevel");
    c_.cbxRecLevel->addItems(QuotedItems(LoadLangString(text::LevelItems)));

    // Rows 0 to 4, with the pickers and boxes in columns 1 and 2 beside their button.
    c_.Grid = GroupGrid(g);
    c_.Grid->addWidget(c_.rbnRecStart0, 0, 0);
    c_.Grid->addWidget(c_.rbnRecStart1, 1, 0);
    c_.Grid->addWidget(c_.DateTimePicker1, 1, 1);
    c_.Grid->addWidget(c_.DateTimePicker2, 1, 2);
    c_.Grid->addWidget(c_.chkStopTime, 2, 0);
    c_.Grid->addWidget(c_.DateTimePicker3, 2, 1);
    c_.Grid->addWidget(c_.DateTimePicker4, 2, 2);
    c_.Grid->addWidget(c_.rbnRecStart2, 3, 0);
    c_.Grid->addWidget(c_.chkOnlyStart, 3, 1);
    c_.Grid->addWidget(c_.rbnRecStart3, 4, 0);
    c_.Grid->addWidget(c_.cbxRecLevel, 4, 1);

    // Clicks, not toggles, drive the enabling, and Qt does not emit clicked for setChecked from
    // code.
    QObject::connect(c_.rbnRecStart0, &QRadioButton::clicked, g, [this] { SetStartMode(0); });
    QObject::connect(c_.rbnRecStart1, &QRadioButton::clicked, g, [this] { SetStartMode(1); });
    // The push-button start goes through the shared helper, which also gets the page's
    // OnPushButtonStart.
    QObject::connect(c_.rbnRecStart2, &QRadioButton::clicked, g, [this] { rbnRecStart2Click(); });
    QObject::connect(c_.rbnRecStart3, &QRadioButton::clicked, g, [this] { SetStartMode(3); });
    // A chosen start mode is written as the buttons say, even the one already shown.
    keptStartMode_.ForgetOnUserAction(c_.rbnRecStart0, c_.rbnRecStart1, c_.rbnRecStart2, c_.rbnRecStart3);
    // The stop mode also forgets on the two boxes, because they are part of StartStopState.
    keptStopMode_.ForgetOnUserAction(c_.rbnRecStart0, c_.rbnRecStart1, c_.rbnRecStart2, c_.rbnRecStart3, c_.chkStopTime,
                                     c_.chkOnlyStart);
    QObject::connect(c_.chkStopTime, &QCheckBox::clicked, g, [this] { UpdateStopTimeControls(); });
}

void TRecordControl::SetStartMode(int index)
{
    QRadioButton* radios[4] = {c_.rbnRecStart0, c_.rbnRecStart1, c_.rbnRecStart2, c_.rbnRecStart3};
    // An index outside 1–3 checks the immediate-start button and, as below, disables every extra
    // control, just as 0 does.
    radios[index >= 1 && index <= 3 ? index : 0]->setChecked(true);
    const bool atTime = index == 1;
    c_.chkStopTime->setEnabled(atTime);
    c_.DateTimePicker1->setEnabled(atTime);
    c_.DateTimePicker2->setEnabled(atTime);
    c_.chkOnlyStart->setEnabled(index == 2);
    // The level box also needs its own button enabled, and that button may be disabled from
    // outside this group.
    c_.cbxRecLevel->setEnabled(index == 3 && c_.rbnRecStart3->isEnabled());
    UpdateStopTimeControls();
}

int TRecordControl::StartModeIndex() const
{
    return setup::StartModeIndex(c_.rbnRecStart1, c_.rbnRecStart2, c_.rbnRecStart3);
}

void TRecordControl::UpdateStopTimeControls()
{
    // With StopPickersWhileBoxEnabled the pickers follow the box's enabled state, which
    // SetStartMode gives only to start at time; otherwise they follow that button's check.
    const bool offered = rules_.StopPickersWhileBoxEnabled ? c_.chkStopTime->isEnabled() : c_.rbnRecStart1->isChecked();
    const bool on = offered && c_.chkStopTime->isChecked();
    c_.DateTimePicker3->setEnabled(on);
    c_.DateTimePicker4->setEnabled(on);
}

void TRecordControl::rbnRecStart2Click()
{
    setup::rbnRecStart2Click(OnPushButtonStart, [this](int index) { SetStartMode(index); });
}

int TRecordControl::StartStopState() const
{
    // Example: push-button start (index 2) with only-start ticked and the stop-time box clear
    // gives 2 × 4 + 0 + 1 = 9.
    return StartModeIndex() * 4 + (c_.chkStopTime->isChecked() ? 2 : 0) + (c_.chkOnlyStart->isChecked() ? 1 : 0);
}

void TRecordControl::Show(const TRecordModes& modes)
{
    SetPickedTime(c_.DateTimePicker1, c_.DateTimePicker2, modes.StartTime);
    SetPickedTime(c_.DateTimePicker3, c_.DateTimePicker4, modes.StopTime);
    // Only stop mode 2 ticks the stop-time box. Only-start is ticked for push-button start with no
    // stop.
    c_.chkStopTime->setChecked(modes.StopMode == 2);
    c_.chkOnlyStart->setChecked(modes.StartMode == 3 && modes.StopMode == 0);
    // Record start modes 2–4 map to button indexes 1–3; 0, 1 and anything above 4 show as
    // immediate start.
    SetStartMode(modes.StartMode >= 2 && modes.StartMode <= 4 ? modes.StartMode - 1 : 0);
    c_.cbxRecLevel->setCurrentIndex(modes.LevelHigh ? 1 : 0);
    // Kept after SetStartMode, so the states stored are the ones just shown.
    keptStartMode_.Keep(modes.StartMode, StartModeIndex());
    keptStopMode_.Keep(modes.StopMode, StartStopState());
}

bool TRecordControl::Collect(TRecordModes& modes) const
{
    modes.StartTime = PickedTime(c_.DateTimePicker1, c_.DateTimePicker2);
    modes.StopTime = PickedTime(c_.DateTimePicker3, c_.DateTimePicker4);
    uint8_t startMode = 1;
    if (c_.rbnRecStart1->isChecked())
        startMode = 2;
    else if (c_.rbnRecStart2->isChecked())
        startMode = 3;
    else if (c_.rbnRecStart3->isChecked())
        startMode = 4;
    // With OnlyStartWhenOffered, a ticked box that is hidden or disabled does not count.
    const bool onlyStart =
        c_.chkOnlyStart->isChecked() &&
        (!rules_.OnlyStartWhenOffered || (c_.chkOnlyStart->isVisible() && c_.chkOnlyStart->isEnabled()));
    uint8_t stopMode = 0;
    // Start at time stops only with the box ticked. Push-button start stops by the button unless
    // only-start counts. Control input always stops by input. Immediate start has no stop.
    if (startMode == 2 && c_.chkStopTime->isChecked())
        stopMode = 2;
    else if (startMode == 3 && !onlyStart)
        stopMode = 3;
    else if (startMode == 4)
        stopMode = 4;
    // The state passed is the current one, so a kept mode stands only as TKeptValue's Or allows,
    // after Show's Keep.
    modes.StopMode = keptStopMode_.Or(StartStopState(), stopMode);
    // A start mode no button stands for (0, above 4) shows as immediate start and stays as read.
    modes.StartMode = keptStartMode_.Or(StartModeIndex(), startMode);
    modes.LevelHigh = c_.cbxRecLevel->currentIndex() == 1;

    // The checks test the final modes, kept values included, against a single now.
    const double now = DateTimeNow();
    if (modes.StartMode == 2 && !StartTimeValid(modes.StartTime, now))
        return Refuse(text::StartTimeInvalid);
    // The stop time is checked together with the start time.
    if (modes.StopMode == 2 && !StopTimeValid(modes.StartTime, modes.StopTime, now))
        return Refuse(text::StopTimeInvalid);
    return true;
}

void TRecordControl::LoadDefaults(TRegSetup& s)
{
    // Forgetting first makes the defaults' modes be written as the buttons show them.
    keptStartMode_.Forget();
    keptStopMode_.Forget();
    // Ticked before SetStartMode, so its UpdateStopTimeControls sees the new box state.
    c_.chkStopTime->setChecked(s.RecStop);
    SetStartMode(s.RecMode);
    c_.cbxRecLevel->setCurrentIndex(s.RecLevelH ? 1 : 0);
    ShowRememberedTimes(s.RecStartTime, s.RecStopTime, c_.DateTimePicker1, c_.DateTimePicker2, c_.DateTimePicker3,
                        c_.DateTimePicker4);
}

void TRecordControl::SaveDefaults(TRegSetup& s) const
{
    // Stores the button index, not the record mode, which matches LoadDefaults's
    // SetStartMode(s.RecMode).
    s.RecMode = StartModeIndex();
    s.RecStop = c_.chkStopTime->isChecked();
    s.RecLevelH = c_.cbxRecLevel->currentIndex() == 1;
    s.RecStartTime = PickedTime(c_.DateTimePicker1, c_.DateTimePicker2);
    s.RecStopTime = PickedTime(c_.DateTimePicker3, c_.DateTimePicker4);
}

}  // namespace axo::setup
