/*
 * Builds and runs the recording page of the internal set-up window for an AXO42: five rate combos
 * for the sensor groups, limit boxes, options, the rate group and the recording control. A read
 * record comes in through ShowCapabilities, SetupLimitTable and ShowRecordSettings. The later
 * steps test the channel presence that ShowCapabilities copies and the limit form that
 * SetupLimitTable sets. CollectRecordConfig and CollectLimits write the page back into a record.
 * Kept values hold logger settings the controls cannot show exactly and write them back until the
 * user touches their control; LoadDefaults and SaveDefaults move the choices to and from the
 * stored settings.
 */
#include "programs/setup_intern/uInternRecordPage.h"

#include "common/uAxoDateTime.h"
#include "common/uAxoDlg1V0.h"
#include "common/uLangText.h"
#include "common/uQtText.h"
#include "common/uRegional.h"
#include "common/uSettingsValues.h"
#include "common/uValidateEdit1V0.h"
#include "common/uWidgetBuild.h"
#include "programs/setup/uSetupPageBuild.h"
#include "programs/setup/uSetupRecordShared.h"
#include "programs/setup/uSetupShared.h"
#include "programs/setup/uSetupTexts.h"
#include "programs/setup_intern/uInternTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

namespace axo::intern {
namespace {

using setup::CheckSilently;
namespace st = setup::text;
using setup::Button;
using setup::Items;
using setup::Refuse;

// Rates and intervals count ticks of 1/512 s, so 10 ticks is about 50 Hz and 51 ticks about 10 Hz.
constexpr uint32_t kTicksPerSecond = 512;
// 153600 / 512 = 300 s, and CollectRecordConfig never writes a shorter battery interval.
constexpr uint32_t kMinBatteryInterval = 153600;  // the battery at most every 300 s
constexpr int kMarkerChannel = 8;
// Item 8 of cbx1 is its last fast item, which CollectRecordConfig maps to kFastIntervals[4], 10
// ticks.
constexpr int kShockItem = 8;
// The first channel of the groups of cbx0 .. cbx3.
constexpr int kGroupChannel[4] = {0, 2, 5, 7};
// GroupTimer values of items 1, 2, 3 of every group combo.
constexpr uint8_t kCommonTimers[4] = {0, 1, 7, 5};
// Timer 2 intervals of cbx1's items 4 to 8.
constexpr uint32_t kFastIntervals[5] = {256, 102, 51, 26, 10};
// This is the pressure combo's item 4, written together with GroupTimer 2.
constexpr uint32_t kPressureFast = 51;

}  // namespace

// Standard codes pass only from 0 to 2, and anything else becomes 0. The extended kinds go to the
// set-up programs' LimitCode, which is told whether the code is a record code or an alarm code. A
// kind outside the enum gives 0.
uint8_t LimitCode(TLimitKind kind, int code)
{
    switch (kind) {
    case TLimitKind::Standard: return code >= 0 && code <= 2 ? static_cast<uint8_t>(code) : 0;
    case TLimitKind::ExtendedAlarm: return setup::LimitCode(code, false);
    case TLimitKind::ExtendedRecord: return setup::LimitCode(code, true);
    }
    return 0;
}

TRecordPage::TRecordPage(QWidget* parent) : setup::TRecordPageBase(parent)
{
    setObjectName("tsBase");
    Panel7 = MakeNamed<QWidget>(this, "Panel7");

    auto* gbxRecChannels = MakeNamed<QGroupBox>(Panel7, "gbxRecChannels");
    gbxRecChannels->setTitle(L(st::Sensors));
    // The combo indices used elsewhere run one past these texts: cbx1's eight texts are items 1 to
    // 8, as ForecastInput's item - 1 indexing shows.
    const QStringList items[kRecordCombos] = {
        Items({"t1", "t2", "1 Hz", "~10 Hz (51/512 s)"}),
        Items({"t1", "t2", "1 Hz", "2 Hz", "~5 Hz (102/512 s)", "~10 Hz (51/512 s)", "~20 Hz (26/512 s)",
               "~50 Hz (10/512 s)"}),
        Items({"t1", "t2", "1 Hz"}), Items({"t1", "t2", "1 Hz"}),
        Items({"t1", "t2", "1 Hz", "~10 Hz (51/512 s)", "~20 Hz (26/512 s)", "~50 Hz (10/512 s)"})};
    const char* rowLabels[kRecordCombos] = {"p, T(p)", "ACC x, y, z", "RH, T(RH)", "T", "A1..A4"};
    auto* g = new QGridLayout(gbxRecChannels);
    g->addWidget(MakeNamed<QLabel>(gbxRecChannels, "Label6", L(st::LimitsLabel)), 0, 2);
    for (int k = 0; k < kRecordCombos; ++k) {
        const std::string n = std::to_string(k);
        auto* label = MakeNamed<QLabel>(gbxRecChannels, ("lblRec" + n).c_str(), QString::fromUtf8(rowLabels[k]));
        // The analog row's label is kept so ShowCapabilities can rename it for the fitted inputs.
        if (k == 4)
            lblAnalog = label;
        cbx[k] = MakeNamed<QComboBox>(gbxRecChannels, ("cbx" + n).c_str());
        cbx[k]->addItems(items[k]);
        chkLimit[k] = MakeNamed<QCheckBox>(gbxRecChannels, ("chkLimit" + n).c_str());
        g->addWidget(label, k + 1, 0);
        g->addWidget(cbx[k], k + 1, 1);
        g->addWidget(chkLimit[k], k + 1, 2);
        // A limit box's click runs the shared handler, which may ask for the limits page;
        // ShowLimitsPage is called only when it is set.
        connect(chkLimit[k], &QCheckBox::clicked, this, [this, k] {
            setup::chkLimitClick(chkLimit[k], [this] {
                if (ShowLimitsPage)
                    ShowLimitsPage();
            });
        });
    }
    // The analog combo starts disabled, and ShowCapabilities keeps it disabled.
    cbx[4]->setEnabled(false);
    chk1Peak = MakeNamed<QCheckBox>(gbxRecChannels, "chk1Peak", L(text::Peak1kHz));
    btnForecast = Button(gbxRecChannels, "btnForecast", L(st::ForecastButton));
    g->addWidget(chk1Peak, kRecordCombos + 1, 0);
    g->addWidget(btnForecast, kRecordCombos + 1, 1);

    auto* gbxRecOptions = MakeNamed<QGroupBox>(Panel7, "gbxRecOptions");
    gbxRecOptions->setTitle(L(st::RecordOptions));
    CheckBox1 = MakeNamed<QCheckBox>(gbxRecOptions, "CheckBox1", L(st::BlueLed));
    CheckBox2 = MakeNamed<QCheckBox>(gbxRecOptions, "CheckBox2", L(st::RingBuffer));
    chkMarker = MakeNamed<QCheckBox>(gbxRecOptions, "chkMarker", L(st::Marker));
    chkMarkerAlarm = MakeNamed<QCheckBox>(gbxRecOptions, "chkMarkerAlarm", L(st::AcknowledgeAlarm));
    {
        auto* v = new QVBoxLayout(gbxRecOptions);
        for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1, CheckBox2, chkMarker, chkMarkerAlarm})
            v->addWidget(w);
    }

    MakeRateGroup(Panel7);

    MakeRecordControl(Panel7,
                      setup::TRecordControl::TRules{.StopPickersWhileBoxEnabled = true, .OnlyStartWhenOffered = true});
    // Pressing the start button clears the marker box and refreshes the alarm box.
    control_->OnPushButtonStart = [this] {
        chkMarker->setChecked(false);
        UpdateMarkerAlarm();
    };
    chkLimitEn = MakeNamed<QCheckBox>(gbxRecControl, "chkLimitEn", L(st::LimitsActive));
    btnShock = Button(gbxRecControl, "btnShock", L(text::ShockMeasurement));
    Grid->addWidget(chkLimitEn, 5, 0);
    Grid->addWidget(btnShock, 5, 1);

    btnRecStart = Button(this, "btnRecStart", L(st::WriteBasicSettings));
    btnRecStop = Button(this, "btnRecStop", L(st::StopRecord));

    // Two columns: sensors over options, rates over the recording control, whose bottom is the
    // options box's.
    auto* columns = new QHBoxLayout(Panel7);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(4);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(gbxRecChannels);
    left->addWidget(gbxRecOptions, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    right->addWidget(gbxRecRate);
    right->addWidget(gbxRecControl, 1);
    columns->addLayout(left);
    columns->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnRecStart);
    buttons->addWidget(btnRecStop);
    // Room the page has beyond its groups stays above the buttons.
    auto* v = new QVBoxLayout(this);
    v->addWidget(Panel7);
    v->addStretch(1);
    v->addLayout(buttons);
    setup::GiveWayAboveLastRow(this);

    // Each kept value is dropped as soon as the user acts on its control, so a later collect
    // writes what that control shows.
    for (size_t k = 0; k < keptTimer_.size(); ++k)
        keptTimer_[k].ForgetOnUserAction(cbx[k]);
    keptAnalogTimer_.ForgetOnUserAction(cbx[4]);
    keptPeak_.ForgetOnUserAction(chk1Peak);
    keptMarkerMode_.ForgetOnUserAction(chkMarker, chkMarkerAlarm);
    connect(chkMarker, &QCheckBox::clicked, this, [this] { chkMarkerClick(); });
    connect(chk1Peak, &QCheckBox::clicked, this, [this] { chk1PeakClick(); });
    connect(cbx[0], &QComboBox::activated, this, [this] { cbx0Change(); });
    connect(cbx[1], &QComboBox::activated, this, [this] { cbx1Change(); });
    connect(cbx[4], &QComboBox::activated, this, [this] { cbx4Change(); });
    connect(chkLimitEn, &QCheckBox::clicked, this, [this] { chkLimitEnClick(); });
    SetStartMode(0);
}

