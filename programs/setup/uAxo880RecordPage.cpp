/*
 * Builds the AXO880 recording page and moves its state between a logger record, this program's
 * remembered settings and the limit page's grid. The constructor lays out five record-group rows,
 * each with a combo, a label and a limit check box, plus the options, rate and record-control
 * groups; a sixth row and some extra controls are built but kept hidden. Only ShowGroups sets
 * present_, and ShowLoggerSettings, LoadDefaults, UpdateLimitControls and the collect steps all
 * read it, so it has to run first for each record. The show steps store the logger's own values in
 * TKeptValue members, and the collect steps write them back unchanged until the user acts on the
 * matching control.
 */
#include "programs/setup/uAxo880RecordPage.h"

#include "common/uAxoDateTime.h"
#include "common/uAxoDlg1V0.h"
#include "common/uKeptValue.h"
#include "common/uLangText.h"
#include "common/uRegional.h"
#include "common/uSettingsValues.h"
#include "common/uValidateEdit1V0.h"
#include "common/uWidgetBuild.h"
#include "programs/setup/uChannelCal.h"
#include "programs/setup/uChannelFormat.h"
#include "programs/setup/uSetupPageBuild.h"
#include "programs/setup/uSetupRecordShared.h"
#include "programs/setup/uSetupShared.h"
#include "programs/setup/uSetupTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

