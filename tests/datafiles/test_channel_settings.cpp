// Viewer channel settings: the channel lists and TSettings between a chart template and a chart,
// driven against a recording chart fake.
#include "datafiles/uChannelSettings.h"
#include "tests/support/support_files.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <array>
#include <string>
#include <tuple>
#include <vector>

namespace axo {
namespace {

using test::TScratchDir;
using test::WriteText;

// A chart held as plain state; every change is counted so a test can tell the chart was left alone.
class TFakeChart final : public IChartAdapter {
public:
    // Defaults for one series; colour 0x000080, format "chart" and width 2 differ from anything a
    // template writes, so a test can tell a series that was left untouched.
    struct Series {
        bool active = true;
        TVertAxis axis = TVertAxis::Left;
        TColor color = 0x000080;
        std::string format = "chart";
        int width = 2;
    };
    // Automatic minimum and maximum are kept apart so that SetAxisAutomaticMinimum can turn off
    // only the minimum, as the sliding time window does; AxisAutomatic reports true only while
    // both are on.
    struct Axis {
        bool autoMin = true, autoMax = true;
        double min = 0, max = 0, inc = 0;
        std::string format = "chart";
        bool grid = false, visible = true;
    };

    // Series index k belongs to selected channel k; Select keeps the two in step, and a test
    // breaks that on purpose to reach curves without a series.
    std::vector<Series> series;
    std::array<Axis, 3> axes;
    // Raised by every setter and by no getter, so a count of zero shows that only reads reached
    // the chart.
    int changes = 0;

    // Every per-series accessor uses at(), so an index outside the series throws std::out_of_range
    // instead of reading past the vector; a test that passes with changes at zero therefore also
    // shows that no bad index reached the chart.
    int SeriesCount() const override { return static_cast<int>(series.size()); }
    bool SeriesActive(int i) const override { return series.at(i).active; }
    // The comma operator counts the change first and then stores the value, in one expression.
    void SetSeriesActive(int i, bool v) override { Change(), series.at(i).active = v; }
    TVertAxis SeriesVertAxis(int i) const override { return series.at(i).axis; }
    void SetSeriesVertAxis(int i, TVertAxis v) override { Change(), series.at(i).axis = v; }
    TColor SeriesColor(int i) const override { return series.at(i).color; }
    void SetSeriesColor(int i, TColor v) override { Change(), series.at(i).color = v; }
    std::string SeriesValueFormat(int i) const override { return series.at(i).format; }
    void SetSeriesValueFormat(int i, const std::string& v) override { Change(), series.at(i).format = v; }
    int SeriesPenWidth(int i) const override { return series.at(i).width; }
    void SetSeriesPenWidth(int i, int v) override { Change(), series.at(i).width = v; }
    std::vector<TChartPoint> SeriesPoints(int) const override { return {}; }

    // True only when both halves are automatic, so an axis with only its minimum fixed reads as
    // not automatic.
    bool AxisAutomatic(TChartAxisKind a) const override { return A(a).autoMin && A(a).autoMax; }
    void SetAxisAutomatic(TChartAxisKind a, bool v) override { Change(), A(a).autoMin = A(a).autoMax = v; }
    void SetAxisAutomaticMinimum(TChartAxisKind a, bool v) override { Change(), A(a).autoMin = v; }
    double AxisMinimum(TChartAxisKind a) const override { return A(a).min; }
    double AxisMaximum(TChartAxisKind a) const override { return A(a).max; }
    void SetAxisMinimum(TChartAxisKind a, double v) override { Change(), A(a).min = v; }
    // Fixing a range turns both automatic flags off, as a chart does when it is given explicit
    // limits.
    void SetAxisMinMax(TChartAxisKind a, double lo, double hi) override
    {
        Change();
        A(a).autoMin = A(a).autoMax = false;
        A(a).min = lo;
        A(a).max = hi;
    }
    double AxisIncrement(TChartAxisKind a) const override { return A(a).inc; }
    void SetAxisIncrement(TChartAxisKind a, double v) override { Change(), A(a).inc = v; }
    std::string AxisValueFormat(TChartAxisKind a) const override { return A(a).format; }
    void SetAxisValueFormat(TChartAxisKind a, const std::string& v) override { Change(), A(a).format = v; }
    bool AxisGridVisible(TChartAxisKind a) const override { return A(a).grid; }
    void SetAxisGridVisible(TChartAxisKind a, bool v) override { Change(), A(a).grid = v; }
    bool AxisVisible(TChartAxisKind a) const override { return A(a).visible; }
    void SetAxisVisible(TChartAxisKind a, bool v) override { Change(), A(a).visible = v; }

