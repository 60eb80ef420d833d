// The AXO880 set-up window against a simulated AXO880 that holds values its controls cannot show
// (rates of no whole number of seconds, groups on timers no combo offers, stop modes, option bits,
// display codes, partly set sensor items): each page read and written back unchanged sends what
// was read, apart from what the page derives; one edit changes only that value. Between the read
// and the write the logger's registers get other values, so each compared value went over the wire.
#include "common/uAxoDlgFake.h"
#include "common/uColor.h"
#include "common/uSettingsValues.h"
#include "common/uValidateEdit1V0.h"
#include "common/uWriteIncomplete.h"
#include "link/uLateAnswerGuard.h"
#include "programs/setup/uAxo880SetupMain.h"
#include "programs/setup/uAxo880DisplayPage.h"
#include "programs/setup/uAxo880LimitsPage.h"
#include "programs/setup/uAxo880RecordPage.h"
#include "programs/setup/uAxo880SettingsPages.h"
#include "programs/setup/uFormatPage.h"
#include "sim/uSimLoggerAXO880.h"
#include "sim/uSimPeer.h"
#include "tests/programs/setup/support_setup880.h"
#include "tests/support/support_late.h"
#include "tests/support/support_registers.h"
#include "tests/support/support_roundtrip.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace axo::setup::test {
namespace {

using axo::test::Differences;
using axo::test::InfoArea;
using axo::test::TRegisters;

// What the write of the base page sets in the logger.
TRegisters RecordingRegisters(const sim::TSimAxo880State& s)
{
    TRegisters r = axo::test::RecordingRegisters(s);
    axo::test::AddSetupTimes(r, s);
    r["FastPeakMode"] = s.FastPeakMode;
    r["RateFlag"] = s.RateFlag;
    r["AnalogValue"] = s.AnalogValue;
    return r;
}

void ScrambleRecording(sim::TSimAxo880State& s)
{
    axo::test::ScrambleRecording(s);
    s.FastPeakMode = static_cast<uint8_t>(s.FastPeakMode + 5);
    s.RateFlag = !s.RateFlag;
    s.AnalogValue = static_cast<uint16_t>(s.AnalogValue + 1000);
}

// What the writes of the user settings, the display and the internal page set.
TRegisters PageRegisters(const sim::TSimAxo880State& s)
{
    TRegisters r;
    axo::test::AddInfoArea(r, s.Info);
    r["AnalogPreValue"] = s.AnalogPreValue;
    r["UserFormatMask"] = s.UserFormatMask;
    r["UserCalMask"] = s.UserCalMask;
    for (size_t ch = 0; ch < s.Channels.size(); ++ch) {
        const sim::TSimChannel& c = s.Channels[ch];
        const std::string n = "Channels[" + std::to_string(ch) + "].";
        r[n + "UserDecimals"] = c.UserDecimals;
        r[n + "UserName " + c.UserName] = 1;
        r[n + "UserUnit " + c.UserUnit] = 1;
        r[n + "CalLow"] = c.CalLowOut * 65536 + c.CalLowAdc;
        r[n + "CalHigh"] = c.CalHighOut * 65536 + c.CalHighAdc;
    }
    r["DisplayMode"] = s.DisplayMode;
    r["DisplayView"] = s.DisplayView;
    r["DisplayChannel"] = s.DisplayChannel;
    for (size_t i = 0; i < s.DisplaySlots.size(); ++i)
        r["DisplaySlots[" + std::to_string(i) + "]"] = s.DisplaySlots[i];
    r["HardwareChannels"] = s.HardwareChannels;
    r["ActiveChannels"] = s.ActiveChannels;
    r["InternalFlags"] = s.InternalFlags;
    r["BatteryCapacity"] = s.BatteryCapacity;
    r["SerialNumber"] = s.SerialNumber;
    return r;
}

// What each page's write sets, to other values (the serial number stays: each job checks it first).
void ScrambleSettings(sim::TSimAxo880State& s)
{
    for (uint8_t& b : s.Info)
        b ^= 0x01;
    s.AnalogPreValue = static_cast<uint16_t>(s.AnalogPreValue + 111);
    s.UserFormatMask ^= 0x7FFF;
    s.UserCalMask ^= 0x7FFF;
    for (size_t ch = 0; ch < s.Channels.size(); ++ch) {
        if (!(s.PresentMask & (1u << ch)))
            continue;  // an absent channel is neither read nor written
        sim::TSimChannel& c = s.Channels[ch];
        c.UserDecimals = static_cast<uint8_t>(c.UserDecimals + 1);
        c.UserName = "Zz" + std::to_string(ch);
        c.UserUnit = "zz";
        c.CalLowOut = static_cast<int16_t>(c.CalLowOut + 5);
        c.CalLowAdc = static_cast<int16_t>(c.CalLowAdc + 6);
        c.CalHighOut = static_cast<int16_t>(c.CalHighOut + 7);
        c.CalHighAdc = static_cast<int16_t>(c.CalHighAdc + 8);
    }
}

void ScrambleDisplay(sim::TSimAxo880State& s)
{
    s.DisplayMode ^= 0x80;
    s.DisplayView = static_cast<uint8_t>(s.DisplayView + 3);
    s.DisplayChannel ^= 0x40;
    for (uint8_t& slot : s.DisplaySlots)
        slot ^= 0x20;
}

void ScrambleInternal(sim::TSimAxo880State& s)
{
    s.HardwareChannels ^= 0x0F0F;
    s.ActiveChannels ^= 0x0F0F;
    s.InternalFlags ^= 0x0003;
    s.BatteryCapacity = static_cast<uint16_t>(s.BatteryCapacity + 100);
}

using axo::test::ChooseAgain;
using axo::test::ToggleTwice;
using axo::test::TypeAgain;

// A stopped logger holding a recording whose set-up no control of the base page shows exactly:
// t1 = 1124 and t2 = 768 ticks (2.2 s and 1.5 s); group 1 on timer 4 and group 3 on timer 2, which
// no combo offers; group 5 on timer 7; group 9 (no combo) on t2; fast-peak mode 1, which no item
// gives; push-button start with "nur Start"; option bit 2; limits whose words a gain of 0.001 and
// an offset of 20000 do not map back from their single-precision reading.
sim::TSimAxo880State StoppedLogger()
{
    sim::TSimAxo880State s = sim::TSimAXO880::DefaultState();
    s.SerialNumber = kSerial;
    s.MemoryState = 0;
    s.Status = 0;
    s.FastPeakPresent = true;
    s.FastPeakMode = 1;
    s.AnalogPresent = true;
    s.AnalogEnabled = true;
    s.AnalogValue = 300;
    s.AnalogPreValue = 0;
    s.DisplayPresent = true;
    // Group g on timer k: bit g of the mask of timer k; f = 1, for timer 7 f = 2.
    s.GroupMask = {0x0001, 0x0204, 0x0008, 0x0000, 0x0002, 0x0000, 0x0010, 0x8020};
    s.GroupFlag = {1, 1, 1, 0, 1, 0, 1, 2};
    // Timers 6 and 7 as the page derives them: the battery at least every 300 s, the LED on t1.
    s.Interval = {1124, 768, 5000, 7000, 512, 9999, 153600, 1124};
    s.RateFlag = true;  // group 2 on t2, at most 3 s
    s.StartMode = 3;
    s.StopMode = 0;
    s.Options = 0x05;  // ring buffer off, and a bit no control shows
    s.Limits[0] = {(4 << 3) | 3, -123, 456};
    s.Channels[3].Gain = 0.001f;
    s.Channels[3].Offset = 20000.0f;
    s.Limits[3] = {1, 1001, -2001};
    return s;
}

class Setup880RoundTrip : public TSetup880Fixture {
protected:
    Setup880RoundTrip() : TSetup880Fixture({.InternalMode = true, .WindowAtSetUp = true}) {}
    // The logger set to `state`, then read as a user reads it. A read of the logger last read
    // refreshes only its state: each state comes with a serial number of its own.
    void ReadLogger(const sim::TSimAxo880State& state)
    {
        ASSERT_NE(state.SerialNumber, Window().Record().SerialNumber);
        logger_->SetState(state);
        RunJob("btnRead");
        ASSERT_EQ(Window().Record().SerialNumber, state.SerialNumber);
    }
};

TEST_F(Setup880RoundTrip, BasePageWrittenUnchangedSendsWhatWasRead)
{
    // In this order: the second logger meets the "nur Start" box the first one ticked.
    struct Case {
        const char* what;
        std::function<void(sim::TSimAxo880State&)> logger;
    };
    const Case cases[] = {
        {"rates, timers, fast peak, only start, option bit and limits no control shows", [](auto&) {}},
        {"push-button start and stop",
         [](sim::TSimAxo880State& s) {
             s.StopMode = 3;
             s.Options = 0x02;
             s.FastPeakMode = 2;
             s.GroupMask[1] = 0x0206;  // group 1 on t2 with fast peak: an item of its own
             s.GroupMask[4] = 0;
             s.GroupFlag[4] = 0;
         }},
        {"immediate start with a stop by push-button",
         [](sim::TSimAxo880State& s) {
             s.StartMode = 1;
             s.StopMode = 3;
         }},
        {"start and stop by control input",
         [](sim::TSimAxo880State& s) {
             s.StartMode = 4;
             s.StopMode = 4;
             s.Interval[0] = s.Interval[7] = 10 * 512;
         }},
        {"group 3 on t1 without its light sensor, so without its combo",
         [](sim::TSimAxo880State& s) {
             s.PresentMask = static_cast<uint16_t>(s.PresentMask & ~(1u << 9));
             s.GroupMask[0] = 0x0009;
             s.GroupMask[2] = 0;
             s.GroupFlag[2] = 0;
         }},
        {"group 2 on t1 without its humidity sensor: the fast-rate flag from t1",
         [](sim::TSimAxo880State& s) {
             s.PresentMask = static_cast<uint16_t>(s.PresentMask & ~(1u << 5));
             s.GroupMask[0] = 0x0005;
             s.GroupMask[1] = 0x0200;
         }},
        {"start and stop at times",
         [](sim::TSimAxo880State& s) {
             s.StartMode = 2;
             s.StopMode = 2;
             s.StartTime = axo::test::SetupTimeIn(2.0 / 24);
             s.StopTime = axo::test::SetupTimeIn(3.5);
         }},
        {"start mode 0, shown as immediate start", [](sim::TSimAxo880State& s) { s.StartMode = 0; }},
        {"start mode 9 with a stop by push-button",
         [](sim::TSimAxo880State& s) {
             s.StartMode = 9;
             s.StopMode = 3;
         }},
    };
    uint32_t serial = kSerial;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::TSimAxo880State s = StoppedLogger();
        s.SerialNumber = ++serial;
        c.logger(s);
        ReadLogger(s);
        EXPECT_TRUE(Base().chkLimitEn->isChecked());
        EXPECT_EQ(Base().chkOnlyStart->isChecked(), s.StartMode == 3 && s.StopMode == 0);
        logger_->Update(ScrambleRecording);
        RunJob("btnRecStart");
        EXPECT_EQ(Differences(RecordingRegisters(s), RecordingRegisters(logger_->State())), std::vector<std::string>{});
        EXPECT_EQ(logger_->State().Starts, 1);
    }
}