namespace axo::setup {
namespace {

// Timer intervals are counted in ticks of 1/512 s, while the remembered settings hold whole
// seconds, so LoadDefaults multiplies by this and SaveDefaults divides by it.
constexpr uint32_t kTicksPerSecond = 512;
// CollectRecordConfig sets TimerInterval[6] to the larger of rate 1 and this value. For example, a
// 60 s rate (30720 ticks) still gives 153600.
constexpr uint32_t kMinBatteryInterval = 153600;  // 300 s
// RateFlag is set when the timer chosen for group 2 has an interval of at most this many ticks.
constexpr uint32_t kFastRate = 1536;              // 3 s
// The record groups of cbx0 .. cbx4, their first channel and their channels.
constexpr int kGroupOf[kRecordGroups] = {0, 1, 2, 3, 5};
// Both ends of each channel range are included. For example, cbx2 covers channels 5..8. A group
// counts as present when its first channel is present.
constexpr int kFirstChannel[kRecordGroups] = {0, 2, 5, 9, 10};
constexpr int kLastChannel[kRecordGroups] = {1, 4, 8, 9, 13};

}  // namespace

TBasePage::TBasePage(QWidget* parent, TLimitsPage* limits) : TRecordPageBase(parent), limits_(limits)
{
    setObjectName("pageBase");
    Panel7 = MakeNamed<QWidget>(this, "Panel7");

    auto* gbxRecChannels = MakeNamed<QGroupBox>(Panel7, "gbxRecChannels");
    gbxRecChannels->setTitle(L(text::Sensors));
    auto* channels = GroupGrid(gbxRecChannels);
    auto* Label6 = MakeNamed<QLabel>(gbxRecChannels, "Label6", L(text::LimitsLabel));
    channels->addWidget(Label6, 0, 2);
    const QStringList timerItems{L(text::Off), L(text::T1), L(text::T2)};
    // The loop runs one step past kRecordGroups. Step k = 5 builds the sixth row, which goes into
    // lbl5/cbx5/chkLimit5 instead of the arrays. Grid row k + 1 is used because row 0 holds the
    // limits label.
    for (int k = 0; k <= kRecordGroups; ++k) {
        const std::string n = std::to_string(k);
        auto* l = MakeNamed<QLabel>(gbxRecChannels, ("lbl" + n).c_str());
        auto* c = MakeNamed<QComboBox>(gbxRecChannels, ("cbx" + n).c_str());
        auto* b = MakeNamed<QCheckBox>(gbxRecChannels, ("chkLimit" + n).c_str());
        c->addItems(timerItems);
        channels->addWidget(l, k + 1, 0);
        channels->addWidget(c, k + 1, 1);
        channels->addWidget(b, k + 1, 2);
        if (k < kRecordGroups) {
            lbl[static_cast<size_t>(k)] = l;
            cbx[static_cast<size_t>(k)] = c;
            chkLimit[static_cast<size_t>(k)] = b;
            // A click passes through chkLimitClick with a callback that asks the notebook for page
            // 1, but only if ShowPage has been set.
            connect(b, &QCheckBox::clicked, this, [this, b] {
                chkLimitClick(b, [this] {
                    if (ShowPage)
                        ShowPage(1);
                });
            });
        } else {
            lbl5 = l;
            cbx5 = c;
            chkLimit5 = b;
        }
    }
    chkAlarmAck = MakeNamed<QCheckBox>(gbxRecChannels, "chkAlarmAck", L(text::AcknowledgeAlarm));
    btnShock = Button(gbxRecChannels, "btnShock", LoadLangString(text::ShockAssistant));
    btnForecast = Button(gbxRecChannels, "btnForecast", LoadLangString(text::ForecastButton));
    channels->addWidget(chkAlarmAck, kRecordGroups + 2, 0, 1, 2);
    channels->addWidget(btnShock, kRecordGroups + 3, 0);
    channels->addWidget(btnForecast, kRecordGroups + 3, 1);
    // Once the user acts on a timer combo, its kept logger timer is dropped. The fast-peak mode is
    // dropped the same way, through cbx1.
    for (size_t k = 0; k < cbx.size(); ++k)
        keptTimer_[k].ForgetOnUserAction(cbx[k]);
    keptFastPeak_.ForgetOnUserAction(cbx[1]);
    // Never shown by this program: the window's first size leaves no room for them.
    for (QWidget* w : std::initializer_list<QWidget*>{lbl5, cbx5, chkLimit5, chkAlarmAck, btnShock})
        w->setVisible(false);

    auto* gbxRecOptions = MakeNamed<QGroupBox>(Panel7, "gbxRecOptions");
    gbxRecOptions->setTitle(L(text::RecordOptions));
    CheckBox1 = MakeNamed<QCheckBox>(gbxRecOptions, "CheckBox1", L(text::BlueLed));
    CheckBox2 = MakeNamed<QCheckBox>(gbxRecOptions, "CheckBox2", L(text::RingBuffer));
    chkLimitEn = MakeNamed<QCheckBox>(gbxRecOptions, "chkLimitEn", L(text::LimitsActive));
    // The box stays disabled until SetupLimitTable has built the limit grid.
    chkLimitEn->setEnabled(false);
    {
        auto* v = new QVBoxLayout(gbxRecOptions);
        v->addWidget(CheckBox1);
        v->addWidget(CheckBox2);
        v->addWidget(chkLimitEn);
    }
    // A click calls UpdateLimitControls without recomputing, so the user's choice stands instead
    // of being derived from the grid.
    connect(chkLimitEn, &QCheckBox::clicked, this, [this] { UpdateLimitControls(false); });

    MakeRateGroup(Panel7);

    MakeRecordControl(Panel7, TRecordControl::TRules{});

    btnRecStart = Button(Panel7, "btnRecStart", LoadLangString(text::WriteBasicSettings));
    btnRecStop = Button(Panel7, "btnRecStop", LoadLangString(text::StopRecord));

    auto* grid = new QGridLayout;
    grid->addWidget(gbxRecChannels, 0, 0, 2, 1);
    grid->addWidget(gbxRecOptions, 0, 1);
    grid->addWidget(gbxRecRate, 1, 1);
    grid->addWidget(gbxRecControl, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnRecStart);
    buttons->addWidget(btnRecStop);
    auto* rows = new QVBoxLayout(Panel7);
    rows->addLayout(grid);
    // Room the page has beyond its groups stays above the buttons.
    rows->addStretch(1);
    rows->addLayout(buttons);
    GiveWayAboveLastRow(Panel7);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Panel7, 1);

    SetStartMode(0);
}

// Each channel row comes from the remembered settings. The modes pass through LimitCode, with true
// for the record limit and false for the alarm limit, just as SaveDefaults and CollectLimits do.
void TBasePage::LoadLimitsFromSettings()
{
    const TRegSetup& s = RegSetup880();
    for (size_t n = 0; n < limits_->Grid.size(); ++n)
        limits_->Grid[n] = {LimitCode(s.Limit_RL_EXT[n], true), LimitCode(s.Limit_AL_EXT[n], false), s.Limit_Value[n],
                            s.Limit_ValueH[n]};
}

