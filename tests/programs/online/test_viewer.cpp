// The online viewers against simulated loggers of both families on pseudo-terminals: scan, channel
// list, polling with moving values, the sliding time window, failing loggers, a poll that runs at a
// stop (slow or silent logger), the record state, each page's minimum size, the refresh rates, the
// three languages and closing while a poll runs.
#include "tests/programs/online/support_viewer.h"
#include "tests/support/support_fit.h"
#include "tests/support/support_timer.h"

#include "programs/online/uOnlineCfgPage.h"

#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace axo::online::test {
namespace {

// Channel 0 ramps; each poll adds the value the logger answered. The AXO40 poll reads right after
// its measure request, so it gets the measurement of the previous poll; the AXO880 measures first
// on every poll (its record asks for a full read for ever) and reads after its wait.
TEST_F(ViewerTest, PollsDrawTheMovingValuesOfBothFamilies)
{
    struct TCase {
        TOnlineFamily family;
        int channels;       // present channels with names
        int64_t measureMs;  // how long the simulated measurement takes
        int behind;         // measurements the first poll's value lies behind the poll count
        double raw0, step;  // physical value of measurement 0 and its step
        const char* seriesTitle;
        const char* caption;
    };
    const TCase cases[] = {
        {TOnlineFamily::Axo40, 14, 1'000'000'000, 1, 100.0, 1.0, "p1= ", "AXO40 Online V"},
        {TOnlineFamily::Axo880, 15, 900, 0, 10.0, 1.0, "CH0= ", "AXO880 Online V"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.family));
        TRig rig(c.family, 4711, "Halle");
        // AXO40 p1: raw / 10 mbar; AXO880 channel 0: gain 0.1.
        rig.Ramp(1000, 10, c.measureMs);
        if (c.family == TOnlineFamily::Axo880)
            rig.Ramp(100, 10, c.measureMs);
        MakeWindow(c.family);
        EXPECT_EQ(W().windowTitle().toStdString().rfind(c.caption, 0), 0u) << W().windowTitle().toStdString();
        ASSERT_NO_FATAL_FAILURE(ScanOne(c.channels));
        EXPECT_EQ(List()->topLevelItem(0)->text(1).toStdString(), "Halle, AXO4711");
        EXPECT_EQ(W().Chart().LegendTitle(), (std::vector<std::string>{"AXO4711", "Halle"}));
        EXPECT_FALSE(Find("btnShow")->isEnabled()) << "nothing ticked yet";
        ASSERT_NO_FATAL_FAILURE(TickFirstAndShow());
        const std::string serialPart = c.family == TOnlineFamily::Axo880 ? " [SN4711]" : " [AXO4711]";
        EXPECT_NE(W().windowTitle().toStdString().find(serialPart), std::string::npos);

        ASSERT_TRUE(WaitForPolls([&] { return Points(0) >= 4; }));
        const auto points = W().Chart().Adapter().SeriesPoints(0);
        const int scanMeasures = 1;
        for (int k = 0; k < 4; ++k) {
            const int measurement = scanMeasures + k - c.behind;
            EXPECT_NEAR(points[static_cast<std::size_t>(k)].Y, c.raw0 + c.step * measurement, 1e-4) << "poll " << k;
            if (k > 0) {
                EXPECT_GT(points[static_cast<std::size_t>(k)].X, points[static_cast<std::size_t>(k - 1)].X);
            }
        }
        EXPECT_EQ(points[0].X, 0.0);
        EXPECT_EQ(W().Chart().SeriesTitle(0).rfind(c.seriesTitle, 0), 0u) << W().Chart().SeriesTitle(0);
        EXPECT_NE(W().Chart().FootText().find("Startzeit: "), std::string::npos);
        EXPECT_EQ(W().statusBar()->currentMessage().toStdString(), "Recordstatus:  inaktiv");

        Click("btnStartStop");  // stop
        EXPECT_FALSE(W().TimerEnabled());
        ASSERT_TRUE(WaitForTheStoppedPoll());
        EXPECT_EQ(Find("btnStartStop")->text().toStdString(), "&Fortsetzen");
        ASSERT_NO_FATAL_FAILURE(CloseWindow());
    }
}

TEST_F(ViewerTest, TimeWindowSlidesAndClearStartsOver)
{
    TRig rig(TOnlineFamily::Axo40, 77, "");
    rig.Ramp(1000, 10, 1'000'000'000);
    MakeWindow(TOnlineFamily::Axo40);
    ASSERT_NO_FATAL_FAILURE(ScanOne(kAxo40Channels));
    W().ChartSettings().DispTime.Value = 3;  // as the "10 s" item does, shorter for the test
    ASSERT_NO_FATAL_FAILURE(TickFirstAndShow());
    TQtChartAdapter& chart = W().Chart().Adapter();
    ASSERT_TRUE(WaitForPolls([&] { return Points(0) >= 7; }));
    ASSERT_NO_FATAL_FAILURE(Stop());
    EXPECT_FALSE(chart.AxisAutomatic(TChartAxisKind::Bottom));
    EXPECT_NEAR(chart.AxisMaximum(TChartAxisKind::Bottom) - chart.AxisMinimum(TChartAxisKind::Bottom), 3.0, 1e-9);
    EXPECT_GT(chart.AxisMinimum(TChartAxisKind::Bottom), 0.0);

    Find<QMenu>("meGraph");
    W().findChild<QAction*>("meGraphClear")->trigger();
    EXPECT_EQ(Points(0), 0);
    EXPECT_EQ(W().Chart().FootText(), " ");
    EXPECT_EQ(Find("btnStartStop")->text().toStdString(), "S&tart");
    Click("btnStartStop");
    ASSERT_TRUE(WaitForPolls([&] { return Points(0) >= 1; }));
    EXPECT_EQ(chart.SeriesPoints(0)[0].X, 0.0);
    EXPECT_LE(chart.AxisMinimum(TChartAxisKind::Bottom), 0.0) << "the first new point is shown";
    Click("btnStartStop");
}

TEST_F(ViewerTest, FailedPollShowsTheErrorAndReturnsToSearch)
{
    struct TCase {
        TOnlineFamily family;
        bool vanish;  // the logger is gone, else another logger answers
    };
    for (const TCase c : {TCase{TOnlineFamily::Axo40, false}, TCase{TOnlineFamily::Axo880, false},
                          TCase{TOnlineFamily::Axo880, true}}) {
        SCOPED_TRACE(static_cast<int>(c.family) * 10 + c.vanish);
        axo::test::TScratchDir ports;
        auto rig = std::make_unique<TRig>(c.family, 1234, "", ports.Path());
        MakeWindow(c.family);
        ASSERT_NO_FATAL_FAILURE(ScanOne(c.family == TOnlineFamily::Axo40 ? kAxo40Channels : 15));
        ASSERT_NO_FATAL_FAILURE(TickFirstAndShow());
        ASSERT_TRUE(WaitForPolls([&] { return Points(0) >= 1; }));
        dialogs_->Clear();
        dialogs_->PressEnter();
        // The poll running now may have met the logger before the change; the next one meets the change.
        const int changed = W().JobsStarted();
        if (c.vanish) {
            // Pulled: its port name is gone, then the line hangs up.
            rig->Unplug();
            rig.reset();
        } else {
            rig->Update([](sim::TSimCommonState& s) { s.SerialNumber = 999; });
        }
        const auto shown = [&] { return !dialogs_->Calls().empty() && W().PageIndex() == pgSearch; };
        ASSERT_TRUE(WaitUntil(shown, {axo::test::WrongWhen([&] { return W().JobsEnded() > changed && !shown(); },
                                                           "a poll after the change ended without its error "
                                                           "box and the Search page")}));
        EXPECT_FALSE(W().TimerEnabled());
        const std::string box = Messages().at(0);
        if (c.vanish)
            // A port that will not open again names itself and the reason on a line of its own.
            EXPECT_TRUE(box.starts_with("Kann seriellen Port nicht öffnen !\n\r/") ||
                        box.starts_with("Fehler beim Lesen/Schreiben des seriellen Ports !\n\r/"))
                << box;
        else
            EXPECT_EQ(box,
                      "Der angeschlossene AXO besitzt eine andere Serienummer !\n\rBitte lesen Sie den AXO neu ein !");
        EXPECT_FALSE(Find("btnShow")->isEnabled());
        ASSERT_NO_FATAL_FAILURE(CloseWindow());
        rig.reset();
    }
}

// How polling ends while a poll runs: "&Stopp", then "< &Zurück" or a new start, or neither.
enum class TStopBy { Stop, Back, StopThenStart };

// Stop or back while a poll runs: the poll ends by itself and its values are drawn; till then
// nothing that would share the port or read the chart is offered. A start in that time waits for
// the poll's end, also when its thread has ended and only its end is still queued.
TEST_F(ViewerTest, APollRunningAtAStopEndsByItselfAndIsDrawn)
{
    struct TCase {
        TOnlineFamily family;
        // Every answer this late, in real ms as the line's deadlines: the AXO40's poll of a few
        // requests still ends well within its stopped-poll bound (3000 ms on the test clock, 600 ms
        // real). The AXO880's poll waits 1000 ms between measure and read.
        int64_t lateMs;
        TStopBy by;
    };
    const TCase cases[] = {
        {TOnlineFamily::Axo40, 60, TStopBy::Stop},
        {TOnlineFamily::Axo880, 0, TStopBy::Stop},
        {TOnlineFamily::Axo880, 0, TStopBy::Back},
        {TOnlineFamily::Axo880, 0, TStopBy::StopThenStart},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.family) * 10 + static_cast<int>(c.by));
        TRig rig(c.family, 61, "");
        ASSERT_NO_FATAL_FAILURE(PollFirstChannel(c.family));
        if (c.lateMs > 0)
            rig.Peer().InjectFault(sim::TFault(sim::TFaultKind::Late, -1, std::nullopt, 0, c.lateMs));
        // The next poll has asked for its measurement and has its read still to do.
        const int measured = rig.Measures();
        ASSERT_TRUE(WaitForPolls([&] { return rig.Measures() > measured && W().PollBusy() == 1 && W().JobRunning(); }));
        const int before = Points(0);
        const int started = W().JobsStarted();
        Click("btnStartStop");
        if (c.by == TStopBy::Back) {
            Click("btnBack");
            EXPECT_EQ(W().PageIndex(), pgSearch);
            EXPECT_FALSE(Find("btnScanStop")->isEnabled()) << "no scan on the port the poll holds";
            EXPECT_FALSE(Find("btnShow")->isEnabled());
        } else {
            EXPECT_FALSE(Action("meFileSaveAs")->isEnabled()) << "no save while a late result may come";
            EXPECT_TRUE(Action("meGraphClear")->isEnabled());
        }
        if (c.by == TStopBy::StopThenStart) {
            // The poll's thread ends, its end waits in the queue: the start and a tick start nothing.
            ASSERT_TRUE(WaitOffTheEventLoop([&] { return !W().JobRunning(); }));
            Click("btnStartStop");
            EXPECT_EQ(W().PollBusy(), 1) << "the start keeps the busy flag of the stopped poll";
            W().Timer();
            EXPECT_EQ(W().JobsStarted(), started);
            ASSERT_TRUE(WaitForPolls([&] { return W().JobsStarted() > started && Points(0) >= before + 2; }));
            EXPECT_EQ(W().PageIndex(), pgOnline);
            Click("btnStartStop");
        } else {
            ASSERT_TRUE(WaitForTheStoppedPoll());
            EXPECT_EQ(Points(0), before + 1) << "the values of the stopped poll are drawn";
            EXPECT_EQ(W().JobsStarted(), started);
            if (c.by == TStopBy::Back) {
                EXPECT_EQ(W().PageIndex(), pgSearch);
                EXPECT_TRUE(Find("btnScanStop")->isEnabled());
                EXPECT_TRUE(Find("btnShow")->isEnabled());
            } else {
                EXPECT_EQ(W().PageIndex(), pgOnline);
                EXPECT_TRUE(Action("meFileSaveAs")->isEnabled());
                EXPECT_EQ(Find("btnStartStop")->text().toStdString(), "&Fortsetzen");
            }
        }
        EXPECT_TRUE(dialogs_->Calls().empty());
        ASSERT_NO_FATAL_FAILURE(CloseWindow());
    }
}

