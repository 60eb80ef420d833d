// Saving what the viewer's chart shows: the file read back gives the chart's channels, times and
// values; the proposed file names; cancel and failure of a save, and closing while one runs.
#include "tests/programs/online/support_viewer.h"

#include "common/uAxoDateTime.h"
#include "common/uFiles1V1.h"
#include "datafiles/uDataFile1V0.h"
#include "platform/uIniFile.h"
#include "programs/online/uOnlineSavePage.h"
#include "tests/support/support_process.h"

#include <QProgressBar>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace axo::online::test {
namespace {

namespace fs = std::filesystem;

// What a data file holds, block by block as the reader finds them.
struct TReadBack {
    bool Valid = false;
    bool Clean = false;
    std::vector<uint16_t> Types;
    double StartTime = 0;  // days since 2000-01-01
    std::vector<std::string> Modules, Names, Units;
    std::vector<int32_t> Serials;
    std::vector<double> RowTimes;            // days since the start
    std::vector<std::vector<float>> Values;  // one per row, one value per channel
};

TReadBack ReadBack(const std::string& fileName)
{
    TReadBack r;
    const auto f = TDataFile::Open(fileName);
    r.Valid = f->IsValidFile();
    if (!r.Valid)
        return r;
    auto strings = [&](std::vector<std::string>& out) {
        while (f->BlockPosition() < f->BlockSize())
            out.push_back(f->ReadString());
    };
    while (f->NextBlock()) {
        r.Types.push_back(f->BlockType());
        switch (static_cast<TDataBlockType>(f->BlockType())) {
        case TDataBlockType::StartTimeBlock: r.StartTime = f->ReadDouble(); break;
        case TDataBlockType::ModuleBlock: strings(r.Modules); break;
        case TDataBlockType::ChannelNameBlock: strings(r.Names); break;
        case TDataBlockType::UnitBlock: strings(r.Units); break;
        case TDataBlockType::SerialBlock:
            while (f->BlockPosition() < f->BlockSize())
                r.Serials.push_back(f->ReadLong());
            break;
        case TDataBlockType::DataBlock:
            while (f->BlockPosition() < f->BlockSize()) {
                r.RowTimes.push_back(f->ReadDouble());
                std::vector<float> row;
                for (std::size_t c = 0; c < r.Names.size(); ++c)
                    row.push_back(f->ReadSingle());
                r.Values.push_back(row);
            }
            break;
        default: break;
        }
    }
    r.Clean = f->EndedCleanly();
    return r;
}

TDateTime At(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTimeToDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
}

TEST(ProposedDataFileName, FolderOfTheLastNameAndTheStartTime)
{
    SetProgramFileName("/opt/axo/axo40_online");
    struct TCase {
        const char* dataFileName;
        TDateTime start;
        const char* expected;
    };
    const TCase cases[] = {
        {"/data/run/old.axo", At(2026, 3, 4, 5, 6, 7), "/data/run/AXO_260304_050607.axo"},
        {"/data/run/", At(2026, 12, 31, 23, 59, 58), "/data/run/AXO_261231_235958.axo"},
        // A folder without its trailing separator counts as a file: its parent takes the new one.
        {"/data/run", At(2026, 3, 4, 5, 6, 7), "/data/AXO_260304_050607.axo"},
        {"", At(2026, 3, 4, 5, 6, 7), "/opt/axo/AXO_260304_050607.axo"},
        // No poll set a start time yet.
        {"/data/run/old.axo", -1, "/data/run/AXO_991229_000000.axo"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.dataFileName);
        EXPECT_EQ(ProposedDataFileName(c.dataFileName, c.start), c.expected);
    }
    SetProgramFileName({});
}

// The Save page's button is one of the viewer's own texts, switched with the table.
TEST_F(ViewerTest, TheSavePageSpeaksTheChosenLanguage)
{
    const char* cancel[] = {"&Abbruch", "&Cancel", "&Annuler"};
    for (int language = 0; language < 3; ++language) {
        SCOPED_TRACE(language);
        EXPECT_EQ(ApplyOnlineLanguage(language), language);
        MakeWindow(TOnlineFamily::Axo40);
        EXPECT_EQ(Find("btnCancel")->text().toStdString(), cancel[language]);
        EXPECT_EQ(Find("btnShow")->text().toStdString(), language == 1   ? "Nex&t >"
                                                         : language == 2 ? "&Suivant >"
                                                                         : "&Weiter >");
        CloseWindow();
        ResetLanguageModule();
    }
}

class SavingTest : public ViewerTest {
protected:
    // Many points at once: fixed axes spare the chart a rescale per point.
    void AddPoints(int series, int count)
    {
        TQtChartAdapter& chart = W().Chart().Adapter();
        chart.SetAxisAutomatic(TChartAxisKind::Bottom, false);
        chart.SetAxisAutomatic(TChartAxisKind::Left, false);
        for (int k = 0; k < count; ++k)
            chart.AppendPoint(series, 100.0 + k, k);
    }
    // "Speichern unter.." with the file chosen; waits for the window to come back.
    void SaveAs(const std::string& fileName)
    {
        dialogs_->ChooseFile(fileName);
        ASSERT_NO_FATAL_FAILURE(StartSave());
        ASSERT_TRUE(WaitForTheSavesEnd());
    }
    // "Speichern unter.." with the file dialog scripted: the Save page shows while the save runs.
    void StartSave()
    {
        ASSERT_TRUE(Action("meFileSaveAs")->isEnabled());
        savesEnded_ = W().SavesEnded();
        Action("meFileSaveAs")->trigger();
        ASSERT_EQ(W().PageIndex(), pgSave) << "no save started";
    }
    // Waits for what the save started last leads to; fails at once when the window has handled the
    // save's end and the condition still does not hold.
    bool WaitDuringSave(const std::function<bool()>& condition, const std::string& before)
    {
        return WaitUntil(
            condition, {axo::test::EndedBefore([this] { return W().SavesEnded() > savesEnded_; }, condition, before)});
    }
    bool WaitForTheSavesEnd()
    {
        return WaitDuringSave([&] { return !W().SaveRunning() && W().PageIndex() == pgOnline; },
                              "the window was back on the online page");
    }
    void ExpectStoppedOnlinePage()
    {
        EXPECT_EQ(W().PageIndex(), pgOnline);
        EXPECT_EQ(Find("btnStartStop")->text().toStdString(), "&Fortsetzen");
        EXPECT_TRUE(Action("meFileSaveAs")->isEnabled());
        EXPECT_TRUE(Find<QMenu>("meGraph")->menuAction()->isEnabled());
    }