void TRecordPage::ShowCapabilities(const axo42::TAXO& rec)
{
    // The record's channel presence is copied into present_ before any combo is enabled.
    for (size_t ch = 0; ch < present_.size(); ++ch)
        present_[ch] = rec.ChannelPresent[ch];
    // A group combo is usable when any of its channels exists: 0-1 pressure, 2-4 acceleration, 5-6
    // humidity and 7 temperature, the same groups UpdateLimitControls uses.
    cbx[0]->setEnabled(Present(0) || Present(1));
    cbx[1]->setEnabled(Present(2) || Present(3) || Present(4));
    cbx[2]->setEnabled(Present(5) || Present(6));
    cbx[3]->setEnabled(Present(7));
    cbx[4]->setEnabled(false);
    // The 1 kHz peak needs peak variant 1 or 2 and hardware flag 0x10. Tag remembers the result
    // for the combo and collect handlers, which ignore the box when it is 0.
    const bool peak = (axo42::PeakVariant() == 1 || axo42::PeakVariant() == 2) && (rec.HardwareFlags & 0x10);
    chk1Peak->setProperty("Tag", peak ? 1 : 0);
    chk1Peak->setEnabled(peak);
    chkMarker->setEnabled(Present(kMarkerChannel));
    chkMarkerAlarm->setVisible(axo42::MarkerAlarmVisible());
    chkMarkerAlarm->setEnabled(false);
    // Shock measurement needs the acceleration combo and the extended features.
    btnShock->setEnabled(cbx[1]->isEnabled() && axo42::HasExtendedFeatures());
    // The control input flag enables start mode 3 and its level choice.
    const bool input = (rec.HardwareFlags & axo42::kHwControlInput) != 0;
    rbnRecStart3->setEnabled(input);
    cbxRecLevel->setEnabled(input);
    chkOnlyStart->setVisible(axo42::HasExtendedFeatures());
    rates_->SetT2Visible(axo42::HasRate2());
    const bool light = axo42::HasLightSensor() && (rec.HardwareFlags & 0x40);
    // The label reads L1 when a light sensor is fitted and flagged by 0x40; otherwise it reads
    // A1..A4 or A1/A2 by analog variant.
    lblAnalog->setText(light ? "L1" : axo42::AnalogVariant() != 0 ? "A1..A4" : "A1/A2");
}

