// A long curve cut into pixel columns: each column holds the lowest and highest of the samples it
// covers, its first and last value, and whether the line comes in from the sample before.
#include "common/uNumbers.h"
#include "datafiles/uChartColumns.h"
#include "tests/datafiles/support_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace axo {
namespace {

const double M = GetNaNDouble();  // the missing value

TChartCurve Curve(const std::vector<double>& x, const std::vector<double>& y)
{
    TChartCurve curve;
    for (std::size_t k = 0; k < x.size(); ++k)
        curve.Append(x[k], y[k]);
    return curve;
}

std::vector<double> Steps(int n)
{
    std::vector<double> x;
    for (int k = 0; k < n; ++k)
        x.push_back(k);
    return x;
}

// Equal as drawn: NaN where a NaN is expected.
bool Same(double got, double want)
{
    return std::isnan(want) ? std::isnan(got) : got == want;
}

std::string Text(const TChartColumn& c)
{
    return "{" + std::to_string(c.Column) + ", X " + std::to_string(c.X) + ", Lo " + std::to_string(c.Lo) + ", Hi " +
           std::to_string(c.Hi) + ", First " + std::to_string(c.First) + ", Last " + std::to_string(c.Last) +
           (c.Joined ? ", joined}" : "}");
}

void ExpectColumns(const std::vector<TChartColumn>& got, const std::vector<TChartColumn>& want, const char* row)
{
    ASSERT_EQ(got.size(), want.size()) << row;
    for (std::size_t k = 0; k < want.size(); ++k) {
        const TChartColumn& g = got[k];
        const TChartColumn& w = want[k];
        EXPECT_TRUE(g.Column == w.Column && Same(g.X, w.X) && Same(g.Lo, w.Lo) && Same(g.Hi, w.Hi) &&
                    Same(g.First, w.First) && Same(g.Last, w.Last) && g.Joined == w.Joined)
            << row << " entry " << k << ": " << Text(g) << ", want " << Text(w);
    }
}

// Eight samples at x = 0..7 over [0, 8] in four columns: two samples a column, worked out by hand.
// Entries: column, middle, lowest, highest, first, last, joined to the sample before.
TEST(ChartColumns, EachColumnCoversTheRangeOfItsSamples)
{
    struct TRow {
        const char* name;
        std::vector<double> y;
        std::vector<TChartColumn> columns;
    };
    const TRow rows[] = {
        {"flat",
         {5, 5, 5, 5, 5, 5, 5, 5},
         {{0, 1, 5, 5, 5, 5, false}, {1, 3, 5, 5, 5, 5, true}, {2, 5, 5, 5, 5, 5, true}, {3, 7, 5, 5, 5, 5, true}}},
        {"ramp",
         {0, 1, 2, 3, 4, 5, 6, 7},
         {{0, 1, 0, 1, 0, 1, false}, {1, 3, 2, 3, 2, 3, true}, {2, 5, 4, 5, 4, 5, true}, {3, 7, 6, 7, 6, 7, true}}},
        {"one-sample spike up",
         {0, 0, 0, 0, 0, 9, 0, 0},
         {{0, 1, 0, 0, 0, 0, false}, {1, 3, 0, 0, 0, 0, true}, {2, 5, 0, 9, 0, 9, true}, {3, 7, 0, 0, 0, 0, true}}},
        {"one-sample spike down",
         {0, 0, -9, 0, 0, 0, 0, 0},
         {{0, 1, 0, 0, 0, 0, false}, {1, 3, -9, 0, -9, 0, true}, {2, 5, 0, 0, 0, 0, true}, {3, 7, 0, 0, 0, 0, true}}},
        {"full-swing noise",
         {1, -1, 1, -1, 1, -1, 1, -1},
         {{0, 1, -1, 1, 1, -1, false}, {1, 3, -1, 1, 1, -1, true}, {2, 5, -1, 1, 1, -1, true}, {3, 7, -1, 1, 1, -1, true}}},
        {"gap of two missing samples",
         {1, 2, 3, M, M, 6, 7, 8},
         {{0, 1, 1, 2, 1, 2, false}, {1, 3, 3, 3, 3, M, true}, {2, 5, 6, 6, M, 6, false}, {3, 7, 7, 8, 7, 8, true}}},
        {"a column of missing samples only",
         {1, 2, M, M, 5, 6, 7, 8},
         {{0, 1, 1, 2, 1, 2, false}, {1, 3, M, M, M, M, false}, {2, 5, 5, 6, 5, 6, false}, {3, 7, 7, 8, 7, 8, true}}},
        {"a missing sample first",
         {M, 2, 3, 4, 5, 6, 7, M},
         {{0, 1, 2, 2, M, 2, false}, {1, 3, 3, 4, 3, 4, true}, {2, 5, 5, 6, 5, 6, true}, {3, 7, 7, 7, 7, M, true}}},
    };
    for (const TRow& row : rows)
        ExpectColumns(ChartColumns(Curve(Steps(8), row.y), 0, 8, 4), row.columns, row.name);
}

// Only the range is cut into columns; the samples next to it come alone, so that the line leads in
// from the left edge and out to the right one. A sample at the range's end is in its last column.
TEST(ChartColumns, SamplesOutsideTheRangeComeAloneAroundIt)
{
    const TChartCurve ramp = Curve(Steps(8), {0, 1, 2, 3, 4, 5, 6, 7});
    ExpectColumns(ChartColumns(ramp, 2, 6, 2),
                  {{-1, 1, 1, 1, 1, 1, true}, {0, 3, 2, 3, 2, 3, true}, {1, 5, 4, 6, 4, 6, true}, {2, 7, 7, 7, 7, 7, true}},
                  "inside");
    const TChartCurve gapped = Curve(Steps(8), {0, M, 2, 3, 4, 5, M, 7});
    ExpectColumns(ChartColumns(gapped, 2, 5, 3),
                  {{-1, 1, M, M, M, M, false},
                   {0, 2.5, 2, 2, 2, 2, false},
                   {1, 3.5, 3, 3, 3, 3, true},
                   {2, 4.5, 4, 5, 4, 5, true},
                   {3, 6, M, M, M, M, false}},
                  "missing samples next to the range");
    // Samples far apart: empty columns between them have no entry; the line crosses them.
    ExpectColumns(ChartColumns(Curve({0, 0.5, 7}, {1, 3, 2}), 0, 8, 4),
                  {{0, 1, 1, 3, 1, 3, false}, {3, 7, 2, 2, 2, 2, true}}, "empty columns");
    ExpectColumns(ChartColumns(ramp, 10, 12, 4), {{-1, 7, 7, 7, 7, 7, true}}, "the range after all samples");
    ExpectColumns(ChartColumns(ramp, -4, -2, 4), {{4, 0, 0, 0, 0, 0, false}}, "the range before all samples");
}

TEST(ChartColumns, NoColumnsNoEntries)
{
    const TChartCurve ramp = Curve(Steps(8), {0, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_TRUE(ChartColumns(ramp, 0, 8, 0).empty());
    EXPECT_TRUE(ChartColumns(ramp, 3, 3, 4).empty());
    EXPECT_TRUE(ChartColumns(ramp, 5, 3, 4).empty());
    EXPECT_TRUE(ChartColumns(ramp, M, 8, 4).empty());
    EXPECT_TRUE(ChartColumns(TChartCurve(), 0, 8, 4).empty());
    const TChartRange range = ChartRange(ramp.Points(), 2.5, 5);
    EXPECT_EQ(range.Begin, 3u);
    EXPECT_EQ(range.End, 6u);
}

// The points of a line (in pixels) that it passes within a quarter pixel of are left out; every
// point that stands out stays, and so does every point whose x does not rise.
TEST(ChartColumns, StraightRunsOfALineAreOneSegment)
{
    using TLine = std::vector<TChartPoint>;
    struct TRow {
        const char* name;
        TLine line;
        TLine kept;
    };
    const TRow rows[] = {
        {"flat", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {{0, 0}, {4, 0}}},
        {"ramp", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{0, 0}, {3, 3}}},
        {"one-point spike", {{0, 0}, {1, 0}, {2, 5}, {3, 0}, {4, 0}}, {{0, 0}, {1, 0}, {2, 5}, {3, 0}, {4, 0}}},
        {"within a quarter pixel", {{0, 0}, {1, 0.2}, {2, 0}}, {{0, 0}, {2, 0}}},
        {"beyond a quarter pixel", {{0, 0}, {1, 0.3}, {2, 0}}, {{0, 0}, {1, 0.3}, {2, 0}}},
        {"full-swing noise", {{0, 1}, {1, -1}, {2, 1}, {3, -1}}, {{0, 1}, {1, -1}, {2, 1}, {3, -1}}},
        {"x not rising", {{0, 0}, {1, 0}, {1, 5}, {2, 5}, {3, 5}}, {{0, 0}, {1, 0}, {1, 5}, {3, 5}}},
        {"two points", {{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}},
    };
    for (const TRow& row : rows) {
        TLine line = row.line;
        DropStraightRuns(line, 0.25);
        ASSERT_EQ(line.size(), row.kept.size()) << row.name;
        for (std::size_t k = 0; k < line.size(); ++k)
            EXPECT_TRUE(line[k].X == row.kept[k].X && line[k].Y == row.kept[k].Y) << row.name << " point " << k;
    }
}

// A long curve: samples at k + 0.5 over [0, 37 x 1000] in 1000 columns, so column c holds exactly
// samples 37c .. 37c + 36. Each column's extremes are those of its samples, however the runs of
// 8, 64, 512 ... samples kept with the curve fall across it, spikes and missing samples among them.
TEST(ChartColumns, LongCurvesKeepEverySpike)
{
    constexpr int kPerColumn = 37;
    constexpr int kColumns = 1000;
    constexpr int kCount = kPerColumn * kColumns;
    test::TNoise noise;
    TChartCurve curve;
    std::vector<double> y;
    int placed = 0;
    for (int k = 0; k < kCount; ++k) {
        double v = noise.Next();
        if (k % 4099 == 17)
            v = k % 2 ? 1000.0 + k : -1000.0 - k;  // one sample far up or down
        if (k % 5003 < 40 || (k >= 20000 && k < 20000 + 3 * kPerColumn))
            v = M;
        placed += !std::isnan(v) && std::fabs(v) > 1;
        y.push_back(v);
        curve.Append(k + 0.5, v);
    }
    const std::vector<TChartColumn> columns = ChartColumns(curve, 0, kCount, kColumns);
    ASSERT_EQ(columns.size(), static_cast<std::size_t>(kColumns));
    int spikes = 0;
    for (int c = 0; c < kColumns; ++c) {
        double lo = INFINITY, hi = -INFINITY;
        for (int k = c * kPerColumn; k < (c + 1) * kPerColumn; ++k)
            if (!std::isnan(y[static_cast<std::size_t>(k)])) {
                lo = std::min(lo, y[static_cast<std::size_t>(k)]);
                hi = std::max(hi, y[static_cast<std::size_t>(k)]);
            }
        if (lo > hi)
            lo = hi = M;
        spikes += hi > 1 || lo < -1;
        const TChartColumn& got = columns[static_cast<std::size_t>(c)];
        const std::size_t first = static_cast<std::size_t>(c * kPerColumn);
        const std::size_t last = first + kPerColumn - 1;
        const bool joined = c > 0 && !std::isnan(y[first - 1]) && !std::isnan(y[first]);
        ASSERT_TRUE(got.Column == c && Same(got.Lo, lo) && Same(got.Hi, hi) && Same(got.First, y[first]) &&
                    Same(got.Last, y[last]) && got.Joined == joined)
            << Text(got);
    }
    EXPECT_EQ(spikes, placed);
    EXPECT_GE(placed, 8);

    // The extremes of any run of samples, against a plain scan.
    for (int t = 0; t < 2000; ++t) {
        const auto a = static_cast<std::size_t>((noise.Next() + 1) / 2 * kCount);
        const auto b = std::min<std::size_t>(kCount, a + static_cast<std::size_t>((noise.Next() + 1) * 3000) % 9000);
        double lo = INFINITY, hi = -INFINITY;
        for (std::size_t k = a; k < b; ++k)
            if (!std::isnan(y[k])) {
                lo = std::min(lo, y[k]);
                hi = std::max(hi, y[k]);
            }
        double gotLo = 0, gotHi = 0;
        curve.Extremes(a, b, gotLo, gotHi);
        ASSERT_TRUE(gotLo == lo && gotHi == hi) << a << ".." << b;
    }
    curve.Clear();
    EXPECT_TRUE(curve.Points().empty());
    curve.Append(0, 3);
    double lo = 0, hi = 0;
    curve.Extremes(0, 1, lo, hi);
    EXPECT_TRUE(lo == 3 && hi == 3) << "nothing of the cleared samples stays";
}

}  // namespace
}  // namespace axo
