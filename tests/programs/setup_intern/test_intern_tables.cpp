// The tables of the internal set-up pages against a simulated AXO42 on a pseudo-terminal: what the
// user's choice of a rate item or a sensor item puts on the wire, what a read of the logger's bytes
// shows, the battery and LED timers, the limit codes of each kind, and where the acceleration
// calibration dialog's results go.
// Every expected value is the set-up's own table or example, copied here.
#include "common/uAxoDlgFake.h"
#include "common/uSettingsValues.h"
#include "link/uAxoPortList.h"
#include "platform/uThread.h"
#include "programs/setup/uForecast.h"
#include "programs/setup_intern/uCal.h"
#include "programs/setup_intern/uInternFormatPage.h"
#include "programs/setup_intern/uInternLimitPage.h"
#include "programs/setup_intern/uInternRecordPage.h"
#include "programs/setup_intern/uInternSettingsPages.h"
#include "programs/setup_intern/uMain.h"
#include "sim/uSimLoggerAXO4x.h"
#include "tests/programs/setup_intern/support_intern.h"
#include "tests/support/support_setup_tables.h"
#include "tests/support/support_wait.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace axo::intern::test {
namespace {

using axo::test::ChooseItem;
using axo::test::ItemTexts;
using axo::test::ListItem;
using axo::test::TimersOfGroup;
using axo::test::WaitUntil;

constexpr uint32_t kT1 = 10 * 512;  // t1 = 10 s
constexpr uint32_t kT2 = 20 * 512;  // t2 = 20 s
constexpr uint32_t kOneHertz = 512;
constexpr int kBatteryGroup = 4;
constexpr int kLedGroup = 15;

// A rate item: its text, the group timer value it gives (timer number + 1), the interval it sets
// on the timer of that value (0 for the timers the page always writes) and the forecast's interval.
// The lists hold the items after "aus" (item 0) in their order.
struct TRateItem {
    const char* Text;
    uint8_t Timer;
    uint32_t Interval;
    int32_t Forecast;
};
const TRateItem kPressureItems[] = {
    {"t1", 1, 0, kT1}, {"t2", 7, 0, kT2}, {"1 Hz", 5, 0, kOneHertz}, {"~10 Hz (51/512 s)", 2, 51, 51}};
const TRateItem kAccelerationItems[] = {
    {"t1", 1, 0, kT1},
    {"t2", 7, 0, kT2},
    {"1 Hz", 5, 0, kOneHertz},
    {"2 Hz", 3, 256, 256},
    {"~5 Hz (102/512 s)", 3, 102, 102},
    {"~10 Hz (51/512 s)", 3, 51, 51},
    {"~20 Hz (26/512 s)", 3, 26, 26},
    {"~50 Hz (10/512 s)", 3, 10, 10},
};
const TRateItem kPlainItems[] = {{"t1", 1, 0, kT1}, {"t2", 7, 0, kT2}, {"1 Hz", 5, 0, kOneHertz}};
const std::span<const TRateItem> kGroupItems[] = {kPressureItems, kAccelerationItems, kPlainItems, kPlainItems};

// A choice of cbx0 .. cbx3: the item's place in its combo and what it stands for.
struct TChoice {
    int Index;
    const TRateItem* Item;
};
// The items of cbx0 .. cbx3 (groups 0 .. 3) in one round: every acceleration item once, the
// other lists over and over.
std::array<TChoice, 4> RoundItems(size_t round)
{
    const size_t places[4] = {round % std::size(kPressureItems), round, round % std::size(kPlainItems),
                              (round + 1) % std::size(kPlainItems)};
    std::array<TChoice, 4> out;
    for (size_t g = 0; g < out.size(); ++g)
        out[g] = {static_cast<int>(places[g]) + 1, &kGroupItems[g][places[g]]};
    return out;
}
constexpr size_t kRounds = std::size(kAccelerationItems);

class InternTables : public TInternFixture {
protected:
    void OpenAndRead()
    {
        MakeWindow();
        ASSERT_TRUE(WaitStartUp());
        Click(window_->findChild<QPushButton*>("btnRead"));
        ASSERT_EQ(window_->Record().SerialNumber, kSerial);
    }
    // A click that starts a job; no message comes.
    void Click(QAbstractButton* button)
    {
        dialogs_->Clear();
        button->click();
        ASSERT_TRUE(WaitIdle());
        ASSERT_TRUE(dialogs_->Calls().empty()) << dialogs_->Last().Message.Text;
    }
    void Read() { Click(window_->findChild<QPushButton*>("btnRead")); }
    // The logger holds a recording whose set-up a read shows.
    void Recorded(const std::function<void(sim::TSimAxo4xState&)>& setUp)
    {
        logger_->Update([&](sim::TSimAxo4xState& s) {
            s.MemoryState = 0;
            s.GroupMask = {};
            setUp(s);
        });
    }
};

// ---- Rate combos ---------------------------------------------------------------------------------

// The place of an item is what the page writes and what a read selects, so the lists are fixed.
TEST_F(InternTables, RateCombosOfferTheirItemsInOrder)
{
    using TList = std::vector<std::string>;
    const TList lists[] = {
        {"aus", "t1", "t2", "1 Hz", "~10 Hz (51/512 s)"},
        {"aus", "t1", "t2", "1 Hz", "2 Hz", "~5 Hz (102/512 s)", "~10 Hz (51/512 s)", "~20 Hz (26/512 s)",
         "~50 Hz (10/512 s)"},
        {"aus", "t1", "t2", "1 Hz"},
        {"aus", "t1", "t2", "1 Hz"},
        {"aus", "t1", "t2", "1 Hz", "~10 Hz (51/512 s)", "~20 Hz (26/512 s)", "~50 Hz (10/512 s)"},
    };
    OpenAndRead();
    for (size_t k = 0; k < std::size(lists); ++k)
        EXPECT_EQ(ItemTexts(Rec().cbx[k]), lists[k]) << "cbx" << k;
}

TEST_F(InternTables, RateItemsGoOnTheWire)
{
    OpenAndRead();
    TRecordPage& p = Rec();
    for (size_t round = 0; round < kRounds; ++round) {
        const auto choices = RoundItems(round);
        SCOPED_TRACE(std::string("cbx0 ") + choices[0].Item->Text + ", cbx1 " + choices[1].Item->Text);
        for (size_t k = 0; k < choices.size(); ++k) {
            p.cbx[k]->setCurrentIndex(choices[k].Index);
            ASSERT_EQ(p.cbx[k]->currentText().toStdString(), choices[k].Item->Text) << "cbx" << k;
        }
        p.SetRate(1, kT1);
        p.SetRate(2, kT2);
        p.SetStartMode(0);
        bool valid = false;
        const setup::TForecastInput forecast = p.ForecastInput(false, valid);
        EXPECT_TRUE(valid);

        Click(p.btnRecStart);
        const sim::TSimAxo4xState s = logger_->State();
        for (size_t g = 0; g < choices.size(); ++g) {
            const TRateItem& item = *choices[g].Item;
            EXPECT_EQ(TimersOfGroup(s.GroupMask, static_cast<int>(g)), std::vector<int>{item.Timer - 1})
                << "group " << g << " " << item.Text;
            if (item.Interval != 0) {
                EXPECT_EQ(s.Interval[item.Timer - 1u], item.Interval) << "group " << g << " " << item.Text;
            }
            EXPECT_EQ(forecast.Interval[g], item.Forecast) << "group " << g << " " << item.Text;
        }
        EXPECT_EQ(s.Interval[0], kT1);
        EXPECT_EQ(s.Interval[6], kT2);
        EXPECT_EQ(s.Interval[4], kOneHertz);
        Click(p.btnRecStop);
    }
}

TEST_F(InternTables, ReadGroupTimersSelectTheirItems)
{
    OpenAndRead();
    TRecordPage& p = Rec();
    for (size_t round = 0; round < kRounds; ++round) {
        const auto choices = RoundItems(round);
        SCOPED_TRACE(std::string("cbx0 ") + choices[0].Item->Text + ", cbx1 " + choices[1].Item->Text);
        Recorded([&](sim::TSimAxo4xState& s) {
            for (size_t g = 0; g < choices.size(); ++g) {
                const TRateItem& item = *choices[g].Item;
                s.GroupMask[item.Timer - 1u] |= static_cast<uint16_t>(1u << g);
                if (item.Interval != 0)
                    s.Interval[item.Timer - 1u] = item.Interval;
            }
        });
        Read();
        for (size_t g = 0; g < choices.size(); ++g) {
            EXPECT_EQ(p.cbx[g]->currentIndex(), choices[g].Index) << "cbx" << g;
            EXPECT_EQ(p.cbx[g]->currentText().toStdString(), choices[g].Item->Text) << "cbx" << g;
        }
    }
    // The pressure group on timer 1 is "~10 Hz" only at 51/512 s.
    Recorded([](sim::TSimAxo4xState& s) {
        s.GroupMask[1] = 0x0001;
        s.Interval[1] = 26;
    });
    Read();
    EXPECT_NE(p.cbx[0]->currentIndex(), 4) << p.cbx[0]->currentText().toStdString();
}

TEST_F(InternTables, BatteryAndLedTimers)
{
    struct Case {
        uint32_t t1;
        bool led;
        uint32_t battery;  // the battery's interval: t1, at least 300 s
    };
    const Case cases[] = {{10 * 512, true, 153600}, {600 * 512, false, 307200}};
    OpenAndRead();
    TRecordPage& p = Rec();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t1 / 512);
        ASSERT_TRUE(ChooseItem(p.cbx[3], "t1"));
        p.SetRate(1, c.t1);
        p.SetRate(2, kT2);
        p.SetStartMode(0);
        p.CheckBox1->setChecked(c.led);
        Click(p.btnRecStart);
        const sim::TSimAxo4xState s = logger_->State();
        EXPECT_EQ(TimersOfGroup(s.GroupMask, kBatteryGroup), std::vector<int>{3});
        EXPECT_EQ(s.Interval[3], c.battery);
        EXPECT_EQ(TimersOfGroup(s.GroupMask, kLedGroup), c.led ? std::vector<int>{7} : std::vector<int>{});
        EXPECT_EQ(s.Interval[7], c.t1);
        Click(p.btnRecStop);
    }
}