void TRecordPage::SetupLimitTable()
{
    // The first refresh takes the limit rows from the settings once more.
    if (form_ == 0)
        LoadLimitsFromSettings(1);
    // form_ is 1 with no limit table, 2 for standard limits and 3 for extended limits; only forms
    // 2 and 3 allow the limits box.
    form_ = !axo42::HasLimitTable() ? 1 : axo42::HasExtendedFeatures() ? 3 : 2;
    chkLimitEn->setEnabled(form_ == 2 || form_ == 3);
}

void TRecordPage::ShowRecordSettings(const axo42::TAXO& rec)
{
    // When MemoryState bit 0 is set, the page shows the stored defaults instead of the logger's
    // set-up.
    if (rec.MemoryState & 1)
        LoadDefaults();
    else
        ShowLoggerSettings(rec);
}

void TRecordPage::ShowLoggerSettings(const axo42::TAXO& rec)
{
    control_->Show(setup::ModesOf(rec));
    // Options bit 0 set means no ring buffer, the inverse of the box; CollectRecordConfig writes
    // it back the same way.
    CheckBox2->setChecked((rec.Options & 1) == 0);
    for (int k = 0; k < 4; ++k) {
        QComboBox* c = cbx[static_cast<size_t>(k)];
        // Index 0 comes first, so a timer that matches no item shows item 0.
        c->setCurrentIndex(0);
        const uint8_t timer = rec.GroupTimer[static_cast<size_t>(k)];
        if (Present(kGroupChannel[k])) {
            // Items 1 to 3 map back through kCommonTimers, so timer 7 gives item 2.
            for (int item = 1; item <= 3; ++item)
                if (timer == kCommonTimers[item])
                    c->setCurrentIndex(item);
            if (k == 0 && timer == 2)
                // A fast pressure rate other than 51/512 s has no item: the combo shows no selection.
                c->setCurrentIndex(rec.TimerInterval[1] == kPressureFast ? 4 : -1);
            // Timer 3 is the fast acceleration rate: TimerInterval[2] = 26 matches
            // kFastIntervals[3] and gives item 7, while an unmatched interval leaves item 0.
            if (k == 1 && timer == 3)
                for (int i = 0; i < 5; ++i)
                    if (rec.TimerInterval[2] == kFastIntervals[i])
                        c->setCurrentIndex(4 + i);
        }
        // Also for a group the logger lacks: its timer is this logger's, never the one read before.
        keptTimer_[static_cast<size_t>(k)].Keep(timer, c->currentIndex());
    }
    if (Present(2)) {
        const bool variant = axo42::PeakVariant() == 1 || axo42::PeakVariant() == 2;
        // AccOptions bit 2 is the 1 kHz peak, and it is honoured only on the peak variants.
        chk1Peak->setChecked(variant && (rec.AccOptions & 4));
        // cbx1Change decides whether the peak box is usable for the acceleration item just shown.
        cbx1Change();
    } else {
        chk1Peak->setChecked(false);
    }
    cbx[4]->setCurrentIndex(0);
    chkMarker->setChecked(false);
    if (Present(kMarkerChannel)) {
        chkMarker->setChecked(rec.MarkerMode == 1);
        chkMarkerAlarm->setChecked(rec.AlarmAcknowledge != 0);
    }
    // GroupTimer[15] = 8 is the blue LED.
    CheckBox1->setChecked(rec.GroupTimer[15] == 8);
    SetRate(1, rec.TimerInterval[0]);
    if (axo42::HasRate2())
        SetRate(2, rec.TimerInterval[6]);
    keptAnalogTimer_.Keep(rec.GroupTimer[5], cbx[4]->currentIndex());
    keptPeak_.Keep(rec.AccOptions & 4, chk1Peak->isChecked() ? 1 : 0);
    keptMarkerMode_.Keep(rec.MarkerMode, chkMarker->isChecked() ? 1 : 0);
    keptAlarmAck_ = rec.AlarmAcknowledge;
    // Bits 0 and 1 are cleared because CollectRecordConfig sets them from the ring buffer box and
    // the level choice; every other bit is written back as read.
    keptOptions_ = static_cast<uint8_t>(rec.Options & ~3u);
}