// A logger that stops answering keeps its poll retrying: only past the family's bound after the stop
// (3000 ms for the AXO40, 5000 ms for the AXO880, nominal) is the poll told to end, and that end
// leaves the page and the polling state as the user left them. Till then nothing that would share
// the port or read the chart is offered, and no second poll starts.
TEST_F(ViewerTest, APollThatHangsAtAStopIsEndedAndLeavesThePageAsItIs)
{
    struct TCase {
        TOnlineFamily family;
        TStopBy by;
        long boundMs;  // the family's bound, nominal
    };
    const TCase cases[] = {
        {TOnlineFamily::Axo40, TStopBy::Stop, 3000},          {TOnlineFamily::Axo40, TStopBy::Back, 3000},
        {TOnlineFamily::Axo40, TStopBy::StopThenStart, 3000}, {TOnlineFamily::Axo880, TStopBy::Stop, 5000},
        {TOnlineFamily::Axo880, TStopBy::Back, 5000},         {TOnlineFamily::Axo880, TStopBy::StopThenStart, 5000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.family) * 10 + static_cast<int>(c.by));
        TRig rig(c.family, 62, "");
        ASSERT_NO_FATAL_FAILURE(PollFirstChannel(c.family));
        rig.Peer().InjectFault(sim::TFault(sim::TFaultKind::Silence, -1));
        ASSERT_TRUE(WaitForPolls([&] { return W().JobRunning() && W().PollBusy() == 1; }));
        const size_t seen = rig.Peer().Requests().size();
        ASSERT_TRUE(WaitDuringJob([&] { return rig.Peer().Requests().size() >= seen + 2; }, "it retried"));
        const int before = Points(0);
        const int started = W().JobsStarted();  // the hung poll
        axo::test::TTimerWatch bound(W(), "StoppedPollBound");
        ASSERT_NE(bound.Timer(), nullptr);
        ASSERT_FALSE(bound.Timer()->isActive());
        Click("btnStartStop");
        if (c.by == TStopBy::Back)
            Click("btnBack");
        if (c.by == TStopBy::StopThenStart)
            Click("btnStartStop");
        // Started by the stop, on the clock's real time base: converted back, the family's bound.
        ASSERT_TRUE(bound.Timer()->isActive());
        EXPECT_EQ(bound.NominalMs(), c.boundMs);
        W().Timer();  // a tick already on its way
        const auto hung = [&] { return W().JobsEnded() < started; };
        const std::vector<axo::test::TWrongEvent> wrong = {
            axo::test::WrongWhen([&] { return bound.Fired() == 0 && !hung(); },
                                 "the poll ended before the bound had passed"),
            axo::test::WrongWhen([&] { return hung() && W().JobsStarted() > started; },
                                 "a second poll started while the stopped one ran"),
            axo::test::WrongWhen([&] { return hung() && Action("meFileSaveAs")->isEnabled(); },
                                 "\"Speichern unter..\" was offered while the stopped poll ran"),
            axo::test::WrongWhen(
                [&] { return hung() && (Find("btnScanStop")->isEnabled() || Find("btnShow")->isEnabled()); },
                "a scan or a start was offered while the stopped poll ran"),
            BusyFlagLeftSet(),
        };
        // Polling that goes on starts its next poll as soon as the ended one is handled.
        if (c.by == TStopBy::StopThenStart) {
            std::vector<axo::test::TWrongEvent> going = wrong;
            going.push_back(axo::test::WrongWhen([&] { return !W().TimerEnabled(); }, "polling stopped"));
            ASSERT_TRUE(WaitUntil([&] { return W().JobsStarted() > started; }, going, bound.PastIt()));
        } else {
            ASSERT_TRUE(WaitUntil([&] { return !hung(); }, wrong, bound.PastIt()));
        }
        EXPECT_EQ(bound.Fired(), 1) << "the bound's end told the poll to end";
        EXPECT_TRUE(dialogs_->Calls().empty()) << "a poll the window ended shows no box";
        EXPECT_EQ(Points(0), before);
        rig.Peer().ClearFaults();
        switch (c.by) {
        case TStopBy::Stop:
            EXPECT_EQ(W().PageIndex(), pgOnline);
            EXPECT_EQ(Find("btnStartStop")->text().toStdString(), "&Fortsetzen");
            EXPECT_TRUE(Action("meFileSaveAs")->isEnabled());
            Click("btnStartStop");
            ASSERT_TRUE(WaitForPolls([&] { return Points(0) > before; }));
            Click("btnStartStop");
            break;
        case TStopBy::Back:
            EXPECT_EQ(W().PageIndex(), pgSearch);
            EXPECT_FALSE(W().TimerEnabled());
            EXPECT_TRUE(Find("btnShow")->isEnabled());
            ASSERT_NO_FATAL_FAILURE(Scan(ChannelsOf(c.family)));
            EXPECT_EQ(W().JobsStarted(), started + 1);
            break;
        case TStopBy::StopThenStart:
            EXPECT_EQ(W().PageIndex(), pgOnline);
            EXPECT_EQ(Find("btnStartStop")->text().toStdString(), "&Stopp") << "polling goes on";
            ASSERT_TRUE(WaitForPolls([&] { return Points(0) > before; }));
            Click("btnStartStop");
            break;
        }
        EXPECT_TRUE(dialogs_->Calls().empty());
        ASSERT_NO_FATAL_FAILURE(CloseWindow());
    }
}