void TBasePage::ShowGroups(const axo880::TAXO& rec)
{
    for (size_t ch = 0; ch < present_.size(); ++ch)
        present_[ch] = rec.Channels[ch].Present;
    // cbx1 is rebuilt from cbx0's items: Off, T1, T2. With fast peak present it also gets items 3
    // and 4, which are T1 and T2 with " Fastpeak". CollectRecordConfig and ForecastInput map these
    // back to timers 1 and 2.
    QComboBox* c1 = cbx[1];
    c1->clear();
    for (int i = 0; i < cbx[0]->count(); ++i)
        c1->addItem(cbx[0]->itemText(i));
    if (rec.FastPeakPresent)
        for (int i : {1, 2})
            c1->addItem(cbx[0]->itemText(i) + " Fastpeak");
    for (QWidget* w : std::initializer_list<QWidget*>{lbl5, cbx5, chkLimit5, chkAlarmAck, btnShock})
        w->setVisible(false);
    rbnRecStart3->setEnabled(axo880::HasRecordInput(rec));
    rates_->SetT2Visible(true);
    for (size_t k = 0; k < cbx.size(); ++k) {
        // A group's row is shown and enabled only when its first channel is present, whatever the
        // state of its other channels.
        const bool on = present_[static_cast<size_t>(kFirstChannel[k])];
        cbx[k]->setEnabled(on);
        lbl[k]->setEnabled(on);
        for (QWidget* w : std::initializer_list<QWidget*>{cbx[k], lbl[k], chkLimit[k]})
            w->setVisible(on);
        if (!on)
            continue;
        // Only the channels the logger has: an absent one has no name and would leave a bare ", ".
        QStringList names;
        for (int ch = kFirstChannel[k]; ch <= kLastChannel[k]; ++ch) {
            const std::string name = axo880::ChannelName(rec, ch);
            if (present_[static_cast<size_t>(ch)] && !name.empty())
                names << Q(name);
        }
        lbl[k]->setText(names.join(", "));
    }
}

void TBasePage::SetupLimitTable(const axo880::TAXO& rec)
{
    // Only the first call loads the grid from settings, shows the table and selects cell (0, 1).
    // Every call refills the table from the record.
    if (!limits_->Built) {
        LoadLimitsFromSettings();
        limits_->Built = true;
        limits_->LimitTable->setVisible(true);
        limits_->LimitTable->setCurrentCell(0, 1);
    }
    limits_->Fill(rec);
    chkLimitEn->setEnabled(limits_->Built);
}

void TBasePage::ShowRecordSettings(const axo880::TAXO& rec)
{
    // When bit 0 of MemoryState is set, the page shows the remembered defaults instead of the
    // logger's settings. LoadLimitsFromRecord skips on the same bit.
    if (rec.MemoryState & 1)
        LoadDefaults();
    else
        ShowLoggerSettings(rec);
}

void TBasePage::ShowLoggerSettings(const axo880::TAXO& rec)
{
    control_->Show(ModesOf(rec));
    CheckBox2->setChecked((rec.Options & 1) == 0);
    for (size_t k = 0; k < cbx.size(); ++k) {
        cbx[k]->setCurrentIndex(0);
        const uint8_t timer = rec.GroupTimer[static_cast<size_t>(kGroupOf[k])];
        if (present_[static_cast<size_t>(kFirstChannel[k])]) {
            // Timer values other than 1 or 2 are shown as Off. On group 1 with FastPeakMode 2 the
            // item moves up by two to its Fastpeak entry, so timer 2 becomes item 4.
            int item = timer == 1 || timer == 2 ? timer : 0;
            if (k == 1 && rec.FastPeakMode == 2 && item != 0)
                item += 2;
            SetComboIndexSafe(cbx[k], item);
        }
        // The raw timer is kept together with the index the combo now shows, even for an absent
        // group shown at index 0. It is kept even when the timer is not 1 or 2.
        keptTimer_[k].Keep(timer, cbx[k]->currentIndex());
    }
    keptFastPeak_.Keep(rec.FastPeakMode, cbx[1]->currentIndex());
    // Every Options bit except bits 0 and 1 is kept. CollectRecordConfig rebuilds those two bits
    // from CheckBox2 and the record modes.
    keptOptions_ = static_cast<uint8_t>(rec.Options & ~3u);
    // CheckBox1 is checked only when GroupTimer[15] is exactly 8, the value CollectRecordConfig
    // writes for it.
    CheckBox1->setChecked(rec.GroupTimer[15] == 8);
    SetRate(1, rec.TimerInterval[0]);
    SetRate(2, rec.TimerInterval[1]);
}

void TBasePage::LoadDefaults()
{
    // The remembered defaults replace the logger's set-up: nothing of it is kept.
    for (TKeptValue<uint8_t>& k : keptTimer_)
        k.Forget();
    keptFastPeak_.Forget();
    keptOptions_ = 0;
    TRegSetup& s = RegSetup880();
    for (size_t k = 0; k < cbx.size(); ++k) {
        SetComboIndexSafe(cbx[k], s.Rec[k]);
        // After loading defaults, cbx3 always shows Off. So does any group whose first channel is
        // absent.
        if (k == 3 || !present_[static_cast<size_t>(kFirstChannel[k])])
            cbx[k]->setCurrentIndex(0);
    }
    // A negative remembered rate counts as 0 seconds. For example, 10 s becomes 5120 ticks.
    SetRate(1, static_cast<uint32_t>(std::max(0, s.RecRate1)) * kTicksPerSecond);
    SetRate(2, static_cast<uint32_t>(std::max(0, s.RecRate2)) * kTicksPerSecond);
    CheckBox1->setChecked(s.RecLED);
    CheckBox2->setChecked(s.RecMem);
    control_->LoadDefaults(s);
}

