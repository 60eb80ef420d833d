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

TRecordControl::TRecordControl(QWidget* parent, TRules rules) : rules_(rules)
{
    gbxRecControl = MakeNamed<QGroupBox>(parent, "gbxRecControl");
    gbxRecControl->setTitle(L(text::RecordControl));
    QGroupBox* g = gbxRecControl;
    rbnRecStart0 = MakeNamed<QRadioButton>(g, "rbnRecStart0", L(text::StartImmediately));
    rbnRecStart1 = MakeNamed<QRadioButton>(g, "rbnRecStart1", L(text::StartAt));
    DateTimePicker1 = MakeDatePicker(g, "DateTimePicker1");
    DateTimePicker2 = MakeTimePicker(g, "DateTimePicker2");
    chkStopTime = MakeNamed<QCheckBox>(g, "chkStopTime", L(text::StopAt));
    DateTimePicker3 = MakeDatePicker(g, "DateTimePicker3");
    DateTimePicker4 = MakeTimePicker(g, "DateTimePicker4");
    rbnRecStart2 = MakeNamed<QRadioButton>(g, "rbnRecStart2", L(text::StartStopButton));
    chkOnlyStart = MakeNamed<QCheckBox>(g, "chkOnlyStart", L(text::OnlyStart));
    rbnRecStart3 = MakeNamed<QRadioButton>(g, "rbnRecStart3", L(text::StartStopInput));
    cbxRecLevel = MakeNamed<QComboBox>(g, "cbxRecLevel");
    cbxRecLevel->addItems(QuotedItems(LoadLangString(text::LevelItems)));

    Grid = GroupGrid(g);
    Grid->addWidget(rbnRecStart0, 0, 0);
    Grid->addWidget(rbnRecStart1, 1, 0);
    Grid->addWidget(DateTimePicker1, 1, 1);
    Grid->addWidget(DateTimePicker2, 1, 2);
    Grid->addWidget(chkStopTime, 2, 0);
    Grid->addWidget(DateTimePicker3, 2, 1);
    Grid->addWidget(DateTimePicker4, 2, 2);
    Grid->addWidget(rbnRecStart2, 3, 0);
    Grid->addWidget(chkOnlyStart, 3, 1);
    Grid->addWidget(rbnRecStart3, 4, 0);
    Grid->addWidget(cbxRecLevel, 4, 1);

    QObject::connect(rbnRecStart0, &QRadioButton::clicked, g, [this] { SetStartMode(0); });
    QObject::connect(rbnRecStart1, &QRadioButton::clicked, g, [this] { SetStartMode(1); });
    QObject::connect(rbnRecStart2, &QRadioButton::clicked, g, [this] { rbnRecStart2Click(); });
    QObject::connect(rbnRecStart3, &QRadioButton::clicked, g, [this] { SetStartMode(3); });
    // A chosen start mode is written as the buttons say, even the one already shown.
    keptStartMode_.ForgetOnUserAction(rbnRecStart0, rbnRecStart1, rbnRecStart2, rbnRecStart3);
    keptStopMode_.ForgetOnUserAction(rbnRecStart0, rbnRecStart1, rbnRecStart2, rbnRecStart3, chkStopTime, chkOnlyStart);
    QObject::connect(chkStopTime, &QCheckBox::clicked, g, [this] { UpdateStopTimeControls(); });
}

void TRecordControl::SetStartMode(int index)
{
    QRadioButton* radios[4] = {rbnRecStart0, rbnRecStart1, rbnRecStart2, rbnRecStart3};
    radios[index >= 1 && index <= 3 ? index : 0]->setChecked(true);
    const bool atTime = index == 1;
    chkStopTime->setEnabled(atTime);
    DateTimePicker1->setEnabled(atTime);
    DateTimePicker2->setEnabled(atTime);
    chkOnlyStart->setEnabled(index == 2);
    cbxRecLevel->setEnabled(index == 3 && rbnRecStart3->isEnabled());
    UpdateStopTimeControls();
}

int TRecordControl::StartModeIndex() const
{
    return setup::StartModeIndex(rbnRecStart1, rbnRecStart2, rbnRecStart3);
}