void TRecordPage::ForgetKept()
{
    for (auto& k : keptTimer_)
        k.Forget();
    keptAnalogTimer_.Forget();
    keptPeak_.Forget();
    keptMarkerMode_.Forget();
    keptOptions_ = 0;
}

bool TRecordPage::MarkerKept() const
{
    // The alarm box is off whenever the limits are; only a box the user can change counts.
    const bool alarmAsShown = !chkMarkerAlarm->isEnabled() || chkMarkerAlarm->isChecked() == (keptAlarmAck_ != 0);
    // The marker counts as kept only while its box and the alarm box both still show the read
    // state.
    return keptMarkerMode_.Applies(chkMarker->isChecked() ? 1 : 0) && alarmAsShown;
}

void TRecordPage::LoadLimitsFromRecord(const axo42::TAXO& rec)
{
    // A logger holding defaults has no limits to read.
    if (rec.MemoryState & 1)
        return;
    const bool extended = axo42::HasExtendedFeatures();
    for (size_t ch = 0; ch < Limits.size(); ++ch) {
        TInternLimitRow& r = Limits[ch];
        const TLimitEntry& e = rec.Limits[ch];
        // Only the row pair that matches the hardware is replaced; the other pair keeps its
        // earlier values.
        if (extended) {
            r.RecordExt = LimitCode(TLimitKind::ExtendedRecord, e.Mode1);
            r.AlarmExt = LimitCode(TLimitKind::ExtendedAlarm, e.Mode2);
        } else {
            r.RecordStd = LimitCode(TLimitKind::Standard, e.Mode1);
            r.AlarmStd = LimitCode(TLimitKind::Standard, e.Mode2);
        }
        r.L1 = e.L1;
        r.L2 = e.L2;
    }
}

