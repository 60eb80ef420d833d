// The set-up pages of the internal set-up program against a simulated AXO42 on a pseudo-terminal:
// each page written and read back, the logger's limits kept by a plain read and write, the shock
// limits, the refused values, the remembered defaults and the analog-input dialogs.
#include "common/uAxoDateTime.h"
#include "common/uAxoDlgFake.h"
#include "common/uLangText.h"
#include "common/uLanguage1V2.h"
#include "common/uRegional.h"
#include "common/uSettingsValues.h"
#include "common/uValidateEdit1V0.h"
#include "common/uWinTools1V4.h"
#include "link/uAxoPortList.h"
#include "link/uConvert1V0.h"
#include "link/uJobEvents.h"
#include "loggers/axo42/uSetupCommThreadAXO42.h"
#include "platform/uClock.h"
#include "platform/uDeviceMap.h"
#include "platform/uJobFailure.h"
#include "platform/uMessages.h"
#include "platform/uThread.h"
#include "programs/setup/uForecast.h"
#include "programs/setup/uSetupRecordShared.h"
#include "programs/setup/uSetupTexts.h"
#include "programs/setup_intern/uAnalog.h"
#include "programs/setup_intern/uCal.h"
#include "programs/setup_intern/uInternJob.h"
#include "programs/setup_intern/uInternFormatPage.h"
#include "programs/setup_intern/uInternLimitPage.h"
#include "programs/setup_intern/uInternRecordPage.h"
#include "programs/setup_intern/uInternSettingsPages.h"
#include "programs/setup_intern/uInternTexts.h"
#include "programs/setup_intern/uMain.h"
#include "programs/setup_intern/uOnline.h"
#include "programs/setup_intern/uShock.h"
#include "sim/uSimLoggerAXO4x.h"
#include "sim/uSimPeer.h"
#include "tests/programs/setup_intern/support_intern.h"
#include "tests/support/support_language.h"
#include "tests/support/support_setup_tables.h"
#include "tests/support/support_wait.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace axo::intern::test {
namespace {

using TJob = TSetupCommThread_AXO42;

using axo::test::WaitUntil;

// Resolves a language text reference to the string the window would show, so expected messages
// follow the applied language instead of being spelled out.
std::string Text(const TTextRef& ref)
{
    return LoadLangString(ref);
}

class InternPages : public TInternFixture {
protected:
    // Clicks a button of the window and waits for the job it started.
    void Click(QAbstractButton* button)
    {
        button->click();
        // ASSERT ends only this helper; a caller that goes on after a failed Click runs against a
        // window that may still be busy.
        ASSERT_TRUE(WaitIdle());
    }
    // The read button is found by its object name btnRead.
    void Read() { Click(Window().findChild<QPushButton*>("btnRead")); }
    // The minimal valid set-up: temperature on t1 = 10 s, started at once.
    void PlainSetup()
    {
        TRecordPage& p = Rec();
        p.cbx[3]->setCurrentIndex(1);
        // Rates are in 512ths of a second, so 10 * 512 = 5120 ticks is t1 = 10 s and 20 * 512 =
        // 10240 ticks is t2 = 20 s.
        p.SetRate(1, 10 * 512);
        p.SetRate(2, 20 * 512);
        // Start mode 0 is the immediate start, which the record test checks through rbnRecStart0.
        p.SetStartMode(0);
    }
    // The most recent fake dialog's text, or empty when none is recorded, so comparing with ""
    // means no dialog since the last Clear.
    std::string LastMessage() { return dialogs_->Calls().empty() ? std::string() : dialogs_->Last().Message.Text; }
};

TEST_F(InternPages, RecordPageWrittenAndReadBackShowsTheSameChoices)
{
    Read();
    TRecordPage& p = Rec();
    p.cbx[0]->setCurrentIndex(4);  // ~10 Hz
    p.cbx[1]->setCurrentIndex(7);  // ~20 Hz (26/512 s)
    p.cbx[2]->setCurrentIndex(2);  // t2
    p.cbx[3]->setCurrentIndex(3);  // 1 Hz
    p.SetRate(1, 600 * 512);
    p.SetRate(2, 30 * 512);
    p.CheckBox1->setChecked(true);
    p.CheckBox2->setChecked(false);
    p.chkMarker->setChecked(true);
    p.SetStartMode(0);
    Click(p.btnRecStart);
    ASSERT_EQ(LastMessage(), "");
    // Checked straight after the write and before any read, so these values come from the page,
    // not back from the logger.
    const axo42::TAXO& rec = Window().Record();
    EXPECT_EQ(rec.GroupTimer[1], 3);
    EXPECT_EQ(rec.TimerInterval[2], 26u);
    EXPECT_EQ(rec.TimerInterval[3], 307200u);  // t1 = 600 s, above the battery's 300 s

    // The second read replaces the page from the logger, so each expectation below proves its
    // value survived the round trip.
    Read();
    EXPECT_EQ(p.cbx[0]->currentIndex(), 4);
    EXPECT_EQ(p.cbx[1]->currentIndex(), 7);
    EXPECT_EQ(p.cbx[2]->currentIndex(), 2);
    EXPECT_EQ(p.cbx[3]->currentIndex(), 3);
    EXPECT_EQ(p.RateTicks(1), 600 * 512);
    EXPECT_EQ(p.RateTicks(2), 30 * 512);
    EXPECT_TRUE(p.CheckBox1->isChecked());
    EXPECT_FALSE(p.CheckBox2->isChecked());
    EXPECT_TRUE(p.chkMarker->isChecked());
    EXPECT_TRUE(p.rbnRecStart0->isChecked());
    EXPECT_TRUE(dialogs_->Calls().empty());
}

TEST_F(InternPages, RecordChecksRefuseWithTheirMessages)
{
    Read();
    TRecordPage& p = Rec();
    // Each case names itself for failure output, edits one field of a valid set-up and gives the
    // message its refusal must show.
    struct Case {
        const char* what;
        std::function<void()> edit;
        std::string message;
    };
    const Case cases[] = {
        {"t1 of 0 s", [&] { p.SetRate(1, 0); }, Text(setup::text::RateInvalid)},
        {"t1 hours 13", [&] { p.vedH->setText("13"); }, Text(setup::text::RateInvalid)},
        {"t2 of 0 s", [&] { p.SetRate(2, 0); }, Text(setup::text::RateInvalid)},
        {"start in 30 s",
         [&] {
             p.SetStartMode(1);
             // DateTimeNow counts in days, so 30 s is added as 30 / 86400 ≈ 0.000347 of a day; a
             // delayed start that close is expected to be refused with StartTimeInvalid.
             const QDateTime t = DateTimeToQDateTime(DateTimeNow() + 30.0 / 86400);
             p.DateTimePicker1->setDate(t.date());
             p.findChild<QTimeEdit*>("DateTimePicker2")->setTime(t.time());
         },
         Text(setup::text::StartTimeInvalid)},
        {"peak with fast pressure",
         [&] {
             p.cbx[0]->setCurrentIndex(4);
             p.cbx[1]->setCurrentIndex(1);
             p.chk1Peak->setProperty("Tag", 1);
             p.chk1Peak->setChecked(true);
         },
         Text(text::PeakPressure)},
        {"no sensor",
         [&] {
             // Every sensor box at index 0 leaves no sensor chosen while the marker is on, so the
             // only refusal left is the missing sensor.
             for (QComboBox* c : p.cbx)
                 c->setCurrentIndex(0);
             p.chkMarker->setChecked(true);
         },
         Text(setup::text::NoSensor)},
    };
    for (const Case& c : cases) {
        // Each case starts from the valid plain set-up with the peak box unchecked, so one case's
        // edit does not carry into the next.
        PlainSetup();
        p.chk1Peak->setChecked(false);
        c.edit();
        // Clear drops earlier dialogs and PressEnter scripts the answer for the single refusal
        // dialog, so it does not block the test.
        dialogs_->Clear();
        dialogs_->PressEnter();
        // A plain click, not Click(): a refused check starts no job, so there is nothing to wait
        // for and JobRunning is checked instead.
        p.btnRecStart->click();
        EXPECT_FALSE(Window().JobRunning()) << c.what;
        EXPECT_EQ(LastMessage(), c.message) << c.what;
    }
}

TEST_F(InternPages, PlainReadAndWriteKeepsTheLoggersThreeBitLimits)
{
    Read();
    PlainSetup();
    Click(Rec().btnRecStart);
    // Starting and stopping a recording first gives the logger a written set-up before its limits
    // are changed behind the window's back.
    Click(Rec().btnRecStop);
    // Channel 2: record "<L1 oder >L2", alarm ">L1"; channel 7: record "<L2" only.
    const sim::TSimLimit acc{static_cast<uint8_t>((2 << 3) | 4), -300, 300};
    const sim::TSimLimit temp{1, 0, 2500};
    // Update changes the simulator's state directly; the window only learns of it through the next
    // Read.
    logger_->Update([&](sim::TSimAxo4xState& s) {
        s.Limits[2] = acc;
        s.Limits[7] = temp;
        // Bits 2 and 7 mark the channels whose limits are active: (1 << 2) | (1 << 7) = 0x84.
        s.LimitMask = (1u << 2) | (1u << 7);
    });
    Read();
    EXPECT_TRUE(Rec().HasLimit(2));
    EXPECT_TRUE(Rec().HasLimit(7));
    EXPECT_TRUE(Rec().chkLimitEn->isChecked());
    logger_->ClearRequestLog();
    Click(Rec().btnRecStart);
    ASSERT_EQ(LastMessage(), "");
    // LimitKind 2 is what the written record carries with limits on, the same value the shock test
    // expects from CollectLimits.
    EXPECT_EQ(Window().Record().LimitKind, 2);
    const sim::TSimAxo4xState s = logger_->State();
    // The logger's limits after the write equal what was planted, so a plain read and write keeps
    // both parts of the code and the raw values.
    EXPECT_EQ(s.LimitMask, (1u << 2) | (1u << 7));
    EXPECT_EQ(s.Limits[2].Code, acc.Code);
    EXPECT_EQ(s.Limits[2].Raw1, acc.Raw1);
    EXPECT_EQ(s.Limits[2].Raw2, acc.Raw2);
    EXPECT_EQ(s.Limits[7].Code, temp.Code);
    EXPECT_EQ(s.Limits[7].Raw2, temp.Raw2);
}

TEST_F(InternPages, ShockThresholdSetsTheAccelerationLimits)
{
    Read();
    TfrmShock shock(&Window());
    // The shock dialog is handed to the window so btnShock opens this instance, which the queued
    // call below fills in.
    Window().SetDialogs(nullptr, &shock);
    // The edits are queued to run when events are next processed, which happens inside the dialog
    // opened by the click below; run directly they would act before the dialog opens.
    QTimer::singleShot(0, &shock, [&shock] {
        shock.findChild<QLineEdit*>("vdtLevel")->setText("-3");
        shock.findChild<QAbstractButton*>("btnOK")->click();
    });
    // click() does nothing on a disabled button, so the button is enabled by hand first.
    Rec().btnShock->setEnabled(true);
    Rec().btnShock->click();
    // Channels 2 to 4 all get symmetric limits from the one threshold: -3 gives L1 = -3 and L2 =
    // 3.
    for (size_t ch = 2; ch <= 4; ++ch) {
        EXPECT_EQ(Rec().Limits[ch].RecordExt, 4) << ch;
        EXPECT_EQ(Rec().Limits[ch].AlarmExt, 0) << ch;
        EXPECT_FLOAT_EQ(Rec().Limits[ch].L1, -3) << ch;
        EXPECT_FLOAT_EQ(Rec().Limits[ch].L2, 3) << ch;
    }
    EXPECT_EQ(Rec().cbx[1]->currentIndex(), 8);
    EXPECT_TRUE(Rec().chkLimitEn->isChecked());
    // CollectLimits fills a copy, so the window's own record is left as it was.
    axo42::TAXO rec = Window().Record();
    ASSERT_TRUE(Rec().CollectLimits(rec));
    EXPECT_EQ(rec.LimitKind, 2);
    EXPECT_EQ(rec.Limits[3].Mode1, 4);
    EXPECT_FLOAT_EQ(rec.Limits[3].L2, 3);
}

TEST_F(InternPages, SettingsPageWrittenAndReadBack)
{
    Read();
    TSettingsPage& p = Settings();
    // On this logger the button named rbn10g is captioned 16g; the test goes by the name, not the
    // caption.
    EXPECT_EQ(p.rbn10g->text(), "16g");
    p.edtAXOName->setText("Probe 7");
    p.edtCalInfo->setText("KAL-01");
    p.dtpCal->setDate(QDate(2024, 3, 15));
    p.rbn10g->setChecked(true);
    // click() toggles the box and emits clicked as a user's click would; setChecked alone would
    // not emit clicked.
    p.chkSetupCalEn->click();
    p.cbxSetupCalRH->setCurrentIndex(1);
    p.cbxSetupCalT->setCurrentIndex(2);  // T(RH)
    // The eight adjustment points are written as text and compared as numbers on read-back, so
    // 20.0 against 20 does not matter.
    const char* values[8] = {"20.0", "21.5", "80.0", "78.5", "10.0", "10.4", "40.0", "39.2"};
    for (size_t i = 0; i < 8; ++i)
        p.vedCal[i]->setText(values[i]);
    Click(p.btnCfgWrite);
    ASSERT_EQ(LastMessage(), "");
    EXPECT_FALSE(Window().Record().AdjustT);

    Read();
    EXPECT_EQ(p.edtAXOName->text(), "Probe 7");
    EXPECT_EQ(p.edtCalInfo->text(), "KAL-01");
    EXPECT_EQ(p.dtpCal->date(), QDate(2024, 3, 15));
    EXPECT_TRUE(p.rbn10g->isChecked());
    EXPECT_EQ(p.cbxSetupCalRH->currentIndex(), 1);
    EXPECT_EQ(p.cbxSetupCalT->currentIndex(), 2);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_DOUBLE_EQ(p.vedCal[i]->AsFloat(), std::stod(values[i])) << i;
    // After the read-back the enable box is unchecked and the temperature choice disabled, while
    // the point values themselves came back.
    EXPECT_FALSE(p.chkSetupCalEn->isChecked());
    EXPECT_FALSE(p.cbxSetupCalT->isEnabled());
}

TEST_F(InternPages, InternalPageWrittenAndReadBack)
{
    Read();
    // The internal page has its own read; its fields hold the logger's values only after
    // btnInternRead.
    Click(Intern().btnInternRead);
    TInternPage& p = Intern();
    EXPECT_EQ(p.osfSN->text(), QString::number(kSerial));
    EXPECT_FALSE(p.chkInternExtRef->isEnabled());
    p.osfSN->setText("54321");
    p.vedInternAccu->setText("1200");
    p.chkInternLight->setChecked(true);
    p.chkInternTK->setChecked(true);
    p.rbnDS620->setChecked(true);
    // One entry is checked and another unchecked, so the read-back covers both states of the list.
    p.CheckListBox1->item(0)->setCheckState(Qt::Checked);
    p.CheckListBox1->item(3)->setCheckState(Qt::Unchecked);
    Click(p.btnInternWrite);
    ASSERT_EQ(LastMessage(), "");
    // The new serial is in the logger's state right after the write, before any read.
    EXPECT_EQ(logger_->State().SerialNumber, 54321u);

    Read();
    Click(p.btnInternRead);
    EXPECT_EQ(p.osfSN->text(), "54321");
    EXPECT_EQ(p.vedInternAccu->text(), "1200");
    EXPECT_TRUE(p.chkInternLight->isChecked());
    EXPECT_TRUE(p.chkInternTK->isChecked());
    EXPECT_TRUE(p.rbnDS620->isChecked());
    EXPECT_EQ(p.CheckListBox1->item(3)->checkState(), Qt::Unchecked);
    EXPECT_EQ(p.CheckListBox1->item(0)->checkState(), Qt::Checked);

    // Unchecked, the light flag is cleared.
    p.chkInternLight->setChecked(false);
    Click(p.btnInternWrite);
    EXPECT_EQ(logger_->State().HardwareFlags & 0x40, 0);
}

TEST_F(InternPages, ValuesTheLoggerCannotHoldAreRefusedBeforeAnyWrite)
{
    Read();
    Click(Intern().btnInternRead);
    struct Case {
        const char* what;
        std::function<void()> edit;
        QAbstractButton* button;
        std::string message;
    };
    const Case cases[] = {
        {"serial beyond 32 bits", [&] { Intern().osfSN->setText("4294967296"); }, Intern().btnInternWrite,
         Text(text::SerialNumberRange)},
        {"capacity beyond 16 bits", [&] { Intern().vedInternAccu->setText("65536"); }, Intern().btnInternWrite,
         Text(text::BatteryCapacityRange)},
        {"adjustment point x 100 beyond the word",
         [&] {
             Settings().chkSetupCalEn->click();
             Settings().cbxSetupCalT->setCurrentIndex(1);
             // With the temperature adjustment on, 400 × 100 = 40000, which the check refuses as
             // beyond the word.
             Settings().vedCal[6]->setText("400");
         },
         Settings().btnCfgWrite, Text(text::AdjustValueRange)},
    };
    for (const Case& c : cases) {
        // Each case re-reads the internal page and redraws the settings page from the record, so
        // the previous case's out-of-range text is replaced first.
        Click(Intern().btnInternRead);
        Settings().ShowSettings(Window().Record());
        c.edit();
        dialogs_->Clear();
        dialogs_->PressEnter();
        // Clearing the request log lets the last check prove the refusal came before any request
        // reached the logger.
        logger_->ClearRequestLog();
        c.button->click();
        EXPECT_FALSE(Window().JobRunning()) << c.what;
        EXPECT_EQ(LastMessage(), c.message) << c.what;
        EXPECT_TRUE(logger_->RequestLog().empty()) << c.what;
    }
    // 4294967295 and 65535 still fit.
    Intern().osfSN->setText("4294967295");
    Intern().vedInternAccu->setText("65535");
    // A copy is collected to test the bounds directly: 2^32 = 4294967296 is refused while 2^32 − 1
    // passes, and 2^16 = 65536 is refused while 65535 passes.
    axo42::TAXO rec = Window().Record();
    EXPECT_TRUE(Intern().CollectInternal(rec));
    EXPECT_EQ(rec.NewSerialNumber, 4294967295u);
    EXPECT_EQ(rec.BatteryCapacity, 65535);
}

TEST_F(InternPages, PressureRateWithoutAChoiceIsWrittenAsRead)
{
    Read();
    axo42::TAXO rec = Window().Record();
    // The record is edited by hand so pressure has an interval the page's list does not hold;
    // cbx[0] then shows no choice, index -1.
    rec.MemoryState = 0;
    rec.GroupTimer[0] = 2;
    rec.TimerInterval[1] = 26;
    rec.TimerInterval[0] = rec.TimerInterval[6] = 10 * 512;
    // The edited record is put back into the window and both show calls redraw the page from it,
    // as a read would.
    Window().Record() = rec;
    Rec().ShowCapabilities(rec);
    Rec().ShowRecordSettings(rec);
    EXPECT_EQ(Rec().cbx[0]->currentIndex(), -1);
    dialogs_->Clear();
    Click(Rec().btnRecStart);
    EXPECT_EQ(LastMessage(), "");
    EXPECT_EQ(logger_->State().GroupMask[1], 0x0001) << "the pressure group stays on timer 1";
    // Interval 26 written back unchanged shows the page kept the read value instead of replacing
    // it with a list entry.
    EXPECT_EQ(logger_->State().Interval[1], 26u);
}

// This family has no limit table: its limit boxes stay disabled, "limits on" shows whether a fitted
// channel has a limit, and the marker alarm stays off.
class InternLimitControls : public InternPages {
protected:
    // A logger that records, with a limit on the temperature (channel 7) only, read.
    void ReadTemperatureLimit()
    {
        Read();
        PlainSetup();
        Click(Rec().btnRecStart);
        Click(Rec().btnRecStop);
        logger_->Update([&](sim::TSimAxo4xState& s) {
            s.Limits[7] = sim::TSimLimit{1, 0, 2500};
            s.LimitMask = 1u << 7;
        });
        Read();
        ASSERT_TRUE(Rec().HasLimit(7));
        ASSERT_TRUE(Rec().chkLimitEn->isChecked());
    }
    void ExpectControls(bool limitsOn)
    {
        TRecordPage& p = Rec();
        EXPECT_EQ(p.chkLimitEn->isChecked(), limitsOn);
        // Each limit box must be both disabled and unchecked; one OR covers both, and the message
        // names the box that fails.
        for (QCheckBox* box : p.chkLimit)
            EXPECT_FALSE(box->isEnabled() || box->isChecked()) << box->objectName().toStdString();
        EXPECT_FALSE(p.chkMarkerAlarm->isEnabled() || p.chkMarkerAlarm->isChecked());
        EXPECT_FALSE(Window().Notebook()->isTabEnabled(pgLimits));
    }
};

TEST_F(InternLimitControls, UnfreezingBringsThemInLineWithTheLogger)
{
    ReadTemperatureLimit();
    // The logger now has no temperature sensor; a frozen read leaves page 0 as it was.
    auto* freeze = Window().findChild<QCheckBox*>("chkFreeze");
    freeze->click();
    // Presence 0xFF for channel 7 reads as no sensor fitted, as the next assertion checks.
    logger_->Update([](sim::TSimAxo4xState& s) { s.Presence[7] = 0xFF; });
    Read();
    ASSERT_FALSE(Window().Record().ChannelPresent[7]);
    EXPECT_TRUE(Rec().chkLimitEn->isChecked()) << "frozen: page 0 stays";

    // Unfreezing alone, with no new read, brings the controls in line with the last read record:
    // the only limit's channel is gone, so limits are off.
    freeze->click();
    ExpectControls(false);  // the only limit is on a channel the logger lacks
    EXPECT_TRUE(dialogs_->Calls().empty());
}

TEST_F(InternLimitControls, ArrivingAtPageZeroShowsTheLimitRows)
{
    ReadTemperatureLimit();
    TRecordPage& p = Rec();
    QTabWidget* pages = Window().Notebook();
    // The rows change while another page is shown.
    pages->setCurrentIndex(pgFormat);
    ASSERT_EQ(pages->currentIndex(), pgFormat);
    // The rows are saved and cleared while another tab is current, so only the switch back to page
    // 0 can update the controls.
    const TInternLimitRows kept = p.Limits;
    p.Limits = TInternLimitRows{};
    pages->setCurrentIndex(pgRecord);
    ExpectControls(false);

    pages->setCurrentIndex(pgFormat);
    // Restoring the saved rows before the next switch shows that arriving at page 0 also turns
    // limits back on.
    p.Limits = kept;
    pages->setCurrentIndex(pgRecord);
    ExpectControls(true);
}

TEST_F(InternPages, InactiveLoggerShowsTheRememberedDefaults)
{
    TRegSetup& s = RegSetup();
    s.Rec = {1, 12, 2, 3, 0, 1};
    s.RecRate1 = 90;
    s.RecMode = 1;
    // Both remembered times lie in the past, 2 and 3 days ago, since DateTimeNow counts in days.
    s.RecStartTime = DateTimeNow() - 2;
    s.RecStopTime = DateTimeNow() - 3;
    // Taken before the read, so the read can be shown to move the stale start time to now or
    // later.
    const double before = DateTimeNow();
    Read();  // the simulated logger's memory is empty
    TRecordPage& p = Rec();
    EXPECT_EQ(p.cbx[0]->currentIndex(), 1);
    EXPECT_EQ(p.cbx[1]->currentIndex(), 0);  // 12 is beyond the list
    EXPECT_EQ(p.cbx[2]->currentIndex(), 2);
    // RecRate1 is kept in seconds: 90 becomes 90 * 512 = 46080 ticks on the page.
    EXPECT_EQ(p.RateTicks(1), 90 * 512);
    EXPECT_TRUE(p.rbnRecStart1->isChecked());
    EXPECT_TRUE(p.chkMarker->isChecked());
    EXPECT_GE(s.RecStartTime, before);
    // The stop time is moved too, to no earlier than the new start.
    EXPECT_GE(s.RecStopTime, s.RecStartTime);
    EXPECT_EQ(p.DateTimePicker1->date(), DateTimeToQDateTime(s.RecStartTime).date());

    // What the window remembers when it closes comes back for the next inactive logger.
    p.cbx[3]->setCurrentIndex(2);
    p.SetRate(2, 45 * 512);
    p.CheckBox1->setChecked(false);
    // A limit row set straight on the page, to be remembered when the window closes.
    p.Limits[7] = {2, 5, 1, 3, 12.5f, 30.0f};
    // close() runs the window's close handling, which stores the page into the remembered settings
    // checked below.
    Window().close();
    EXPECT_EQ(s.Rec[3], 2);
    // 45 * 512 ticks on the page is stored back as 45 seconds.
    EXPECT_EQ(s.RecRate2, 45);
    EXPECT_FALSE(s.RecLED);
    EXPECT_EQ(s.Limit_RL_STD[7], 2);
    EXPECT_EQ(s.Limit_RL_EXT[7], 5);
    EXPECT_EQ(s.Limit_AL_EXT[7], 3);
    EXPECT_FLOAT_EQ(s.Limit_ValueH[7], 30.0f);
    CloseWindow();
    // The values read back below come from the remembered settings, not from the closed window's
    // page.
    Read();
    EXPECT_EQ(Rec().cbx[3]->currentIndex(), 2);
    EXPECT_EQ(Rec().RateTicks(2), 45 * 512);
    EXPECT_FALSE(Rec().CheckBox1->isChecked());
    EXPECT_EQ(Rec().Limits[7].RecordExt, 5);
    EXPECT_FLOAT_EQ(Rec().Limits[7].L1, 12.5f);
}

// ---- Analog-input dialogs ----------------------------------------------------------------------

// The control input's levels speak the window's language, as on the AXO880's recording page.
TEST(InternRecordPage, ControlInputLevelsInEachLanguage)
{
    const std::vector<std::pair<int, std::vector<std::string>>> cases = {
        {0, {"L aktiv", "H aktiv"}},
        {1, {"L active", "H active"}},
        {2, {"L actif", "H actif"}},
    };
    const axo::test::TBuiltInTextsAfter builtIn;
    for (const auto& [language, items] : cases) {
        ApplyLanguage(InternLanguageTable(), language);
        // A fresh page per language, built after ApplyLanguage, so its items take the language
        // just applied.
        TRecordPage record(nullptr);
        EXPECT_EQ(axo::test::ItemTexts(record.cbxRecLevel), items) << language;
    }
}

// The internal page keeps its German captions in every language; the calibration dialog's buttons
// all speak the window's language, its help button too.
TEST(InternTexts, InternalPageStaysGermanAndTheCalibrationButtonsAreTranslated)
{
    struct Case {
        int Language;
        const char* Cancel;
        const char* Help;
    };
    const Case cases[] = {{0, "Abbrechen", "&Hilfe"}, {1, "Cancel", "&Help"}, {2, "Annuler", "&Aide"}};
    const axo::test::TBuiltInTextsAfter builtIn;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Language);
        ApplyLanguage(InternLanguageTable(), c.Language);
        TInternPage page(nullptr);
        EXPECT_EQ(page.btnInternRead->text().toStdString(), "Lesen");
        EXPECT_EQ(page.btnInternWrite->text().toStdString(), "Schreiben");
        TfrmCal cal;
        // OK is the same word in all three languages, so only Cancel and Help tell them apart.
        EXPECT_EQ(cal.findChild<QPushButton*>("Button13")->text().toStdString(), "OK");
        EXPECT_EQ(cal.findChild<QPushButton*>("Button14")->text().toStdString(), c.Cancel);
        EXPECT_EQ(cal.findChild<QPushButton*>("Button15")->text().toStdString(), c.Help);
    }
}

