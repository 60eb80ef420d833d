// Chart templates in the viewer: saved and applied again, saved while the time window slides, the
// time-window items and the width they give the time axis, templates that name other channels,
// hold unparsable values, are missing or cannot be read, and the channels ticked on the Search page
// from a template.
#include "tests/programs/online/support_viewer.h"

#include "common/uFiles1V1.h"
#include "platform/uIniFile.h"

#include <QActionGroup>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace axo::online::test {
namespace {

class TemplateTest : public ViewerTest {
protected:
    // failing: an error box is expected after the file dialog.
    void UseTemplate(const std::string& fileName, bool failing = false)
    {
        // The file choice is queued before the trigger so the dialog the action opens finds it;
        // with failing, an Enter press is queued after it for the error box that follows the file
        // dialog.
        dialogs_->ChooseFile(fileName);
        if (failing)
            dialogs_->PressEnter();
        // A failed ASSERT in a void helper returns from the helper only, so a disabled action
        // skips the trigger but the calling test goes on and is marked failed.
        ASSERT_TRUE(Action("meFileTemplateUse")->isEnabled());
        Action("meFileTemplateUse")->trigger();
    }
    // Works like UseTemplate but drives Save As, so the chosen name becomes the file written and
    // an Enter press answers a write error when failing is set.
    void SaveTemplate(const std::string& fileName, bool failing = false)
    {
        dialogs_->ChooseFile(fileName);
        if (failing)
            dialogs_->PressEnter();
        ASSERT_TRUE(Action("meFileTemplateSaveAs")->isEnabled());
        Action("meFileTemplateSaveAs")->trigger();
    }
    TQtChartAdapter& Chart() { return W().Chart().Adapter(); }

    // What a template sets on the chart, the timer and the channels.
    struct TLook {
        std::vector<int> axes, widths;
        std::vector<TColor> colors;
        std::vector<std::string> formats;
        bool bottomAuto = false, leftAuto = false;
        double leftMin = 0, leftMax = 0, bottomMin = 0, bottomMax = 0, leftInc = 0;
        std::string leftFormat;
        bool leftGrid = false;
        int rate = 0, dispTime = 0;
        bool operator==(const TLook&) const = default;
    };
    // Curve data comes from the chart settings, one entry per curve in curve order, while axis
    // state is read from the chart adapter.
    TLook Look()
    {
        TLook l;
        TSettings& s = W().ChartSettings();
        for (int i = 0; i < s.CurveCount(); ++i) {
            l.axes.push_back(s.GetCurveAxis(i));
            l.widths.push_back(s.GetLineWidth(i));
            l.colors.push_back(s.GetCurveColor(i));
            l.formats.push_back(s.GetValueFormat(i));
        }
        l.bottomAuto = Chart().AxisAutomatic(TChartAxisKind::Bottom);
        l.leftAuto = Chart().AxisAutomatic(TChartAxisKind::Left);
        // Minimum and maximum are read only for a manual axis; for an automatic one they stay 0,
        // so a range the chart computes by itself never makes two looks differ.
        if (!l.leftAuto) {
            l.leftMin = Chart().AxisMinimum(TChartAxisKind::Left);
            l.leftMax = Chart().AxisMaximum(TChartAxisKind::Left);
        }
        if (!l.bottomAuto) {
            l.bottomMin = Chart().AxisMinimum(TChartAxisKind::Bottom);
            l.bottomMax = Chart().AxisMaximum(TChartAxisKind::Bottom);
        }
        l.leftInc = Chart().AxisIncrement(TChartAxisKind::Left);
        l.leftFormat = Chart().AxisValueFormat(TChartAxisKind::Left);
        l.leftGrid = Chart().AxisGridVisible(TChartAxisKind::Left);
        // Rate and window time are taken from the settings, not from the timer or the axis.
        l.rate = s.OnlineRate.Value;
        l.dispTime = s.DispTime.Value;
        return l;
    }
    // A look unlike the defaults.
    void SetOwnLook()
    {
        // Every field set here differs from what SetOtherLook sets, so switching between the two
        // changes each part of Look() and a test can see which template was applied.
        TSettings& s = W().ChartSettings();
        // Axis 2 is the right axis, as the first test expects after applying a template saved with
        // this look.
        s.SetCurveAxis(0, 2);
        s.SetCurveColor(1, 0x123456);
        s.SetLineWidth(1, 4);
        s.SetValueFormat(0, "0.00");
        Chart().SetAxisAutomatic(TChartAxisKind::Bottom, false);
        Chart().SetAxisMinMax(TChartAxisKind::Bottom, 1.0, 40.0);
        Chart().SetAxisAutomatic(TChartAxisKind::Left, false);
        Chart().SetAxisMinMax(TChartAxisKind::Left, -5.0, 250.0);
        Chart().SetAxisIncrement(TChartAxisKind::Left, 25.0);
        Chart().SetAxisValueFormat(TChartAxisKind::Left, "#.0");
        Chart().SetAxisGridVisible(TChartAxisKind::Left, true);
        s.OnlineRate.Value = 5000;
        s.DispTime.Value = 0;
    }
    void SetOtherLook()
    {
        // Puts curve 0 on axis 1 and curve 1 on axis 0, turns both axes automatic and sets a 60 s
        // window, unlike the manual ranges and zero window of SetOwnLook.
        TSettings& s = W().ChartSettings();
        s.SetCurveAxis(0, 1);
        s.SetCurveAxis(1, 0);
        s.SetCurveColor(1, 0x00FF00);
        s.SetLineWidth(1, 1);
        s.SetValueFormat(0, "0");
        Chart().SetAxisAutomatic(TChartAxisKind::Bottom, true);
        Chart().SetAxisAutomatic(TChartAxisKind::Left, true);
        Chart().SetAxisIncrement(TChartAxisKind::Left, 0.0);
        Chart().SetAxisValueFormat(TChartAxisKind::Left, "0.0");
        Chart().SetAxisGridVisible(TChartAxisKind::Left, false);
        s.OnlineRate.Value = 2000;
        s.DispTime.Value = 60;
    }