    axo::test::TScratchDir dir_;
    int savesEnded_ = 0;  // the window's count before the save started last
};

TEST_F(SavingTest, TheSavedFileHoldsWhatTheChartShowed)
{
    TRig rig(TOnlineFamily::Axo40, 4711, "Halle");
    ASSERT_NO_FATAL_FAILURE(PollTwoChannels(rig, 3));
    TQtChartAdapter& chart = W().Chart().Adapter();
    // An instant only the second channel has.
    chart.AppendPoint(1, chart.SeriesPoints(1).back().X + 0.25, 7.5);
    const std::string name = dir_.File("run.axo");
    SaveAs(name);
    ExpectStoppedOnlinePage();
    EXPECT_TRUE(dialogs_->Problems().empty());
    EXPECT_EQ(W().DataFileName(), name);

    const TReadBack r = ReadBack(name);
    ASSERT_TRUE(r.Valid);
    EXPECT_TRUE(r.Clean);
    EXPECT_EQ(r.Modules, (std::vector<std::string>{"Halle, AXO4711", "Halle, AXO4711"}));
    EXPECT_EQ(r.Names, (std::vector<std::string>{W().SelectedChannels().GetChannel(0).Name,
                                                 W().SelectedChannels().GetChannel(1).Name}));
    EXPECT_EQ(r.Units[0], W().SelectedChannels().GetChannel(0).Unit);
    EXPECT_EQ(r.Serials, (std::vector<int32_t>{4711, 4711}));
    EXPECT_NEAR(r.StartTime, W().ChartSettings().StartTime - 36526.0, 1e-9);

    // Every instant of either series is one row, in time order; a channel without a sample there is NaN.
    std::vector<TChartPoint> a = chart.SeriesPoints(0), b = chart.SeriesPoints(1);
    std::vector<double> instants;
    for (const auto* s : {&a, &b})
        for (const TChartPoint& p : *s)
            if (std::find(instants.begin(), instants.end(), p.X) == instants.end())
                instants.push_back(p.X);
    std::sort(instants.begin(), instants.end());
    ASSERT_EQ(r.RowTimes.size(), instants.size());
    for (std::size_t k = 0; k < instants.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(r.RowTimes[k] * 86400.0, instants[k], 1e-6);
        for (int c = 0; c < 2; ++c) {
            const auto& pts = c == 0 ? a : b;
            const auto it =
                std::find_if(pts.begin(), pts.end(), [&](const TChartPoint& p) { return p.X == instants[k]; });
            if (it == pts.end())
                EXPECT_TRUE(std::isnan(r.Values[k][static_cast<std::size_t>(c)]));
            else
                EXPECT_EQ(r.Values[k][static_cast<std::size_t>(c)], static_cast<float>(it->Y));
        }
    }
    EXPECT_TRUE(FileExists(dir_.File("run.axs"))) << "the template beside the data file";

    // The next proposal lies in the folder of the file just saved and is named after the start time.
    const QDateTime start = DateTimeToQDateTime(W().ChartSettings().StartTime);
    const std::string stamp = QLocale::c().toString(start, "yyMMdd_HHmmss").toStdString();
    SaveAs(dir_.File("second.axo"));
    EXPECT_EQ(dialogs_->Last().File.StartFolder, dir_.Path() + "/");
    EXPECT_EQ(dialogs_->Last().File.FileName, "AXO_" + stamp + ".axo");
    EXPECT_EQ(dialogs_->Last().File.Kind, TFileDialogKind::Save);
}

// A logger whose line hangs up during polling: the box names the port, the window is back on the
// Search page, and "Speichern unter.." there still saves every point drawn before the failure, as
// drawn, until a new scan replaces the curves.
TEST_F(SavingTest, AfterAFailedPollTheCurvesDrawnSoFarCanStillBeSaved)
{
    TRig rig(TOnlineFamily::Axo40, 4711, "Halle");
    ASSERT_NO_FATAL_FAILURE(ShowTwoChannels(rig, 3));
    dialogs_->Clear();
    dialogs_->PressEnter();
    rig.Peer().InjectFault(sim::TFault(sim::TFaultKind::HangUp));
    ASSERT_TRUE(WaitUntil([&] { return !dialogs_->Calls().empty() && W().PageIndex() == pgSearch; }));
    const std::string box = Messages().at(0);
    EXPECT_NE(box.find(rig.Peer().SlavePath() + ": "), std::string::npos) << box;
    TQtChartAdapter& chart = W().Chart().Adapter();
    const std::vector<TChartPoint> a = chart.SeriesPoints(0), b = chart.SeriesPoints(1);
    ASSERT_GE(a.size(), 3u);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(W().CurvesKept());

    const std::string name = dir_.File("kept.axo");
    dialogs_->ChooseFile(name);
    ASSERT_TRUE(Action("meFileSaveAs")->isEnabled());
    savesEnded_ = W().SavesEnded();
    Action("meFileSaveAs")->trigger();
    ASSERT_TRUE(WaitDuringSave([&] { return !W().SaveRunning() && W().PageIndex() == pgSearch; },
                               "the window was back on the Search page"));
    const TReadBack r = ReadBack(name);
    ASSERT_TRUE(r.Valid);
    EXPECT_EQ(r.Serials, (std::vector<int32_t>{4711, 4711}));
    ASSERT_EQ(r.RowTimes.size(), a.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(r.RowTimes[k] * 86400.0, a[k].X, 1e-6);
        EXPECT_EQ(r.Values[k], (std::vector<float>{static_cast<float>(a[k].Y), static_cast<float>(b[k].Y)}));
    }
    EXPECT_TRUE(Action("meFileSaveAs")->isEnabled()) << "saved once, they can be saved again";

    // A new scan replaces them.
    dialogs_->PressEnter().PressEnter();
    const int ended = W().JobsEnded();
    Click("btnScanStop");
    EXPECT_FALSE(W().CurvesKept());
    EXPECT_FALSE(Action("meFileSaveAs")->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return W().JobsEnded() > ended; }));
}

