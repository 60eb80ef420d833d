// The tables of the AXO880 set-up pages against a simulated AXO880 on a pseudo-terminal: what the
// user's choice of a group combo item, a limit item or a sensor item puts on the wire, and what a
// read of the logger's bytes shows. Every expected value is the set-up's own table, copied here.
#include "loggers/axo880/uSetupCommThreadAXO880.h"
#include "programs/setup/uAxo880SetupMain.h"
#include "programs/setup/uAxo880DisplayPage.h"
#include "programs/setup/uAxo880LimitsPage.h"
#include "programs/setup/uAxo880RecordPage.h"
#include "programs/setup/uAxo880SettingsPages.h"
#include "programs/setup/uFormatPage.h"
#include "sim/uSimLoggerAXO880.h"
#include "tests/programs/setup/support_setup880.h"
#include "tests/support/support_setup_tables.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace axo::setup::test {
namespace {

constexpr uint32_t kT1 = 60 * 512;   // t1 = 1 min
constexpr uint32_t kT2 = 120 * 512;  // t2 = 2 min
constexpr int kBatteryGroup = 4;
constexpr int kLedGroup = 15;

// The items of a group combo in their order and the group timer value each gives.
struct TTimerItem {
    const char* Text;
    uint8_t Timer;  // timer number + 1, 0 off
};
const TTimerItem kGroupItems[] = {{"aus", 0}, {"t1", 1}, {"t2", 2}};
// cbx1 of a logger with fast peak, in its order: the timer and the fast-peak mode of each item.
struct TFastPeakItem {
    const char* Text;
    uint8_t Timer;
    uint8_t FastPeakMode;
};
const TFastPeakItem kFastPeakItems[] = {
    {"aus", 0, 0}, {"t1", 1, 0}, {"t2", 2, 0}, {"t1 Fastpeak", 1, 2}, {"t2 Fastpeak", 2, 2}};
// cbx0, cbx2, cbx3, cbx4 and the record group each edits.
constexpr size_t kPlainCombos[] = {0, 2, 3, 4};
constexpr int kPlainGroups[] = {0, 2, 3, 5};
constexpr int kFastPeakGroup = 1;

using axo::test::ChooseItem;
using axo::test::ItemTexts;
using axo::test::ListItem;
using axo::test::TimersOfGroup;
using axo::test::TimersOfValue;

class Setup880Tables : public TSetup880Fixture {
protected:
    // A window that has read the logger.
    void OpenAndRead()
    {
        MakeWindow();
        ASSERT_TRUE(WaitStartUp());
        RunJob(TSetupCommThread_AXO880::jobRead);
        ASSERT_EQ(Window().Record().SerialNumber, kSerial);
    }
    // The logger's set-up as a read of another logger would show it.
    void ReadInFull()
    {
        Window().Record().FullReadNeeded = true;
        RunJob(TSetupCommThread_AXO880::jobRead);
    }
    // The page's set-up that passes every check: t1, t2, immediate start.
    void ValidRates()
    {
        Base().SetRate(1, kT1);
        Base().SetRate(2, kT2);
        Base().SetStartMode(0);
    }
    // The user's choice of an item by its place in the list; the item shows its text.
    static void Select(QComboBox* combo, size_t item, const char* text)
    {
        combo->setCurrentIndex(static_cast<int>(item));
        ASSERT_EQ(combo->currentText().toStdString(), text) << combo->objectName().toStdString() << " item " << item;
    }
};

// ---- Group combos and fast peak ------------------------------------------------------------------

// The place of an item is what the page writes and what a read selects, so the lists are fixed.
TEST_F(Setup880Tables, GroupCombosOfferTheirItemsInOrder)
{
    const std::vector<std::string> plain{"aus", "t1", "t2"};
    const std::vector<std::string> fastPeak{"aus", "t1", "t2", "t1 Fastpeak", "t2 Fastpeak"};
    OpenAndRead();
    ASSERT_FALSE(Window().Record().FastPeakPresent);
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(ItemTexts(Base().cbx[k]), plain) << "cbx" << k << " without fast peak";
    logger_->Update([](sim::TSimAxo880State& s) { s.FastPeakPresent = true; });
    ReadInFull();
    ASSERT_TRUE(Window().Record().FastPeakPresent);
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(ItemTexts(Base().cbx[k]), k == 1 ? fastPeak : plain) << "cbx" << k << " with fast peak";
}

TEST_F(Setup880Tables, GroupItemsAndFastPeakGoOnTheWire)
{
    logger_->Update([](sim::TSimAxo880State& s) { s.FastPeakPresent = true; });
    OpenAndRead();
    TBasePage& p = Base();
    for (size_t round = 0; round < std::size(kFastPeakItems); ++round) {
        const TFastPeakItem& fast = kFastPeakItems[round];
        SCOPED_TRACE(std::string("cbx1 ") + fast.Text);
        ValidRates();
        ASSERT_NO_FATAL_FAILURE(Select(p.cbx[1], round, fast.Text));
        // The other combos each on another item, one of them always on a timer.
        const TTimerItem* plain[4];
        for (size_t k = 0; k < 4; ++k) {
            const size_t item = (round + k + 1) % 3;
            plain[k] = &kGroupItems[item];
            ASSERT_NO_FATAL_FAILURE(Select(p.cbx[kPlainCombos[k]], item, plain[k]->Text));
        }
        const bool led = round % 2 == 1;
        p.CheckBox1->setChecked(led);
        // A stale mode that a write of 0 must replace.
        logger_->Update([](sim::TSimAxo880State& s) { s.FastPeakMode = 1; });

        Click(p.btnRecStart);
        const sim::TSimAxo880State s = logger_->State();
        EXPECT_EQ(TimersOfGroup(s.GroupMask, kFastPeakGroup), TimersOfValue(fast.Timer));
        EXPECT_EQ(int{s.FastPeakMode}, int{fast.FastPeakMode});
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(TimersOfGroup(s.GroupMask, kPlainGroups[k]), TimersOfValue(plain[k]->Timer))
                << "cbx" << kPlainCombos[k] << " " << plain[k]->Text;
        // The battery on timer 6 at least every 300 s; the LED on timer 7 with t1.
        EXPECT_EQ(TimersOfGroup(s.GroupMask, kBatteryGroup), std::vector<int>{6});
        EXPECT_EQ(s.Interval[6], 153600u);
        EXPECT_EQ(TimersOfGroup(s.GroupMask, kLedGroup), led ? std::vector<int>{7} : std::vector<int>{});
        EXPECT_EQ(s.Interval[7], kT1);
        EXPECT_EQ(s.Interval[0], kT1);
        EXPECT_EQ(s.Interval[1], kT2);
        Click(p.btnRecStop);
    }
}

TEST_F(Setup880Tables, ReadGroupTimersAndFastPeakSelectTheirItems)
{
    struct Case {
        int fastPeakTimer;     // timer of group 1, -1 none
        uint8_t fastPeakMode;  // only 2 is fast peak
        int item;
        const char* shown;
    };
    const Case cases[] = {
        {0, 0, 1, "t1"},          {1, 0, 2, "t2"}, {0, 2, 3, "t1 Fastpeak"},
        {1, 2, 4, "t2 Fastpeak"}, {0, 1, 1, "t1"}, {-1, 2, 0, "aus"},
    };
    logger_->Update([](sim::TSimAxo880State& s) { s.FastPeakPresent = true; });
    OpenAndRead();
    TBasePage& p = Base();
    for (size_t round = 0; round < std::size(cases); ++round) {
        const Case& c = cases[round];
        SCOPED_TRACE(c.shown);
        const TTimerItem* plain[4];
        logger_->Update([&](sim::TSimAxo880State& s) {
            s.MemoryState = 0;  // a recording in memory: its set-up is shown
            s.GroupMask = {};
            if (c.fastPeakTimer >= 0)
                s.GroupMask[static_cast<size_t>(c.fastPeakTimer)] |= 1u << kFastPeakGroup;
            s.FastPeakMode = c.fastPeakMode;
            for (size_t k = 0; k < 4; ++k) {
                plain[k] = &kGroupItems[(round + k) % 3];
                if (plain[k]->Timer != 0)
                    s.GroupMask[plain[k]->Timer - 1u] |= static_cast<uint16_t>(1u << kPlainGroups[k]);
            }
        });
        ReadInFull();
        EXPECT_EQ(p.cbx[1]->currentIndex(), c.item);
        EXPECT_EQ(p.cbx[1]->currentText().toStdString(), c.shown);
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(p.cbx[kPlainCombos[k]]->currentIndex(), static_cast<int>((round + k) % 3))
                << "cbx" << kPlainCombos[k];
            EXPECT_EQ(p.cbx[kPlainCombos[k]]->currentText().toStdString(), plain[k]->Text) << "cbx" << kPlainCombos[k];
        }
    }
    EXPECT_TRUE(dialogs_->Calls().empty());
}