// ---- Limit codes ---------------------------------------------------------------------------------

// A channel's limit byte on the wire holds the record limit's code in bits 0..2 and the alarm
// limit's in bits 3..5. Record codes go from 0 to 6 ("inaktiv" .. "Start: <L1; Stopp: >L2"), alarm
// codes from 0 to 4 ("inaktiv" .. "<L1 oder >L2"); a code beyond its range counts as 0 ("inaktiv").
// Byte: what the write sends for the channel, -1 when it writes no limit for it.
struct TLimitRead {
    int Channel;
    uint8_t Record, Alarm;
    int Byte;
};
const TLimitRead kLimitReads[] = {
    {0, 6, 4, 38}, {1, 7, 4, 32}, {2, 5, 5, 5}, {3, 7, 7, -1}, {5, 0, 3, 24}, {6, 1, 6, 1}, {7, 3, 1, 11},
};

// The limits the logger's bytes name, written again after a read, one byte a channel.
std::vector<int> WrittenLimitBytes(const sim::TSimAxo4xState& s, std::span<const int> channels)
{
    std::vector<int> out;
    for (const int ch : channels)
        out.push_back(s.LimitMask & (1u << ch) ? s.Limits[static_cast<size_t>(ch)].Code : -1);
    return out;
}

TEST_F(InternTables, ReadLimitCodesOutsideTheirKindCountAsNone)
{
    OpenAndRead();
    TRecordPage& p = Rec();
    const auto writeAgain = [&] {
        logger_->Update([](sim::TSimAxo4xState& s) {
            s.Limits = {};
            s.LimitMask = 0;
        });
        ASSERT_TRUE(ChooseItem(p.cbx[3], "t1"));
        p.SetRate(1, kT1);
        p.SetRate(2, kT2);
        p.SetStartMode(0);
        Click(p.btnRecStart);
        Click(p.btnRecStop);
    };
    std::vector<int> channels, expected;
    for (const TLimitRead& r : kLimitReads) {
        channels.push_back(r.Channel);
        expected.push_back(r.Byte);
    }
    Recorded([](sim::TSimAxo4xState& s) {
        for (const TLimitRead& r : kLimitReads) {
            s.Limits[static_cast<size_t>(r.Channel)] = {static_cast<uint8_t>(r.Alarm << 3 | r.Record), 100, 200};
            s.LimitMask = static_cast<uint16_t>(s.LimitMask | 1u << r.Channel);
        }
    });
    Read();
    EXPECT_TRUE(p.chkLimitEn->isChecked());
    writeAgain();
    EXPECT_EQ(WrittenLimitBytes(logger_->State(), channels), expected);

    // A logger whose only limit has no valid code has no limits.
    Recorded([](sim::TSimAxo4xState& s) {
        s.Limits = {};
        s.Limits[3] = {0x3F, 100, 200};
        s.LimitMask = 1u << 3;
    });
    Read();
    EXPECT_FALSE(p.chkLimitEn->isChecked());
    writeAgain();
    EXPECT_EQ(logger_->State().LimitMask, 0);
}