TEST(InternPagePickers, RegionalShortDateAndHoursAndMinutes)
{
    const TFormatSettings saved = FormatSettings();
    // The pages are built under ISO dates and a time format with seconds; the format is restored
    // at once, so the pickers show the format they were built with.
    SetFormatSettings({",", ".", "yyyy-MM-dd", "HH:mm:ss"});
    TRecordPage record(nullptr);
    TSettingsPage settings(nullptr);
    SetFormatSettings(saved);
    const double start = QDateTimeToDateTime(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
    // SetPickedTime splits one date-time across a date picker and a time picker.
    setup::SetPickedTime(record.DateTimePicker1, record.DateTimePicker2, start);
    setup::SetPickedTime(record.DateTimePicker3, record.DateTimePicker4, start);
    settings.dtpCal->setDate(QDate(2024, 3, 5));
    for (const QDateTimeEdit* p :
         std::initializer_list<const QDateTimeEdit*>{record.DateTimePicker1, record.DateTimePicker3, settings.dtpCal})
        EXPECT_EQ(p->text().toStdString(), "2024-03-05") << p->objectName().toStdString();
    // The time pickers show hours and minutes only, though the format they were built with has
    // seconds.
    for (const QDateTimeEdit* p :
         std::initializer_list<const QDateTimeEdit*>{record.DateTimePicker2, record.DateTimePicker4})
        EXPECT_EQ(p->text().toStdString(), "07:08") << p->objectName().toStdString();
    EXPECT_DOUBLE_EQ(setup::PickedTime(record.DateTimePicker1, record.DateTimePicker2), start)
        << "the seconds are kept";
}

TEST(InternAnalog, TwoPointScaleOfThePointPairs)
{
    struct Case {
        double la, lt, ha, ht;
        std::string gain, offset;
    };
    // Gain is (ht − lt) / (ha − la) and offset lt − gain × la: for the third pair 3 / 3900 =
    // 7.6923E-04 and 0 − 7.6923E-04 × 100 = -7.6923E-02.
    const Case cases[] = {{0, 0, 4095, 3, "7.3260E-04", "0.0000E+00"},
                          {0, -10, 4095, 10, "4.8840E-03", "-1.0000E+01"},
                          {100, 0, 4000, 3, "7.6923E-04", "-7.6923E-02"}};
    for (const Case& c : cases) {
        const auto s = TwoPointScale(c.la, c.lt, c.ha, c.ht);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(FormatExp(s->Gain), c.gain);
        EXPECT_EQ(FormatExp(s->Offset), c.offset);
    }
    // Equal ADC points would divide by zero, so no scale is returned.
    EXPECT_FALSE(TwoPointScale(4095, 0, 4095, 3).has_value());
    // The span ht − lt = 3.4e308 exceeds the largest double, so no scale is returned.
    EXPECT_FALSE(TwoPointScale(0, -1.7e308, 1, 1.7e308).has_value());
}

class InternAnalogDialog : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Restores demo mode and the format captured when the fixture was made, since tests here
        // change both.
        SetDemoMode(false);
        SetFormatSettings(saved_);
    }
    QString Edit(QWidget& d, const char* name) { return d.findChild<QLineEdit*>(name)->text(); }
    void Set(QWidget& d, const char* name, const QString& text) { d.findChild<QLineEdit*>(name)->setText(text); }
    TScopedDialogFake dialogs_;
    TFormatSettings saved_ = FormatSettings();
};