    // Indexes the three axes by the enum's integer value; operator[] does no check, so every
    // TChartAxisKind value must lie in 0..2.
    Axis& A(TChartAxisKind a) { return axes[static_cast<int>(a)]; }
    const Axis& A(TChartAxisKind a) const { return axes[static_cast<int>(a)]; }

private:
    void Change() { ++changes; }
};

// Labels a channel the way the viewer does: serial 1234 with an empty logger name gives the module
// "AXO1234" and the title "AXO1234, Druck". The serial is stored as a signed 32-bit value, so
// serials above 2147483647 wrap to negative numbers.
std::unique_ptr<TChannel> MakeChannel(int number, std::uint32_t serial, const std::string& logger,
                                      const std::string& name, const std::string& unit)
{
    auto ch = std::make_unique<TChannel>();
    ch->Number = number;
    ch->ModulName = TChannel::ModuleLabel(serial, logger);
    ch->Name = name;
    ch->Unit = unit;
    ch->Title = TChannel::MakeTitle(ch->ModulName, name);
    ch->SerialNumber = static_cast<std::int32_t>(serial);
    return ch;
}

// The viewer's state: all channels of one logger, the selected ones, one series per selected channel.
class ChannelSettingsTest : public ::testing::Test {
protected:
    // Members are built in declaration order (chart_, timer_, all_, selected_, settings_), not in
    // the order of this list, so settings_ receives references to objects that are already built.
    // all_ owns its channels; selected_ only refers to them.
    ChannelSettingsTest() : all_(true), selected_(false), settings_(chart_, timer_, selected_)
    {
        // All three channels come from the same logger with no logger name, so each one's module
        // label is "AXO1234".
        all_.Add(MakeChannel(0, 1234, "", "Druck", "bar"));
        all_.Add(MakeChannel(1, 1234, "", "Temperatur", "°C"));
        all_.Add(MakeChannel(2, 1234, "", "Feuchte", "%"));
    }
    // Rebuilds the selection and gives it one default series per selected channel. Clearing the
    // non-owning list only forgets its pointers, so the channels in all_ survive.
    void Select(std::initializer_list<int> indexes)
    {
        selected_.Clear();
        chart_.series.clear();
        for (int k : indexes) {
            selected_.Add(all_.GetChannel(k));
            chart_.series.push_back({});
        }
    }