// What the Search page offers to save after a failed poll: the curves it drew, once it drew any,
// until a new display ("&Weiter >") or a new scan ("&Suchen") replaces them.
TEST_F(SavingTest, AFailedPollLeavesItsCurvesToSaveTillANewDisplay)
{
    enum class TStep {
        FailAtOnce,    // "&Weiter >" while another logger answers: the first poll fails
        PollThenFail,  // "&Weiter >", samples drawn, then another logger answers
        ShowAgain,     // a tick changed, "&Weiter >", "S&tart": the first poll fails
        ScanAgain,     // "&Suchen", the channels listed again
    };
    struct TCase {
        const char* name;
        std::vector<TStep> steps;
        bool kept;  // curves left to save on the Search page
    };
    const TCase cases[] = {
        {"failed before its first sample", {TStep::FailAtOnce}, false},
        {"failed after its samples", {TStep::PollThenFail}, true},
        {"a new display failed before its first sample", {TStep::PollThenFail, TStep::ShowAgain}, false},
        {"a new scan", {TStep::PollThenFail, TStep::ScanAgain}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRig rig(TOnlineFamily::Axo40, 4711, "Halle");
        rig.Ramp(1000, 10, 1'000'000'000);
        MakeWindow(TOnlineFamily::Axo40);
        ASSERT_NO_FATAL_FAILURE(ScanOne(kAxo40Channels));
        List()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        List()->topLevelItem(2)->setCheckState(0, Qt::Checked);
        dialogs_->Clear();
        uint32_t serial = 4711;
        // Another logger on the port from the next poll on; waits for that poll's error box and the
        // Search page, and fails at once when a poll after the change ends without them or none runs.
        const auto otherLogger = [&](const std::function<void()>& start) {
            const std::size_t boxes = dialogs_->Calls().size();
            dialogs_->PressEnter();
            const int changed = W().JobsStarted();
            rig.Update([&](sim::TSimCommonState& s) { s.SerialNumber = ++serial; });
            start();
            const auto shown = [&] { return dialogs_->Calls().size() > boxes && W().PageIndex() == pgSearch; };
            return WaitUntil(
                shown, {axo::test::WrongWhen([&] { return W().JobsEnded() > changed && !shown(); },
                                             "a poll after the change ended without its error box"),
                        axo::test::WrongWhen([&] { return !shown() && !W().TimerEnabled() && !W().JobRunning(); },
                                             "nothing polls")});
        };
        for (const TStep step : c.steps) {
            switch (step) {
            case TStep::FailAtOnce:
                ASSERT_TRUE(otherLogger([&] { Click("btnShow"); }));
                EXPECT_EQ(Points(0), 0) << "no sample came";
                break;
            case TStep::ShowAgain:
                List()->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
                List()->topLevelItem(2)->setCheckState(0, Qt::Checked);
                // The poll failed while polling: the new display comes stopped, "S&tart" polls.
                Click("btnShow");
                ASSERT_EQ(W().PageIndex(), pgOnline);
                EXPECT_EQ(Find("btnStartStop")->text().toStdString(), "S&tart");
                ASSERT_TRUE(otherLogger([&] { Click("btnStartStop"); }));
                EXPECT_EQ(Points(0), 0) << "no sample came";
                break;
            case TStep::PollThenFail:
                Click("btnShow");
                ASSERT_TRUE(WaitForPolls([&] { return Points(0) >= 3; }));
                ASSERT_TRUE(otherLogger([] {}));
                break;
            case TStep::ScanAgain:
                Click("btnScanStop");
                ASSERT_TRUE(WaitForScan());
                break;
            }
        }
        EXPECT_EQ(W().PageIndex(), pgSearch);
        EXPECT_EQ(W().CurvesKept(), c.kept);
        EXPECT_EQ(Action("meFileSaveAs")->isEnabled(), c.kept) << "\"Speichern unter..\" offered";
        ASSERT_NO_FATAL_FAILURE(CloseWindow());
    }
}

TEST_F(SavingTest, ACancelledDialogSavesNothing)
{
    TRig rig(TOnlineFamily::Axo40, 12, "");
    ASSERT_NO_FATAL_FAILURE(PollTwoChannels(rig, 3));
    dialogs_->Cancel();
    Action("meFileSaveAs")->trigger();
    EXPECT_FALSE(W().SaveRunning());
    ExpectStoppedOnlinePage();
    EXPECT_TRUE(dir_.Entries().empty());
}

TEST_F(SavingTest, TheTemplateBesideTheFileKeepsASlidingTimeAxisAutomatic)
{
    TRig rig(TOnlineFamily::Axo40, 13, "");
    rig.Ramp(1000, 10, 1'000'000'000);
    MakeWindow(TOnlineFamily::Axo40);
    ASSERT_NO_FATAL_FAILURE(ScanOne(kAxo40Channels));
    W().ChartSettings().DispTime.Value = 2;
    ASSERT_NO_FATAL_FAILURE(TickFirstAndShow());
    ASSERT_TRUE(WaitForPolls([&] { return !W().Chart().Adapter().AxisAutomatic(TChartAxisKind::Bottom); }));
    ASSERT_NO_FATAL_FAILURE(Stop());
    SaveAs(dir_.File("slide.axo"));
    TIniFile ini(dir_.File("slide.axs"));
    EXPECT_EQ(ini.ReadString("Axis Bottom", "Auto", "?"), "1");
    EXPECT_EQ(ini.ReadString("General", "DispTime", "?"), "2");
}

// A save large enough that the cancel comes while rows are being written.
TEST_F(SavingTest, CancelKeepsThePartialFileAndItsTemplate)
{
    TRig rig(TOnlineFamily::Axo40, 14, "");
    ASSERT_NO_FATAL_FAILURE(PollTwoChannels(rig, 3));
    constexpr int kPoints = 400000;
    const int before = Points(0);
    AddPoints(0, kPoints);
    const std::string name = dir_.File("cut.axo");
    dialogs_->ChooseFile(name);
    ASSERT_NO_FATAL_FAILURE(StartSave());
    EXPECT_FALSE(Find<QMenu>("meFile")->menuAction()->isEnabled());
    EXPECT_FALSE(Find<QMenu>("meView")->menuAction()->isEnabled());
    Click("btnCancel");
    ASSERT_TRUE(WaitForTheSavesEnd());
    ExpectStoppedOnlinePage();
    const TReadBack r = ReadBack(name);
    ASSERT_TRUE(r.Valid);
    EXPECT_LT(r.RowTimes.size(), static_cast<std::size_t>(kPoints + before)) << "the cancel stopped the rows";
    EXPECT_EQ(r.Names.size(), 2u);
    EXPECT_TRUE(FileExists(dir_.File("cut.axs")));
    EXPECT_TRUE(Boxes().empty()) << "a cancel is no error";
}

TEST_F(SavingTest, AFailedSaveNamesFileAndReasonAndReturnsToTheOnlinePage)
{
    TRig rig(TOnlineFamily::Axo40, 15, "");
    ASSERT_NO_FATAL_FAILURE(PollTwoChannels(rig, 3));
    axo::test::WriteText(dir_.File("plain"), "not a folder");
    struct TCase {
        std::string fileName;
        const char* reason;
    };
    std::vector<TCase> cases = {
        {dir_.File("missing/x.axo"), "No such file or directory"},
        {dir_.File("plain/x.axo"), "Not a directory"},
    };
    std::filesystem::create_directory(dir_.File("locked"));
    std::filesystem::permissions(dir_.File("locked"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (geteuid() != 0)  // the superuser writes into a read-only folder
        cases.push_back({dir_.File("locked/x.axo"), "Permission denied"});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.fileName);
        dialogs_->Clear();
        dialogs_->ChooseFile(c.fileName).PressEnter();
        ASSERT_NO_FATAL_FAILURE(StartSave());
        ASSERT_TRUE(WaitDuringSave([&] { return dialogs_->Calls().size() == 2; }, "its error box came"));
        EXPECT_EQ(dialogs_->Last().Message.Type, TMsgDlgType::mtError);
        EXPECT_EQ(dialogs_->Last().Message.Text,
                  "Die Datei \"" + c.fileName + "\" kann nicht geschrieben werden: " + c.reason);
        EXPECT_FALSE(W().SaveRunning());
        ExpectStoppedOnlinePage();
    }
    std::filesystem::permissions(dir_.File("locked"), std::filesystem::perms::owner_all);
    std::vector<std::string> left = dir_.Entries();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"locked", "plain"})) << "no file stays behind";
    EXPECT_TRUE(std::filesystem::is_empty(dir_.File("locked")));
}