// ---- Limit items --------------------------------------------------------------------------------

const char* const kRecordLimitItems[] = {"inaktiv",
                                         "<L2",
                                         ">L2",
                                         ">L1 und <L2",
                                         "<L1 oder >L2, (Schock)",
                                         "Start: >L1; Stopp: <L2",
                                         "Start: <L1; Stopp: >L2"};
const char* const kAlarmLimitItems[] = {"inaktiv", "<L1", ">L1", ">L1 und <L2", "<L1 oder >L2"};
const std::vector<std::string> kRecordLimitList(std::begin(kRecordLimitItems), std::end(kRecordLimitItems));
const std::vector<std::string> kAlarmLimitList(std::begin(kAlarmLimitItems), std::end(kAlarmLimitItems));
constexpr int kColRecord = 1;
constexpr int kColAlarm = 2;

// Per channel: the record and alarm limit item (its place in the list) and the limit code on the
// wire (alarm x 8 + record).
struct TLimitRowCase {
    int Channel;
    int Record;
    int Alarm;
    uint8_t Code;
};
const TLimitRowCase kLimitRows[] = {
    {0, 1, 0, 1}, {1, 2, 1, 10}, {2, 3, 2, 19}, {3, 4, 3, 28}, {4, 5, 4, 37}, {5, 6, 0, 6}, {6, 0, 4, 32}, {7, 0, 0, 0},
};