// The status line after each poll: "inaktiv" when bit 0 of the memory state says that no recording
// is in the memory; else "aktiv" for bit 1 of the status (recording); else "in Vorbereitung" for
// bit 0 of the status (armed); else "inaktiv". The scan reads these bytes, the poll does not.
TEST_F(ViewerTest, RecordStateComesFromTheMemoryStateAndStatusBits)
{
    struct TCase {
        uint8_t memoryState;
        uint8_t status;
        int language;  // 0 German, 1 English, 2 French
        const char* shown;
    };
    const TCase cases[] = {
        {0x01, 0x02, 0, "Recordstatus: inaktiv"},
        {0x01, 0x01, 0, "Recordstatus: inaktiv"},
        {0xFE, 0x02, 0, "Recordstatus: aktiv"},
        {0x00, 0x03, 0, "Recordstatus: aktiv"},
        {0x00, 0x01, 0, "Recordstatus: in Vorbereitung"},
        {0x00, 0xFC, 0, "Recordstatus: inaktiv"},
        {0x00, 0x00, 0, "Recordstatus: inaktiv"},
        {0x00, 0x02, 1, "state of record: active"},
        {0x00, 0x01, 1, "state of record: in preparation"},
        {0x01, 0x00, 1, "state of record: inactive"},
        {0x00, 0x02, 2, "État de l’enregistrement des données : actif"},
        {0x00, 0x01, 2, "État de l’enregistrement des données : en préparation"},
        {0x01, 0x00, 2, "État de l’enregistrement des données : inactif"},
    };
    TRig rig(TOnlineFamily::Axo40, 63, "");
    MakeWindow(TOnlineFamily::Axo40);
    ASSERT_TRUE(WaitUntil([&] { return !PortSearchRunning(); }));
    ASSERT_EQ(Find<QComboBox>("cbxPort")->count(), 1);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.shown);
        ApplyLanguage(OnlineLanguageTable(), c.language);
        rig.Update([&](sim::TSimCommonState& s) {
            s.MemoryState = c.memoryState;
            s.Status = c.status;
        });
        if (W().PageIndex() == pgOnline)
            Click("btnBack");
        ASSERT_NO_FATAL_FAILURE(Scan(kAxo40Channels));
        ASSERT_NO_FATAL_FAILURE(TickFirstAndShow());
        ASSERT_TRUE(WaitForPolls([&] { return Points(0) >= 1; }));
        EXPECT_EQ(W().statusBar()->currentMessage().toStdString(), c.shown);
        const auto cut = axo::test::CutStatusTexts(W().statusBar());
        EXPECT_TRUE(cut.empty()) << axo::test::JoinLines(cut);
        ASSERT_NO_FATAL_FAILURE(Stop());
    }
}