// The remembered limit rows: standard record and alarm codes from 0 to 2 ("inaktiv", "<", ">"),
// extended ones as above; a remembered code beyond its range is taken, written and kept as 0.
TEST_F(InternTables, RememberedLimitCodesOutsideTheirKindCountAsNone)
{
    struct TRow {
        int Channel;
        std::array<int, 4> Remembered;  // record standard, record extended, alarm standard, alarm extended
        int Byte;                       // written for the channel from the extended codes, -1 none
        std::array<int, 4> Kept;        // remembered when the window closes
    };
    const TRow rows[] = {
        {0, {2, 6, 2, 4}, 38, {2, 6, 2, 4}},   {1, {3, 7, 3, 5}, -1, {0, 0, 0, 0}},
        {2, {1, -1, -1, 3}, 24, {1, 0, 0, 3}}, {5, {0, 255, 2, 2}, 16, {0, 0, 2, 2}},
        {7, {-5, 3, 0, 0}, 3, {0, 3, 0, 0}},
    };
    TRegSetup& settings = RegSetup();
    std::vector<int> channels, expected;
    for (const TRow& r : rows) {
        const auto n = static_cast<size_t>(r.Channel);
        settings.Limit_RL_STD[n] = r.Remembered[0];
        settings.Limit_RL_EXT[n] = r.Remembered[1];
        settings.Limit_AL_STD[n] = r.Remembered[2];
        settings.Limit_AL_EXT[n] = r.Remembered[3];
        settings.Limit_Value[n] = 1;
        settings.Limit_ValueH[n] = 2;
        channels.push_back(r.Channel);
        expected.push_back(r.Byte);
    }
    OpenAndRead();  // the simulated logger's memory is empty: the page shows what was remembered
    TRecordPage& p = Rec();
    EXPECT_TRUE(p.chkLimitEn->isChecked());
    ASSERT_TRUE(ChooseItem(p.cbx[3], "t1"));
    p.SetRate(1, kT1);
    p.SetRate(2, kT2);
    p.SetStartMode(0);
    Click(p.btnRecStart);
    EXPECT_EQ(WrittenLimitBytes(logger_->State(), channels), expected);
    Click(p.btnRecStop);

    Window().close();
    for (const TRow& r : rows) {
        const auto n = static_cast<size_t>(r.Channel);
        EXPECT_EQ((std::array<int, 4>{settings.Limit_RL_STD[n], settings.Limit_RL_EXT[n], settings.Limit_AL_STD[n],
                                      settings.Limit_AL_EXT[n]}),
                  r.Kept)
            << "channel " << r.Channel;
    }
}

