// What the set-up windows share: the model names, the forecast model and window, the free pages,
// and the AXO880 window's info group for the records of the worked examples.
#include "common/uAxoDlgFake.h"
#include "common/uSettingsValues.h"
#include "common/uWinTools1V4.h"
#include "link/uAxoPortList.h"
#include "platform/uDeviceMap.h"
#include "programs/setup/uAxo880SetupMain.h"
#include "programs/setup/uAxoID.h"
#include "programs/setup/uForecast.h"
#include "programs/setup/uSetupShared.h"
#include "programs/setup/uSetupTexts.h"
#include "tests/support/support_files.h"
#include "tests/support/support_jobs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>

namespace axo::setup::test {
namespace {

TEST(ModelName, ByDeviceClass)
{
    // Known classes map to fixed names, and unknown ones fall back to "? [n]" with the class in
    // decimal, as in 0x660D giving 26125. So the neighbours of a known class, such as 0x660D next
    // to 0x660C and 0x660E, are not named.
    const std::pair<uint16_t, const char*> cases[] = {
        {0x0001, "AXO7"},      {0x6400, "QRT HT"},   {0x6590, "AXO Prototype"}, {0x6605, "AXO885"},
        {0x6608, "AXO960 BS"}, {0x660B, "AXO40"},    {0x660C, "AXO42"},         {0x660E, "AXO880"},
        {0x660D, "? [26125]"}, {0x1234, "? [4660]"}, {0xFFFF, "? [65535]"},
    };
    for (const auto& [cls, name] : cases)
        EXPECT_EQ(ModelName(cls), name) << cls;
    // rfind with start 0 is a prefix test, so this expects 0xC800 to get a real name rather than
    // the "? [n]" fallback, and the next line expects its neighbour 0xC801 to get a different
    // text.
    EXPECT_NE(ModelName(0xC800).rfind("? [", 0), 0u);
    EXPECT_NE(ModelName(0xC801), ModelName(0xC800));
}

// The expected pages are (second - first) mod 8192, with 0 read as a full ring: 100 - 0 gives 100,
// 0 - 100 wraps to 8092, equal pointers give 8192 rather than 0, and 0 - 8191 gives 1.
TEST(FreePages, InTheRingOf8192)
{
    const struct {
        uint16_t first, second;
        int pages;
    } cases[] = {{0, 100, 100}, {100, 0, 8092}, {5, 5, 8192}, {0, 0, 8192}, {8191, 0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(FreePages(c.first, c.second), c.pages) << c.first << " " << c.second;
}

// Each pair pins a unit boundary. 7200 s is still "120 min" while 7201 s turns into hours, and
// 172800 s is still "48 h" while one second more turns into days, rounded to whole units. 1069056
// s is about 12.4 days and shows as "12 Tage".
TEST(Forecast, FormatDuration)
{
    const std::pair<double, const char*> cases[] = {
        {172800, "48 h"}, {172801, "2 Tage"}, {7200, "120 min"}, {7201, "2 h"}, {0, "0 min"}, {1069056, "12 Tage"},
    };
    for (const auto& [s, t] : cases)
        EXPECT_EQ(FormatDuration(s), t) << s;
}

TEST(Forecast, WorkedExamples)
{
    const TForecastModel reference{TForecastBuild::Reference};
    const TForecastModel axo880{TForecastBuild::Axo880};
    TForecastInput none;
    // The same entry counts recur in every forecast case below. With all intervals left at 0 every
    // group is off.
    none.Entries = {2, 3, 4, 1, 4, 0};
    TForecastInput fast = none;
    // The case name treats interval 512 as once a second, so group 0 with 2 entries adds 2 × 512 /
    // 512 = 2 to the memory use.
    fast.Interval[0] = 512;

    struct Case {
        const char* name;
        const TForecastModel& model;
        TForecastInput in;
        double memoryUse;
        double memoryDuration;
    };
    // Both builds agree when only group 0 is on; they differ only in the terms checked by
    // BuildsDiffer.
    const Case cases[] = {
        {"every group off", reference, none, 0, 0},
        {"every group off, AXO880", axo880, none, 0, 0},
        {"group 0 each second", reference, fast, 2, 1069056},
        {"group 0 each second, AXO880", axo880, fast, 2, 1069056},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.model.MemoryUse(c.in), c.memoryUse);
        EXPECT_DOUBLE_EQ(c.model.MemoryDuration(c.in), c.memoryDuration);
    }

    // With every interval 0 only the wake-up and the self-discharge draw: C / (0.6 × 0.003413 + S).
    const double c = 170 * 3600.0;
    const double s = c * 0.1 / 365 / 24 / 60 / 60 + 0.05;
    // The wake-up term is 0.002 × 512 / 300 ≈ 0.0034133, and the next check shows that the rounded
    // 0.003413 agrees with it to a relative 1e-3. S is a self-discharge of 10% of capacity per
    // year, spread over seconds, plus a constant 0.05.
    EXPECT_NEAR(reference.BatteryLife(none, c), c / (0.6 * 0.002 * 512 / 300 + s), 1e-6);
    EXPECT_NEAR(reference.BatteryLife(none, c), c / (0.6 * 0.003413 + s), c / (0.6 * 0.003413 + s) * 1e-3);
}

TEST(Forecast, BuildsDiffer)
{
    const TForecastModel reference{TForecastBuild::Reference};
    const TForecastModel axo880{TForecastBuild::Axo880};
    TForecastInput in;
    in.Entries = {2, 3, 4, 1, 4, 0};
    // Group 4 has 4 entries at interval 1024. With the flag set, the reference counts one entry, 1
    // × 512 / 1024 = 0.5, while the AXO880 counts all four, 4 × 512 / 1024 = 2.
    in.Interval[4] = 1024;
    in.Flag = 1;
    // The fifth memory term counts one entry with the flag in the reference, the group's own in the AXO880.
    EXPECT_DOUBLE_EQ(reference.MemoryUse(in), 0.5);
    EXPECT_DOUBLE_EQ(axo880.MemoryUse(in), 2);

    const double c = 2300 * 3600.0;
    const double s = c * 0.1 / 365 / 24 / 60 / 60 + 0.05;
    struct Case {
        const char* name;
        const TForecastModel& model;
        std::array<int32_t, 6> intervals;
        int32_t flag;
        double extra;  // what the steps after the memory term add
    };
    // Cases come in pairs on either side of a threshold. Reference group 1 is a flat 0.6 at
    // interval 256 but scales as 0.036 × 512 / 1024 at 1024. AXO880 group 2 is a flat 10 at 1024
    // and 30 × 512 / 2048 = 7.5 at 2048. Reference group 4 draws 0.5 at 512 with the flag but only
    // 0.00003 scaled without it.
    const Case cases[] = {
        {"AXO880 group 1 fast peak", axo880, {0, 1024, 0, 0, 0, 0}, 1, 2},
        {"reference group 1 above a second", reference, {0, 1024, 0, 0, 0, 0}, 0, 0.036 * 512 / 1024},
        {"reference group 1 below a second", reference, {0, 256, 0, 0, 0, 0}, 0, 0.6},
        {"AXO880 group 2 fast", axo880, {0, 0, 1024, 0, 0, 0}, 0, 10},
        {"AXO880 group 2 slow", axo880, {0, 0, 2048, 0, 0, 0}, 0, 30.0 * 512 / 2048},
        {"reference group 2", reference, {0, 0, 1024, 0, 0, 0}, 0, 0.18 * 512 / 1024},
        {"AXO880 group 3", axo880, {0, 0, 0, 1024, 0, 0}, 0, 0.06 * 512 / 1024},
        {"reference group 3", reference, {0, 0, 0, 1024, 0, 0}, 0, 0.024 * 512 / 1024},
        {"AXO880 group 5", axo880, {0, 0, 0, 0, 1024, 0}, 0, 0.0005 * 512 / 1024},
        {"reference light input fast", reference, {0, 0, 0, 0, 512, 0}, 1, 0.5},
        {"reference light input slow", reference, {0, 0, 0, 0, 1024, 0}, 1, 0.5 * 512 / 1024},
        {"reference group 4", reference, {0, 0, 0, 0, 1024, 0}, 0, 0.00003 * 512 / 1024},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TForecastInput x;
        x.Entries = {2, 3, 4, 1, 4, 0};
        x.Interval = k.intervals;
        x.Flag = k.flag;
        double wake = 0.002 * 512 / 300;
        for (int32_t i : k.intervals)
            wake += i ? 0.002 * 512 / i : 0;
        // The expected current rebuilds the model. The wake-up draw is capped at 1, self-discharge
        // is added, memory use counts at 0.5 per 261 units, and the case's extra term follows.
        // Life is capacity over that current, with a tolerance of 1e-9 relative.
        const double current = 0.6 * std::min(wake, 1.0) + s + k.model.MemoryUse(x) / 261 * 0.5 + k.extra;
        EXPECT_NEAR(k.model.BatteryLife(x, c), c / current, c / current * 1e-9);
    }
}

TEST(Forecast, CapacityList)
{
    TScopedDialogFake dialogs;
    const auto items = [](TfrmForecast& f) {
        std::vector<std::string> out;
        auto* box = f.findChild<QComboBox*>("ComboBox1");
        for (int i = 0; i < box->count(); ++i)
            out.push_back(box->itemText(i).toStdString());
        return out;
    };
    using V = std::vector<std::string>;
    TfrmForecast reference(TForecastBuild::Reference);
    EXPECT_EQ(items(reference), (V{"170 mAh", "240 mAh", "560 mAh", "900 mAh", "1000 mAh", "2600 mAh"}));
    // A capacity passed in is put in front even when the list already holds it, so "560 mAh"
    // appears twice and the list grows from 6 to 7 items. kNoCapacity drops it again.
    reference.ShowForecast({}, 560);
    EXPECT_EQ(items(reference), (V{"560 mAh", "170 mAh", "240 mAh", "560 mAh", "900 mAh", "1000 mAh", "2600 mAh"}));
    reference.ShowForecast({}, kNoCapacity);
    EXPECT_EQ(items(reference).size(), 6u);
    // Closed and shown again with the same capacity, the list is rebuilt and item 0 chosen.
    reference.ShowForecast({}, 560);
    reference.findChild<QComboBox*>("ComboBox1")->setCurrentIndex(3);
    reference.close();
    reference.ShowForecast({}, 560);
    EXPECT_EQ(reference.findChild<QComboBox*>("ComboBox1")->currentIndex(), 0);
    // The capacity is returned in mA·s, so 560 mAh becomes 560 × 3600.
    EXPECT_DOUBLE_EQ(reference.BatteryCapacity(), 560 * 3600.0);

    TfrmForecast axo880(TForecastBuild::Axo880);
    EXPECT_EQ(items(axo880), V{"2300 mAh"});
    TForecastInput in;
    in.Entries = {2, 3, 4, 1, 4, 0};
    in.Interval[0] = 512;
    axo880.ShowForecast(in, kNoCapacity);
    // Group 0 at interval 512 is the fast case from WorkedExamples, so the duration label shows
    // the same 1069056 s, that is "12 Tage".
    EXPECT_EQ(axo880.findChild<QLabel*>("Label2")->text(), "12 Tage");
    EXPECT_FALSE(axo880.findChild<QLabel*>("Label5")->text().isEmpty());
    axo880.close();
}

TEST(SetupShared, CheckSilentlyFiresNoClick)
{
    QCheckBox box;
    int clicks = 0;
    // Both clicked and toggled are counted, so a count of 0 shows that neither signal fires while
    // the state still changes.
    QObject::connect(&box, &QCheckBox::clicked, [&] { ++clicks; });
    QObject::connect(&box, &QCheckBox::toggled, [&] { ++clicks; });
    CheckSilently(&box, true);
    EXPECT_TRUE(box.isChecked());
    CheckSilently(&box, false);
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(clicks, 0);
}

TEST(SetupShared, TheTableHas127WindowTexts)
{
    EXPECT_EQ(SetupTextRows().size(), 127u);
}

// The info group of the AXO880 window for records of the worked examples.
class Setup880Info : public ::testing::Test {
protected:
    // The tty folders point into the scratch directory before the settings are restored and the
    // port search is reset, so the window built last starts from that state.
    void SetUp() override
    {
        SetTtyFolders(ttyDir_.Path(), ttyDir_.Path());
        RestoreStartSettings();
        SetCmdLineArgs({});
        ResetPortSearch();
        TSetupServices s;  // no jobs, no notifications
        window_ = std::make_unique<TfrmMain>(s, nullptr);
    }
    // Jobs must have ended before the window goes away. The port search is then given up to 30 s
    // to stop before the folders are cleared and the search is reset for the next test.
    void TearDown() override
    {
        EXPECT_TRUE(axo::test::EndJobs());
        window_.reset();
        EXPECT_TRUE(StopPortSearch(std::chrono::seconds(30)));
        SetTtyFolders({}, {});
        ResetPortSearch();
    }
    QString Label(const char* name) { return window_->findChild<QLabel*>(name)->text(); }
    axo880::TAXO& Rec() { return window_->Record(); }

    TScopedDialogFake dialogs_;
    axo::test::TScratchDir ttyDir_;
    std::unique_ptr<TfrmMain> window_;
};

TEST_F(Setup880Info, TimeDifference)
{
    // Offsets below 100 s in size show as plain seconds with their sign, 86400 shows as ">24h",
    // and from 100 s on they show as signed hh:mm:ss. An invalid clock shows "?" whatever the
    // offset.
    const std::pair<int32_t, const char*> cases[] = {
        {-12, "-12s"},
        {99, "99s"},
        {86400, ">24h"},
    };
    Rec().ClockValid = true;
    for (const auto& [offset, t] : cases) {
        Rec().ClockOffset = offset;
        EXPECT_EQ(window_->TimeDiffText(), t) << offset;
    }
    Rec().ClockOffset = 100;
    EXPECT_EQ(window_->TimeDiffText(), "00:01:40");
    Rec().ClockOffset = -7200;
    EXPECT_EQ(window_->TimeDiffText(), "-02:00:00");
    Rec().ClockValid = false;
    EXPECT_EQ(window_->TimeDiffText(), "?");
}

TEST_F(Setup880Info, FreeCapacity)
{
    struct Case {
        const char* name;
        uint8_t memoryState, status;
        uint16_t actual, limit;
        bool groupOn;
        const char* text;
    };
    // MemoryState 1 gives a bare "100%" and status 0x40 gives "0%". Otherwise the share is
    // FreePages(actual, limit) / 8192, so equal pointers give 100% and 4096, 0 gives 50%. The
    // bracketed duration stays "12 Tage" at 50%, so it does not scale with the free share.
    const Case cases[] = {
        {"no recording in memory", 1, 0, 0, 0, true, "100%"},
        {"memory full", 0, 0x40, 0, 0, true, "0%"},
        {"armed", 0, 1, 10, 20, true, "100% [12 Tage]"},
        {"equal pointers", 0, 2, 300, 300, true, "100% [12 Tage]"},
        {"half used", 0, 2, 4096, 0, true, "50% [12 Tage]"},
        {"every group off", 0, 2, 4096, 0, false, "50% [0 min]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the record between cases keeps group 0's timer from leaking into the "every
        // group off" case.
        Rec() = {};
        Rec().MemoryState = c.memoryState;
        Rec().Status = c.status;
        Rec().ActualPage = c.actual;
        Rec().LimitPage = c.limit;
        if (c.groupOn) {
            Rec().GroupTimer[0] = 1;
            Rec().TimerInterval[0] = 512;  // group 0, two entries each second
        }
        EXPECT_EQ(window_->FreeCapacityText(), c.text);
    }
}

TEST_F(Setup880Info, StateAndVersion)
{
    struct Case {
        const char* name;
        uint8_t memoryState, status, startMode;
        const char* state;
        const char* stateEx;
    };
    // MemoryState 1 means "inaktiv" whatever the status. Status 2 means recording. Status 1 picks
    // its second line by start mode: 3 and 4 name their trigger and other modes show "?". Status 0
    // is "inaktiv" as well.
    const Case cases[] = {
        {"no recording", 1, 2, 3, "inaktiv", ""},
        {"recording", 0, 2, 3, "Aufzeichnung aktiv", ""},
        {"armed for push-button", 0, 1, 3, "Aufzeichnung startet", "durch Taster"},
        {"armed for control input", 0, 1, 4, "Aufzeichnung startet", "durch Steuereingang"},
        {"armed, other mode", 0, 1, 1, "?", ""},
        {"none", 0, 0, 2, "inaktiv", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rec().MemoryState = c.memoryState;
        Rec().Status = c.status;
        Rec().StartMode = c.startMode;
        window_->ShowInfo();
        EXPECT_EQ(Label("lblState"), c.state);
        EXPECT_EQ(Label("lblStateEx"), c.stateEx);
    }
    Rec().MemoryState = 0;
    Rec().Status = 1;
    Rec().StartMode = 2;
    // With start mode 2 the armed state shows the start time, and the fraction .5 of the day value
    // must come out as 12:00.
    Rec().StartTime = 45356.5;  // 2024-03-05 12:00
    window_->ShowInfo();
    EXPECT_TRUE(Label("lblStateEx").startsWith("am ")) << Label("lblStateEx").toStdString();
    EXPECT_TRUE(Label("lblStateEx").endsWith(" 12:00")) << Label("lblStateEx").toStdString();

    // The version bytes become "1.05", and the class follows in decimal: 0x660E is 26126. The
    // serial is above the int32 range and must still print unsigned.
    Rec().FirmwareVersion = 0x0105;
    Rec().DeviceClass = 0x660E;
    Rec().SerialNumber = 4000000000u;
    window_->ShowInfo();
    EXPECT_EQ(Label("lblVersion"), "1.05 [26126]");
    EXPECT_EQ(Label("lblSN"), "4000000000");
    EXPECT_EQ(Label("lblType"), "AXO880");
}

TEST_F(Setup880Info, ChannelLabelPairs)
{
    for (int ch : {0, 2, 14}) {
        Rec().Channels[static_cast<size_t>(ch)].Present = true;
        Rec().Channels[static_cast<size_t>(ch)].Name = "K" + std::to_string(ch);
    }
    // Channels 0 and 2 fill name labels 0 and 1, so label 2 stays empty, while channel 14 shows in
    // label 14. A label with no channel reads "?".
    window_->MapChannelLabels();
    EXPECT_EQ(Label("lblCH0Name"), "K0");
    EXPECT_EQ(Label("lblCH1Name"), "K2");
    EXPECT_EQ(Label("lblCH2Name"), "");
    EXPECT_EQ(Label("lblCH14Name"), "K14");
    EXPECT_EQ(Label("lblCH1"), "?");
    // Out-of-range indices 15 and -1 must leave the labels as they are, so label 2 is still empty
    // afterwards.
    window_->SetChannelNameLabel(15, "x");
    window_->SetChannelNameLabel(-1, "x");
    EXPECT_EQ(Label("lblCH2Name"), "");
}

}  // namespace
}  // namespace axo::setup::test