// The minimum window size follows the page: the chart 350 x 250, the monitor none, every other
// page 600 x 500.
TEST_F(ViewerTest, EachPageHasItsMinimumWindowSize)
{
    TRig rig(TOnlineFamily::Axo40, 64, "");
    MakeWindow(TOnlineFamily::Axo40);
    EXPECT_EQ(W().minimumSize(), QSize(600, 500)) << "the Search page at creation";
    ASSERT_NO_FATAL_FAILURE(ScanOne(kAxo40Channels));
    ASSERT_NO_FATAL_FAILURE(TickFirstAndShow());
    ASSERT_TRUE(WaitForPolls([&] { return Points(0) >= 1; }));
    ASSERT_NO_FATAL_FAILURE(Stop());
    struct TStep {
        const char* how;
        std::function<void()> go;
        int page;
        QSize minimum;
    };
    const TStep steps[] = {
        {"stopped chart", [] {}, pgOnline, {350, 250}},
        {"View > Monitor", [&] { Action("meViewMonitor")->trigger(); }, pgMonitor, {0, 0}},
        {"View > Graph", [&] { Action("meViewGraph")->trigger(); }, pgOnline, {350, 250}},
        {"Graph > Properties", [&] { Action("meGraphProperties")->trigger(); }, pgCfg, {600, 500}},
        {"< Back from the Cfg page", [&] { W().CfgPage().OKButton()->click(); }, pgOnline, {350, 250}},
        {"saving", [&] { W().SetPage(pgSave, 0); }, pgSave, {600, 500}},
        {"back to the chart", [&] { W().SetPage(pgOnline, 0); }, pgOnline, {350, 250}},
        {"< Back", [&] { Click("btnBack"); }, pgSearch, {600, 500}},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.how);
        s.go();
        ASSERT_EQ(W().PageIndex(), s.page);
        EXPECT_EQ(W().minimumSize(), s.minimum);
    }
}