// The user goes to the limits page, into a limit cell, types the text given (none: nothing), and
// back to the base page; true when the cell had its editor.
bool EditLimitCell(TfrmMain& w, int row, int column, const char* typed)
{
    w.Notebook()->setCurrentIndex(pgLimits);
    QTableWidget* table = w.findChild<TLimitsPage*>("pageLimits")->LimitTable;
    table->setCurrentCell(row, column);
    auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(table->model()->index(row, column)));
    if (editor && typed) {
        editor->selectAll();
        QTest::keyClicks(editor, typed);
    }
    w.findChild<QAbstractButton*>("btnLimitsBack")->click();
    return editor != nullptr && w.Notebook()->currentIndex() == pgBase;
}

TEST_F(Setup880RoundTrip, OneEditOfTheBasePageChangesOnlyItsValue)
{
    // Channel 4 with limit words that read as large values.
    const auto wideLimit = [](sim::TSimAxo880State& s) {
        s.Channels[3].Gain = 100000.0f;
        s.Channels[3].Offset = 0.0f;
        s.Limits[3] = {1, -12346, -2001};
    };
    // Started and stopped by the control input, at a rate that start allows.
    const auto byControlInput = [](sim::TSimAxo880State& s) {
        s.StartMode = s.StopMode = 4;
        s.Interval[0] = s.Interval[7] = 10 * 512;
    };
    struct Case {
        const char* what;
        std::function<void(TfrmMain&, TBasePage&)> edit;
        TRegisters changed;  // and what the page derives from it
        // The stopped logger changed so.
        std::function<void(sim::TSimAxo880State&)> logger = [](auto&) {};
    };
    const Case cases[] = {
        {"t2 to 2 s", [](TfrmMain&, TBasePage& p) { p.vedS2->setText("2"); }, {{"Interval[1]", 1024}}},
        {"t1 to 5 s",
         [](TfrmMain&, TBasePage& p) { p.vedS->setText("5"); },
         {{"Interval[0]", 2560}, {"Interval[7]", 2560}}},
        {"group 1 to t1",
         [](TfrmMain&, TBasePage& p) { p.cbx[1]->setCurrentIndex(1); },
         {{"GroupMask[0]", 0x0003}, {"GroupMask[4]", 0}, {"GroupFlag[4]", 0}, {"FastPeakMode", 0}}},
        {"group 2 off",
         [](TfrmMain&, TBasePage& p) { p.cbx[2]->setCurrentIndex(0); },
         {{"GroupMask[1]", 0x0200}, {"RateFlag", 0}}},
        {"group 3 to t2",
         [](TfrmMain&, TBasePage& p) { p.cbx[3]->setCurrentIndex(2); },
         {{"GroupMask[1]", 0x020C}, {"GroupMask[2]", 0}, {"GroupFlag[2]", 0}}},
        {"only start unticked", [](TfrmMain&, TBasePage& p) { p.chkOnlyStart->click(); }, {{"StopMode", 3}}},
        {"ring buffer on", [](TfrmMain&, TBasePage& p) { p.CheckBox2->click(); }, {{"Options", 0x04}}},
        {"L1 of channel 4",
         [](TfrmMain& w, TBasePage&) { w.findChild<TLimitsPage*>("pageLimits")->LimitTableDoneEdit(3, 3, 20001.5); },
         {{"Limits[3].Raw1", 1500}}},
        {"immediate start clicked on a logger with start mode 0",
         [](TfrmMain&, TBasePage& p) { p.rbnRecStart0->click(); },
         {{"StartMode", 1}},
         [](sim::TSimAxo880State& s) { s.StartMode = 0; }},
        // -1.23459994e+09 needs 15 characters, one more than the user may type into a cell, and more
        // than the cell's three decimals.
        {"L1 of channel 4 of nine digits and an exponent, its cell entered and left",
         [](TfrmMain& w, TBasePage&) { EXPECT_TRUE(EditLimitCell(w, 3, 3, nullptr)); },
         {},
         wideLimit},
        {"L1 of channel 4 typed into its cell",
         [](TfrmMain& w, TBasePage&) { EXPECT_TRUE(EditLimitCell(w, 3, 3, "-2e+09")); },
         {{"Limits[3].Raw1", -20000}},
         wideLimit},
        // The user's action ends where the page showed it: the control writes what it says.
        {"group 1 on timer 4, shown as \"aus\", \"aus\" chosen again",
         [](TfrmMain&, TBasePage& p) { EXPECT_TRUE(ChooseAgain(p.cbx[1])); },
         {{"GroupMask[4]", 0}, {"GroupFlag[4]", 0}, {"FastPeakMode", 0}}},
        {"group 3 on timer 2, shown as \"aus\", \"aus\" chosen again",
         [](TfrmMain&, TBasePage& p) { EXPECT_TRUE(ChooseAgain(p.cbx[3])); },
         {{"GroupMask[2]", 0}, {"GroupFlag[2]", 0}}},
        {"t2 of 1.5 s, shown as 1 s, its seconds typed again",
         [](TfrmMain&, TBasePage& p) { EXPECT_TRUE(TypeAgain(p.vedS2)); },
         {{"Interval[1]", 512}}},
        {"t1 of 2.2 s, shown as 2 s, its hours typed again",
         [](TfrmMain&, TBasePage& p) { EXPECT_TRUE(TypeAgain(p.vedH)); },
         {{"Interval[0]", 1024}, {"Interval[7]", 1024}}},
        // The trigger level is the control's, whatever the logger held.
        {"high level chosen on a logger that starts on a low control input",
         [](TfrmMain&, TBasePage& p) { p.cbxRecLevel->setCurrentIndex(1); },
         {{"Options", 0x07}},
         byControlInput},
        {"low level chosen on a logger that starts on a high control input",
         [](TfrmMain&, TBasePage& p) { p.cbxRecLevel->setCurrentIndex(0); },
         {{"Options", 0x05}},
         [&](sim::TSimAxo880State& s) {
             byControlInput(s);
             s.Options = 0x07;
         }},
        {"immediate start clicked again on a logger that stops by push-button",
         [](TfrmMain&, TBasePage& p) { p.rbnRecStart0->click(); },
         {{"StopMode", 0}},
         [](sim::TSimAxo880State& s) {
             s.StartMode = 1;
             s.StopMode = 3;
         }},
    };
    uint32_t serial = kSerial;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::TSimAxo880State s = StoppedLogger();
        s.SerialNumber = ++serial;
        c.logger(s);
        ReadLogger(s);
        c.edit(Window(), Base());
        logger_->Update(ScrambleRecording);
        RunJob("btnRecStart");
        TRegisters want = RecordingRegisters(s);
        for (const auto& [name, value] : c.changed)
            want[name] = value;
        EXPECT_EQ(Differences(want, RecordingRegisters(logger_->State())), std::vector<std::string>{});
    }
}