    TFakeChart chart_;
    QTimer timer_;
    TChannelList all_;
    TChannelList selected_;
    TSettings settings_;
    TScratchDir dir_;
};

TEST(Channel, ModuleLabelAndTitle)
{
    // The logger name is trimmed of spaces and tabs. If nothing is left, the label is
    // "AXO<serial>"; otherwise it is "<logger>, AXO<serial>". The serial prints unsigned across
    // its whole 32-bit range.
    const std::tuple<std::uint32_t, const char*, const char*> rows[] = {
        {1234, "", "AXO1234"},
        {1234, "  Kessel 3 \t", "Kessel 3, AXO1234"},
        {4294967295u, "   ", "AXO4294967295"},
        {0, "Lager", "Lager, AXO0"},
    };
    for (const auto& [serial, logger, label] : rows)
        EXPECT_EQ(TChannel::ModuleLabel(serial, logger), label) << logger;
    EXPECT_EQ(TChannel::MakeTitle("AXO1", "Druck"), "AXO1, Druck");
}

TEST(ChannelList, OwningFreesAndNonOwningOnlyForgets)
{
    TChannelList all(true);
    TChannelList selected(false);
    all.Add(MakeChannel(0, 1, "", "a", "u"));
    all.Add(MakeChannel(1, 1, "", "b", "u"));
    selected.Add(all.GetChannel(1));
    selected.Add(all.GetChannel(0));

    // Remove returns the position the channel had in this list. Channel 1 was added to selected
    // first, so the result is 0.
    EXPECT_EQ(selected.Remove(&all.GetChannel(1)), 0);
    EXPECT_EQ(selected.Count(), 1);
    EXPECT_EQ(all.GetChannel(1).Name, "b");  // still alive in the owning list
    selected.Clear();
    EXPECT_EQ(all.Count(), 2);
    EXPECT_EQ(all.GetChannel(0).Name, "a");

    all.Delete(0);  // freed (the sanitizer reports a leak otherwise)
    ASSERT_EQ(all.Count(), 1);
    EXPECT_EQ(all.GetChannel(0).Name, "b");
    // Asking to remove a null channel finds nothing and reports -1.
    EXPECT_EQ(all.Remove(nullptr), -1);
}

TEST(ChannelList, RefusesWhatItCannotHoldAndIndexesOutsideIt)
{
    TChannelList owning(true);
    TChannelList referring(false);
    TChannel local;
    // An owning list takes channels only as unique_ptr and a referring list only by reference;
    // each wrong pairing throws logic_error. An empty unique_ptr throws invalid_argument, and an
    // index outside the list, -1 included, throws out_of_range.
    EXPECT_THROW(owning.Add(local), std::logic_error);
    EXPECT_THROW(referring.Add(std::make_unique<TChannel>()), std::logic_error);
    EXPECT_THROW(owning.Add(std::unique_ptr<TChannel>()), std::invalid_argument);
    EXPECT_THROW(owning.GetChannel(0), std::out_of_range);
    EXPECT_THROW(referring.Delete(-1), std::out_of_range);
    EXPECT_TRUE(owning.OwnsItems());
    EXPECT_FALSE(referring.OwnsItems());
}

TEST(ChoiceLists, CommaTexts)
{
    using V = std::vector<std::string>;
    // A quoted item may contain commas, and a doubled quote inside it stands for one quote. Two
    // commas in a row give an empty item, and empty text gives no items.
    const std::pair<const char*, V> rows[] = {
        {kAxisValueFormats, V{"0", "0.0", "#.#", "#.0", "0.0E+00"}},
        {kLineWidths, V{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {"inaktiv,links,rechts", V{"inaktiv", "links", "rechts"}},
        {"inactif,\"à gauche\",\"à droite\"", V{"inactif", "à gauche", "à droite"}},
        {"a,,b", V{"a", "", "b"}},
        {"\"say \"\"hi\"\"\",x", V{"say \"hi\"", "x"}},
        {"", V{}},
    };
    for (const auto& [text, items] : rows)
        EXPECT_EQ(CommaTextItems(text), items) << text;
    // Three entries, one for each value GetCurveAxis returns: 0, 1 and 2.
    EXPECT_EQ(CommaTextItems(LoadLangString(settingstext::AxisChoices)).size(), 3u);
}

TEST_F(ChannelSettingsTest, CurveAccessOutsideTheSeriesGivesDefaults)
{
    Select({0, 1});
    // Two channels against one series: CurveCount follows the channel list, not the chart.
    chart_.series.pop_back();  // one channel more than series
    EXPECT_EQ(settings_.CurveCount(), 2);
    // -1 and 99 are outside both lists, 1 has a channel but no series, and 2 has neither. Each one
    // must read as zero or empty and write nothing.
    const int rows[] = {-1, 1, 2, 99};
    for (int i : rows) {
        SCOPED_TRACE(i);
        EXPECT_EQ(settings_.GetCurveAxis(i), 0);
        EXPECT_EQ(settings_.GetCurveColor(i), 0);
        EXPECT_EQ(settings_.GetValueFormat(i), "");
        EXPECT_EQ(settings_.GetLineWidth(i), 0);
        settings_.SetCurveAxis(i, 2);
        settings_.SetCurveColor(i, 1);
        settings_.SetLineWidth(i, 5);
        settings_.SetValueFormat(i, "x");
    }
    EXPECT_EQ(chart_.changes, 0);
    // ValidCurve and GetCurveTitle go by the channel list alone, so curve 1 is valid and titled
    // although it has no series.
    EXPECT_TRUE(settings_.ValidCurve(1));
    EXPECT_FALSE(settings_.ValidCurve(2));
    EXPECT_EQ(settings_.GetCurveTitle(1), "AXO1234, Temperatur");
    EXPECT_EQ(settings_.GetCurveTitle(2), "");
}

TEST_F(ChannelSettingsTest, CurveAxisChoices)
{
    Select({0});
    struct Row {
        int set;
        bool active;
        TVertAxis axis;
        int get;
    };
    // Starting from active on the left axis each time.
    const Row rows[] = {
        {0, false, TVertAxis::Left, 0}, {1, true, TVertAxis::Left, 1},  {2, true, TVertAxis::Right, 2},
        {3, true, TVertAxis::Left, 1},  {-1, true, TVertAxis::Left, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.set);
        // Reset to the default series (active, left) so that no row inherits the state of the row
        // before it.
        chart_.series[0] = {};
        settings_.SetCurveAxis(0, r.set);
        EXPECT_EQ(chart_.series[0].active, r.active);
        EXPECT_EQ(chart_.series[0].axis, r.axis);
        EXPECT_EQ(settings_.GetCurveAxis(0), r.get);
    }
    // Aggregate order: active, axis, colour, format, width.
    chart_.series[0] = {false, TVertAxis::Right, 0, "", 1};
    EXPECT_EQ(settings_.GetCurveAxis(0), 0);  // inactive wins over the right axis
}

TEST_F(ChannelSettingsTest, LoadTemplateAppliesMatchingCurvesAndAxes)
{
    Select({0, 1});
    const std::string file = dir_.File("t.axs");
    // Floating-point values appear as quoted exponent strings with a leading blank or a minus
    // sign. The curve sections are matched to channels by module and channel name, not by their
    // number.
    WriteText(file, "[General]\nOnlineRate=5000\nDispTime=60\n"
                    "[Axis Bottom]\nAuto=0\nMin=' 1.00000000000000E+0001'\nMax=' 2.00000000000000E+0001'\nFormat=0\n"
                    "Inc=' 5.00000000000000E+0000'\nGrid=1\n"
                    "[Axis Left]\nAuto=1\nMin=' 7.00000000000000E+0000'\nFormat='0.0'\nGrid=1\n"
                    "[Axis Right]\nAuto=0\nMin='-1.00000000000000E+0000'\nMax=' 1.00000000000000E+0000'\nGrid=0\n"
                    "[Curve0]\nModulName=AXO1234\nChannelName=Temperatur\nTitle=Warm\nAxis=2\nColor=255\nWidth=4\n"
                    "Format=0.00\n"
                    "[Curve1]\nModulName=AXO9\nChannelName=Druck\nTitle=Fremd\nAxis=0\nWidth=30\nFormat=#.#\n");
    // false asks for the full apply, chart included, not the channel-flags-only mode.
    settings_.LoadTemplate(file, false);

    // Channel 0 (Druck) takes the other logger's section without its title and keeps its colour.
    const auto& druck = chart_.series[0];
    // Curve1 comes from logger AXO9 but names Druck, so it lands on channel 0. Its Axis=0 makes
    // the series inactive, and the section has no Color line, so the series keeps its colour.
    EXPECT_FALSE(druck.active);
    EXPECT_EQ(druck.color, 0x000080);
    // The template asks for width 30; the value comes out as 10, the largest entry of kLineWidths.
    EXPECT_EQ(druck.width, 10);
    EXPECT_EQ(druck.format, "#.#");
    EXPECT_EQ(settings_.Curves.GetCurve(0).Title.Value, "AXO1234, Druck");
    const auto& temp = chart_.series[1];
    EXPECT_TRUE(temp.active);
    // Curve0 matches module and channel exactly, so it also brings its own title "Warm".
    EXPECT_EQ(temp.axis, TVertAxis::Right);
    EXPECT_EQ(temp.color, 255);
    EXPECT_EQ(temp.width, 4);
    EXPECT_EQ(temp.format, "0.00");
    EXPECT_EQ(settings_.Curves.GetCurve(1).Title.Value, "Warm");

    const auto& bottom = chart_.A(TChartAxisKind::Bottom);
    // Auto=0 with Min, Max and Inc fixes the bottom range to 10..20 in steps of 5, and Format=0
    // gives the format "0".
    EXPECT_FALSE(bottom.autoMin || bottom.autoMax);
    EXPECT_EQ(bottom.min, 10);
    EXPECT_EQ(bottom.max, 20);
    EXPECT_EQ(bottom.inc, 5);
    EXPECT_EQ(bottom.format, "0");
    EXPECT_FALSE(bottom.grid);  // the bottom axis takes no grid from a template
    const auto& left = chart_.A(TChartAxisKind::Left);
    EXPECT_TRUE(left.autoMin && left.autoMax);
    EXPECT_EQ(left.min, 0);  // an automatic axis keeps its range
    EXPECT_EQ(left.format, "0.0");
    EXPECT_TRUE(left.grid);
    const auto& right = chart_.A(TChartAxisKind::Right);
    EXPECT_FALSE(right.autoMin);
    EXPECT_EQ(right.min, -1);
    EXPECT_EQ(right.max, 1);
    EXPECT_EQ(right.format, "0.000");  // the template's default

    // The [General] values go into the settings, not onto the chart.
    EXPECT_EQ(settings_.OnlineRate.Value, 5000);
    EXPECT_EQ(settings_.DispTime.Value, 60);
}

TEST_F(ChannelSettingsTest, CurvesWithoutSectionKeepWhatTheChartHad)
{
    Select({0, 1, 2});
    all_.GetChannel(1).Active = false;
    chart_.series[0] = {true, TVertAxis::Right, 0x00FF00, "0.0", 5};
    chart_.series[1] = {true, TVertAxis::Left, 0x0000FF, "#.#", 7};
    const std::string file = dir_.File("other.axs");
    // The only section names a module and channel that none of the selected channels has, so no
    // curve is matched.
    WriteText(file, "[Curve0]\nModulName=AXO77\nChannelName=Spannung\nAxis=2\nWidth=9\nColor=1\n");
    settings_.LoadTemplate(file, false);

    // Colour, format and width stay as the chart had them; only the axis follows the channel's own
    // Active flag.
    const std::tuple<bool, TVertAxis, TColor, std::string, int> want[] = {
        {true, TVertAxis::Left, 0x00FF00, "0.0", 5},    // active channel: axis 1
        {false, TVertAxis::Left, 0x0000FF, "#.#", 7},   // inactive channel: axis 0
        {true, TVertAxis::Left, 0x000080, "chart", 2},  // untouched series defaults
    };
    for (std::size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        const auto& s = chart_.series[i];
        EXPECT_EQ(s.active, std::get<0>(want[i]));
        // The side is checked only for active series, because making a curve inactive leaves its
        // side unchanged.
        if (s.active) {
            EXPECT_EQ(s.axis, std::get<1>(want[i]));
        }
        EXPECT_EQ(s.color, std::get<2>(want[i]));
        EXPECT_EQ(s.format, std::get<3>(want[i]));
        EXPECT_EQ(s.width, std::get<4>(want[i]));
    }
}

TEST_F(ChannelSettingsTest, ActiveOnlySetsTheChannelsAndLeavesTheChartAlone)
{
    // The viewer's preselection: every channel selected, the chart still from an earlier view.
    selected_.Clear();
    for (int k = 0; k < all_.Count(); ++k)
        selected_.Add(all_.GetChannel(k));
    // One series for three selected channels: every per-series accessor of the fake would throw,
    // so this mode must not touch the chart at all.
    chart_.series.assign(1, {});
    const std::string file = dir_.File("pre.axs");
    WriteText(file, "[Axis Left]\nAuto=0\nMax=' 9.00000000000000E+0000'\n"
                    "[Curve0]\nModulName=AXO1234\nChannelName=Druck\nAxis=0\n"
                    "[Curve1]\nModulName=AXO1234\nChannelName=Feuchte\nAxis=2\n");
    // true sets only each matched channel's Active flag from the section's Axis value: 0 turns it
    // off and 2 turns it on.
    settings_.LoadTemplate(file, true);
    EXPECT_FALSE(all_.GetChannel(0).Active);
    EXPECT_TRUE(all_.GetChannel(1).Active);  // no section: stays as it was
    EXPECT_TRUE(all_.GetChannel(2).Active);
    EXPECT_EQ(chart_.changes, 0);

    all_.GetChannel(1).Active = false;
    // A file that does not exist changes no flag and raises nothing.
    settings_.LoadTemplate(dir_.File("missing.axs"), true);
    EXPECT_FALSE(all_.GetChannel(1).Active);
}

TEST_F(ChannelSettingsTest, SaveTemplateCapturesCurvesAndAxes)
{
    Select({0, 2});
    chart_.series[0] = {true, TVertAxis::Right, 0x123456, "0.0", 3};
    chart_.series[1] = {false, TVertAxis::Left, 0x00FF00, "#.#", 6};
    // Aggregate order: autoMin, autoMax, min, max, inc, format, grid, visible.
    chart_.A(TChartAxisKind::Left) = {false, false, -5, 5, 1, "0.00", true, true};
    chart_.A(TChartAxisKind::Bottom) = {true, true, 0, 30, 0, "0", true, true};
    // The file read back below reports ShowName and ShowTime as true although this value is false.
    settings_.ShowName.Value = false;
    const std::string file = dir_.File("saved.axs");
    settings_.SaveTemplate(file);
    EXPECT_EQ(chart_.changes, 0);

    // The reading object is primed with curves keyed by module and channel name, so Load can match
    // the saved sections to them the way LoadTemplate matches channels.
    TAxsSettings back;
    for (const char* name : {"Druck", "Feuchte"}) {
        TAxsSettingsCurve c;
        c.ModulName.Value = "AXO1234";
        c.ChannelName.Value = name;
        back.Curves.Add(c);
    }
    back.Load(file);
    EXPECT_TRUE(back.ShowName.Value);
    EXPECT_TRUE(back.ShowTime.Value);
    const TAxsSettingsCurve& c0 = back.Curves.GetCurve(0);
    EXPECT_EQ(c0.Title.Value, "AXO1234, Druck");
    // Active on the right side is saved as axis 2, and the inactive series as 0.
    EXPECT_EQ(c0.Axis.Value, 2);
    EXPECT_EQ(c0.Color.Value, 0x123456);
    EXPECT_EQ(c0.Width.Value, 3);
    EXPECT_EQ(c0.Format.Value, "0.0");
    const TAxsSettingsCurve& c1 = back.Curves.GetCurve(1);
    EXPECT_EQ(c1.Axis.Value, 0);
    EXPECT_EQ(c1.Width.Value, 6);
    EXPECT_FALSE(back.LeftAxis.Auto.Value);
    EXPECT_EQ(back.LeftAxis.Min.Value, -5);
    EXPECT_EQ(back.LeftAxis.Max.Value, 5);
    EXPECT_EQ(back.LeftAxis.Inc.Value, 1);
    EXPECT_EQ(back.LeftAxis.Format.Value, "0.00");
    EXPECT_TRUE(back.LeftAxis.Grid.Value);
    EXPECT_TRUE(back.BottomAxis.Auto.Value);
    EXPECT_EQ(back.BottomAxis.Max.Value, 30);
    EXPECT_FALSE(back.BottomAxis.Grid.Value);  // not captured for the bottom axis
    EXPECT_EQ(back.BottomAxis.Format.Value, "0");
}

// The sliding time window turns the bottom axis's automatic minimum off; a template taken then
// must not fix the axis, or applying it later hides every new point.
TEST_F(ChannelSettingsTest, ASlidingTimeWindowIsCapturedAsAnAutomaticTimeAxis)
{
    Select({0});
    struct Row {
        int dispTime;
        bool autoMin;
        bool captured;
    };
    // Only an axis with no display time and a fixed minimum is captured as fixed. A running
    // display time with the minimum off still counts as automatic, as does any automatic minimum.
    for (const Row r : {Row{10, false, true}, Row{10, true, true}, Row{0, false, false}, Row{0, true, true}}) {
        // Encodes the row as one number, for example 101 for a display time of 10 with the
        // automatic minimum on.
        SCOPED_TRACE(r.dispTime * 10 + r.autoMin);
        chart_.A(TChartAxisKind::Bottom).autoMin = r.autoMin;
        chart_.A(TChartAxisKind::Bottom).autoMax = true;
        settings_.DispTime.Value = r.dispTime;
        // Fills the settings' template fields from the chart without writing a file.
        settings_.CaptureTemplate();
        EXPECT_EQ(settings_.BottomAxis.Auto.Value, r.captured);
    }
}

TEST_F(ChannelSettingsTest, UpdateAxesShowsTheAxesCurvesUse)
{
    struct Row {
        // An axis is shown when at least one curve uses it, so no curves or only inactive curves
        // leave both sides hidden.
        std::vector<int> axes;  // per curve: 0 inactive, 1 left, 2 right
        bool left, right;
    };
    const Row rows[] = {
        {{1, 1}, true, false}, {{2, 0}, false, true}, {{1, 2}, true, true}, {{0, 0}, false, false}, {{}, false, false},
    };
    for (const Row& r : rows) {
        // Clears the channels as well, so the curves below have series but no channels;
        // SetCurveAxis still has to reach the chart for them to affect what UpdateAxes shows.
        Select({});
        for (int axis : r.axes) {
            chart_.series.push_back({});
            settings_.SetCurveAxis(static_cast<int>(chart_.series.size()) - 1, axis);
        }
        settings_.UpdateAxes();
        EXPECT_EQ(chart_.A(TChartAxisKind::Left).visible, r.left);
        EXPECT_EQ(chart_.A(TChartAxisKind::Right).visible, r.right);
    }
    // The grid flags are copied from the settings onto both vertical axes, and the chart's true
    // grid on the right is overwritten with false.
    settings_.LeftAxis.Grid.Value = true;
    settings_.RightAxis.Grid.Value = false;
    chart_.A(TChartAxisKind::Right).grid = true;
    settings_.UpdateAxes();
    EXPECT_TRUE(chart_.A(TChartAxisKind::Left).grid);
    EXPECT_FALSE(chart_.A(TChartAxisKind::Right).grid);
}

TEST_F(ChannelSettingsTest, UpdateAxesLetsTheTimerPickUpANewRate)
{
    // A timer already running at the rate is left as it is. Any other interval drops to 1000, for
    // example rate 5000 with 2000 before, so that the timer fires soon and picks up the new rate.
    const std::tuple<int, int, int> rows[] = {
        // OnlineRate, interval before, interval after
        {2000, 2000, 2000},
        {5000, 2000, 1000},
        {1000, 60000, 1000},
        {60000, 60000, 60000},
    };
    for (const auto& [rate, before, after] : rows) {
        settings_.OnlineRate.Value = rate;
        timer_.setInterval(before);
        settings_.UpdateAxes();
        EXPECT_EQ(timer_.interval(), after) << rate;
    }
}

TEST_F(ChannelSettingsTest, ValidRate)
{
    // Each of the seven listed rates comes back as it is; anything else, such as 1500, 0, a
    // negative value or 120000, comes back as 1000.
    const std::pair<int, int> rows[] = {
        {1000, 1000}, {2000, 2000}, {5000, 5000}, {10000, 10000}, {20000, 20000}, {30000, 30000}, {60000, 60000},
        {1500, 1000}, {50, 1000},   {100, 1000},  {0, 1000},      {-2000, 1000},  {120000, 1000},
    };
    for (const auto& [rate, valid] : rows) {
        settings_.OnlineRate.Value = rate;
        EXPECT_EQ(settings_.ValidRate(), valid) << rate;
    }
}

}  // namespace
}  // namespace axo