void TBasePage::LoadLimitsFromRecord(const axo880::TAXO& rec)
{
    // When the record's defaults are shown, the grid keeps the values it already has.
    if (rec.MemoryState & 1)
        return;
    for (size_t ch = 0; ch < limits_->Grid.size(); ++ch) {
        const axo880::TChannelRecord& c = rec.Channels[ch];
        limits_->Grid[ch] = {LimitCode(c.Mode1, true), LimitCode(c.Mode2, false), c.L1, c.L2};
        limits_->RefreshRow(static_cast<int>(ch));
    }
}

void TBasePage::UpdateLimitControls(bool recompute)
{
    const TLimitGrid& grid = limits_->Grid;
    if (recompute) {
        // With recompute, chkLimitEn is set to whether any present channel has a record or alarm
        // mode.
        bool any = false;
        for (size_t ch = 0; ch < grid.size(); ++ch)
            any = any || (present_[ch] && HasMode(grid[ch]));
        CheckSilently(chkLimitEn, any);
    }
    const bool active = limits_->Built && chkLimitEn->isChecked();
    if (EnableLimitsPage)
        EnableLimitsPage(active);
    for (size_t k = 0; k < chkLimit.size(); ++k) {
        // A group's box is checked when limits are active, its first channel is present and any
        // channel in its range has a mode. The range may include absent channels.
        const bool on = active && present_[static_cast<size_t>(kFirstChannel[k])];
        bool mode = false;
        for (int ch = kFirstChannel[k]; ch <= kLastChannel[k]; ++ch)
            mode = mode || HasMode(grid[static_cast<size_t>(ch)]);
        chkLimit[k]->setEnabled(on);
        CheckSilently(chkLimit[k], on && mode);
    }
}

void TBasePage::EndLimitEditing(bool keep)
{
    limits_->EndEditing(keep);
}

void TBasePage::SaveDefaults()
{
    TRegSetup& s = RegSetup880();
    for (size_t k = 0; k < cbx.size(); ++k)
        s.Rec[k] = cbx[k]->currentIndex();
    // No sixth combo is saved, so slot 5 is always stored as Off.
    s.Rec[5] = 0;
    // Rates are saved in whole seconds and the integer division drops the rest. For example, 1000
    // ticks is saved as 1 s.
    s.RecRate1 = RateTicks(1) / static_cast<int>(kTicksPerSecond);
    s.RecRate2 = RateTicks(2) / static_cast<int>(kTicksPerSecond);
    control_->SaveDefaults(s);
    s.RecLED = CheckBox1->isChecked();
    s.RecMem = CheckBox2->isChecked();
    s.RecLimit = chkLimitEn->isChecked();
    for (size_t n = 0; n < limits_->Grid.size(); ++n) {
        const TLimitRow& r = limits_->Grid[n];
        s.Limit_RL_EXT[n] = LimitCode(r.Mode1, true);
        s.Limit_AL_EXT[n] = LimitCode(r.Mode2, false);
        s.Limit_Value[n] = r.L1;
        s.Limit_ValueH[n] = r.L2;
    }
}