bool TRecordPage::HasLimit(int ch) const
{
    // A channel that is out of range or not present has no limit.
    if (ch < 0 || ch >= kChannelCount || !Present(ch))
        return false;
    const TInternLimitRow& r = Limits[static_cast<size_t>(ch)];
    // The rows the logger's limits were read into and are written from.
    if (form_ != 2)
        return r.RecordExt != 0 || r.AlarmExt != 0;
    return r.RecordStd != 0 || r.AlarmStd != 0;
}

void TRecordPage::UpdateLimitControls(bool update)
{
    // With update set, the master box follows whether any present channel has a limit.
    if (update) {
        bool any = false;
        for (int ch = 0; ch < kChannelCount; ++ch)
            any = any || HasLimit(ch);
        CheckSilently(chkLimitEn, any);
    }
    // The limits page is enabled only for forms 2 and 3 with the box checked.
    const bool on = (form_ == 2 || form_ == 3) && chkLimitEn->isChecked();
    if (EnableLimitsPage)
        EnableLimitsPage(on);
    // These are the channels behind each combo's limit box. The analog combo has none, so its box
    // stays disabled and unchecked.
    const std::array<std::initializer_list<int>, kRecordCombos> groups{{{0, 1}, {2, 3, 4}, {5, 6}, {7}, {}}};
    for (size_t k = 0; k < chkLimit.size(); ++k) {
        bool present = false, limit = false;
        for (int ch : groups[k]) {
            present = present || Present(ch);
            limit = limit || HasLimit(ch);
        }
        const bool enabled = on && present;
        chkLimit[k]->setEnabled(enabled);
        CheckSilently(chkLimit[k], enabled && limit);
    }
}

void TRecordPage::UpdateMarkerAlarm()
{
    // Limits count as on only when their box is both enabled and checked.
    const bool limits = chkLimitEn->isEnabled() && chkLimitEn->isChecked();
    chkMarkerAlarm->setEnabled(chkMarker->isEnabled() && chkMarker->isChecked() && limits);
    // Start mode 2 also clears the alarm box, since chkMarkerClick keeps the marker and that mode
    // apart.
    if (!limits || rbnRecStart2->isChecked())
        chkMarkerAlarm->setChecked(false);
}

void TRecordPage::chkLimitEnClick()
{
    UpdateLimitControls(false);
    UpdateMarkerAlarm();
}

void TRecordPage::rbnRecStart2Click()
{
    control_->rbnRecStart2Click();
}

void TRecordPage::chkMarkerClick()
{
    // Checking the marker while start mode 2 is chosen switches to start mode 0.
    if (chkMarker->isChecked() && rbnRecStart2->isChecked())
        SetStartMode(0);
    UpdateMarkerAlarm();
}

void TRecordPage::chk1PeakClick()
{
    if (!chk1Peak->isChecked())
        return;
    // Checking the peak caps the pressure and analog rates at item 3 (1 Hz); cbx0Change and
    // cbx4Change uncheck the peak when those combos go higher.
    for (QComboBox* c : {cbx[0], cbx[4]})
        if (c->isEnabled() && c->currentIndex() > 3)
            c->setCurrentIndex(3);
}

void TRecordPage::cbx0Change()
{
    if (chk1Peak->property("Tag").toInt() == 1 && chk1Peak->isChecked() && cbx[0]->currentIndex() > 3)
        chk1Peak->setChecked(false);
}

void TRecordPage::cbx4Change()
{
    if (chk1Peak->property("Tag").toInt() == 1 && chk1Peak->isChecked() && cbx[4]->currentIndex() > 3)
        chk1Peak->setChecked(false);
}

void TRecordPage::cbx1Change()
{
    // On peak hardware the box is usable only while the acceleration group is on.
    if (chk1Peak->property("Tag").toInt() == 1)
        chk1Peak->setEnabled(cbx[1]->currentIndex() > 0);
}