// The sentence follows the window's language; the reason is the system's own text.
class SavingLanguage : public SavingTest, public ::testing::WithParamInterface<int> {};

TEST_P(SavingLanguage, TheFailureSpeaksTheWindowsLanguage)
{
    const std::string name = dir_.File("missing/x.axo");
    const std::string expected[] = {
        "Die Datei \"" + name + "\" kann nicht geschrieben werden: No such file or directory",
        "The file \"" + name + "\" cannot be written: No such file or directory",
        "Le fichier \"" + name + "\" ne peut pas être écrit : No such file or directory",
    };
    const int language = GetParam();
    ASSERT_EQ(ApplyOnlineLanguage(language), language);
    TRig rig(TOnlineFamily::Axo40, 18, "");
    ASSERT_NO_FATAL_FAILURE(PollTwoChannels(rig, 2));
    dialogs_->Clear();
    dialogs_->ChooseFile(name).PressEnter();
    ASSERT_NO_FATAL_FAILURE(StartSave());
    ASSERT_TRUE(WaitDuringSave([&] { return dialogs_->Calls().size() == 2; }, "its error box came"));
    EXPECT_EQ(dialogs_->Last().Message.Text, expected[language]);
}

INSTANTIATE_TEST_SUITE_P(Languages, SavingLanguage, ::testing::Values(0, 1, 2), [](const auto& info) {
    return std::string(info.param == 0 ? "German" : info.param == 1 ? "English" : "French");
});