TEST_F(Setup880RoundTrip, RememberedDefaultsTakeNothingOfTheLoggerReadBefore)
{
    sim::TSimAxo880State kept = StoppedLogger();
    kept.SerialNumber = kSerial + 1;
    ReadLogger(kept);
    // An empty logger: the page shows the remembered defaults, group 3 off among them.
    sim::TSimAxo880State empty = sim::TSimAXO880::DefaultState();
    empty.SerialNumber = kSerial + 2;
    empty.Channels[3] = kept.Channels[3];  // the limits page keeps its limits for an empty logger
    ReadLogger(empty);
    RunJob("btnRecStart");
    const sim::TSimAxo880State s = logger_->State();
    EXPECT_EQ(s.GroupMask[2], 0) << "group 3 stays off, not on the timer of the logger before";
    EXPECT_EQ(s.GroupMask[4], 0);
    EXPECT_EQ(s.Options, 0x01) << "ring buffer off, as remembered, and no other bit";
    EXPECT_EQ(s.Interval[0], 512u);
    EXPECT_EQ(s.Interval[1], 512u);
}

// User settings, display and internal page: read, written back unchanged, then one edit each.
TEST_F(Setup880RoundTrip, OtherPagesWrittenUnchangedSendWhatWasRead)
{
    sim::TSimAxo880State s = StoppedLogger();
    s.Info = InfoArea("Tank 7", 0, "PTB-17");
    s.AnalogPreValue = 12345;  // more than the four digits of its edit show
    s.Channels[2].UserName = "Tk";
    s.Channels[2].UserUnit = "degC";
    s.Channels[2].UserDecimals = 2;
    s.Channels[2].CalLowOut = -150;
    s.Channels[2].CalLowAdc = -148;
    s.Channels[2].CalHighOut = 8000;
    s.Channels[2].CalHighAdc = 8011;
    s.UserFormatMask = 1u << 2;
    s.UserCalMask = 1u << 2;
    // Mode bit 1 and view 7 beside the view mode; a channel code with a high bit; lines with both
    // value bits, an absent channel 15, a bit 0x10.
    s.DisplayMode = 0x03;
    s.DisplayView = 7;
    s.DisplayChannel = 0x25;
    s.DisplaySlots = {0x85, 0xFE, 0xC3, 0x0F, 0x15, 0x43, 0xFE, 0x00, 0x01, 0x02, 0x8E, 0x4D, 0xFE, 0xFE, 0xFE, 0xFF};
    // x, y, z only in part, bit 15 beside every item; bits beside the three flags (5) in 3 to 7 and
    // in 8 to 15, some set and some clear.
    s.HardwareChannels = 0x4000 | 0x8000 | 0x3C00 | 0x0010 | 0x0003;
    s.ActiveChannels = 0x4000 | 0x0010 | 0x0003;
    s.InternalFlags = 0xF6FD;
    s.BatteryCapacity = 2400;

    struct Case {
        const char* what;
        uint32_t serial;
        std::function<void(TfrmMain&)> edit;  // none: written unchanged
        TRegisters changed;
    };
    const auto edit = [](const char* name, const char* text) {
        return [=](TfrmMain& w) { w.findChild<QLineEdit*>(name)->setText(text); };
    };
    const auto choose = [](const char* name) {
        return [=](TfrmMain& w) { EXPECT_TRUE(ChooseAgain(w.findChild<QComboBox*>(name))); };
    };
    const Case cases[] = {
        {"unchanged", kSerial + 1, {}, {}},
        {"unchanged, a serial number beyond the field's range", 3000000000u, {}, {}},
        {"logger name", kSerial + 2, edit("edtAXOName", "Tank 8"), {{"Info[5]", '8'}}},
        {"start-up time", kSerial + 3, edit("vedAnalogPre", "600"), {{"AnalogPreValue", 600}}},
        {"display line 1 to the measured value",
         kSerial + 4,
         [](TfrmMain& w) { w.findChild<TDisplayPage*>("pageDisplay")->cbxDispB[0]->setCurrentIndex(0); },
         {{"DisplaySlots[0]", 0x05}}},
        {"display view 3",
         kSerial + 5,
         [](TfrmMain& w) { w.findChild<QComboBox*>("cbxDMV_VIEW")->setCurrentIndex(2); },
         {{"DisplayView", 2}}},
        {"light sensor fitted and active",
         kSerial + 6,
         [](TfrmMain& w) {
             for (const char* list : {"clbChannelsHW", "clbChannelsActive"})
                 w.findChild<QListWidget*>(list)->item(4)->setCheckState(Qt::Checked);
         },
         {{"HardwareChannels", 0xFE13}, {"ActiveChannels", 0x4213}}},
        {"capacity", kSerial + 7, edit("vedInternAccu", "2600"), {{"BatteryCapacity", 2600}}},
        // The user's action ends where the page showed it: the control writes what it says.
        {"start-up time shown in its four digits, typed again",
         kSerial + 8,
         [](TfrmMain& w) { EXPECT_TRUE(TypeAgain(w.findChild<QLineEdit*>("vedAnalogPre"))); },
         {{"AnalogPreValue", 1234}}},
        {"display view 7, shown as 1, chosen again", kSerial + 9, choose("cbxDMV_VIEW"), {{"DisplayView", 0}}},
        {"display line 3 with both value bits, its value chosen again",
         kSerial + 10,
         choose("cbxDisp1_B3"),
         {{"DisplaySlots[2]", 0x83}}},
        {"display line 4 on the absent channel 15, shown empty, chosen again",
         kSerial + 11,
         choose("cbxDisp1_A4"),
         {{"DisplaySlots[3]", 0xFE}}},
        {"x, y, z active only in part, ticked and unticked",
         kSerial + 12,
         [](TfrmMain& w) { EXPECT_TRUE(ToggleTwice(w.findChild<QListWidget*>("clbChannelsActive"), 1)); },
         {{"ActiveChannels", 0x4003}}},
        {"x, y, z fitted and active only in part, each ticked and unticked",
         kSerial + 13,
         [](TfrmMain& w) {
             for (const char* list : {"clbChannelsHW", "clbChannelsActive"})
                 EXPECT_TRUE(ToggleTwice(w.findChild<QListWidget*>(list), 1));
         },
         {{"HardwareChannels", 0xFC03}, {"ActiveChannels", 0x4003}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.SerialNumber = c.serial;
        ReadLogger(s);
        RunJob("btnCfgRead");
        RunJob("btnDispRead");
        RunJob("btnInternRead");
        if (c.edit)
            c.edit(Window());
        peer_.ClearLog();
        logger_->Update(ScrambleSettings);
        RunJob("btnCfgWrite");
        logger_->Update(ScrambleDisplay);
        RunJob("btnDispWrite");
        logger_->Update(ScrambleInternal);
        RunJob("btnInternWrite");
        EXPECT_EQ(axo::test::SentLong(peer_.Requests(), {15, 5}), c.serial) << "the serial number went out";
        TRegisters want = PageRegisters(s);
        want["SerialNumber"] = c.serial;
        for (const auto& [name, value] : c.changed)
            want[name] = value;
        EXPECT_EQ(Differences(want, PageRegisters(logger_->State())), std::vector<std::string>{});
    }
}

// The times of each request the retry repeated: the request, two wake frames, the request again.
size_t Retries(const std::vector<sim::TPeerEntry>& log)
{
    size_t n = 0;
    for (size_t i = 0; i + 3 < log.size(); ++i)
        n += log[i].Kind == sim::TPeerEntryKind::Request && log[i + 1].Kind == sim::TPeerEntryKind::Wake &&
             log[i + 2].Kind == sim::TPeerEntryKind::Wake && log[i + 3].Kind == sim::TPeerEntryKind::Request &&
             log[i].Frame == log[i + 3].Frame;
    return n;
}

// The stopped logger with user settings of its own on two channels: names, units, decimals, user
// calibration points and formats.
sim::TSimAxo880State UserSettingsLogger()
{
    sim::TSimAxo880State s = StoppedLogger();
    s.Info = InfoArea("Tank 7", 0, "PTB-17");
    s.AnalogPreValue = 4321;
    for (const size_t ch : {2, 3}) {
        sim::TSimChannel& c = s.Channels[ch];
        c.UserName = "K" + std::to_string(ch);
        c.UserUnit = "degC";
        c.UserDecimals = 2;
        c.CalLowOut = static_cast<int16_t>(-150 - ch);
        c.CalLowAdc = static_cast<int16_t>(-148 - ch);
        c.CalHighOut = static_cast<int16_t>(8000 + ch);
        c.CalHighAdc = static_cast<int16_t>(8011 + ch);
    }
    s.UserFormatMask = (1u << 2) | (1u << 3);
    s.UserCalMask = (1u << 2) | (1u << 3);
    return s;
}

// A logger that answers one request after its deadline, in the read or in the write-back of the
// user settings: the job retries it, every later request gets its own answer, and the write-back
// sends what was read (a late answer taken for the next request would write a calibration point as
// the spaces of a channel name, or take a store for refused).
TEST_F(Setup880RoundTrip, ALateAnswerShiftsNothingInAReadOrItsWriteBack)
{
    sim::TSimAxo880State s = UserSettingsLogger();
    struct Case {
        bool inWrite;
        double late;  // times the 508 ms deadline of an 8-byte answer
        int after;    // answers of the job before the late one
    };
    const Case cases[] = {{false, 1.2, 20}, {false, 2.0, 33}, {true, 1.2, 20}, {true, 2.0, 33}};
    uint32_t serial = kSerial + 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.inWrite ? "write" : "read") + " late " + std::to_string(c.late));
        s.SerialNumber = ++serial;
        ReadLogger(s);
        sim::TFault late(sim::TFaultKind::Late, 1, std::nullopt, 0, static_cast<int64_t>(c.late * 508));
        late.After = c.after;
        // In time with room to spare, but not at once and on past the late answer: an answer taken a
        // request late would show.
        late.ThenLate = 8;
        late.ThenDelayMs = 150;
        peer_.ClearFaults();
        peer_.ClearLog();
        if (!c.inWrite)
            peer_.InjectFault(late);
        RunJob("btnCfgRead");
        const size_t readRetries = Retries(peer_.Log());
        peer_.ClearLog();
        logger_->Update(ScrambleSettings);
        if (c.inWrite)
            peer_.InjectFault(late);
        RunJob("btnCfgWrite");
        // At least once: a busy machine may hold up another answer too.
        EXPECT_GE(c.inWrite ? Retries(peer_.Log()) : readRetries, 1u) << "the job retried the late request";
        EXPECT_EQ(Differences(PageRegisters(s), PageRegisters(logger_->State())), std::vector<std::string>{});
        peer_.ClearFaults();
    }
}