bool TRecordPage::CollectRecordConfig(axo42::TAXO& rec)
{
    const auto fail = [](const TTextRef& message) { return Refuse(message); };
    // The rates come first, and a rejected rate ends collecting before anything else is written.
    if (!rates_->CollectRate(1, rec.TimerInterval[0]))
        return false;
    if (axo42::HasRate2() && !rates_->CollectRate(2, rec.TimerInterval[6]))
        return false;
    // Interval 4 is fixed at one second, 512 ticks.
    rec.TimerInterval[4] = kTicksPerSecond;
    setup::TRecordModes modes;
    const bool timesValid = control_->Collect(modes);
    setup::PutModes(modes, rec);
    // The options are the kept bits plus bit 0 for no ring buffer and bit 1 for a high level.
    rec.Options = keptOptions_;
    if (!CheckBox2->isChecked())
        rec.Options |= 1;
    if (modes.LevelHigh)
        rec.Options |= 2;
    // Invalid times refuse only after the modes and options have been written into rec.
    if (!timesValid)
        return false;

    // A group on a timer its combo does not offer keeps it while the combo shows what it showed.
    const auto kept = [&](size_t k) { return keptTimer_[k].Applies(cbx[k]->currentIndex()); };
    // Each group starts at 0, so a disabled combo with no kept timer writes 0.
    rec.GroupTimer[0] = 0;
    if (kept(0)) {
        rec.GroupTimer[0] = keptTimer_[0].Read();
    } else if (cbx[0]->isEnabled()) {
        const int item = cbx[0]->currentIndex();
        // Item -1 is the unmatched fast pressure rate that ShowLoggerSettings left, and writing it
        // is refused.
        if (item < 0)
            return fail(text::PressureRateUnmatched);
        if (item >= 1 && item <= 3)
            rec.GroupTimer[0] = kCommonTimers[item];
        if (item == 4) {
            rec.GroupTimer[0] = 2;
            rec.TimerInterval[1] = kPressureFast;
        }
    }
    rec.GroupTimer[1] = 0;
    // The peak bit is cleared first and set below only when the box is usable and checked.
    rec.AccOptions = static_cast<uint8_t>(rec.AccOptions & ~4u);
    if (kept(1)) {
        rec.GroupTimer[1] = keptTimer_[1].Read();
    } else if (cbx[1]->isEnabled()) {
        const int item = cbx[1]->currentIndex();
        if (item >= 1 && item <= 3)
            rec.GroupTimer[1] = kCommonTimers[item];
        // Items 4 to 8 select timer 3 with kFastIntervals[item - 4], so item 6 gives 51 ticks.
        if (item >= 4 && item <= 8) {
            rec.GroupTimer[1] = 3;
            rec.TimerInterval[2] = kFastIntervals[item - 4];
        }
    }
    if (cbx[1]->isEnabled()) {
        if (chk1Peak->property("Tag").toInt() == 1 && chk1Peak->isChecked()) {
            // With the peak checked, pressure or analog rates above item 3 are refused.
            if (cbx[0]->isEnabled() && cbx[0]->currentIndex() > 3)
                return fail(text::PeakPressure);
            if (cbx[4]->isEnabled() && cbx[4]->currentIndex() > 3)
                return fail(text::PeakAdc);
            rec.AccOptions |= 4;
        }
    }
    // An unchanged peak box writes the read bit back.
    if (keptPeak_.Applies(chk1Peak->isChecked() ? 1 : 0))
        rec.AccOptions = static_cast<uint8_t>((rec.AccOptions & ~4u) | keptPeak_.Read());
    for (size_t k = 2; k <= 3; ++k) {
        uint8_t& timer = rec.GroupTimer[k];
        timer = 0;
        const int item = cbx[k]->currentIndex();
        if (cbx[k]->isEnabled() && item >= 1 && item <= 3)
            timer = kCommonTimers[item];
        timer = keptTimer_[k].Or(item, timer);
    }
    rec.GroupTimer[4] = 0;
    // With a battery channel present, timer 4 samples it at rate 1 but never more often than every
    // 300 s. Rate 1 = 30720 ticks (60 s) gives 153600 ticks, while 307200 ticks (600 s) stays as
    // it is.
    if (rec.ChannelPresent[kBatteryChannel]) {
        rec.GroupTimer[4] = 4;
        rec.TimerInterval[3] = std::max(rec.TimerInterval[0], kMinBatteryInterval);
    }
    rec.GroupTimer[5] = keptAnalogTimer_.Or(cbx[4]->currentIndex(), 0);
    rec.MarkerMode = 0;
    rec.AlarmAcknowledge = 0;
    if (chkMarker->isChecked()) {
        rec.MarkerMode = 1;
        if (chkMarkerAlarm->isChecked())
            rec.AlarmAcknowledge = 1;
    }
    // A marker whose boxes still show the read state writes the read mode and acknowledge back.
    if (MarkerKept()) {
        rec.MarkerMode = keptMarkerMode_.Read();
        rec.AlarmAcknowledge = keptAlarmAck_;
    }
    // Interval 7 follows rate 1.
    rec.TimerInterval[7] = rec.TimerInterval[0];
    rec.GroupTimer[15] = CheckBox1->isChecked() ? 8 : 0;
    // GroupTimer[7] is not written here and counts as the record had it. When it and groups 0 to 3
    // are all 0, no sensor records and collecting is refused.
    const bool none =
        rec.GroupTimer[0] == 0 && rec.GroupTimer[1] == 0 && rec.GroupTimer[2] == 0 && rec.GroupTimer[3] == 0;
    if (none && rec.GroupTimer[7] == 0)
        return fail(st::NoSensor);
    return true;
}

