// A long curve cut into the pixel columns of the plot: for each column that holds samples the lowest
// and the highest of them, so that a curve of any length is drawn with one vertical span per column
// and still shows every sample's value, a one-sample spike too. Points come in time order (X never
// decreasing); a value that is not a finite number (the missing value among them) is a gap: it is
// in no span, and no line is drawn across it.
#pragma once

#include "datafiles/uChartPoint.h"

#include <array>
#include <cstddef>
#include <vector>

namespace axo {

// The points of a live curve, with the lowest and highest finite value of every run of 8, 64, 512 ...
// points kept as they come, so that the extremes of a pixel column cost the log of its samples.
class TChartCurve {
public:
    void Append(double x, double y);
    void Clear();
    const std::vector<TChartPoint>& Points() const { return points_; }
    // The lowest and highest finite value of points [begin, end); lo > hi when there is none.
    void Extremes(std::size_t begin, std::size_t end, double& lo, double& hi) const;

private:
    struct TExtremes {
        double lo, hi;
    };
    static constexpr int kShift = 3;  // runs of 8 of the level below
    static constexpr int kLevels = 6;
    void ScanLevel(int level, std::size_t begin, std::size_t end, double& lo, double& hi) const;

    std::vector<TChartPoint> points_;
    std::array<std::vector<TExtremes>, kLevels> levels_;
};

struct TChartColumn {
    // 0 .. columns - 1 for a column of the range; -1 for the last sample before the range, columns
    // for the first one after it (each alone, so that the line leads in from and out to the edge).
    int Column = 0;
    // The column's middle, or the time of the sample outside the range.
    double X = 0;
    // The lowest and highest finite value of the column's samples; both NaN when it has none.
    double Lo = 0;
    double Hi = 0;
    // The values of its first and last sample, as they are (NaN for a missing one).
    double First = 0;
    double Last = 0;
    // The sample before its first one is a finite value, and so is its first: a line joins them.
    bool Joined = false;
};

// The samples with From <= X <= To, as indices [Begin, End) into the points.
struct TChartRange {
    std::size_t Begin = 0;
    std::size_t End = 0;
};
TChartRange ChartRange(const std::vector<TChartPoint>& points, double from, double to);

// The columns of [from, to] cut into `columns` equal parts (a sample at `to` belongs to the last),
// in time order, one entry per column with samples, with the samples just outside the range around
// them. Empty for no column or a range that is not a span of finite numbers.
std::vector<TChartColumn> ChartColumns(const TChartCurve& curve, double from, double to, int columns);

// Points of a line (in pixels, x rising) that it passes within `tolerance` of anyway are left out,
// so that a wide anti-aliased pen, which costs by the segment, draws what the eye sees from fewer:
// every point that stands out, a one-sample spike too, stays. Points whose x does not rise all stay.
void DropStraightRuns(std::vector<TChartPoint>& line, double tolerance);

}  // namespace axo