// ---- The internal page -------------------------------------------------------------------------

class InternTablesInternal : public InternTables {
protected:
    void SetUp() override
    {
        InternTables::SetUp();
        if (!axo::test::EnterInternalMode())
            GTEST_SKIP() << "this build has no internal access code";
    }
    // A read of the logger's sensor words and hardware flags, shown on the internal page.
    void ReadInternal(uint16_t available, uint16_t fitted, uint8_t flags)
    {
        logger_->Update([&](sim::TSimAxo4xState& s) {
            s.SensorMask = {available, fitted};
            s.HardwareFlags = flags;
        });
        Read();
        Click(Intern().btnInternRead);
    }
};

// A sensor item: its text, the bits a tick writes and the bits that show it ticked.
struct TSensorItem {
    const char* Text;
    uint16_t Writes;
    uint16_t Shown;
};
const TSensorItem kSensorItems[] = {{"p, T (p)", 0x0003, 0x0003},   {"x, y, z", 0x0E1C, 0x001C},
                                    {"RH, T (RH)", 0x0060, 0x0060}, {"T", 0x0080, 0x0080},
                                    {"Marker", 0x0100, 0x0100},     {"BAT", 0x4000, 0x4000}};
constexpr const char* kRecordInput = "Record Eingang";  // the fitted list only: hardware flag 0x20
constexpr uint8_t kControlInputFlag = 0x20;