// What the line does in a read or in its unedited write-back, each event a few answers after the one
// before and the answers between slow but in time: late answers the retries take in, a lost one, and
// three stray bytes of line noise, or in a write whose answers come slow an answer so late that the
// acknowledgements after it are taken in doubt: the write uses no more of them than their status,
// which the late one's coming does not change. Each job ends well and says so, and the write sends
// every value as read, of the user settings and of the base page (whose write also sets the timers).
// The base page's write reads the logger again at its end: where those answers may have been shifted
// it still writes everything, then fails and asks for a new read.
enum class TLineEvent {
    Late12, Late20, Late60, Lost, Stray,
    Slow,  // the next 25 answers 150 ms late each, in time
};

std::vector<sim::TFault> LineFaults(const std::vector<TLineEvent>& events, int after)
{
    std::vector<sim::TFault> faults;
    for (const TLineEvent e : events) {
        sim::TFault f(sim::TFaultKind::Late, 1, std::nullopt, 0, 0);
        switch (e) {
        case TLineEvent::Late12: f.DelayMs = axo::test::LateMs(1.2, 508); break;
        case TLineEvent::Late20: f.DelayMs = axo::test::LateMs(2.0, 508); break;
        case TLineEvent::Late60: f.DelayMs = axo::test::LateMs(6.0, 508); break;
        case TLineEvent::Lost: f.Kind = sim::TFaultKind::Silence; break;
        case TLineEvent::Stray: f.Kind = sim::TFaultKind::Stray; f.DelayMs = 20; break;
        case TLineEvent::Slow: f.Count = 25; f.DelayMs = 150; break;
        }
        f.After = faults.empty() ? after : 0;
        if (e != TLineEvent::Slow) {
            f.ThenLate = 3;
            f.ThenDelayMs = 100;
        }
        faults.push_back(f);
    }
    return faults;
}