TEST_F(InternAnalogDialog, CalculatesWithTheRegionalSeparatorAndReturnsTheEditText)
{
    TFormatSettings comma = saved_;
    comma.DecimalSeparator = ",";
    SetFormatSettings(comma);
    TfrmAnalog d;
    d.Inputs[0] = {"", 2.0, 1.0, 3, "V"};
    d.Inputs[1] = {"", 1.0, 0.0, -1, "mA"};
    d.Prepare();
    EXPECT_EQ(d.findChild<QComboBox*>("cbxA2_fmt")->currentIndex(), -1);
    d.btnCalClick(0);
    // The computed gain matches the first TwoPointScale case, 3 / 4095, written with the comma
    // separator set above.
    EXPECT_EQ(Edit(d, "vedA1_gain"), "7,3260E-04");
    EXPECT_EQ(Edit(d, "vedA1_ofs"), "0,0000E+00");
    d.btnOKClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // OK parses the edit text, not the unrounded scale, so the gain comes back as 0.00073260
    // exactly as shown.
    EXPECT_DOUBLE_EQ(d.Inputs[0].Gain, 0.00073260);
    EXPECT_DOUBLE_EQ(d.Inputs[0].Offset, 0.0);
    EXPECT_EQ(d.Inputs[0].Unit, "V");
    EXPECT_EQ(d.Inputs[0].Format, 3);
    // Format -1 shows as no selection in the format box and is kept unchanged through OK.
    EXPECT_EQ(d.Inputs[1].Format, -1);
    EXPECT_TRUE(dialogs_->Calls().empty());
}