bool TBasePage::CollectRecordConfig(axo880::TAXO& rec)
{
    // A rate that fails to collect returns false before anything else is written to the record.
    if (!rates_->CollectRate(1, rec.TimerInterval[0]) || !rates_->CollectRate(2, rec.TimerInterval[1]))
        return false;
    const int t1 = static_cast<int>(rec.TimerInterval[0]);
    const int t2 = static_cast<int>(rec.TimerInterval[1]);

    TRecordModes modes;
    const bool timesValid = control_->Collect(modes);
    // The modes and Options are written even when the times are invalid, and only then does the
    // method return false.
    PutModes(modes, rec);
    rec.Options = static_cast<uint8_t>(keptOptions_ | (CheckBox2->isChecked() ? 0 : 1) | (modes.LevelHigh ? 2 : 0));
    if (!timesValid)
        return false;

    // A disabled combo gives timer 0. Items 1 and 3 give T1, and items 2 and 4 give T2, so a
    // Fastpeak item selects the same timer as its plain twin.
    auto timerOf = [this](size_t k) -> uint8_t {
        if (!cbx[k]->isEnabled())
            return 0;
        const int item = cbx[k]->currentIndex();
        if (item == 1 || item == 3)
            return 1;
        if (item == 2 || item == 4)
            return 2;
        return 0;
    };
    // A group on a timer its combo does not offer keeps it while the combo shows what it showed.
    auto groupTimer = [&](size_t k) { return keptTimer_[k].Or(cbx[k]->currentIndex(), timerOf(k)); };
    rec.GroupTimer[0] = groupTimer(0);
    rec.GroupTimer[1] = groupTimer(1);
    // FastPeakMode is 2 only when group 1 has a timer and one of the Fastpeak items (index 3 or
    // more) is chosen. Otherwise the kept logger value applies while cbx1 is untouched.
    rec.FastPeakMode =
        keptFastPeak_.Or(cbx[1]->currentIndex(), rec.GroupTimer[1] != 0 && cbx[1]->currentIndex() >= 3 ? 2 : 0);
    rec.GroupTimer[2] = groupTimer(2);
    const uint8_t fastTimer = rec.GroupTimer[2];
    // For example, group 2 on T1 with t1 = 1024 ticks (2 s) sets the flag, but t1 = 2048 does not.
    rec.RateFlag = (fastTimer == 1 || fastTimer == 2) && (fastTimer == 1 ? t1 : t2) <= static_cast<int>(kFastRate);
    rec.GroupTimer[3] = groupTimer(3);
    // Group 4 is not on any combo; its timer depends only on whether the battery channel is
    // present.
    rec.GroupTimer[4] = rec.Channels[kBatteryChannel].Present ? 7 : 0;
    rec.TimerInterval[6] = std::max(static_cast<uint32_t>(t1), kMinBatteryInterval);
    // cbx4 edits group 5, as kGroupOf shows. Group 4 is the battery group set above.
    rec.GroupTimer[5] = groupTimer(4);
    rec.TimerInterval[7] = static_cast<uint32_t>(t1);
    rec.GroupTimer[15] = CheckBox1->isChecked() ? 8 : 0;
    // At least one of the groups 0, 1, 2, 3, 5 and 7 must have a timer. Group 7 is not set here,
    // so its value comes from the record as passed in.
    for (size_t g : {0, 1, 2, 3, 5, 7})
        if (rec.GroupTimer[g] != 0)
            return true;
    return Refuse(text::NoSensor);
}

bool TBasePage::CollectLimits(axo880::TAXO& rec)
{
    // An open cell edit is committed first, so its value reaches Grid before the rows are copied.
    limits_->EndEditing(true);
    for (size_t ch = 0; ch < rec.Channels.size(); ++ch) {
        axo880::TChannelRecord& c = rec.Channels[ch];
        const TLimitRow& r = limits_->Grid[ch];
        // Absent channels, and every channel when limits are switched off, get zero modes and
        // limits and are marked not limit-capable.
        if (c.Present && chkLimitEn->isChecked()) {
            c.Mode2 = LimitCode(r.Mode2, false);
            c.Mode1 = LimitCode(r.Mode1, true);
            c.LimitCapable = c.Mode1 != 0 || c.Mode2 != 0;
            c.L1 = r.L1;
            c.L2 = r.L2;
        } else {
            c.LimitCapable = false;
            c.Mode1 = c.Mode2 = 0;
            c.L1 = c.L2 = 0;
        }
    }
    return true;
}

TForecastInput TBasePage::ForecastInput() const
{
    const int t1 = RateTicks(1);
    const int t2 = RateTicks(2);
    TForecastInput in;
    for (size_t k = 0; k < cbx.size(); ++k) {
        const int item = cbx[k]->currentIndex();
        int32_t interval = 0;
        // The item-to-interval mapping matches timerOf in CollectRecordConfig.
        if (item == 1 || item == 3)
            interval = t1;
        else if (item == 2 || item == 4)
            interval = t2;
        // Only the fast-peak group counts its items without asking whether it is on.
        if (k != 1 && !cbx[k]->isEnabled())
            interval = 0;
        in.Interval[k] = interval;
    }
    // Slot 5 stands for CheckBox1 and counts at rate 1 when it is checked.
    in.Interval[5] = CheckBox1->isChecked() ? t1 : 0;
    in.Entries = kAxo880ForecastEntries;
    // Flag is 1 when a Fastpeak item is chosen on cbx1, even if cbx1 is disabled.
    in.Flag = cbx[1]->currentIndex() >= 3 ? 1 : 0;
    return in;
}

}  // namespace axo::setup