TEST_F(Setup880RoundTrip, AccountedAnswersLetAReadAndItsWriteBackEndWell)
{
    sim::TSimAxo880State s = UserSettingsLogger();
    using E = TLineEvent;
    struct Case {
        const char* what;
        bool basePage;  // else the user settings
        std::vector<E> inRead, inWrite;
        size_t retries;      // of the requests the line lost or held up, at least
        int writeAfter = 4;  // answers of the write before its first event
        bool mayAskForARead = false;  // the shifted answers may reach the reads after the write
    };
    // A lost answer stays due for later jobs on the logger, and whatever they read while it is due is
    // in doubt: the cases with a very late answer come first.
    const Case cases[] = {
        {"settings: an answer 6 times late in a slow write", false, {}, {E::Late60, E::Slow}, 1, 10},
        {"base page: an answer 6 times late in a slow write", true, {}, {E::Late60, E::Slow}, 1, 10, true},
        {"settings: two answers 1.2 times late in the read", false, {E::Late12, E::Late12}, {}, 2},
        {"settings: a lost answer, then a late one in the read", false, {E::Lost, E::Late12}, {}, 2},
        {"settings: a lost answer in the read, then stray bytes in the write", false, {E::Lost}, {E::Stray}, 1},
        {"base page: two answers 2 times late in the read", true, {E::Late20, E::Late20}, {}, 2},
        {"base page: a retried read, then stray bytes in the write", true, {E::Late12}, {E::Stray}, 1},
        {"base page: two late answers in the write", true, {}, {E::Late12, E::Late20}, 2},
    };
    uint32_t serial = kSerial + 120;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.SerialNumber = ++serial;
        peer_.ClearFaults();
        peer_.ClearLog();
        if (c.basePage) {
            logger_->SetState(s);
            for (const sim::TFault& f : LineFaults(c.inRead, 6))
                peer_.InjectFault(f);
            RunJob("btnRead");
            ASSERT_EQ(Window().Record().SerialNumber, s.SerialNumber);
        } else {
            ReadLogger(s);
            for (const sim::TFault& f : LineFaults(c.inRead, 12))
                peer_.InjectFault(f);
            RunJob("btnCfgRead");
        }
        size_t retries = Retries(peer_.Log());
        peer_.ClearFaults();
        peer_.ClearLog();
        logger_->Update(c.basePage ? ScrambleRecording : ScrambleSettings);
        for (const sim::TFault& f : LineFaults(c.inWrite, c.writeAfter))
            peer_.InjectFault(f);
        dialogs_->Clear();
        dialogs_->PressEnter();
        Find<QAbstractButton>(c.basePage ? "btnRecStart" : "btnCfgWrite")->click();
        ASSERT_TRUE(WaitIdle());
        if (Messages().empty()) {
            EXPECT_NE(Status().find("erfolgreich"), std::string::npos) << Status();
        } else {
            const std::string box = std::string("Fehler beim Lesen/Schreiben des seriellen Ports !\n\r") +
                                    peer_.SlavePath() + ": " + kOutOfStepWriteMessage + "\r\n" +
                                    WriteIncompleteLine(TWrittenUnit::Axo, TLineLanguage::Chosen);
            EXPECT_TRUE(c.mayAskForARead) << Messages()[0];
            EXPECT_EQ(Messages(), std::vector<std::string>{box});
        }
        retries += Retries(peer_.Log());
        EXPECT_GE(retries, c.retries) << "each fault met a request";
        if (c.basePage)
            EXPECT_EQ(Differences(RecordingRegisters(s), RecordingRegisters(logger_->State())),
                      std::vector<std::string>{});
        else
            EXPECT_EQ(Differences(PageRegisters(s), PageRegisters(logger_->State())), std::vector<std::string>{});
        ASSERT_TRUE(peer_.WaitForHeldAnswers(std::chrono::seconds(30)));
    }
}