// A "Rate" setting below 1000 starts polling at 1000 ms: the polls after the first come a second
// apart, and the rate menu shows "1 s".
TEST_F(ViewerTest, AStoredRateBelowOneSecondPollsEverySecond)
{
    RegOnline().Rate = 500;
    TRig rig(TOnlineFamily::Axo40, 65, "");
    MakeWindow(TOnlineFamily::Axo40);
    ASSERT_NO_FATAL_FAILURE(ScanOne(kAxo40Channels));
    ASSERT_NO_FATAL_FAILURE(TickFirstAndShow());
    ASSERT_TRUE(WaitForPolls([&] { return Points(0) >= 3; }));
    EXPECT_EQ(W().TimerInterval(), 1000);
    const auto points = W().Chart().Adapter().SeriesPoints(0);
    for (std::size_t k = 1; k < points.size(); ++k)  // a timer may fire up to 5 % early
        EXPECT_GE(points[k].X - points[k - 1].X, 0.94) << "poll " << k;
    emit Find<QMenu>("meGraphRate")->aboutToShow();
    EXPECT_EQ(CheckedRate(), "1 s");
    ASSERT_NO_FATAL_FAILURE(Stop());
}

// The nine items of the rate menu and their intervals; the two fastest are hidden. A click takes
// the item's interval as the rate and brings the next poll 1000 ms later, which sets the new
// interval; opening the menu checks the item of the rate, "1 s" for one that no shown item has.
TEST_F(ViewerTest, RateItemsCarryTheirIntervals)
{
    struct TRow {
        const char* caption;
        int ms;
        bool shown;
    };
    const TRow rows[] = {
        {"0.05 s", 50, false}, {"0.1 s", 100, false}, {"1 s", 1000, true},   {"2 s", 2000, true},   {"5 s", 5000, true},
        {"10 s", 10000, true}, {"20 s", 20000, true}, {"30 s", 30000, true}, {"60 s", 60000, true},
    };
    TRig rig(TOnlineFamily::Axo40, 66, "");
    MakeWindow(TOnlineFamily::Axo40);
    ASSERT_NO_FATAL_FAILURE(ScanOne(kAxo40Channels));
    ASSERT_NO_FATAL_FAILURE(TickFirstAndShow());
    ASSERT_TRUE(WaitForPolls([&] { return Points(0) >= 1; }));
    auto* menu = Find<QMenu>("meGraphRate");
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(std::size(rows)));
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        const TRow& r = rows[k];
        SCOPED_TRACE(r.caption);
        QAction* item = items[static_cast<qsizetype>(k)];
        EXPECT_EQ(item->text().toStdString(), r.caption);
        EXPECT_EQ(item->isVisible(), r.shown);
        W().ChartSettings().OnlineRate.Value = r.ms;
        emit menu->aboutToShow();
        EXPECT_EQ(CheckedRate(), r.shown ? r.caption : "1 s");
        if (!r.shown)
            continue;
        W().ChartSettings().OnlineRate.Value = 1000;
        item->trigger();
        EXPECT_TRUE(item->isChecked());
        EXPECT_EQ(W().ChartSettings().OnlineRate.Value, r.ms);
        EXPECT_EQ(W().TimerInterval(), 1000);
    }
    // "2 s" while polling: the next poll sets that interval.
    items[3]->trigger();
    const int started = W().JobsStarted();
    ASSERT_TRUE(WaitForPolls([&] { return W().JobsStarted() > started; }));
    EXPECT_EQ(W().TimerInterval(), 2000);
    ASSERT_NO_FATAL_FAILURE(Stop());
}

