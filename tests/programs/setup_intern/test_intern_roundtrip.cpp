// The internal set-up window against a simulated AXO42 that holds values its controls cannot show
// (rates of no whole number of seconds, fast rates no item offers, a timer for the analog row, stop
// modes, option bits, a marker acknowledgement without limits, adjustment points in hundredths,
// partly set sensor items): each page read and written back unchanged sends what was read, apart
// from what the page derives; one edit changes only that value. Between the read and the write the
// logger's registers get other values, so each compared value went over the wire.
#include "common/uAxoDlgFake.h"
#include "common/uSettingsValues.h"
#include "common/uValidateEdit1V0.h"
#include "programs/setup_intern/uInternFormatPage.h"
#include "programs/setup_intern/uInternLimitPage.h"
#include "programs/setup_intern/uInternRecordPage.h"
#include "programs/setup_intern/uInternSettingsPages.h"
#include "programs/setup_intern/uMain.h"
#include "sim/uSimLoggerAXO4x.h"
#include "tests/programs/setup_intern/support_intern.h"
#include "tests/support/support_registers.h"
#include "tests/support/support_roundtrip.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace axo::intern::test {
namespace {

using axo::test::ChooseAgain;
using axo::test::ClickTwice;
using axo::test::Differences;
using axo::test::InfoArea;
using axo::test::ToggleTwice;
using axo::test::TRegisters;
using axo::test::TypeAgain;

// What the write of the recording page sets in the logger.
TRegisters RecordingRegisters(const sim::TSimAxo4xState& s)
{
    TRegisters r = axo::test::RecordingRegisters(s);
    axo::test::AddSetupTimes(r, s);
    r["MarkerMode"] = s.MarkerMode;
    r["AlarmAcknowledge"] = s.AlarmAcknowledge;
    r["PeakOption"] = s.PeakOption;
    r["LimitMask"] = s.LimitMask;
    return r;
}

void ScrambleRecording(sim::TSimAxo4xState& s)
{
    axo::test::ScrambleRecording(s);
    s.MarkerMode = static_cast<uint8_t>(s.MarkerMode + 5);
    s.AlarmAcknowledge = static_cast<uint8_t>(s.AlarmAcknowledge + 5);
    s.PeakOption = !s.PeakOption;
    s.LimitMask ^= 0x7FFF;
}

// What the writes of the settings page and the internal page set.
TRegisters PageRegisters(const sim::TSimAxo4xState& s)
{
    TRegisters r;
    axo::test::AddInfoArea(r, s.Info);
    for (size_t p = 0; p < 2; ++p) {
        const std::string n = "[" + std::to_string(p) + "]";
        r["HumidityPoints" + n + ".Reference"] = s.HumidityPoints[p].Reference;
        r["HumidityPoints" + n + ".Measured"] = s.HumidityPoints[p].Measured;
        r["TemperaturePoints" + n + ".Reference"] = s.TemperaturePoints[p].Reference;
        r["TemperaturePoints" + n + ".Measured"] = s.TemperaturePoints[p].Measured;
    }
    r["AccSetB"] = s.AccSetB;
    for (size_t i = 0; i < s.UserCal.size(); ++i) {
        r["UserCal[" + std::to_string(i) + "] x 1000"] = static_cast<int64_t>(s.UserCal[i] * 1000);
        r["FactoryCal[" + std::to_string(i) + "] x 1000"] = static_cast<int64_t>(s.FactoryCal[i] * 1000);
    }
    r["SensorMask[0]"] = s.SensorMask[0];
    r["SensorMask[1]"] = s.SensorMask[1];
    r["HardwareFlags"] = s.HardwareFlags;
    r["BatteryCapacity"] = s.BatteryCapacity;
    r["SerialNumber"] = s.SerialNumber;
    r["Variant"] = s.Variant;
    return r;
}

// What the settings write and the internal write set, to other values (the serial number stays:
// each job checks it first).
void ScrambleSettings(sim::TSimAxo4xState& s)
{
    for (uint8_t& b : s.Info)
        b ^= 0x01;
    for (auto* points : {&s.HumidityPoints, &s.TemperaturePoints})
        for (sim::TSimAdjustPoint& p : *points) {
            p.Reference = static_cast<int16_t>(p.Reference + 5);
            p.Measured = static_cast<int16_t>(p.Measured - 5);
        }
    s.AccSetB = !s.AccSetB;
    for (float& v : s.UserCal)
        v += 0.5f;
}

void ScrambleInternal(sim::TSimAxo4xState& s)
{
    for (float& v : s.FactoryCal)
        v += 0.25f;
    s.SensorMask[0] ^= 0x0F0F;
    s.SensorMask[1] ^= 0x0F0F;
    s.HardwareFlags ^= 0x0F;
    s.BatteryCapacity = static_cast<uint16_t>(s.BatteryCapacity + 100);
    s.Variant = static_cast<uint16_t>(s.Variant + 1);
}

// A stopped AXO42 holding a recording whose set-up no control of page 0 shows exactly: t1 = 2816
// ticks (5.5 s), t2 = 768 (1.5 s); the pressure group on timer 1 at 26/512 s and the acceleration
// group on timer 2 at 77/512 s, which no item offers; the analog row (always off) on t1; the
// marker with its alarm acknowledged although this family has no limits to switch that on;
// option bit 3; limits on an acceleration and the temperature channel.
sim::TSimAxo4xState StoppedLogger(uint32_t serial)
{
    sim::TSimAxo4xState s = sim::TSimAXO4x::DefaultState(sim::TSimAXO4x::TFamily::Axo42);
    s.SerialNumber = serial;
    s.MemoryState = 0;
    s.Status = 0;
    s.HardwareFlags = 0x10 | 0x20 | 0x40;  // peak option, control input, light input
    s.PeakOption = true;
    // Group g on timer k: bit g of the mask of timer k; f = 1, for timer 7 f = 2.
    s.GroupMask = {0x0020, 0x0001, 0x0002, 0x0010, 0x0008, 0x0000, 0x0004, 0x8000};
    s.GroupFlag = {1, 1, 1, 1, 1, 0, 1, 2};
    // Timers 3, 4 and 7 as the page derives them: the battery at least every 300 s, 1 Hz, the LED on t1.
    s.Interval = {2816, 26, 77, 153600, 512, 1234, 768, 2816};
    s.StartMode = 1;
    s.StopMode = 0;
    s.Options = 0x09;  // ring buffer off, and a bit no control shows
    s.MarkerMode = 1;
    s.AlarmAcknowledge = 1;
    s.Limits[2] = {(2 << 3) | 4, -300, 300};
    s.Limits[7] = {1, 0, 2500};
    s.LimitMask = (1u << 2) | (1u << 7);
    return s;
}

class InternRoundTrip : public TInternFixture {
protected:
    void SetUp() override
    {
        TInternFixture::SetUp();
        // The internal page and the sensor words of the read.
        RegMain().intern = 4711;
        MakeWindow();
        ASSERT_TRUE(WaitStartUp());
    }
    // Clicks a button that starts a job and waits for its end, which must be a success.
    void RunJob(QAbstractButton* button)
    {
        dialogs_->Clear();
        button->click();
        ASSERT_TRUE(WaitIdle()) << button->objectName().toStdString();
        ASSERT_TRUE(dialogs_->Calls().empty())
            << button->objectName().toStdString() << ": " << dialogs_->Last().Message.Text;
    }
    // The logger set to `state`, then read as a user reads it.
    void ReadLogger(const sim::TSimAxo4xState& state)
    {
        logger_->SetState(state);
        RunJob(window_->findChild<QPushButton*>("btnRead"));
        ASSERT_EQ(window_->Record().SerialNumber, state.SerialNumber);
    }
};

TEST_F(InternRoundTrip, RecordPageWrittenUnchangedSendsWhatWasRead)
{
    // In this order: the second logger meets a "nur Start" box the first left clear, the third the one the second ticked.
    struct Case {
        const char* what;
        std::function<void(sim::TSimAxo4xState&)> logger;
    };
    const Case cases[] = {
        {"rates, timers, analog row, marker, option bit and limits no control shows", [](auto&) {}},
        {"push-button start only, fast rates that items offer",
         [](sim::TSimAxo4xState& s) {
             s.StartMode = 3;
             s.MarkerMode = s.AlarmAcknowledge = 0;
             s.Interval = {5120, 51, 26, 153600, 512, 1234, 1024, 5120};
             s.PeakOption = false;  // the peak wants pressure at 1 Hz at most
         }},
        {"push-button start and stop",
         [](sim::TSimAxo4xState& s) {
             s.StartMode = 3;
             s.StopMode = 3;
             s.MarkerMode = s.AlarmAcknowledge = 0;
         }},
        {"immediate start with a stop by push-button", [](sim::TSimAxo4xState& s) { s.StopMode = 3; }},
        {"the 1 kHz peak on without the hardware flag that offers its box",
         [](sim::TSimAxo4xState& s) { s.HardwareFlags = 0x20 | 0x40; }},
        {"start and stop at times",
         [](sim::TSimAxo4xState& s) {
             s.StartMode = 2;
             s.StopMode = 2;
             s.StartTime = axo::test::SetupTimeIn(2.0 / 24);
             s.StopTime = axo::test::SetupTimeIn(3.5);
         }},
        {"start mode 0, shown as immediate start", [](sim::TSimAxo4xState& s) { s.StartMode = 0; }},
        {"start mode 9 with a stop by push-button",
         [](sim::TSimAxo4xState& s) {
             s.StartMode = 9;
             s.StopMode = 3;
         }},
        // In this order: the humidity group first on a timer no item offers, then without its sensor.
        {"humidity on timer 2, which no item offers",
         [](sim::TSimAxo4xState& s) {
             s.GroupMask[2] |= 0x0004;
             s.GroupMask[6] = 0;
             s.GroupFlag[6] = 0;
         }},
        {"no humidity sensor: its group's timer as this logger holds it",
         [](sim::TSimAxo4xState& s) { s.Presence[5] = s.Presence[6] = 0xFF; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::TSimAxo4xState s = StoppedLogger(kSerial);
        c.logger(s);
        ReadLogger(s);
        EXPECT_EQ(Rec().chkOnlyStart->isChecked(), s.StartMode == 3 && s.StopMode == 0);
        logger_->Update(ScrambleRecording);
        RunJob(Rec().btnRecStart);
        EXPECT_EQ(Differences(RecordingRegisters(s), RecordingRegisters(logger_->State())), std::vector<std::string>{});
        EXPECT_EQ(window_->Record().LimitKind, 2);
    }
}

TEST_F(InternRoundTrip, OneEditOfTheRecordPageChangesOnlyItsValue)
{
    struct Case {
        const char* what;
        std::function<void(TRecordPage&)> edit;
        TRegisters changed;  // and what the page derives from it
        // The stopped logger changed so.
        std::function<void(sim::TSimAxo4xState&)> logger = [](auto&) {};
    };
    const Case cases[] = {
        {"pressure to 1 Hz",
         [](TRecordPage& p) { p.cbx[0]->setCurrentIndex(3); },
         {{"GroupMask[1]", 0}, {"GroupFlag[1]", 0}, {"GroupMask[4]", 0x0009}}},
        {"acceleration to ~50 Hz", [](TRecordPage& p) { p.cbx[1]->setCurrentIndex(8); }, {{"Interval[2]", 10}}},
        {"t1 to 6 s", [](TRecordPage& p) { p.vedS->setText("6"); }, {{"Interval[0]", 3072}, {"Interval[7]", 3072}}},
        {"t2 to 2 s", [](TRecordPage& p) { p.vedS2->setText("2"); }, {{"Interval[6]", 1024}}},
        {"marker off", [](TRecordPage& p) { p.chkMarker->click(); }, {{"MarkerMode", 0}, {"AlarmAcknowledge", 0}}},
        {"ring buffer on", [](TRecordPage& p) { p.CheckBox2->click(); }, {{"Options", 0x08}}},
        {"immediate start clicked on a logger with start mode 0",
         [](TRecordPage& p) { p.rbnRecStart0->click(); },
         {{"StartMode", 1}},
         [](sim::TSimAxo4xState& s) { s.StartMode = 0; }},
        // The user's action ends where the page showed it: the control writes what it says.
        {"acceleration on 77/512 s, shown as \"aus\", \"aus\" chosen again",
         [](TRecordPage& p) { EXPECT_TRUE(ChooseAgain(p.cbx[1])); },
         {{"GroupMask[2]", 0}, {"GroupFlag[2]", 0}}},
        {"t1 of 5.5 s, shown as 5 s, its seconds typed again",
         [](TRecordPage& p) { EXPECT_TRUE(TypeAgain(p.vedS)); },
         {{"Interval[0]", 2560}, {"Interval[7]", 2560}}},
        {"t2 of 1.5 s, shown as 1 s, its seconds typed again",
         [](TRecordPage& p) { EXPECT_TRUE(TypeAgain(p.vedS2)); },
         {{"Interval[6]", 512}}},
        {"marker unticked and ticked again: the acknowledgement as its box says",
         [](TRecordPage& p) { EXPECT_TRUE(ClickTwice(p.chkMarker)); },
         {{"AlarmAcknowledge", 0}}},
        {"immediate start clicked again on a logger that stops by push-button",
         [](TRecordPage& p) { p.rbnRecStart0->click(); },
         {{"StopMode", 0}},
         [](sim::TSimAxo4xState& s) { s.StopMode = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::TSimAxo4xState s = StoppedLogger(kSerial);
        c.logger(s);
        ReadLogger(s);
        c.edit(Rec());
        logger_->Update(ScrambleRecording);
        RunJob(Rec().btnRecStart);
        TRegisters want = RecordingRegisters(s);
        for (const auto& [name, value] : c.changed)
            want[name] = value;
        EXPECT_EQ(Differences(want, RecordingRegisters(logger_->State())), std::vector<std::string>{});
    }
}

TEST_F(InternRoundTrip, RememberedDefaultsTakeNothingOfTheLoggerReadBefore)
{
    ReadLogger(StoppedLogger(kSerial));
    // An empty logger: the page shows the remembered defaults, the analog row off among them.
    sim::TSimAxo4xState empty = sim::TSimAXO4x::DefaultState(sim::TSimAXO4x::TFamily::Axo42);
    empty.SerialNumber = kSerial;
    ReadLogger(empty);
    RunJob(Rec().btnRecStart);
    const sim::TSimAxo4xState s = logger_->State();
    EXPECT_EQ(s.GroupMask[0] & 0x0020, 0) << "the analog row stays off, not on the timer of the logger before";
    EXPECT_EQ(s.Options, 0x01) << "ring buffer off, as remembered, and no other bit";
    EXPECT_EQ(s.Interval[0], 512u);
    EXPECT_EQ(s.Interval[6], 512u);
}

// The settings page ("Diverses schreiben") and the internal page, each read and written back.
TEST_F(InternRoundTrip, SettingsAndInternalPageWrittenUnchangedSendWhatWasRead)
{
    sim::TSimAxo4xState s = StoppedLogger(kSerial);
    s.Info = InfoArea("Probe 7", 0x03, "KAL-01");  // humidity and temperature adjusted
    // Points in hundredths; the edits show one decimal.
    s.HumidityPoints = {{{2012, 2157}, {7988, 7843}}};
    s.TemperaturePoints = {{{1003, 1047}, {3999, 3921}}};
    s.AccSetB = true;
    // Available: x, y, z with its change channels, and a bit beside every item. Fitted: x, y, z and
    // RH, T (RH) only in part, and bit 15.
    s.SensorMask = {0x0003 | 0x0E1C | 0x0100 | 0x2000, 0x0003 | 0x0E00 | 0x0020 | 0x0080 | 0x4000 | 0x8000};
    s.HardwareFlags = 0x01 | 0x04 | 0x10 | 0x20 | 0x40;
    s.BatteryCapacity = 1800;
    s.Variant = 3;

    struct Case {
        const char* what;
        std::function<void(TSettingsPage&, TInternPage&)> edit;  // none: written unchanged
        TRegisters changed;
        uint16_t available = 0;  // when not 0, the available sensors as read
    };
    const Case cases[] = {
        {"unchanged", {}, {}},
        {"x, y, z available without its change channels: checked, the item's bits",
         {},
         {{"SensorMask[0]", 0x2F1F}},
         0x0003 | 0x001C | 0x0100 | 0x2000},
        {"humidity point 1 reference",
         [](TSettingsPage& p, TInternPage&) {
             p.chkSetupCalEn->click();
             p.vedCal[0]->setText("25.0");
         },
         {{"HumidityPoints[0].Reference", 2500}}},
        {"logger name", [](TSettingsPage& p, TInternPage&) { p.edtAXOName->setText("Probe 8"); }, {{"Info[6]", '8'}}},
        {"p, T (p) no longer available",
         [](TSettingsPage&, TInternPage& p) { p.CheckListBox1->item(0)->setCheckState(Qt::Unchecked); },
         {{"SensorMask[0]", 0x2F1C}}},
        {"x, y, z fitted",
         [](TSettingsPage&, TInternPage& p) { p.CheckListBox2->item(1)->setCheckState(Qt::Checked); },
         {{"SensorMask[1]", 0xCEBF}}},
        {"capacity",
         [](TSettingsPage&, TInternPage& p) { p.vedInternAccu->setText("2000"); },
         {{"BatteryCapacity", 2000}}},
        // The user's action ends where the page showed it: the control writes what it says.
        {"humidity point 1 reference of 20.12, shown as 20.1, typed again",
         [](TSettingsPage& p, TInternPage&) {
             p.chkSetupCalEn->click();
             EXPECT_TRUE(TypeAgain(p.vedCal[0]));
         },
         {{"HumidityPoints[0].Reference", 2010}}},
        {"x, y, z fitted only in its change channels, ticked and unticked",
         [](TSettingsPage&, TInternPage& p) { EXPECT_TRUE(ToggleTwice(p.CheckListBox2, 1)); },
         {{"SensorMask[1]", 0xC0A3}}},
        {"RH, T (RH) fitted only in part, ticked and unticked",
         [](TSettingsPage&, TInternPage& p) { EXPECT_TRUE(ToggleTwice(p.CheckListBox2, 2)); },
         {{"SensorMask[1]", 0xCE83}}},
    };
    uint32_t serial = kSerial;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::TSimAxo4xState state = s;
        state.SerialNumber = ++serial;
        if (c.available != 0)
            state.SensorMask[0] = c.available;
        ReadLogger(state);
        RunJob(Intern().btnInternRead);
        if (c.edit)
            c.edit(Settings(), Intern());
        peer_.ClearLog();
        logger_->Update(ScrambleSettings);
        RunJob(Settings().btnCfgWrite);
        logger_->Update(ScrambleInternal);
        RunJob(Intern().btnInternWrite);
        EXPECT_EQ(axo::test::SentLong(peer_.Requests(), {5, 10}), state.SerialNumber) << "the serial number went out";
        TRegisters want = PageRegisters(state);
        for (const auto& [name, value] : c.changed)
            want[name] = value;
        EXPECT_EQ(Differences(want, PageRegisters(logger_->State())), std::vector<std::string>{});
    }
}

// A logger without acceleration has no peak option and no factory calibration to read: the writes
// carry what a read of that logger alone gives (the peak off as its disabled group says, no
// calibration), never the values of the logger read before.
TEST_F(InternRoundTrip, ALoggerWithoutAccelerationGetsNoneOfTheValuesOfTheOneReadBefore)
{
    sim::TSimAxo4xState first = StoppedLogger(kSerial);  // the 1 kHz peak on
    for (size_t i = 0; i < first.FactoryCal.size(); ++i)
        first.FactoryCal[i] = 1.5f + static_cast<float>(i);
    ReadLogger(first);
    RunJob(Intern().btnInternRead);

    sim::TSimAxo4xState second = StoppedLogger(kSerial + 1);
    second.Presence[2] = 0xFF;
    ReadLogger(second);
    RunJob(Intern().btnInternRead);
    logger_->Update([](sim::TSimAxo4xState& s) { s.FactoryCal.fill(0.25f); });
    RunJob(Intern().btnInternWrite);
    for (size_t i = 0; i < second.FactoryCal.size(); ++i)
        EXPECT_EQ(logger_->State().FactoryCal[i], 0.0f) << "factory calibration " << i;

    logger_->Update([](sim::TSimAxo4xState& s) { s.PeakOption = true; });
    RunJob(Rec().btnRecStart);
    EXPECT_FALSE(logger_->State().PeakOption) << "the peak option of the logger read before";
}

}  // namespace
}  // namespace axo::intern::test