// However late one answer of the base page's read or of its unedited write-back comes, the logger
// never gets another value than was read: the write sends what was read, or a job fails with the
// port-I/O error and says so, the write with the line of a partly written logger once it wrote.
TEST_F(Setup880RoundTrip, ALateAnswerNeverMakesTheWriteBackChangeAValue)
{
    const std::string failed = "Fehler beim Lesen/Schreiben des seriellen Ports !";
    const std::string partly = WriteIncompleteLine(TWrittenUnit::Axo, TLineLanguage::Chosen);
    uint32_t serial = kSerial + 80;
    for (const bool inWrite : {false, true}) {
        for (const double factor : axo::test::kLateFactors) {
            SCOPED_TRACE(std::string(inWrite ? "write" : "read") + " late " + std::to_string(factor));
            sim::TSimAxo880State s = StoppedLogger();
            s.SerialNumber = ++serial;
            sim::TFault late(sim::TFaultKind::Late, 1, std::nullopt, 0, axo::test::LateMs(factor, 508));
            late.After = inWrite ? 4 : 12;
            // In time, but not at once and on past the late answer: an answer taken for another
            // request's would show.
            late.ThenLate = 1000;
            late.ThenDelayMs = 60;
            peer_.ClearFaults();
            if (inWrite) {
                ReadLogger(s);
            } else {
                ASSERT_NE(s.SerialNumber, Window().Record().SerialNumber);
                logger_->SetState(s);
                peer_.InjectFault(late);
            }
            dialogs_->Clear();
            dialogs_->PressEnter();
            Find<QAbstractButton>("btnRead")->click();
            ASSERT_TRUE(WaitIdle());
            if (!Messages().empty()) {
                ASSERT_EQ(Messages().size(), 1u);
                EXPECT_TRUE(Messages()[0].starts_with(failed)) << Messages()[0];
                EXPECT_FALSE(inWrite);
            } else {
                ASSERT_EQ(Window().Record().SerialNumber, s.SerialNumber);
                logger_->Update(ScrambleRecording);
                const TRegisters scrambled = RecordingRegisters(logger_->State());
                if (inWrite)
                    peer_.InjectFault(late);
                dialogs_->Clear();
                dialogs_->PressEnter();
                Find<QAbstractButton>("btnRecStart")->click();
                ASSERT_TRUE(WaitIdle());
                const TRegisters written = RecordingRegisters(logger_->State());
                if (Messages().empty()) {
                    EXPECT_EQ(Differences(RecordingRegisters(s), written), std::vector<std::string>{});
                } else {
                    // Only the values read, or the ones the logger held before.
                    for (const auto& [name, value] : written)
                        EXPECT_TRUE(value == RecordingRegisters(s).at(name) || value == scrambled.at(name)) << name;
                    ASSERT_EQ(Messages().size(), 1u);
                    EXPECT_TRUE(Messages()[0].starts_with(failed)) << Messages()[0];
                    if (written != scrambled) {
                        EXPECT_NE(Messages()[0].find(partly), std::string::npos) << Messages()[0];
                    }
                }
            }
            if (factor <= axo::test::kLateFactorRetryCovers) {
                EXPECT_EQ(Messages(), std::vector<std::string>{}) << "the retry took the late answer in";
            }
            ASSERT_TRUE(peer_.WaitForHeldAnswers(std::chrono::seconds(30)));
        }
    }
}