    // Template files are written into this directory, so each test starts without files left over
    // from the others.
    axo::test::TScratchDir dir_;
};

TEST_F(TemplateTest, ASavedTemplateAppliedAgainGivesTheSameLook)
{
    TRig rig(TOnlineFamily::Axo40, 301, "Halle");
    PollTwoChannels(rig, 2);
    SetOwnLook();
    const TLook saved = Look();
    // Kept to show that Save As neither proposes a name nor switches the template in use; the
    // dialog only starts in that template's folder.
    const std::string before = W().TemplateFileName();
    const std::string name = dir_.File("look.axs");
    SaveTemplate(name);
    EXPECT_EQ(dialogs_->Last().File.FileName, "") << "no name proposed";
    EXPECT_EQ(dialogs_->Last().File.StartFolder, GetFilePath(before));
    EXPECT_EQ(W().TemplateFileName(), before) << "saving does not change the template in use";
    ASSERT_TRUE(FileExists(name));

    // The ASSERT_FALSE proves the look really changed, so the equality after applying the template
    // cannot pass by accident.
    SetOtherLook();
    ASSERT_FALSE(Look() == saved);
    UseTemplate(name);
    EXPECT_EQ(W().TemplateFileName(), name);
    EXPECT_EQ(Look(), saved);
    EXPECT_TRUE(Chart().AxisVisible(TChartAxisKind::Right)) << "curve 0 lies on the right axis";
    EXPECT_TRUE(Chart().AxisVisible(TChartAxisKind::Left));
    // The template's rate of 5000 is stored at once, but the running timer keeps its 1000 ms
    // interval until the next tick.
    EXPECT_EQ(W().TimerInterval(), 1000) << "the new rate comes with the next tick";
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(TemplateTest, ATemplateSavedWhileTheWindowSlidesKeepsTheTimeAxisAutomatic)
{
    TRig rig(TOnlineFamily::Axo40, 302, "");
    rig.Ramp(1000, 10, 1'000'000'000);
    MakeWindow(TOnlineFamily::Axo40);
    ScanOne(kAxo40Channels);
    // A 2 s window makes the time axis slide once the points span more than two seconds.
    W().ChartSettings().DispTime.Value = 2;
    TickFirstAndShow();
    // Sliding switches the bottom axis to manual; the template saved afterwards must still record
    // it as automatic.
    ASSERT_TRUE(WaitForPolls([&] { return !Chart().AxisAutomatic(TChartAxisKind::Bottom); }));
    Stop();
    const std::string name = dir_.File("slide.axs");
    SaveTemplate(name);
    {
        TIniFile ini(name);
        EXPECT_EQ(ini.ReadString("Axis Bottom", "Auto", "?"), "1");
    }

    // Applied after a clear: the new points are shown and the window slides again.
    Action("meGraphClear")->trigger();
    // A zero window and a fixed range of 500 to 600 are set so that applying the template has to
    // restore both the automatic axis and the 2 s window.
    W().ChartSettings().DispTime.Value = 0;
    Chart().SetAxisAutomatic(TChartAxisKind::Bottom, false);
    Chart().SetAxisMinMax(TChartAxisKind::Bottom, 500.0, 600.0);
    UseTemplate(name);
    EXPECT_TRUE(Chart().AxisAutomatic(TChartAxisKind::Bottom));
    EXPECT_EQ(W().ChartSettings().DispTime.Value, 2);
    Click("btnStartStop");
    ASSERT_TRUE(WaitForPolls([&] { return Points(0) >= 1; }));
    // The new first point lying inside the axis range shows that the axis follows the new data and
    // not the old fixed range.
    EXPECT_LE(Chart().AxisMinimum(TChartAxisKind::Bottom), Chart().SeriesPoints(0)[0].X);
    EXPECT_GE(Chart().AxisMaximum(TChartAxisKind::Bottom), Chart().SeriesPoints(0)[0].X);
    Stop();
}

// The seconds a caption such as "30 s", "1 min" or "6 h" names; -1 for any other text.
int CaptionSeconds(const std::string& caption)
{
    // Example: "1 min" reads n=1 and unit "min" and gives 60; "6 h x" leaves "x" to read and gives
    // -1; "automatisch" fails on the number and gives -1.
    std::istringstream in(caption);
    int n = 0;
    std::string unit, rest;
    if (!(in >> n >> unit) || (in >> rest))
        return -1;
    return unit == "s" ? n : unit == "min" ? n * 60 : unit == "h" ? n * 3600 : -1;
}

// The time-window menu: opening it checks the item of the stored window; a timed item makes the
// time axis show that many seconds once the newest point lies so far beyond the oldest, and a
// template saved then keeps it; "automatisch" shows every point again; "manuell" does nothing.
TEST_F(TemplateTest, TimeWindowItemsSetTheWidthOfTheTimeAxis)
{
    // Matched by position to the timed menu items, which must therefore appear in ascending order.
    const int windows[] = {10, 30, 60, 1800, 3600, 21600, 86400};  // "10 s" .. "24 h", in order
    TRig rig(TOnlineFamily::Axo40, 308, "");
    ASSERT_NO_FATAL_FAILURE(PollFirstChannel(TOnlineFamily::Axo40));
    TSettings& s = W().ChartSettings();
    auto* menu = Find<QMenu>("meGraphDisptime");
    QAction* automatic = nullptr;
    QAction* manual = nullptr;
    std::vector<QAction*> timed;
    // Each item must be checkable and sit in an exclusive group, so checking one unchecks the
    // others.
    for (QAction* a : menu->actions()) {
        EXPECT_TRUE(a->isCheckable()) << a->text().toStdString();
        ASSERT_NE(a->actionGroup(), nullptr) << a->text().toStdString();
        EXPECT_TRUE(a->actionGroup()->isExclusive());
        if (a->text() == "automatisch")
            automatic = a;
        else if (a->text() == "manuell")
            manual = a;
        else
            timed.push_back(a);
    }
    ASSERT_NE(automatic, nullptr);
    ASSERT_NE(manual, nullptr);
    ASSERT_EQ(timed.size(), std::size(windows));
    EXPECT_EQ(timed.front()->text().toStdString(), "10 s");
    EXPECT_EQ(timed.back()->text().toStdString(), "24 h");
    for (std::size_t k = 0; k < timed.size(); ++k)
        EXPECT_EQ(CaptionSeconds(timed[k]->text().toStdString()), windows[k]) << timed[k]->text().toStdString();

    // Showing the menu checks the item whose seconds equal the stored window and leaves a value
    // that matches unchanged.
    for (std::size_t k = 0; k < timed.size(); ++k) {
        s.DispTime.Value = windows[k];
        emit menu->aboutToShow();
        EXPECT_TRUE(timed[k]->isChecked()) << windows[k];
        EXPECT_EQ(s.DispTime.Value, windows[k]);
    }
    // A window no item has: "automatisch" or "manuell" by the time axis, and no window any more.
    TQtChartAdapter& chart = Chart();
    // 45 s matches no item: the check falls to "automatisch" or "manuell" depending on whether the
    // bottom axis is automatic, and the stored window is reset to 0 in both cases.
    for (const bool automaticAxis : {true, false}) {
        chart.SetAxisAutomatic(TChartAxisKind::Bottom, automaticAxis);
        s.DispTime.Value = 45;
        emit menu->aboutToShow();
        EXPECT_TRUE((automaticAxis ? automatic : manual)->isChecked()) << automaticAxis;
        EXPECT_EQ(s.DispTime.Value, 0) << automaticAxis;
    }
    // Restored so the timed items below start from an automatic axis.
    chart.SetAxisAutomatic(TChartAxisKind::Bottom, true);

    for (std::size_t k = 0; k < timed.size(); ++k) {
        SCOPED_TRACE(timed[k]->text().toStdString());
        timed[k]->trigger();
        EXPECT_TRUE(timed[k]->isChecked());
        ASSERT_EQ(s.DispTime.Value, windows[k]);
        // The next point lands two windows beyond the one before, so the window has to slide.
        s.StartTime -= 2.0 * windows[k] / 86400.0;
        const int drawn = Points(0);
        // Waiting for one more point than before makes sure the axis has been laid out after the
        // shift.
        ASSERT_TRUE(WaitForPolls([&] { return Points(0) > drawn; }));
        const double newest = chart.SeriesPoints(0).back().X;
        // The axis must end at the newest point and be exactly one window wide, to within 1e-6.
        EXPECT_NEAR(chart.AxisMaximum(TChartAxisKind::Bottom), newest, 1e-6);
        EXPECT_NEAR(chart.AxisMaximum(TChartAxisKind::Bottom) - chart.AxisMinimum(TChartAxisKind::Bottom), windows[k],
                    1e-6);
    }
    // Choosing "automatisch" clears the window and turns the axis automatic again, so the range
    // once more reaches back to the first point at 0 or earlier.
    automatic->trigger();
    EXPECT_EQ(s.DispTime.Value, 0);
    EXPECT_TRUE(chart.AxisAutomatic(TChartAxisKind::Bottom));
    EXPECT_LE(chart.AxisMinimum(TChartAxisKind::Bottom), 0.0) << "the first point is shown again";
    ASSERT_NO_FATAL_FAILURE(Stop());

    // "manuell" must leave both the fixed range and the stored 30 s window as they are.
    chart.SetAxisMinMax(TChartAxisKind::Bottom, 5.0, 50.0);
    s.DispTime.Value = 30;
    manual->trigger();
    EXPECT_EQ(s.DispTime.Value, 30);
    EXPECT_EQ(chart.AxisMinimum(TChartAxisKind::Bottom), 5.0);
    EXPECT_EQ(chart.AxisMaximum(TChartAxisKind::Bottom), 50.0);

    // Choosing the last item, "24 h", before saving shows that the template stores the chosen
    // window under General/DispTime.
    timed.back()->trigger();
    const std::string name = dir_.File("day.axs");
    SaveTemplate(name);
    TIniFile ini(name);
    EXPECT_EQ(ini.ReadString("General", "DispTime", "?"), "86400");
}

TEST_F(TemplateTest, CurvesOfChannelsTheLoggerLacksChangeNothing)
{
    TRig rig(TOnlineFamily::Axo40, 303, "");
    PollTwoChannels(rig, 2);
    const TLook before = Look();
    const std::string name = dir_.File("other.axs");
    // Neither curve names a channel of the rig: the first has another module, the second has the
    // rig's module but an unknown channel name, so no curve may change.
    axo::test::WriteText(name, "[Curve0]\nModulName='AXO999'\nChannelName='nirgends'\nAxis=2\nColor=255\nWidth=7\n"
                               "[Curve1]\nModulName='AXO303'\nChannelName='auch nicht'\nAxis=0\n");
    UseTemplate(name);
    EXPECT_EQ(Look().axes, before.axes);
    EXPECT_EQ(Look().colors, before.colors);
    EXPECT_EQ(Look().widths, before.widths);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(TemplateTest, UnparsableValuesLeaveTheirsAndTheRestApplies)
{
    TRig rig(TOnlineFamily::Axo40, 304, "");
    PollTwoChannels(rig, 2);
    const int rate = W().ChartSettings().OnlineRate.Value;
    const std::string channel = W().SelectedChannels().GetChannel(1).Name;
    const int width = W().ChartSettings().GetLineWidth(1);
    const std::string name = dir_.File("odd.axs");
    // OnlineRate and Width do not parse and Min uses a comma, while DispTime, Auto and a Max with
    // a leading space and an exponent do parse; the module 'x' differs from the logger, but the
    // channel name matches the second selected channel.
    axo::test::WriteText(name, "[General]\nOnlineRate=schnell\nDispTime=30\n"
                               "[Axis Left]\nAuto=0\nMin=1,5\nMax=' 9.50000000000000E+0000'\n"
                               "[Curve0]\nModulName='x'\nChannelName='" +
                                   channel + "'\nAxis=2\nWidth=breit\n");
    UseTemplate(name);
    EXPECT_TRUE(Boxes().empty()) << "no error for values that do not parse";
    EXPECT_EQ(W().ChartSettings().OnlineRate.Value, rate);
    EXPECT_EQ(W().ChartSettings().DispTime.Value, 30);
    EXPECT_FALSE(Chart().AxisAutomatic(TChartAxisKind::Left));
    // The padded exponent form must still read as exactly 9.5.
    EXPECT_EQ(Chart().AxisMaximum(TChartAxisKind::Left), 9.5);
    // The module name 'x' does not match, yet the curve is applied to channel 1 because its
    // channel name matches.
    EXPECT_EQ(W().ChartSettings().GetCurveAxis(1), 2) << "matched by its channel name";
    EXPECT_EQ(W().ChartSettings().GetLineWidth(1), width);
}

TEST_F(TemplateTest, AMissingTemplateChangesNothing)
{
    TRig rig(TOnlineFamily::Axo40, 305, "");
    PollTwoChannels(rig, 2);
    SetOwnLook();
    const TLook before = Look();
    UseTemplate(dir_.File("gone.axs"));
    EXPECT_EQ(Look(), before);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(TemplateTest, AnUnreadableTemplateShowsAnErrorAndChangesNothing)
{
    TRig rig(TOnlineFamily::Axo40, 306, "");
    PollTwoChannels(rig, 2);
    SetOwnLook();
    const TLook before = Look();
    const std::string bad = dir_.File("folder.axs");
    // A directory under a template's name cannot be read as a template or written over, which
    // gives both error paths.
    std::filesystem::create_directory(bad);

    dialogs_->Clear();
    UseTemplate(bad, true);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(dialogs_->Last().Message.Type, TMsgDlgType::mtError);
    // The message must name both the reason and the path.
    EXPECT_NE(Boxes()[0].find("Die Vorlage kann nicht gelesen werden."), std::string::npos) << Boxes()[0];
    EXPECT_NE(Boxes()[0].find(bad), std::string::npos) << Boxes()[0];
    EXPECT_EQ(Look(), before);
    // After the error the viewer stays on the Online page.
    EXPECT_EQ(W().PageIndex(), pgOnline);

    // Saving over it fails the same way and leaves the folder alone.
    dialogs_->Clear();
    SaveTemplate(bad, true);
    ASSERT_EQ(Boxes().size(), 1u);
    // The exact text includes the system's error text for a directory.
    EXPECT_EQ(Boxes()[0], "Die Datei \"" + bad + "\" kann nicht geschrieben werden: Is a directory");
    EXPECT_TRUE(std::filesystem::is_directory(bad));
    EXPECT_EQ(Look(), before);

    // On the Search page the ticks stay as they were.
    Click("btnBack");
    // A tick is changed by hand and all ticks are recorded, to show that a failing template leaves
    // them as they were.
    List()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    std::vector<Qt::CheckState> ticks;
    for (int i = 0; i < List()->topLevelItemCount(); ++i)
        ticks.push_back(List()->topLevelItem(i)->checkState(0));
    dialogs_->Clear();
    UseTemplate(bad, true);
    ASSERT_EQ(Boxes().size(), 1u);
    for (int i = 0; i < List()->topLevelItemCount(); ++i)
        EXPECT_EQ(List()->topLevelItem(i)->checkState(0), ticks[static_cast<std::size_t>(i)]) << i;
    // On the Search page nothing is selected yet; the failed template must not add anything.
    EXPECT_EQ(W().SelectedChannels().Count(), 0);

    // "Weiter" shows the error and goes on without the template.
    dialogs_->Clear();
    // The Enter press is queued for the error box that "Weiter" raises when it tries the template
    // again.
    dialogs_->PressEnter();
    Click("btnShow");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(W().PageIndex(), pgOnline);
    // Polling starts without the template, so the timer must be stopped afterwards.
    EXPECT_TRUE(W().TimerEnabled());
    Stop();
}

TEST_F(TemplateTest, PreselectionTicksTheTemplatesChannels)
{
    TRig rig(TOnlineFamily::Axo40, 307, "");
    MakeWindow(TOnlineFamily::Axo40);
    // Before any scan there are no rows to tick.
    const std::string name = dir_.File("pick.axs");
    axo::test::WriteText(name, "[General]\nDispTime=10\n");
    UseTemplate(name);
    EXPECT_EQ(List()->topLevelItemCount(), 0);
    EXPECT_EQ(W().TemplateFileName(), name);

    ScanOne(kAxo40Channels);
    const TChannelList& all = W().AllChannels();
    // Channel 0 hidden by its own curve, channel 1 shown by a curve of another logger's channel of
    // that name; the channels the template does not name stay active.
    axo::test::WriteText(name, "[Curve0]\nModulName='" + all.GetChannel(0).ModulName + "'\nChannelName='" +
                                   all.GetChannel(0).Name + "'\nAxis=0\n[Curve1]\nModulName='AXO1'\nChannelName='" +
                                   all.GetChannel(1).Name + "'\nAxis=2\n[Curve2]\nModulName='" +
                                   all.GetChannel(2).ModulName + "'\nChannelName='" + all.GetChannel(2).Name +
                                   "'\nAxis=0\n");
    UseTemplate(name);
    // Axis 0 hides a channel, axis 2 shows it, and the other module's curve still matches channel
    // 1 by its name.
    EXPECT_EQ(List()->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(List()->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(List()->topLevelItem(2)->checkState(0), Qt::Unchecked);
    for (int i = 3; i < List()->topLevelItemCount(); ++i)
        EXPECT_EQ(List()->topLevelItem(i)->checkState(0), Qt::Checked) << i;
    EXPECT_TRUE(Find("btnShow")->isEnabled());
    // Applying on the Search page only sets ticks: the selected list, the chart series and the
    // window stay as they were.
    EXPECT_EQ(W().SelectedChannels().Count(), 0) << "the selected list is empty again";
    EXPECT_EQ(W().Chart().Adapter().SeriesCount(), 0) << "the chart is not touched";
    EXPECT_EQ(W().ChartSettings().DispTime.Value, 0) << "only the ticks come from the template";
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace axo::online::test