TEST_F(SavingTest, ClosingWhileASaveRunsLetsItFinishItsFile)
{
    TRig rig(TOnlineFamily::Axo40, 16, "");
    ASSERT_NO_FATAL_FAILURE(PollTwoChannels(rig, 3));
    AddPoints(1, 100000);
    const int rows = Points(1);
    const std::string name = dir_.File("closing.axo");
    dialogs_->ChooseFile(name);
    Action("meFileSaveAs")->trigger();
    W().close();
    window_.reset();
    EXPECT_EQ(RunningJobCount(), 0u) << "the window waited for its save";
    const TReadBack r = ReadBack(name);
    ASSERT_TRUE(r.Valid);
    EXPECT_TRUE(r.Clean);
    EXPECT_GE(r.RowTimes.size(), static_cast<std::size_t>(rows));
}

TEST_F(SavingTest, ProgressMovesTheBar)
{
    TRig rig(TOnlineFamily::Axo40, 17, "");
    ASSERT_NO_FATAL_FAILURE(PollTwoChannels(rig, 3));
    AddPoints(0, 20000);
    int highest = 0;
    auto* bar = Find<QProgressBar>("ProgressBar1");
    ASSERT_NE(bar, nullptr);
    dialogs_->ChooseFile(dir_.File("p.axo"));
    ASSERT_NO_FATAL_FAILURE(StartSave());
    EXPECT_EQ(bar->value(), 0);
    ASSERT_TRUE(WaitDuringSave(
        [&] {
            highest = std::max(highest, bar->value());
            return !W().SaveRunning() && W().PageIndex() == pgOnline;
        },
        "the window was back on the online page"));
    EXPECT_GT(highest, 0);
    EXPECT_LE(highest, 100);
}