TEST_F(Setup880Tables, ChosenLimitItemsGoOnTheWireAsTheirCodes)
{
    OpenAndRead();
    TBasePage& p = Base();
    ValidRates();
    ASSERT_TRUE(ChooseItem(p.cbx[0], "t1"));
    p.chkLimitEn->click();
    ASSERT_TRUE(p.chkLimitEn->isChecked());
    Window().Notebook()->setCurrentIndex(pgLimits);
    ASSERT_EQ(Window().Notebook()->currentIndex(), pgLimits);
    QTableWidget* table = Limits().LimitTable;
    // The user picks the item in the cell's combo, which lists the modes in their order.
    const auto choose = [&](int channel, int column, int item) {
        const std::vector<std::string>& items = column == kColRecord ? kRecordLimitList : kAlarmLimitList;
        SCOPED_TRACE(std::to_string(channel) + ": " + items[static_cast<size_t>(item)]);
        table->setCurrentCell(channel, column);
        auto* editor = qobject_cast<QComboBox*>(table->indexWidget(table->model()->index(channel, column)));
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(ItemTexts(editor), items);
        editor->setCurrentIndex(item);
        emit editor->activated(item);
        EXPECT_EQ(table->item(channel, column)->text().toStdString(), items[static_cast<size_t>(item)]);
    };
    for (const TLimitRowCase& r : kLimitRows) {
        choose(r.Channel, kColRecord, r.Record);
        choose(r.Channel, kColAlarm, r.Alarm);
    }
    Window().findChild<QAbstractButton*>("btnLimitsBack")->click();
    ASSERT_EQ(Window().Notebook()->currentIndex(), pgBase);
    logger_->Update([](sim::TSimAxo880State& s) {
        for (sim::TSimLimit& l : s.Limits)
            l.Code = 0x3F;  // what the write must replace
    });

    Click(p.btnRecStart);
    const sim::TSimAxo880State s = logger_->State();
    for (const TLimitRowCase& r : kLimitRows)
        EXPECT_EQ(int{s.Limits[static_cast<size_t>(r.Channel)].Code}, int{r.Code}) << "channel " << r.Channel;
}