TEST_F(InternAnalogDialog, EqualPointsAndEmptyGainAreRefused)
{
    TfrmAnalog d;
    d.Inputs[0] = {"", 2.0, 1.0, 1, "V"};
    d.Prepare();
    // Setting the low ADC point to 4095 makes both points equal, so the calculation fails.
    Set(d, "vedA1L_adc", "4095");
    d.btnCalClick(0);
    ASSERT_EQ(dialogs_->Calls().size(), 1u);
    EXPECT_EQ(dialogs_->Last().Message.Text, Text(text::CalculationError));
    // After the failure the gain edit still shows the input's old gain, 2.0.
    EXPECT_EQ(Edit(d, "vedA1_gain"), QString::fromStdString(FormatExp(2.0)));
    Set(d, "vedA1_gain", "");
    // The result is preset to Rejected, so the check below shows OK did not accept an empty gain
    // and the gain stays 2.0.
    d.setResult(QDialog::Rejected);
    d.btnOKClick();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_DOUBLE_EQ(d.Inputs[0].Gain, 2.0);
}

TEST_F(InternAnalogDialog, NamesOnlyWithNamesAndTheMeasuredPoints)
{
    TfrmAnalog3 d;
    for (size_t k = 0; k < 4; ++k)
        d.Inputs[k] = {"N" + std::to_string(k), 1.0, 0.0, 2, "V"};
    d.SetWithNames(false);
    d.Prepare();
    Set(d, "edtA3_name", "Xx");
    d.btnOKClick();
    // Without names, OK leaves the inputs' names alone even though text was typed into the name
    // edit.
    EXPECT_EQ(d.Inputs[2].Name, "N2");
    d.SetWithNames(true);
    d.Prepare();
    EXPECT_EQ(Edit(d, "edtA3_name"), "N2");
    Set(d, "edtA3_name", "Ab");
    d.btnOKClick();
    EXPECT_EQ(d.Inputs[2].Name, "Ab");
    d.findChild<QPushButton*>("btnMeasureH3")->click();
    EXPECT_EQ(d.MeasuredPoint(), 6);

    TfrmAnalogLight light;
    light.findChild<QPushButton*>("btnMeasureH1")->click();
    EXPECT_EQ(light.MeasuredPoint(), 2);
    // In demo mode a measure click is refused with one dialog, and MeasuredPoint keeps its earlier
    // value, 2.
    SetDemoMode(true);
    light.findChild<QPushButton*>("btnMeasureL1")->click();
    EXPECT_EQ(light.MeasuredPoint(), 2);
    ASSERT_EQ(dialogs_->Calls().size(), 1u);
    EXPECT_EQ(dialogs_->Last().Message.Text, Text(setup::text::DemoRefused));
}