TEST_F(InternTablesInternal, TickedSensorItemsWriteTheirBits)
{
    OpenAndRead();
    TInternPage& page = Intern();
    const size_t n = std::size(kSensorItems);
    for (size_t k = 0; k < n; ++k) {
        // Available: item k; fitted: the next item, and the control input in the later rounds.
        const TSensorItem& available = kSensorItems[k];
        const TSensorItem& fitted = kSensorItems[(k + 1) % n];
        const bool input = k >= n / 2;
        SCOPED_TRACE(available.Text);
        ReadInternal(0, 0, 0);
        std::vector<QListWidgetItem*> ticks{ListItem(page.CheckListBox1, available.Text),
                                            ListItem(page.CheckListBox2, fitted.Text)};
        if (input)
            ticks.push_back(ListItem(page.CheckListBox2, kRecordInput));
        for (QListWidgetItem* tick : ticks) {
            ASSERT_NE(tick, nullptr);
            tick->setCheckState(Qt::Checked);
        }
        Click(page.btnInternWrite);
        const sim::TSimAxo4xState s = logger_->State();
        EXPECT_EQ(s.SensorMask[0], available.Writes);
        EXPECT_EQ(s.SensorMask[1], fitted.Writes);
        EXPECT_EQ(s.HardwareFlags, input ? kControlInputFlag : 0);
    }
}

TEST_F(InternTablesInternal, ReadSensorWordsTickTheItemsWhoseBitsAreSet)
{
    OpenAndRead();
    TInternPage& page = Intern();
    const auto expectTicked = [&](QListWidget* list, const char* which) {
        for (const TSensorItem& i : kSensorItems) {
            QListWidgetItem* shown = ListItem(list, i.Text);
            ASSERT_NE(shown, nullptr) << i.Text;
            EXPECT_EQ(shown->checkState() == Qt::Checked, which && std::string(which) == i.Text) << i.Text;
        }
    };
    const size_t n = std::size(kSensorItems);
    for (size_t k = 0; k < n; ++k) {
        const TSensorItem& available = kSensorItems[k];
        const TSensorItem& fitted = kSensorItems[(k + 2) % n];
        const bool input = k % 2 == 1;
        SCOPED_TRACE(available.Text);
        ReadInternal(available.Shown, fitted.Shown, input ? kControlInputFlag : 0);
        expectTicked(page.CheckListBox1, available.Text);
        expectTicked(page.CheckListBox2, fitted.Text);
        QListWidgetItem* inputItem = ListItem(page.CheckListBox2, kRecordInput);
        ASSERT_NE(inputItem, nullptr);
        EXPECT_EQ(inputItem->checkState() == Qt::Checked, input);
        EXPECT_EQ(ListItem(page.CheckListBox1, kRecordInput), nullptr) << "the available list has no control input";
    }
    // Two of the three acceleration bits tick nothing.
    ReadInternal(0x000C, 0x0018, 0);
    expectTicked(page.CheckListBox1, nullptr);
    expectTicked(page.CheckListBox2, nullptr);
}

// ---- Factory calibration -----------------------------------------------------------------------

