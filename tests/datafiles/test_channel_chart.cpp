// The Qt Charts side of the viewer's channel settings, on the offscreen platform.
#include "datafiles/uChannelSettings.h"
#include "datafiles/uQtChartAdapter.h"
#include "tests/support/support_files.h"

#include <gtest/gtest.h>

#include <QChart>
#include <QColor>
#include <QLineSeries>
#include <QTimer>
#include <QValueAxis>

#include <cmath>

namespace axo {
namespace {

constexpr auto kBottom = TChartAxisKind::Bottom;
constexpr auto kLeft = TChartAxisKind::Left;
constexpr auto kRight = TChartAxisKind::Right;

class QtChartTest : public ::testing::Test {
protected:
    QChart chart_;
    TQtChartAdapter adapter_{chart_};
};

TEST(ChartLabelFormat, NumberFormatsBecomeDigitCounts)
{
    const std::pair<const char*, const char*> rows[] = {
        {"0", "%.0f"},       {"0.0", "%.1f"},         {"#.#", "%.1f"},  {"#.0", "%.1f"},
        {"0.000", "%.3f"},   {"0.0E+00", "%.1E"},     {"0.00e-0", "%.2E"},
        {"", "%g"},          {"0.00;-0.00", "%.2f"},  {"hh:nn", "%.0f"},
        {"%s%n", "%.0f"},    {"0.00000000000000000000", "%.15f"},
    };
    for (const auto& [format, label] : rows)
        EXPECT_EQ(LabelFormatFromNumberFormat(format), label) << format;
}

TEST_F(QtChartTest, SeriesPropertiesGoToTheLineSeries)
{
    QLineSeries* s = adapter_.AddSeries("Druck= ?");
    ASSERT_EQ(adapter_.SeriesCount(), 1);
    EXPECT_EQ(adapter_.Series(0), s);
    EXPECT_TRUE(adapter_.SeriesActive(0));
    EXPECT_EQ(adapter_.SeriesVertAxis(0), TVertAxis::Left);

    adapter_.SetSeriesActive(0, false);
    EXPECT_FALSE(s->isVisible());
    adapter_.SetSeriesVertAxis(0, TVertAxis::Right);
    EXPECT_TRUE(s->attachedAxes().contains(adapter_.Axis(kRight)));
    EXPECT_FALSE(s->attachedAxes().contains(adapter_.Axis(kLeft)));
    EXPECT_TRUE(s->attachedAxes().contains(adapter_.Axis(kBottom)));
    EXPECT_EQ(adapter_.SeriesVertAxis(0), TVertAxis::Right);
    adapter_.SetSeriesVertAxis(0, TVertAxis::Left);
    EXPECT_EQ(adapter_.SeriesVertAxis(0), TVertAxis::Left);

    adapter_.SetSeriesColor(0, 0x0000FF);  // 0x00BBGGRR: red
    EXPECT_EQ(s->color(), QColor(255, 0, 0));
    EXPECT_EQ(adapter_.SeriesColor(0), 0x0000FF);
    adapter_.SetSeriesPenWidth(0, 4);
    EXPECT_EQ(s->pen().width(), 4);
    EXPECT_EQ(adapter_.SeriesPenWidth(0), 4);
    adapter_.SetSeriesValueFormat(0, "0.00");
    EXPECT_EQ(adapter_.SeriesValueFormat(0), "0.00");

    s->append(1, 2);
    s->append(3, 4);
    const auto points = adapter_.SeriesPoints(0);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].X, 3);
    EXPECT_EQ(points[1].Y, 4);

    // Indices outside the chart are ignored.
    adapter_.SetSeriesColor(1, 0);
    adapter_.SetSeriesActive(-1, false);
    EXPECT_EQ(adapter_.SeriesPenWidth(5), 0);
    EXPECT_TRUE(adapter_.SeriesPoints(1).empty());
    adapter_.RemoveAllSeries();
    EXPECT_EQ(adapter_.SeriesCount(), 0);
}

TEST_F(QtChartTest, AutomaticAxesFollowTheActiveSeries)
{
    QLineSeries* a = adapter_.AddSeries("a");
    QLineSeries* b = adapter_.AddSeries("b");
    adapter_.SetSeriesVertAxis(1, TVertAxis::Right);
    a->append(0, 5);
    a->append(10, -5);
    b->append(20, 100);
    EXPECT_EQ(adapter_.AxisMinimum(kBottom), 0);
    EXPECT_EQ(adapter_.AxisMaximum(kBottom), 20);
    EXPECT_EQ(adapter_.AxisMinimum(kLeft), -5);
    EXPECT_EQ(adapter_.AxisMaximum(kLeft), 5);
    EXPECT_EQ(adapter_.AxisMinimum(kRight), 100);
    EXPECT_EQ(adapter_.AxisMaximum(kRight), 100);
    EXPECT_LT(adapter_.Axis(kRight)->min(), adapter_.Axis(kRight)->max());  // drawn around one value

    adapter_.SetSeriesActive(1, false);  // a hidden series no longer widens the time axis
    EXPECT_EQ(adapter_.AxisMaximum(kBottom), 10);
    a->append(5, 1e9);  // a point inside the time range widens only its value axis
    EXPECT_EQ(adapter_.AxisMaximum(kBottom), 10);
    EXPECT_EQ(adapter_.AxisMaximum(kLeft), 1e9);
}