bool TRecordPage::CollectLimits(axo42::TAXO& rec) const
{
    // LimitKind becomes 1 when any written entry has a limit code; below it turns into 2 when the
    // extended rows are in use.
    rec.LimitKind = 0;
    // Forms 1 and 3 both write the extended rows, and only form 2 writes the standard ones.
    const bool extended = form_ != 2;
    for (size_t ch = 0; ch < Limits.size(); ++ch) {
        TLimitEntry& e = rec.Limits[ch];
        const TInternLimitRow& r = Limits[ch];
        if (rec.ChannelPresent[ch] && chkLimitEn->isChecked()) {
            e.Mode1 = extended ? LimitCode(TLimitKind::ExtendedRecord, r.RecordExt)
                               : LimitCode(TLimitKind::Standard, r.RecordStd);
            e.Mode2 = extended ? LimitCode(TLimitKind::ExtendedAlarm, r.AlarmExt)
                               : LimitCode(TLimitKind::Standard, r.AlarmStd);
            e.L1 = r.L1;
            e.L2 = r.L2;
            if (e.Mode1 != 0 || e.Mode2 != 0)
                rec.LimitKind = 1;
        } else {
            // Absent channels and an unchecked master box zero the whole entry.
            e.Mode1 = e.Mode2 = 0;
            e.L1 = e.L2 = 0;
        }
    }
    if (rec.LimitKind != 0)
        rec.LimitKind = extended ? 2 : 1;
    return true;
}

setup::TForecastInput TRecordPage::ForecastInput(bool lightInput, bool& valid) const
{
    setup::TForecastInput in;
    valid = true;
    const int32_t t1 = RateTicks(1), t2 = RateTicks(2), hz = static_cast<int32_t>(kTicksPerSecond);
    // These are intervals in ticks per item, with item n at index n - 1; for example, cbx1 item 5
    // gives 102.
    const std::array<std::vector<int32_t>, 5> intervals{
        {{t1, t2, hz, 51}, {t1, t2, hz, 256, 102, 51, 26, 10}, {t1, t2, hz}, {t1, t2, hz}, {t1, t2, hz, 51, 26, 10}}};
    for (size_t k = 0; k < intervals.size(); ++k) {
        const QComboBox* c = cbx[k];
        const int item = c->currentIndex();
        // An item outside the list, such as the -1 of an unmatched pressure rate, marks the input
        // invalid and leaves that interval as constructed.
        if (item < 0 || item >= c->count()) {
            valid = false;
            continue;
        }
        // A disabled combo or item 0 adds no interval.
        if (c->isEnabled() && item > 0)
            in.Interval[k] = intervals[k][static_cast<size_t>(item - 1)];
    }
    // Slot 5 is the LED at rate 1.
    in.Interval[5] = CheckBox1->isChecked() ? t1 : 0;
    in.Entries = setup::kAxo42ForecastEntries;
    in.Flag = lightInput ? 1 : 0;
    return in;
}

void TRecordPage::ApplyShock(double threshold)
{
    // The three acceleration channels get record mode 4 with symmetric limits, and their alarms
    // are cleared. A threshold of -2.5 or 2.5 gives L1 = -2.5 and L2 = 2.5.
    for (size_t ch = 2; ch <= 4; ++ch) {
        TInternLimitRow& r = Limits[ch];
        r.RecordExt = 4;  // "<L1 oder >L2"
        r.AlarmExt = 0;
        r.L1 = static_cast<float>(-std::fabs(threshold));
        r.L2 = static_cast<float>(std::fabs(threshold));
    }
    // Acceleration goes to its fastest item, 10 ticks.
    cbx[1]->setCurrentIndex(kShockItem);
    CheckSilently(chkLimitEn, true);
    // The limits box is then checked and refreshed as if it had been clicked.
    chkLimitEnClick();
}