// Raw words at +1 g and -1 g of positions 1 to 12 (x, y, z of the low range, then of the high one).
constexpr int16_t kCalRaw[12] = {1000, -1000, 2000, -2000, 500, -1500, 250, -250, 300, -100, 100, -300};
// gain = 2 / (a - b), offset = 1 - a x gain: offset and gain of x, y, z of set A, then of set B.
constexpr std::array<float, 12> kCalResults{0.0f, 0.001f, 0.0f,  0.0005f, 0.5f, 0.001f,
                                            0.0f, 0.004f, -0.5f, 0.005f,  0.5f, 0.005f};

class InternFactoryCalibration : public InternTablesInternal {
protected:
    // Opens the dialog with the internal page's button, measures the positions and ends with the button.
    void Calibrate(int positions, const char* endButton)
    {
        TfrmCal cal;
        window_->SetDialogs(&cal, nullptr);
        // The measurements end and the window lets go of the dialog before it goes.
        const axo::test::TEndJobsOnExit endJobs([this] { window_->SetDialogs(nullptr, nullptr); });
        // A port search after a job must not hold the port during a measurement.
        ASSERT_TRUE(StopPortSearch(std::chrono::seconds(30)));
        bool measured = false;
        QTimer::singleShot(0, &cal, [&] {
            for (int p = 1; p <= positions; ++p) {
                if (p == 7)
                    cal.findChild<QRadioButton*>("rbnHigh")->click();
                logger_->Update([&](sim::TSimAxo4xState& s) {
                    s.RawValue.fill(0);
                    s.RawValue[static_cast<size_t>(2 + ((p - 1) % 6) / 2)] = kCalRaw[p - 1];
                });
                auto* measure = cal.findChild<QPushButton*>(QString("btnCal%1").arg(p));
                if (!measure || !measure->isEnabled())
                    break;
                measure->click();
                if (!WaitUntil([&] { return !cal.Measuring(); }))
                    break;
                // The thread lets go of the port after its done message.
                if (!JoinAllJobs(std::chrono::seconds(30), false))
                    break;
                measured = p == positions;
            }
            cal.findChild<QAbstractButton*>(endButton)->click();
            // An OK that was refused must not leave the test in the dialog's loop.
            if (cal.isVisible())
                cal.findChild<QAbstractButton*>("Button14")->click();
        });
        Intern().btnInternCal->click();
        ASSERT_TRUE(measured);
        ASSERT_TRUE(dialogs_->Calls().empty()) << dialogs_->Last().Message.Text;
    }
    static void ExpectValues(const TAccCalibration& actual, const TAccCalibration& expected, const char* what)
    {
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], std::fabs(expected[i]) * 1e-3 + 1e-6) << what << " " << i;
    }
};

TEST_F(InternFactoryCalibration, OkReplacesTheFactoryPairsAndCopiesThemToTheUserPairs)
{
    TAccCalibration factory{}, user{};
    for (size_t i = 0; i < factory.size(); ++i) {
        factory[i] = 10.0f + static_cast<float>(i);
        user[i] = 30.0f + static_cast<float>(i);
    }
    OpenAndRead();
    Click(Intern().btnInternRead);
    axo42::TAXO& rec = Window().Record();

    // Cancel after a complete low range changes nothing.
    rec.FactoryCal = factory;
    rec.UserCal = user;
    Calibrate(6, "Button14");
    ExpectValues(rec.FactoryCal, factory, "factory after cancel");
    ExpectValues(rec.UserCal, user, "user after cancel");

    Calibrate(12, "Button13");
    ExpectValues(rec.FactoryCal, kCalResults, "factory");
    ExpectValues(rec.UserCal, kCalResults, "user");

    // The factory pairs reach the logger with the internal page, the user pairs with the settings page.
    Click(Intern().btnInternWrite);
    ExpectValues(logger_->State().FactoryCal, kCalResults, "factory on the wire");
    Click(Window().SettingsPage()->btnCfgWrite);
    ExpectValues(logger_->State().UserCal, kCalResults, "user on the wire");
}

}  // namespace
}  // namespace axo::intern::test