TEST_F(QtChartTest, FixedRangeAndSlidingMinimum)
{
    QLineSeries* a = adapter_.AddSeries("a");
    a->append(0, 0);
    a->append(10, 1);
    adapter_.SetAxisMinMax(kLeft, 3, -3);  // reversed ends are put in order
    EXPECT_FALSE(adapter_.AxisAutomatic(kLeft));
    EXPECT_EQ(adapter_.AxisMinimum(kLeft), -3);
    EXPECT_EQ(adapter_.AxisMaximum(kLeft), 3);
    a->append(20, 50);
    EXPECT_EQ(adapter_.AxisMaximum(kLeft), 3);
    EXPECT_EQ(adapter_.Axis(kLeft)->max(), 3);
    adapter_.SetAxisMinMax(kLeft, std::nan(""), 1);  // not a range: ignored
    EXPECT_EQ(adapter_.AxisMinimum(kLeft), -3);
    adapter_.SetAxisMinMax(kLeft, 2, 2);  // an empty range is kept as asked
    EXPECT_EQ(adapter_.AxisMinimum(kLeft), 2);
    EXPECT_EQ(adapter_.AxisMaximum(kLeft), 2);
    adapter_.SetAxisAutomatic(kLeft, true);
    EXPECT_EQ(adapter_.AxisMaximum(kLeft), 50);

    // The viewer's time window: the minimum is set by hand, the maximum still follows.
    adapter_.SetAxisAutomaticMinimum(kBottom, false);
    adapter_.SetAxisMinimum(kBottom, 15);
    a->append(30, 0);
    EXPECT_FALSE(adapter_.AxisAutomatic(kBottom));
    EXPECT_EQ(adapter_.AxisMinimum(kBottom), 15);
    EXPECT_EQ(adapter_.AxisMaximum(kBottom), 30);
}

TEST_F(QtChartTest, IncrementFormatGridAndVisibility)
{
    adapter_.SetAxisMinMax(kLeft, 0, 10);
    adapter_.SetAxisIncrement(kLeft, 2.5);
    EXPECT_EQ(adapter_.Axis(kLeft)->tickType(), QValueAxis::TicksDynamic);
    EXPECT_EQ(adapter_.Axis(kLeft)->tickInterval(), 2.5);
    EXPECT_EQ(adapter_.AxisIncrement(kLeft), 2.5);
    const double noTicks[] = {0, -1, 1e-9};  // chart's choice; none that floods the axis
    for (double inc : noTicks) {
        adapter_.SetAxisIncrement(kLeft, inc);
        EXPECT_EQ(adapter_.Axis(kLeft)->tickType(), QValueAxis::TicksFixed) << inc;
        EXPECT_EQ(adapter_.AxisIncrement(kLeft), inc);
    }

    adapter_.SetAxisValueFormat(kRight, "0.0E+00");
    EXPECT_EQ(adapter_.AxisValueFormat(kRight), "0.0E+00");
    EXPECT_EQ(adapter_.Axis(kRight)->labelFormat(), "%.1E");

    adapter_.SetAxisGridVisible(kLeft, false);
    EXPECT_FALSE(adapter_.Axis(kLeft)->isGridLineVisible());
    adapter_.SetAxisGridVisible(kLeft, true);
    EXPECT_TRUE(adapter_.AxisGridVisible(kLeft));
    adapter_.SetAxisVisible(kRight, false);
    EXPECT_FALSE(adapter_.Axis(kRight)->isVisible());
    EXPECT_FALSE(adapter_.AxisVisible(kRight));
}

TEST_F(QtChartTest, TemplateRoundTripThroughARealChart)
{
    TChannelList all(true);
    TChannelList selected(false);
    QTimer timer;
    for (const char* name : {"Druck", "Temperatur"}) {
        auto ch = std::make_unique<TChannel>();
        ch->ModulName = "AXO5";
        ch->Name = name;
        ch->Title = TChannel::MakeTitle(ch->ModulName, name);
        selected.Add(*ch);
        all.Add(std::move(ch));
        adapter_.AddSeries(QString(name) + "= ?");
    }
    TSettings settings(adapter_, timer, selected);
    settings.SetCurveAxis(1, 2);
    settings.SetCurveColor(1, 0x00FF00);
    settings.SetLineWidth(1, 6);
    adapter_.SetAxisMinMax(kRight, -1, 1);
    adapter_.SetAxisGridVisible(kRight, true);
    test::TScratchDir dir;
    const std::string file = dir.File("view.axs");
    settings.SaveTemplate(file);

    QChart other;
    TQtChartAdapter otherAdapter(other);
    otherAdapter.AddSeries("a");
    otherAdapter.AddSeries("b");
    TSettings again(otherAdapter, timer, selected);
    again.LoadTemplate(file, false);
    EXPECT_EQ(again.GetCurveAxis(0), 1);
    EXPECT_EQ(again.GetCurveAxis(1), 2);
    EXPECT_EQ(again.GetCurveColor(1), 0x00FF00);
    EXPECT_EQ(again.GetLineWidth(1), 6);
    EXPECT_FALSE(otherAdapter.AxisAutomatic(kRight));
    EXPECT_EQ(otherAdapter.AxisMinimum(kRight), -1);
    EXPECT_EQ(otherAdapter.AxisMaximum(kRight), 1);
    EXPECT_TRUE(otherAdapter.AxisGridVisible(kRight));
    again.UpdateAxes();
    EXPECT_TRUE(otherAdapter.AxisVisible(kLeft));
    EXPECT_TRUE(otherAdapter.AxisVisible(kRight));
}

}  // namespace
}  // namespace axo