// ---------------------------------------------------------------- kinds of name

// The name that meets a save: the data file "t.axo" or the template "t.axs" beside it.
enum class TNamed { DataFile, Template };

struct TKindRig {
    axo::test::TScratchDir Dir{axo::test::TScratchBase::ShortTmp};  // a socket's path is short
    std::optional<axo::test::TFifo> Fifo;
    std::string File(const std::string& name) const { return Dir.File(name); }
};

using axo::test::ModeOf;

const std::string kOldTemplate = "[Own]\nkept=1\n";

struct TKindCase {
    const char* Name;
    // Makes a name of the kind.
    std::function<void(TKindRig&, const std::string& name)> Setup;
    // The system's reason in the error box; nullptr when the save succeeds.
    const char* Reason;
    // What reached the file, read after the save; nullopt where nothing can be read back.
    std::function<std::optional<std::string>(TKindRig&, const std::string& name)> Written;
    // What the name itself is afterwards.
    std::function<void(TKindRig&, const std::string& name)> Check;
    bool Unprivileged = false;
};

std::optional<std::string> Contents(TKindRig&, const std::string& name)
{
    return axo::test::ReadText(name);
}

void ExpectLinkToADevice(TKindRig&, const std::string& name)
{
    EXPECT_TRUE(fs::is_symlink(name));
    EXPECT_EQ(fs::status(name).type(), fs::file_type::character) << "the device stays";
}