// "r:o" or the "Autostart" setting scans at window creation: on the remembered port at once, without
// one through the port search, and with no logger found a clear message instead of a port error.
TEST_F(ViewerTest, StartupScanOnTheRememberedPortStartsAtOnce)
{
    TRig rig(TOnlineFamily::Axo40, 4711, "");
    SetCmdLineArgs({"p:" + rig.Peer().SlavePath()});
    ResetPortSearch();
    RegOnline().Autostart = true;
    MakeWindow(TOnlineFamily::Axo40);
    EXPECT_EQ(W().JobsStarted(), 1) << "the scan starts with the window";
    EXPECT_FALSE(PortSearchRunning());
    ASSERT_TRUE(WaitForScan());
    EXPECT_EQ(List()->topLevelItemCount(), kAxo40Channels);
    EXPECT_TRUE(dialogs_->Calls().empty());
}

TEST_F(ViewerTest, StartupScanWithoutAPortScansTheLoggerTheSearchFinds)
{
    TRig rig(TOnlineFamily::Axo40, 4711, "");
    SetCmdLineArgs({"r:o"});
    ResetPortSearch();
    MakeWindow(TOnlineFamily::Axo40);
    EXPECT_EQ(W().JobsStarted(), 0) << "no scan on an empty port name";
    // The window takes the search's results and starts the scan in one step.
    const auto listed = [&] { return !W().JobRunning() && List()->topLevelItemCount() > 0; };
    ASSERT_TRUE(WaitUntil(
        listed, {axo::test::WrongWhen([&] { return !PortSearchRunning() && W().JobsStarted() == 0; },
                                      "the search ended and no scan started"),
                 axo::test::WrongWhen([&] { return W().JobsStarted() > 1; }, "a second scan started"),
                 axo::test::EndedBefore([&] { return W().JobsEnded() > 0; }, listed, "the channels were listed")}));
    EXPECT_EQ(List()->topLevelItemCount(), kAxo40Channels);
    EXPECT_EQ(Find<QComboBox>("cbxPort")->count(), 1);
    EXPECT_TRUE(dialogs_->Calls().empty());
}