TEST_F(Setup880Tables, ReadLimitCodesShowTheirItems)
{
    logger_->Update([](sim::TSimAxo880State& s) {
        s.MemoryState = 0;
        for (const TLimitRowCase& r : kLimitRows)
            s.Limits[static_cast<size_t>(r.Channel)].Code = r.Code;
        // Modes beyond their lists: record 7 with alarm 5, record 0 with alarm 7.
        s.Limits[8].Code = 7 | (5 << 3);
        s.Limits[9].Code = 7 << 3;
    });
    OpenAndRead();
    QTableWidget* table = Limits().LimitTable;
    for (const TLimitRowCase& r : kLimitRows) {
        SCOPED_TRACE(r.Channel);
        EXPECT_EQ(table->item(r.Channel, kColRecord)->text().toStdString(), kRecordLimitItems[r.Record]);
        EXPECT_EQ(table->item(r.Channel, kColAlarm)->text().toStdString(), kAlarmLimitItems[r.Alarm]);
    }
    for (int ch : {8, 9}) {
        EXPECT_EQ(table->item(ch, kColRecord)->text().toStdString(), "inaktiv") << ch;
        EXPECT_EQ(table->item(ch, kColAlarm)->text().toStdString(), "inaktiv") << ch;
    }
    EXPECT_TRUE(Base().chkLimitEn->isChecked());
    EXPECT_TRUE(dialogs_->Calls().empty());
}

// Every present channel has a row but the battery, which has no limits; a mode cell is grey while
// its own mode is inactive, whatever the other mode of its row.
TEST_F(Setup880Tables, LimitRowsAndTheGreyOfInactiveModes)
{
    logger_->Update([](sim::TSimAxo880State& s) {
        s.MemoryState = 0;
        for (const TLimitRowCase& r : kLimitRows)
            s.Limits[static_cast<size_t>(r.Channel)].Code = r.Code;
    });
    OpenAndRead();
    const axo880::TAXO& rec = Window().Record();
    ASSERT_TRUE(rec.Channels[14].Present) << "a logger that measures its battery";
    QTableWidget* table = Limits().LimitTable;
    for (int ch = 0; ch < 15; ++ch)
        EXPECT_EQ(table->isRowHidden(ch), ch == 14 || !rec.Channels[static_cast<size_t>(ch)].Present) << ch;
    const QColor grey(0xEB, 0xEB, 0xEB);
    const QColor white(Qt::white);
    for (const TLimitRowCase& r : kLimitRows) {
        SCOPED_TRACE(r.Channel);
        EXPECT_EQ(table->item(r.Channel, kColRecord)->background().color(), r.Record == 0 ? grey : white);
        EXPECT_EQ(table->item(r.Channel, kColAlarm)->background().color(), r.Alarm == 0 ? grey : white);
    }
}

// ---- Sensors of a set-up ------------------------------------------------------------------------

// Each group combo alone on a timer is a set-up with a sensor, the analog inputs' group 5 among them;
// with every combo off (and no group 7 kept from the logger) the set-up is refused.
TEST_F(Setup880Tables, EachGroupAloneIsASensorAndNoneIsRefused)
{
    logger_->Update([](sim::TSimAxo880State& s) { s.GroupMask = {}; });
    OpenAndRead();
    TBasePage& p = Base();
    ValidRates();
    p.CheckBox1->setChecked(false);
    struct TCase {
        int Combo;  // the one combo on t1, -1 none
        int Group;  // the record group it edits
    };
    const TCase cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 5}, {-1, -1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE("cbx" + std::to_string(c.Combo));
        dialogs_->Clear();
        for (size_t k = 0; k < p.cbx.size(); ++k) {
            ASSERT_TRUE(p.cbx[k]->isEnabled()) << "cbx" << k;
            p.cbx[k]->setCurrentIndex(static_cast<int>(k) == c.Combo ? 1 : 0);
        }
        axo880::TAXO rec = Window().Record();
        ASSERT_EQ(rec.GroupTimer[7], 0);
        if (c.Combo < 0)
            dialogs_->PressEnter();
        EXPECT_EQ(p.CollectRecordConfig(rec), c.Combo >= 0);
        EXPECT_EQ(Messages(), c.Combo >= 0 ? std::vector<std::string>{}
                                           : std::vector<std::string>{"Abbruch, da kein Sensor gewählt ist!"});
        for (int g : {0, 1, 2, 3, 5})
            EXPECT_EQ(int{rec.GroupTimer[static_cast<size_t>(g)]}, g == c.Group ? 1 : 0) << "group " << g;
    }
}