const TKindCase kKinds[] = {
    {"NewName", [](TKindRig&, const std::string&) {}, nullptr, Contents,
     [](TKindRig&, const std::string& name) { EXPECT_TRUE(S_ISREG(ModeOf(name))); }},
    {"ExistingFile",
     [](TKindRig&, const std::string& name) {
         axo::test::WriteText(name, kOldTemplate);
         ::chmod(name.c_str(), 0640);
     },
     nullptr, Contents, [](TKindRig&, const std::string& name) { EXPECT_EQ(ModeOf(name) & 07777, 0640u); }},
    {"SymbolicLink",
     [](TKindRig& r, const std::string& name) {
         axo::test::WriteText(r.File("real"), kOldTemplate);
         fs::create_symlink("real", name);
     },
     nullptr, [](TKindRig& r, const std::string&) { return std::optional(axo::test::ReadText(r.File("real"))); },
     [](TKindRig&, const std::string& name) { EXPECT_TRUE(fs::is_symlink(name)); }},
    {"HardLinkedFile",
     [](TKindRig& r, const std::string& name) {
         axo::test::WriteText(name, kOldTemplate);
         fs::create_hard_link(name, r.File("second"));
     },
     nullptr, Contents,
     [](TKindRig& r, const std::string& name) {
         EXPECT_EQ(fs::hard_link_count(name), 2u);
         EXPECT_EQ(axo::test::ReadText(r.File("second")), axo::test::ReadText(name));
     }},
    {"Fifo", [](TKindRig& r, const std::string& name) { r.Fifo.emplace(name); }, nullptr,
     [](TKindRig& r, const std::string&) { return std::optional(r.Fifo->ReadAvailable()); },
     [](TKindRig&, const std::string& name) { EXPECT_TRUE(S_ISFIFO(ModeOf(name))); }},
    {"LinkToDevNull",
     [](TKindRig&, const std::string& name) { fs::create_symlink(axo::test::SafeDevice("/dev/null"), name); }, nullptr,
     [](TKindRig&, const std::string&) { return std::optional<std::string>(); }, ExpectLinkToADevice},
    {"LinkToDevFull",
     [](TKindRig&, const std::string& name) { fs::create_symlink(axo::test::SafeDevice("/dev/full"), name); },
     "No space left on device", nullptr, ExpectLinkToADevice},
    {"Folder", [](TKindRig&, const std::string& name) { fs::create_directory(name); }, "Is a directory", nullptr,
     [](TKindRig&, const std::string& name) { EXPECT_TRUE(fs::is_empty(name)); }},
    {"Socket", [](TKindRig&, const std::string& name) { EXPECT_TRUE(axo::test::MakeSocketFile(name)); },
     "No such device or address", nullptr,
     [](TKindRig&, const std::string& name) { EXPECT_TRUE(S_ISSOCK(ModeOf(name))); }},
    {"ReadOnlyFile",
     [](TKindRig&, const std::string& name) {
         axo::test::WriteText(name, "keep me");
         ::chmod(name.c_str(), 0444);
     },
     "Permission denied", nullptr,
     [](TKindRig&, const std::string& name) { EXPECT_EQ(axo::test::ReadText(name), "keep me"); }, true},
};

void PrintTo(const TKindCase& c, std::ostream* os)
{
    *os << c.Name;
}

class SavingKinds : public SavingTest, public ::testing::WithParamInterface<std::tuple<TKindCase, TNamed>> {};

TEST_P(SavingKinds, EachKindOfNameIsWrittenOrRefused)
{
    const auto& [c, named] = GetParam();
    if (c.Unprivileged)
        AXO_RUN_UNPRIVILEGED();
    TKindRig kind;
    const std::string data = kind.File("t.axo");
    const std::string templ = kind.File("t.axs");
    const std::string& name = named == TNamed::DataFile ? data : templ;
    c.Setup(kind, name);

    TRig rig(TOnlineFamily::Axo40, 30, "");
    ASSERT_NO_FATAL_FAILURE(PollTwoChannels(rig, 2));
    dialogs_->Clear();
    dialogs_->ChooseFile(data);
    if (c.Reason)
        dialogs_->PressEnter();
    ASSERT_NO_FATAL_FAILURE(StartSave());
    ASSERT_TRUE(
        WaitDuringSave([&] { return !W().SaveRunning() && W().PageIndex() == pgOnline && dialogs_->Pending() == 0; },
                       "the window was back on the online page with the box answered"));
    ExpectStoppedOnlinePage();

    if (c.Reason) {
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0], "Die Datei \"" + name + "\" kann nicht geschrieben werden: " + c.Reason);
    } else {
        EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
    }
    c.Check(kind, name);
    // The file beside the one of the kind: a refused data file gets no template; a refused
    // template leaves the data file complete.
    if (named == TNamed::DataFile) {
        if (c.Reason) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(templ)));
        } else {
            EXPECT_NE(axo::test::ReadText(templ).find("[General]"), std::string::npos);
        }
    } else {
        const TReadBack r = ReadBack(data);
        EXPECT_TRUE(r.Valid && r.Clean);
    }
    if (c.Reason)
        return;
    const std::optional<std::string> written = c.Written(kind, name);
    if (!written)
        return;
    if (named == TNamed::DataFile) {
        // What reached the file reads back as the whole data file.
        axo::test::WriteText(kind.File("copy.axo"), *written);
        const TReadBack r = ReadBack(kind.File("copy.axo"));
        EXPECT_TRUE(r.Valid && r.Clean);
        EXPECT_EQ(r.Names.size(), 2u);
    } else {
        EXPECT_NE(written->find("[General]"), std::string::npos) << *written;
        // An old template is read before it is updated, and what it held beyond the keys stays.
        if (c.Name != std::string("NewName") && c.Name != std::string("Fifo")) {
            EXPECT_EQ(written->rfind(kOldTemplate, 0), 0u) << *written;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SavingKinds,
                         ::testing::Combine(::testing::ValuesIn(kKinds),
                                            ::testing::Values(TNamed::DataFile, TNamed::Template)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Name) +
                                    (std::get<1>(info.param) == TNamed::DataFile ? "_DataFile" : "_Template");
                         });