void TRecordPage::LoadLimitsFromSettings(int source)
{
    // Only source 1 is read, and any other source leaves the rows unchanged.
    if (source != 1)
        return;
    const TRegSetup& s = RegSetup();
    for (size_t n = 0; n < Limits.size(); ++n) {
        TInternLimitRow& r = Limits[n];
        // Each stored code passes through LimitCode, so an out-of-range standard code reads as 0.
        r.RecordStd = LimitCode(TLimitKind::Standard, s.Limit_RL_STD[n]);
        r.RecordExt = LimitCode(TLimitKind::ExtendedRecord, s.Limit_RL_EXT[n]);
        r.AlarmStd = LimitCode(TLimitKind::Standard, s.Limit_AL_STD[n]);
        r.AlarmExt = LimitCode(TLimitKind::ExtendedAlarm, s.Limit_AL_EXT[n]);
        r.L1 = s.Limit_Value[n];
        r.L2 = s.Limit_ValueH[n];
    }
}

void TRecordPage::LoadDefaults()
{
    // The remembered defaults replace the logger's set-up: nothing of it is kept.
    ForgetKept();
    TRegSetup& s = RegSetup();
    for (size_t k = 0; k < cbx.size(); ++k)
        setup::SetComboIndexSafe(cbx[k], s.Rec[k]);
    // The peak is restored only on peak hardware.
    chk1Peak->setChecked(chk1Peak->property("Tag").toInt() == 1 && s.Peak1);
    // Groups the logger lacks show item 0 whatever was stored.
    for (int k = 0; k < 4; ++k)
        if (!Present(kGroupChannel[k]))
            cbx[static_cast<size_t>(k)]->setCurrentIndex(0);
    cbx[4]->setCurrentIndex(0);
    // A stored marker of 1 means the marker alone and 2 the marker with alarm; without a marker
    // channel both boxes stay off.
    const int marker = Present(kMarkerChannel) ? s.Rec[5] : 0;
    chkMarker->setChecked(marker == 1 || marker == 2);
    chkMarkerAlarm->setChecked(marker == 2);
    // Stored rates are in seconds, with negative values read as 0, so 60 gives 30720 ticks.
    SetRate(1, static_cast<uint32_t>(std::max(0, s.RecRate1)) * kTicksPerSecond);
    SetRate(2, static_cast<uint32_t>(std::max(0, s.RecRate2)) * kTicksPerSecond);
    CheckBox1->setChecked(s.RecLED);
    CheckBox2->setChecked(s.RecMem);
    control_->LoadDefaults(s);
}

void TRecordPage::SaveDefaults() const
{
    TRegSetup& s = RegSetup();
    for (size_t k = 0; k < cbx.size(); ++k)
        s.Rec[k] = cbx[k]->currentIndex();
    s.Peak1 = chk1Peak->isChecked();
    // The marker is stored as 0 or 1, and the alarm box is not stored.
    s.Rec[5] = chkMarker->isChecked() ? 1 : 0;
    // Ticks go back to whole seconds by truncation, so 1000 ticks store 1.
    s.RecRate1 = RateTicks(1) / static_cast<int>(kTicksPerSecond);
    s.RecRate2 = RateTicks(2) / static_cast<int>(kTicksPerSecond);
    control_->SaveDefaults(s);
    s.RecLED = CheckBox1->isChecked();
    s.RecMem = CheckBox2->isChecked();
    s.RecLimit = chkLimitEn->isChecked();
    // All four codes of every row are stored, whichever form is in use.
    for (size_t n = 0; n < Limits.size(); ++n) {
        const TInternLimitRow& r = Limits[n];
        s.Limit_RL_STD[n] = LimitCode(TLimitKind::Standard, r.RecordStd);
        s.Limit_RL_EXT[n] = LimitCode(TLimitKind::ExtendedRecord, r.RecordExt);
        s.Limit_AL_STD[n] = LimitCode(TLimitKind::Standard, r.AlarmStd);
        s.Limit_AL_EXT[n] = LimitCode(TLimitKind::ExtendedAlarm, r.AlarmExt);
        s.Limit_Value[n] = r.L1;
        s.Limit_ValueH[n] = r.L2;
    }
}

}  // namespace axo::intern