// ---- Sensor items of the internal page --------------------------------------------------------

struct TSensorItem {
    const char* Text;
    uint16_t Mask;
};
const TSensorItem kSensorItems[] = {{"p, T (p)", 0x0003},     {"x, y, z", 0x001C}, {"RH, T (RH)", 0x0060},
                                    {"RH2, T (RH2)", 0x0180}, {"Light", 0x0200},   {"A1..4", 0x3C00}};
constexpr uint16_t kBattery = 0x4000;

class Setup880SensorItems : public Setup880Tables {
protected:
    void SetUp() override
    {
        Setup880Tables::SetUp();
        if (!axo::test::EnterInternalMode())
            GTEST_SKIP() << "this build has no internal access code";
    }
    // The sensors the logger has and those it uses, read by the page.
    void ReadWords(uint16_t hardware, uint16_t active)
    {
        logger_->Update([&](sim::TSimAxo880State& s) {
            s.HardwareChannels = hardware;
            s.ActiveChannels = active;
        });
        Click(Intern().btnInternRead);
    }
};

TEST_F(Setup880SensorItems, TickedItemsWriteTheirMasks)
{
    OpenAndRead();
    TInternPage& page = Intern();
    const size_t n = std::size(kSensorItems);
    for (size_t k = 0; k < n; ++k) {
        // Active: item k; hardware: item k and the next.
        const TSensorItem& item = kSensorItems[k];
        const TSensorItem& next = kSensorItems[(k + 1) % n];
        SCOPED_TRACE(item.Text);
        ReadWords(kBattery, kBattery);
        for (QListWidgetItem* tick :
             {ListItem(page.clbChannelsActive, item.Text), ListItem(page.clbChannelsHW, item.Text),
              ListItem(page.clbChannelsHW, next.Text)}) {
            ASSERT_NE(tick, nullptr);
            tick->setCheckState(Qt::Checked);
        }
        Click(page.btnInternWrite);
        const sim::TSimAxo880State s = logger_->State();
        EXPECT_EQ(s.ActiveChannels, kBattery | item.Mask);
        EXPECT_EQ(s.HardwareChannels, kBattery | item.Mask | next.Mask);
    }
}

TEST_F(Setup880SensorItems, ReadWordsTickTheItemsWhoseWholeMaskIsSet)
{
    OpenAndRead();
    TInternPage& page = Intern();
    const size_t n = std::size(kSensorItems);
    const auto expectTicked = [&](QListWidget* list, const char* which) {
        for (const TSensorItem& i : kSensorItems) {
            QListWidgetItem* shown = ListItem(list, i.Text);
            ASSERT_NE(shown, nullptr) << i.Text;
            EXPECT_EQ(shown->checkState() == Qt::Checked, which && std::string(which) == i.Text) << i.Text;
        }
    };
    for (size_t k = 0; k < n; ++k) {
        const TSensorItem& hardware = kSensorItems[k];
        const TSensorItem& active = kSensorItems[(k + 2) % n];
        SCOPED_TRACE(hardware.Text);
        ReadWords(kBattery | hardware.Mask, active.Mask);
        expectTicked(page.clbChannelsHW, hardware.Text);
        expectTicked(page.clbChannelsActive, active.Text);
    }
    // Part of a mask ticks nothing.
    ReadWords(0x0018, 0x0100);
    expectTicked(page.clbChannelsHW, nullptr);
    expectTicked(page.clbChannelsActive, nullptr);
}

}  // namespace
}  // namespace axo::setup::test