// A job failure that reaches an analog dialog shows the device error of a code a user can act on
// and the text of an invalid answer for any other; a done message shows nothing.
TEST_F(InternAnalogDialog, AFailedJobShowsItsErrorText)
{
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {14, "Der AXO meldet eine Exception !"}, {4, "Unbekannter Befehl"}, {99, "fehlerhafte Antwort !"}};
    TfrmAnalog3 d;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        dialogs_->Clear();
        dialogs_->PressEnter();
        // The failure is posted to the dialog's handle, and sendPostedEvents delivers it at once
        // so the dialog it shows can be checked right after.
        ASSERT_TRUE(PostMessage(d.Handle(), kMsgJob, evJobError, c.code, std::make_shared<TJobFailure>(c.code)));
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(dialogs_->Calls().size(), 1u);
        EXPECT_EQ(dialogs_->Last().Message.Text, c.text);
        EXPECT_EQ(dialogs_->Last().Message.Type, TMsgDlgType::mtError);
    }
    dialogs_->Clear();
    // A done event carries no failure and must show no dialog and report no problem.
    ASSERT_TRUE(PostMessage(d.Handle(), kMsgJob, evJobDone, 1));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(dialogs_->Calls().empty());
    EXPECT_TRUE(dialogs_->Problems().empty());
}

}  // namespace
}  // namespace axo::intern::test