TEST_F(ViewerTest, StartupScanWithoutAnyLoggerSaysSo)
{
    dialogs_->PressEnter();
    SetCmdLineArgs({"r:o"});
    ResetPortSearch();
    MakeWindow(TOnlineFamily::Axo40);
    // The window takes the search's results and answers them in one step.
    ASSERT_TRUE(WaitUntil([&] { return !dialogs_->Calls().empty() && !PortSearchRunning(); },
                          {axo::test::WrongWhen([&] { return !PortSearchRunning() && dialogs_->Calls().empty(); },
                                                "the search ended without its message")}));
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Kein AXO gefunden: an keinem seriellen Port antwortet ein AXO dieses Typs !"});
    EXPECT_EQ(W().JobsStarted(), 0);
    EXPECT_EQ(W().PageIndex(), pgSearch);
}

TEST_F(ViewerTest, LanguagesSwitchEveryCaption)
{
    struct TCase {
        int language;
        const char* search;
        const char* next;
        const char* exit;
        const char* graph;
        const char* rate;
        const char* selectAll;
    };
    const TCase cases[] = {
        {0, "&Suchen", "&Weiter >", "E&nde", "Graph", "Aktualisierungsrate", "Alle &ein"},
        {1, "&Search", "Nex&t >", "E&xit", "Graph", "Refresh rate", "Select &all"},
        {2, "&Rechercher", "&Suivant >", "&Quitter", "Graphique", "Taux de mise à jour", "Sélectionner &tout"},
    };
    EXPECT_EQ(OnlineLanguageTable().Rows().size(), 92u);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.language);
        ApplyLanguage(OnlineLanguageTable(), c.language);
        MakeWindow(TOnlineFamily::Axo880);
        EXPECT_EQ(Find("btnScanStop")->text().toStdString(), c.search);
        EXPECT_EQ(Find("btnShow")->text().toStdString(), c.next);
        EXPECT_EQ(Find("btnExit0")->text().toStdString(), c.exit);
        EXPECT_EQ(Find<QMenu>("meGraph")->title().toStdString(), c.graph);
        EXPECT_EQ(Find<QMenu>("meGraphRate")->title().toStdString(), c.rate);
        EXPECT_EQ(Find("btnSelect")->text().toStdString(), c.selectAll);
        EXPECT_EQ(List()->headerItem()->text(2).toStdString(), c.language == 2 ? "Capteur" : "Sensor");
        CloseWindow();
        ResetLanguageModule();
    }
}