void TRecordControl::UpdateStopTimeControls()
{
    const bool offered = rules_.StopPickersWhileBoxEnabled ? chkStopTime->isEnabled() : rbnRecStart1->isChecked();
    const bool on = offered && chkStopTime->isChecked();
    DateTimePicker3->setEnabled(on);
    DateTimePicker4->setEnabled(on);
}

void TRecordControl::rbnRecStart2Click()
{
    setup::rbnRecStart2Click(OnPushButtonStart, [this](int index) { SetStartMode(index); });
}

int TRecordControl::StartStopState() const
{
    return StartModeIndex() * 4 + (chkStopTime->isChecked() ? 2 : 0) + (chkOnlyStart->isChecked() ? 1 : 0);
}

void TRecordControl::Show(const TRecordModes& modes)
{
    SetPickedTime(DateTimePicker1, DateTimePicker2, modes.StartTime);
    SetPickedTime(DateTimePicker3, DateTimePicker4, modes.StopTime);
    chkStopTime->setChecked(modes.StopMode == 2);
    chkOnlyStart->setChecked(modes.StartMode == 3 && modes.StopMode == 0);
    SetStartMode(modes.StartMode >= 2 && modes.StartMode <= 4 ? modes.StartMode - 1 : 0);
    cbxRecLevel->setCurrentIndex(modes.LevelHigh ? 1 : 0);
    keptStartMode_.Keep(modes.StartMode, StartModeIndex());
    keptStopMode_.Keep(modes.StopMode, StartStopState());
}

bool TRecordControl::Collect(TRecordModes& modes) const
{
    modes.StartTime = PickedTime(DateTimePicker1, DateTimePicker2);
    modes.StopTime = PickedTime(DateTimePicker3, DateTimePicker4);
    uint8_t startMode = 1;
    if (rbnRecStart1->isChecked())
        startMode = 2;
    else if (rbnRecStart2->isChecked())
        startMode = 3;
    else if (rbnRecStart3->isChecked())
        startMode = 4;
    const bool onlyStart = chkOnlyStart->isChecked() &&
                           (!rules_.OnlyStartWhenOffered || (chkOnlyStart->isVisible() && chkOnlyStart->isEnabled()));
    uint8_t stopMode = 0;
    if (startMode == 2 && chkStopTime->isChecked())
        stopMode = 2;
    else if (startMode == 3 && !onlyStart)
        stopMode = 3;
    else if (startMode == 4)
        stopMode = 4;
    modes.StopMode = keptStopMode_.Or(StartStopState(), stopMode);
    // A start mode no button stands for (0, above 4) shows as immediate start and stays as read.
    modes.StartMode = keptStartMode_.Or(StartModeIndex(), startMode);
    modes.LevelHigh = cbxRecLevel->currentIndex() == 1;

    const double now = DateTimeNow();
    if (modes.StartMode == 2 && !StartTimeValid(modes.StartTime, now))
        return Refuse(text::StartTimeInvalid);
    if (modes.StopMode == 2 && !StopTimeValid(modes.StartTime, modes.StopTime, now))
        return Refuse(text::StopTimeInvalid);
    return true;
}

void TRecordControl::LoadDefaults(TRegSetup& s)
{
    keptStartMode_.Forget();
    keptStopMode_.Forget();
    chkStopTime->setChecked(s.RecStop);
    SetStartMode(s.RecMode);
    cbxRecLevel->setCurrentIndex(s.RecLevelH ? 1 : 0);
    ShowRememberedTimes(s.RecStartTime, s.RecStopTime, DateTimePicker1, DateTimePicker2, DateTimePicker3,
                        DateTimePicker4);
}

void TRecordControl::SaveDefaults(TRegSetup& s) const
{
    s.RecMode = StartModeIndex();
    s.RecStop = chkStopTime->isChecked();
    s.RecLevelH = cbxRecLevel->currentIndex() == 1;
    s.RecStartTime = PickedTime(DateTimePicker1, DateTimePicker2);
    s.RecStopTime = PickedTime(DateTimePicker3, DateTimePicker4);
}

}  // namespace axo::setup