TEST_F(Setup880RoundTrip, InternalPageRefusesWhatItsFieldsCannotHold)
{
    struct Case {
        const char* edit;
        const char* text;
        std::string message;
    };
    const Case cases[] = {
        {"osfSN", "2147483648", "Seriennummer außerhalb 0..2147483647 !"},
        {"vedInternAccu", "65536", "Akku-Kapazität außerhalb 0..65535 mAh !"},
    };
    ReadLogger(StoppedLogger());
    RunJob("btnInternRead");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        RunJob("btnInternRead");
        auto* e = Find<TValidateEdit>(Window(), c.edit);
        e->setText(c.text);
        logger_->ClearRequestLog();
        dialogs_->Clear();
        dialogs_->PressEnter();
        Find<QPushButton>(Window(), "btnInternWrite")->click();
        EXPECT_FALSE(Window().JobRunning());
        ASSERT_EQ(dialogs_->Calls().size(), 1u);
        EXPECT_EQ(dialogs_->Last().Message.Text, c.message);
        EXPECT_EQ(dialogs_->Last().Message.Type, TMsgDlgType::mtError);
        EXPECT_EQ(e->palette().color(QPalette::Base), ColorToQColor(e->ColorError()));
        EXPECT_TRUE(logger_->RequestLog().empty());
    }
    // The largest values still go.
    Find<TValidateEdit>(Window(), "osfSN")->setText("2147483647");
    Find<TValidateEdit>(Window(), "vedInternAccu")->setText("65535");
    RunJob("btnInternWrite");
    EXPECT_EQ(logger_->State().SerialNumber, 2147483647u);
    EXPECT_EQ(logger_->State().BatteryCapacity, 65535);
}

}  // namespace
}  // namespace axo::setup::test