TEST_F(ViewerTest, ClosingWhilePollRuns)
{
    TRig rig(TOnlineFamily::Axo880, 57, "");
    MakeWindow(TOnlineFamily::Axo880);
    ASSERT_NO_FATAL_FAILURE(ScanOne(15));
    ASSERT_NO_FATAL_FAILURE(TickFirstAndShow());
    rig.Peer().InjectFault(sim::TFault(sim::TFaultKind::Silence, -1));
    ASSERT_TRUE(WaitForPolls([&] { return W().JobRunning(); }));
    W().close();
    window_.reset();
    EXPECT_EQ(RunningJobCount(), 0u) << "the running poll was ended with the window";
    EXPECT_EQ(axo880::AXOList().Count(), 0u);
}

TEST_F(ViewerTest, RefreshIntervalOfZeroIsUsedAsOneSecond)
{
    TRig rig(TOnlineFamily::Axo40, 58, "");
    MakeWindow(TOnlineFamily::Axo40);
    ASSERT_NO_FATAL_FAILURE(ScanOne(kAxo40Channels));
    ASSERT_NO_FATAL_FAILURE(TickFirstAndShow());
    W().ChartSettings().OnlineRate.Value = 0;
    ASSERT_TRUE(WaitForPolls([&] { return Points(0) >= 1; }));
    EXPECT_EQ(W().TimerInterval(), 1000);
    Click("btnStartStop");
}

}  // namespace
}  // namespace axo::online::test
