// The Qt Charts side of the viewer's channel settings, on the offscreen platform.
#include "common/uNumbers.h"
#include "common/uRegional.h"
#include "datafiles/uChannelSettings.h"
#include "datafiles/uQtChartAdapter.h"
#include "datafiles/uQtLiveChart.h"
#include "tests/datafiles/support_chart.h"
#include "tests/support/support_files.h"
#include "tests/support/support_wait.h"

#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QColor>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>
#include <vector>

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
        {"0", "%.0f"},          {"0.0", "%.1f"},     {"#.#", "%.1f"},     {"#.0", "%.1f"},
        {"0.000", "%.3f"},      {"0.0E+00", "%.1E"}, {"0.00e-0", "%.2E"}, {"", "%g"},
        {"0.00;-0.00", "%.2f"}, {"hh:nn", "%.0f"},   {"%s%n", "%.0f"},    {"0.00000000000000000000", "%.15f"},
    };
    for (const auto& [format, label] : rows)
        EXPECT_EQ(LabelFormatFromNumberFormat(format), label) << format;
}

// Without an increment of its own an axis steps by the smallest 1, 2 or 5 times a power of ten that
// gives at most 10 steps across its span.
TEST(ChartTicks, AutomaticStepIsRound)
{
    const std::pair<double, double> rows[] = {
        {1012.7, 200},
        {10, 1},
        {10.0001, 2},
        {2, 0.2},
        {3.836, 0.5},
        {0.0123, 0.002},
        {50, 5},
        {50.1, 10},
        {1e6, 1e5},
        {7e-9, 1e-9},
        {0, 0},
        {-1, 0},
        {std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& [span, step] : rows) {
        const double got = AutoTickStep(span);
        if (step == 0)
            EXPECT_EQ(got, 0) << span;
        else
            EXPECT_NEAR(got, step, step * 1e-12) << span;
    }
}

// The labels keep the axis's own format; an empty one (the time axis's) shows the step's decimals.
TEST(ChartTicks, LabelFormatWithAStep)
{
    const std::tuple<const char*, double, const char*> rows[] = {
        {"0.000", 200, "%.3f"}, {"0", 0.5, "%.0f"},  {"", 0.5, "%.1f"}, {"", 200, "%.0f"},
        {"", 0.25, "%.2f"},     {"", 0.002, "%.3f"}, {"", 0, "%g"},     {"0.0E+00", 0.01, "%.1E"},
    };
    for (const auto& [format, step, label] : rows)
        EXPECT_EQ(LabelFormatFromNumberFormat(format, step), label) << format << " " << step;
}

// The texts a shown chart draws, sorted.
std::vector<std::string> ShownLabels(TQtLiveChart& chart)
{
    std::vector<std::string> out;
    for (QGraphicsItem* item : chart.Chart().scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            if (!text->toPlainText().isEmpty())
                out.push_back(text->toPlainText().toStdString());
    std::sort(out.begin(), out.end());
    return out;
}

// The value axes of a shown chart: round labels at multiples of the step, the ends where the data
// put them, a manual increment as given.
TEST(ChartTicks, ShownLabelsAreRoundAndTheRangeStays)
{
    TQtLiveChart chart;
    TQtChartAdapter& a = chart.Adapter();
    chart.AddSeries("p1");
    a.SetAxisValueFormat(kLeft, "0.000");  // the templates' default of the value axes
    a.AppendPoint(0, 0, 0.5);
    a.AppendPoint(0, 3.836, 1013.2);
    a.Redraw();
    chart.resize(900, 600);
    chart.show();
    const auto labels = [&] { return ShownLabels(chart); };
    // The chart lays out a changed axis when it next gets to it: the wait is for one label of the new layout.
    const auto Shows = [&](const char* label) {
        const auto shown = labels();
        return std::find(shown.begin(), shown.end(), label) != shown.end();
    };
    constexpr std::chrono::seconds kLayoutBound{10};
    const std::vector<std::string> automatic = {"0.0",     "0.5", "1.0", "1.5",     "1000.000", "2.0",    "2.5",
                                                "200.000", "3.0", "3.5", "400.000", "600.000",  "800.000"};
    ASSERT_TRUE(test::WaitUntil([&] { return !labels().empty(); }));
    EXPECT_EQ(labels(), automatic);
    EXPECT_EQ(a.AxisMinimum(kLeft), 0.5);
    EXPECT_EQ(a.AxisMaximum(kLeft), 1013.2);
    EXPECT_EQ(a.AxisMaximum(kBottom), 3.836);
    EXPECT_EQ(a.Axis(kLeft)->min(), 0.5) << "the drawn range is not widened to round ends";
    EXPECT_NEAR(a.Axis(kLeft)->max(), 1013.2, 1e-6);

    a.SetAxisIncrement(kLeft, 250);
    a.SetAxisIncrement(kBottom, 1.5);
    const std::vector<std::string> manual = {"0.0", "1.5", "250.000", "3.0", "500.000", "750.000", "1000.000"};
    auto sorted = manual;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_TRUE(test::WaitUntil([&] { return Shows("250.000") && Shows("1.5"); }, kLayoutBound));
    EXPECT_EQ(labels(), sorted);

    // Steps a double cannot hold: zero reads as zero, and a tick at the end of the range is shown.
    a.SetAxisIncrement(kLeft, 0);
    a.SetAxisMinMax(kLeft, -1, 1);
    a.SetAxisIncrement(kBottom, 0.2);
    a.SetAxisMinMax(kBottom, 0, 0.6);
    std::vector<std::string> inexact = {"-0.200", "-0.400", "-0.600", "-0.800", "-1.000", "0.000", "0.0",  "0.2",
                                        "0.200",  "0.4",    "0.400",  "0.6",    "0.600",  "0.800", "1.000"};
    std::sort(inexact.begin(), inexact.end());
    ASSERT_TRUE(test::WaitUntil([&] { return Shows("-1.000") && Shows("0.4"); }, kLayoutBound));
    EXPECT_EQ(labels(), inexact);
}

// With a decimal comma in the regional settings the axis labels carry it too, as the legend's values do.
TEST(ChartTicks, LabelsSpeakTheRegionalDecimalSeparator)
{
    const TFormatSettings before = FormatSettings();
    TFormatSettings comma = before;
    comma.DecimalSeparator = ",";
    comma.ThousandSeparator = ".";
    SetFormatSettings(comma);
    struct TRestore {
        TFormatSettings s;
        ~TRestore() { SetFormatSettings(s); }
    } restore{before};

    TQtLiveChart chart;
    TQtChartAdapter& a = chart.Adapter();
    chart.AddSeries("p1");
    a.SetAxisValueFormat(kLeft, "0.000");
    a.AppendPoint(0, 0, 0.5);
    a.AppendPoint(0, 3.836, 1013.2);
    a.Redraw();
    chart.resize(900, 600);
    chart.show();
    const std::vector<std::string> expected = {"0,0",     "0,5", "1,0", "1,5",     "1000,000", "2,0",    "2,5",
                                               "200,000", "3,0", "3,5", "400,000", "600,000",  "800,000"};
    ASSERT_TRUE(test::WaitUntil([&] { return !ShownLabels(chart).empty(); }));
    EXPECT_EQ(ShownLabels(chart), expected);
}

// The contrast of a colour against white, as the web's accessibility guidelines define it.
double ContrastOnWhite(const QColor& c)
{
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    const double l = 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
    return 1.05 / (l + 0.05);
}

// Each of 15 curves gets its own colour, readable on the white chart; a colour the curve table or a
// template gives still wins.
TEST(CurveColours, FifteenCurvesFifteenColoursReadableOnWhite)
{
    QChart chart;
    TQtChartAdapter adapter(chart);
    TChannelList all(true);
    TChannelList selected(false);
    for (int i = 0; i < 15; ++i) {
        auto ch = std::make_unique<TChannel>();
        ch->ModulName = "AXO7";
        ch->Name = "CH" + std::to_string(i);
        ch->Title = TChannel::MakeTitle(ch->ModulName, ch->Name);
        selected.Add(*ch);
        all.Add(std::move(ch));
        adapter.AddSeries(QString::fromStdString(selected.GetChannel(i).Name + "= ?"));
    }
    std::vector<TColor> colours;
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        const QColor shown = adapter.Series(i)->color();
        EXPECT_GE(ContrastOnWhite(shown), 3.0) << shown.name().toStdString();
        EXPECT_EQ(std::count(colours.begin(), colours.end(), QColorToColor(shown)), 0) << shown.name().toStdString();
        colours.push_back(QColorToColor(shown));
    }

    test::TScratchDir dir;
    const std::string file = dir.File("colours.axs");
    test::WriteText(file, "[Curve0]\nModulName=AXO7\nChannelName=CH3\nColor=255\n");
    QTimer timer;
    TSettings settings(adapter, timer, selected);
    settings.LoadTemplate(file, false);
    EXPECT_EQ(settings.GetCurveColor(3), 255) << "the template's colour";
    EXPECT_EQ(settings.GetCurveColor(2), colours[2]) << "no colour in the template: the curve keeps its own";
    settings.SetCurveColor(4, 0x00FF00);
    EXPECT_EQ(adapter.SeriesColor(4), 0x00FF00);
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
    EXPECT_NEAR(adapter_.Axis(kLeft)->max(), 3, 1e-6);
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

// A live chart as it is shown: rendered, and its values found in the picture through the chart's
// own mapping of values to positions.
class TShownChart {
public:
    TShownChart()
    {
        chart_.resize(900, 600);
        chart_.show();
    }
    TQtLiveChart& Chart() { return chart_; }
    TQtChartAdapter& Adapter() { return chart_.Adapter(); }

    QImage Render()
    {
        Adapter().Redraw();
        QCoreApplication::sendPostedEvents();
        if (QGraphicsLayout* layout = chart_.Chart().layout())
            layout->activate();
        image_ = chart_.grab().toImage();
        return image_;
    }
    // The picture's pixel of value (x, y) of series i.
    QPoint At(int i, double x, double y) const
    {
        QChart& c = chart_.Chart();
        const QPointF scene = c.mapToScene(c.mapToPosition(QPointF(x, y), c.series().at(i)));
        return chart_.View().viewport()->mapTo(&chart_, chart_.View().mapFromScene(scene));
    }
    // The plot area in the picture.
    QRect Plot() const
    {
        QChart& c = chart_.Chart();
        const QRectF scene = c.mapRectToScene(c.plotArea());
        const QPoint tl = chart_.View().viewport()->mapTo(&chart_, chart_.View().mapFromScene(scene.topLeft()));
        const QPoint br = chart_.View().viewport()->mapTo(&chart_, chart_.View().mapFromScene(scene.bottomRight()));
        return QRect(tl, br);
    }
    // Pixels of a blue curve in the columns x0..x1 and rows y0..y1 of the last picture.
    int Blue(int x0, int x1, int y0, int y1) const
    {
        int n = 0;
        for (int x = std::max(x0, 0); x <= std::min(x1, image_.width() - 1); ++x)
            for (int y = std::max(y0, 0); y <= std::min(y1, image_.height() - 1); ++y) {
                const QRgb p = image_.pixel(x, y);
                n += qBlue(p) > 200 && qRed(p) < 150 && qGreen(p) < 150;
            }
        return n;
    }
    const QImage& Picture() const { return image_; }
    // Whether column x shows a blue pixel within two rows of the picture's row y.
    bool Shows(QPoint p) const { return Blue(p.x() - 1, p.x() + 1, p.y() - 2, p.y() + 2) > 0; }

private:
    TQtLiveChart chart_;
    QImage image_;
};

// Every pixel column shows the full range of the samples it covers: a one-sample spike up or down
// stays visible whether the curve has far more samples than columns (drawn a column at a time) or
// fewer (drawn as lines); a missing value draws nothing; the time window shows its own part.
TEST(LiveChartDrawing, EveryColumnShowsItsSamples)
{
    const double kMissing = GetNaNDouble();
    for (const int count : {200, 20000, 100000}) {
        SCOPED_TRACE(count);
        TShownChart shown;
        shown.Chart().AddSeries("a");
        TQtChartAdapter& a = shown.Adapter();
        a.SetSeriesColor(0, 0xFF0000);  // 0x00BBGGRR: blue
        a.SetSeriesPenWidth(0, 1);
        const int up = count * 35 / 100;
        const int down = count * 65 / 100;
        const int gapFrom = count * 75 / 100;
        const int gapTo = count * 85 / 100;
        for (int k = 0; k < count; ++k) {
            const double y = k == up ? 10 : k == down ? -10 : (k >= gapFrom && k < gapTo ? kMissing : 0);
            a.AppendPoint(0, k, y);
        }
        shown.Render();
        const QRect plot = shown.Plot();
        ASSERT_GT(plot.width(), 500);
        EXPECT_TRUE(shown.Shows(shown.At(0, up, 10))) << "the spike up";
        EXPECT_TRUE(shown.Shows(shown.At(0, down, -10))) << "the spike down";
        const QPoint flat = shown.At(0, count * 15 / 100, 0);
        EXPECT_TRUE(shown.Shows(flat)) << "the flat line";
        EXPECT_EQ(shown.Blue(flat.x(), flat.x(), plot.top() + 2, flat.y() - 3), 0) << "nothing above the flat line";
        const QPoint gap0 = shown.At(0, gapFrom, 0);
        const QPoint gap1 = shown.At(0, gapTo - 1, 0);
        EXPECT_EQ(shown.Blue(gap0.x() + 2, gap1.x() - 2, plot.top(), plot.bottom()), 0) << "the gap";
        EXPECT_TRUE(shown.Shows(shown.At(0, gapTo + count / 100, 0))) << "after the gap";

        // A time window from 50 %: the spike up has gone out of view, the spike down moved.
        a.SetAxisAutomaticMinimum(kBottom, false);
        a.SetAxisMinimum(kBottom, count / 2);
        shown.Render();
        EXPECT_EQ(shown.Blue(plot.left() + 2, plot.right() - 2, plot.top() + 2, shown.At(0, 0, 0).y() - 3), 0)
            << "no spike up in the window";
        EXPECT_TRUE(shown.Shows(shown.At(0, down, -10))) << "the spike down in the window";

        a.SetSeriesActive(0, false);
        shown.Render();
        EXPECT_EQ(shown.Blue(plot.left(), plot.right(), plot.top(), plot.bottom()), 0) << "an inactive curve";
    }
}

// The edges of a square wave are drawn whole: wherever an edge falls between two pixel columns, the
// spans of both reach each other, and the lines of a short curve join its samples.
TEST(LiveChartDrawing, EdgesAreDrawnWhole)
{
    // Lines; about three samples a column, so that many edges fall between two; many samples a column.
    for (const int count : {300, 2400, 30000}) {
        SCOPED_TRACE(count);
        TShownChart shown;
        shown.Chart().AddSeries("a");
        TQtChartAdapter& a = shown.Adapter();
        a.SetSeriesColor(0, 0xFF0000);  // blue
        a.SetSeriesPenWidth(0, 1);
        const int half = count / 60;  // 60 edges, falling anywhere against the columns
        for (int k = 0; k < count; ++k)
            a.AppendPoint(0, k, (k / half) % 2 ? 1 : 0);
        shown.Render();
        int edges = 0;
        for (int k = half; k < count; k += half) {
            const QPoint before = shown.At(0, k - 1, 0);  // the line of a short curve runs from here
            const QPoint low = shown.At(0, k, 0);
            const QPoint high = shown.At(0, k, 1);
            for (int y = high.y() + 2; y <= low.y() - 2; ++y)
                ASSERT_GT(shown.Blue(before.x() - 1, low.x() + 1, y, y), 0) << "edge at " << k << ", row " << y;
            ++edges;
        }
        EXPECT_EQ(edges, 59);
    }
}

// A curve's line runs out to the plot's edges, toward the samples just outside the shown range,
// and across pixel columns that hold no sample; a sample outside the range is never drawn as a
// column's span. Lines (fewer samples than columns) and a span a column (far more) alike.
TEST(LiveChartDrawing, TheLineRunsToTheEdgesAndAcrossEmptyColumns)
{
    struct TRow {
        const char* name;
        int count;
        TChartPoint before;  // the sample before the range
        bool steepIn;        // the line comes in from it through 0.5, else nearly flat at 0.2
    };
    const TRow rows[] = {
        {"lines, the sample before far off", 200, {-1000, 1}, false},
        {"lines, the sample before just left of the edge", 200, {-2, 100}, true},
        {"columns, the sample before far off", 40000, {-1000, 1}, false},
        {"columns, the sample before just left of the edge", 40000, {-2, 100}, true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        TShownChart shown;
        shown.Chart().AddSeries("a");
        TQtChartAdapter& a = shown.Adapter();
        a.SetSeriesColor(0, 0xFF0000);  // blue
        a.SetSeriesPenWidth(0, 1);
        a.SetAxisMinMax(kBottom, 0, 1000);
        a.SetAxisMinMax(kLeft, 0, 1);
        // At 0.2, no sample from 400 to 600, then at 0.8; the sample after the range lies just
        // past the right edge, far below the plot.
        const double step = 1000.0 / row.count;
        a.AppendPoint(0, row.before.X, row.before.Y);
        for (int k = 0; k < row.count; ++k) {
            const double x = (k + 0.5) * step;
            if (x < 400 || x >= 600)
                a.AppendPoint(0, x, x < 400 ? 0.2 : 0.8);
        }
        a.AppendPoint(0, 1002, -100);
        shown.Render();
        const QRect plot = shown.Plot();
        ASSERT_GT(plot.width(), 500);
        const int half = shown.At(0, 0, 0.5).y();  // the row of 0.5
        EXPECT_GT(shown.Blue(shown.At(0, 1000 - step / 2, 0.8).x() - 1, plot.right() + 1, half - 2, half + 2), 0)
            << "the line out to the right edge, down through 0.5";
        EXPECT_TRUE(shown.Shows(shown.At(0, step / 2, 0.2))) << "the first sample";
        const int in = shown.Blue(plot.left() - 1, shown.At(0, step / 2, 0.2).x() + 1, half - 2, half + 2);
        if (row.steepIn)
            EXPECT_GT(in, 0) << "the line in from the left edge, down through 0.5";
        else
            EXPECT_EQ(in, 0) << "no span up toward the sample before the range";
        EXPECT_TRUE(shown.Shows(shown.At(0, 500, 0.5))) << "the line across the columns without a sample";
    }
}

// Curves on either axis, in their own colours and widths.
TEST(LiveChartDrawing, CurvesTakeTheirAxisColourAndWidth)
{
    for (const int count : {300, 30000}) {
        SCOPED_TRACE(count);
        TShownChart shown;
        shown.Chart().AddSeries("left");
        shown.Chart().AddSeries("right");
        TQtChartAdapter& a = shown.Adapter();
        a.SetSeriesColor(0, 0x0000FF);  // red
        a.SetSeriesColor(1, 0xFF0000);  // blue
        a.SetSeriesVertAxis(1, TVertAxis::Right);
        a.SetAxisVisible(kRight, true);
        for (int k = 0; k < count; ++k) {
            a.AppendPoint(0, k, k < count / 2 ? 0 : 1);  // a step from the left axis's low end to its top
            a.AppendPoint(1, k, 500);                  // one value: the right axis lies around it
        }
        for (const int width : {1, 5}) {
            a.SetSeriesPenWidth(1, width);
            shown.Render();
            const QPoint mid = shown.At(1, count / 4, 500);
            int rows = 0;
            for (int y = mid.y() - 8; y <= mid.y() + 8; ++y)
                rows += shown.Blue(mid.x(), mid.x(), y, y);
            EXPECT_NEAR(rows, width, 1) << "the right curve " << width << " pixels wide";
        }
        const QPoint low = shown.At(0, count / 4, 0);
        const QPoint high = shown.At(0, count * 3 / 4, 1);
        const auto red = [&](QPoint p) {
            const QRgb c = shown.Picture().pixel(p.x(), std::min(p.y(), shown.Plot().bottom() - 1));
            return qRed(c) > 200 && qBlue(c) < 150;
        };
        EXPECT_TRUE(red(low) || red(low - QPoint(0, 1))) << "the left curve on the left axis";
        EXPECT_TRUE(red(high) || red(high + QPoint(0, 1)));
    }
}

// Long curves are drawn in as many columns as the plot is wide in pixels, at any size.
TEST(LiveChartDrawing, ColumnsFollowThePlotWidth)
{
    TShownChart shown;
    shown.Chart().AddSeries("a");
    for (int k = 0; k < 5000; ++k)
        shown.Adapter().AppendPoint(0, k, k % 100);
    for (const int width : {900, 500}) {
        shown.Chart().resize(width, 400);
        ASSERT_TRUE(test::WaitUntil([&] { return shown.Chart().Chart().plotArea().width() < width - 10; }));
        shown.Render();
        const QRectF plot = shown.Chart().Chart().plotArea();
        const int columns = static_cast<int>(std::ceil(plot.right()) - std::floor(plot.left()));
        EXPECT_NEAR(shown.Adapter().DrawnCount(0), columns, 1) << width;
        EXPECT_EQ(shown.Adapter().PointCount(0), 5000);
    }
}

// The automatic ends of the axes are the true lowest and highest values of the active series
// drawn against them, however many points came and whatever the drawn copies hold.
TEST_F(QtChartTest, AxesFitAllPointsOfTheActiveLiveSeries)
{
    adapter_.AddSeries("a");
    adapter_.AddSeries("b");
    test::TNoise noise;
    double aLo = 1e300, aHi = -1e300, bLo = 1e300, bHi = -1e300;
    for (int k = 0; k < 3000; ++k) {
        const double a = noise.Next() * 10;
        const double b = noise.Next() + 100;
        adapter_.AppendPoint(0, 10 + k, a);
        adapter_.AppendPoint(1, 10 + k, b);
        aLo = std::min(aLo, a);
        aHi = std::max(aHi, a);
        bLo = std::min(bLo, b);
        bHi = std::max(bHi, b);
        // The window reads the new end before the chart is drawn.
        ASSERT_EQ(adapter_.AxisMaximum(kBottom), 10 + k);
        if (k % 100 == 0)
            adapter_.Redraw();
    }
    adapter_.AppendPoint(0, 3010, std::nan(""));  // a gap widens nothing
    adapter_.Redraw();
    const auto expectRange = [&](TChartAxisKind axis, double lo, double hi) {
        EXPECT_EQ(adapter_.AxisMinimum(axis), lo);
        EXPECT_EQ(adapter_.AxisMaximum(axis), hi);
        EXPECT_EQ(adapter_.Axis(axis)->min(), lo);
        EXPECT_NEAR(adapter_.Axis(axis)->max(), hi, 1e-6 * (hi - lo));  // reaches a tick at the end
    };
    expectRange(kBottom, 10, 3010);
    expectRange(kLeft, std::min(aLo, bLo), std::max(aHi, bHi));

    adapter_.SetSeriesVertAxis(1, TVertAxis::Right);
    expectRange(kLeft, aLo, aHi);
    expectRange(kRight, bLo, bHi);
    adapter_.SetSeriesActive(0, false);
    expectRange(kBottom, 10, 3009);
    adapter_.SetSeriesActive(0, true);
    expectRange(kBottom, 10, 3010);

    // Cleared points leave nothing of their extents behind.
    adapter_.ClearPoints();
    adapter_.AppendPoint(0, 0, 2);
    adapter_.AppendPoint(0, 1, 3);
    adapter_.AppendPoint(1, 1, -4);
    adapter_.Redraw();
    expectRange(kBottom, 0, 1);
    expectRange(kLeft, 2, 3);
    EXPECT_EQ(adapter_.AxisMinimum(kRight), -4);
    EXPECT_EQ(adapter_.AxisMaximum(kRight), -4);
    EXPECT_EQ(adapter_.PointCount(0), 2);
}

// The live chart's legend: one check box per curve, in its colour, with its title, switching it.
TEST(LiveChartLegend, CheckBoxesFollowTheirCurves)
{
    TQtLiveChart chart;
    EXPECT_EQ(chart.AddSeries("a= ?"), 0);
    EXPECT_EQ(chart.AddSeries("b= ?"), 1);
    QCheckBox* a = chart.LegendCheckBox(0);
    QCheckBox* b = chart.LegendCheckBox(1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->text(), "b= ?");
    EXPECT_TRUE(b->isChecked());
    chart.SetSeriesTitle(1, "b= 4.5 bar");
    EXPECT_EQ(b->text(), "b= 4.5 bar");
    EXPECT_EQ(a->text(), "a= ?");
    chart.Adapter().SetSeriesColor(0, 0x0000FF);  // 0x00BBGGRR: red
    EXPECT_EQ(a->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    chart.Adapter().SetSeriesActive(1, false);
    EXPECT_FALSE(b->isChecked());
    int clicks = 0;
    chart.SetLegendClicked([&] { ++clicks; });
    b->click();
    EXPECT_TRUE(chart.Adapter().SeriesActive(1));
    EXPECT_EQ(clicks, 1);
    chart.RemoveAllSeries();
    EXPECT_EQ(chart.LegendCheckBox(0), nullptr);
}

// A curve whose live title grows (a value where "?" stood) still shows its whole title in the legend.
TEST(LiveChartLegend, AGrownTitleIsShownWhole)
{
    TQtLiveChart chart;
    chart.resize(600, 500);
    chart.AddSeries("CH0= ?");
    chart.show();
    QCoreApplication::processEvents();
    chart.SetSeriesTitle(0, "CH0= 12345.6 mbar");
    QCheckBox* box = chart.LegendCheckBox(0);
    ASSERT_NE(box, nullptr);
    // The legend scrolls only up and down: the box must lie wholly inside the visible part.
    QWidget* visible = box->parentWidget()->parentWidget();
    const auto right = [&] { return box->mapTo(visible, QPoint(box->sizeHint().width(), 0)).x(); };
    ASSERT_TRUE(axo::test::WaitUntil([&] { return right() <= visible->width(); }, std::chrono::seconds(10)))
        << right() << " > " << visible->width();
}

TEST_F(QtChartTest, IncrementFormatGridAndVisibility)
{
    adapter_.SetAxisMinMax(kLeft, 0, 10);
    adapter_.SetAxisIncrement(kLeft, 2.5);
    EXPECT_EQ(adapter_.Axis(kLeft)->tickType(), QValueAxis::TicksDynamic);
    EXPECT_EQ(adapter_.Axis(kLeft)->tickInterval(), 2.5);
    EXPECT_EQ(adapter_.AxisIncrement(kLeft), 2.5);
    const double unusable[] = {0, -1, 1e-9};  // the automatic step; none that floods the axis
    for (double inc : unusable) {
        adapter_.SetAxisIncrement(kLeft, inc);
        EXPECT_EQ(adapter_.Axis(kLeft)->tickType(), QValueAxis::TicksDynamic) << inc;
        EXPECT_EQ(adapter_.Axis(kLeft)->tickInterval(), 1.0) << inc;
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