// One poll answer six read deadlines late (3000 ms nominal): polling goes on without a box, and a
// poll whose answers may have been shifted keeps no value. Every point drawn and saved is a
// measurement of the ramp, each later than the one before: a value taken from another request's
// answer would repeat one or fall out of the ramp.
TEST_F(SavingTest, AVeryLateAnswerLeavesNoValueOfItsPollAndPollingGoesOn)
{
    struct TCase {
        TOnlineFamily family;
        int16_t base, step;  // the ramp of channel 0, raw
        double raw0, gain;   // its physical value at measurement 0, and per measurement
    };
    // AXO40 p1: raw / 10 mbar; AXO880 channel 0: gain 0.1.
    const TCase cases[] = {
        {TOnlineFamily::Axo40, 1000, 10, 100.0, 1.0},
        {TOnlineFamily::Axo880, 100, 10, 10.0, 1.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.family));
        TRig rig(c.family, 4711, "");
        rig.Ramp(c.base, c.step, c.family == TOnlineFamily::Axo40 ? 1'000'000'000 : 900);
        ASSERT_NO_FATAL_FAILURE(PollFirstChannel(c.family));
        rig.Peer().InjectFault(sim::TFault(sim::TFaultKind::Late, 1, std::nullopt, 0, 3000));
        const int ended = W().JobsEnded();
        ASSERT_TRUE(WaitForPolls([&] { return W().JobsEnded() > ended + 1 && rig.Peer().HeldAnswers() == 0; }));
        const int after = Points(0);
        ASSERT_TRUE(WaitForPolls([&] { return Points(0) >= after + 3; })) << "polling went on";
        ASSERT_NO_FATAL_FAILURE(Stop());
        EXPECT_EQ(Boxes(), std::vector<std::string>{});

        const std::vector<TChartPoint> points = W().Chart().Adapter().SeriesPoints(0);
        const int measures = rig.Measures();
        int last = -1;
        for (std::size_t k = 0; k < points.size(); ++k) {
            SCOPED_TRACE(k);
            const double m = (points[k].Y - c.raw0) / c.gain;
            EXPECT_NEAR(m, std::round(m), 1e-4) << "no measurement of the ramp: " << points[k].Y;
            EXPECT_GT(std::lround(m), last);
            EXPECT_LE(std::lround(m), measures);
            last = static_cast<int>(std::lround(m));
        }
        const std::string name = dir_.File(c.family == TOnlineFamily::Axo40 ? "late40.axo" : "late880.axo");
        SaveAs(name);
        const TReadBack r = ReadBack(name);
        ASSERT_TRUE(r.Valid);
        ASSERT_EQ(r.Values.size(), points.size());
        for (std::size_t k = 0; k < points.size(); ++k)
            EXPECT_EQ(r.Values[k], (std::vector<float>{static_cast<float>(points[k].Y)})) << k;
        CloseWindow();
    }
}

// After a stop and after a save the start button has the focus, in both viewers: Return continues.
TEST_F(SavingTest, AfterStopAndAfterASaveTheStartButtonHasTheFocus)
{
    for (TOnlineFamily family : {TOnlineFamily::Axo880, TOnlineFamily::Axo40}) {
        SCOPED_TRACE(family == TOnlineFamily::Axo880 ? "AXO880" : "AXO40");
        TRig rig(family, 12, "");
        ASSERT_NO_FATAL_FAILURE(PollFirstChannel(family));
        ASSERT_NO_FATAL_FAILURE(Stop());
        ASSERT_NE(W().focusWidget(), nullptr);
        EXPECT_EQ(W().focusWidget()->objectName().toStdString(), "btnStartStop");
        Find("btnBack")->setFocus();
        ASSERT_NO_FATAL_FAILURE(SaveAs(dir_.File(family == TOnlineFamily::Axo880 ? "a.axo" : "b.axo")));
        ASSERT_NE(W().focusWidget(), nullptr);
        EXPECT_EQ(W().focusWidget()->objectName().toStdString(), "btnStartStop");
        CloseWindow();
    }
}

}  // namespace
}  // namespace axo::online::test
