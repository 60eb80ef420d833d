/*
 * Keeps a live curve's points with per-run extremes on six levels, and cuts a visible time range
 * into pixel columns. Append updates, for each new point, the run it falls in on every level;
 * Extremes answers a range query through ScanLevel by taking whole runs and reading only the
 * ragged ends point by point. ChartColumns finds the visible samples with ChartRange, gallops to
 * each column's end and asks Extremes for the column's span. DropStraightRuns thins a pixel line
 * on its own.
 */
#include "datafiles/uChartColumns.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace axo {

void TChartCurve::Append(double x, double y)
{
    const std::size_t n = points_.size();
    points_.push_back({x, y});
    const bool finite = std::isfinite(y);
    for (int level = 0; level < kLevels; ++level) {
        std::vector<TExtremes>& runs = levels_[static_cast<std::size_t>(level)];
        // n is the new point's index and k its run on this level: for n = 70, that is run 8, 1 and
        // 0 on levels 0, 1 and 2.
        const std::size_t k = n >> (kShift * (level + 1));
        // Points arrive in order, so a run opens at its first point; it starts as +inf/-inf, and a
        // run of only non-finite values stays so.
        if (k == runs.size())
            runs.push_back({std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()});
        if (finite) {
            runs[k].lo = std::min(runs[k].lo, y);
            runs[k].hi = std::max(runs[k].hi, y);
        }
    }
}

void TChartCurve::Clear()
{
    points_.clear();
    for (auto& runs : levels_)
        runs.clear();
}

void TChartCurve::Extremes(std::size_t begin, std::size_t end, double& lo, double& hi) const
{
    lo = std::numeric_limits<double>::infinity();
    hi = -lo;
    ScanLevel(-1, begin, std::min(end, points_.size()), lo, hi);
}

// Items [begin, end) of a level (-1: the points themselves): the runs of the level above that lie
// wholly inside are taken whole, so only the ragged ends are read one by one.
void TChartCurve::ScanLevel(int level, std::size_t begin, std::size_t end, double& lo, double& hi) const
{
    const auto scan = [&](std::size_t from, std::size_t to) {
        if (level < 0) {
            for (std::size_t k = from; k < to; ++k) {
                const double y = points_[k].Y;
                if (std::isfinite(y)) {
                    lo = std::min(lo, y);
                    hi = std::max(hi, y);
                }
            }
            return;
        }
        const std::vector<TExtremes>& runs = levels_[static_cast<std::size_t>(level)];
        for (std::size_t k = from; k < to; ++k) {
            lo = std::min(lo, runs[k].lo);
            hi = std::max(hi, runs[k].hi);
        }
    };
    if (level + 1 < kLevels) {
        // up0 rounds begin up and up1 rounds end down to whole items of the level above. Example
        // on the points, begin 5 and end 70: points 5..7 are read, then runs 1..7 of level 0
        // (points 8..63), then points 64..69. A run taken whole lies below end and is already
        // full.
        const std::size_t up0 = (begin + (std::size_t{1} << kShift) - 1) >> kShift;
        const std::size_t up1 = end >> kShift;
        if (up0 < up1) {
            scan(begin, up0 << kShift);
            ScanLevel(level + 1, up0, up1, lo, hi);
            scan(up1 << kShift, end);
            return;
        }
    }
    scan(begin, end);
}

TChartRange ChartRange(const std::vector<TChartPoint>& points, double from, double to)
{
    // Both searches need X never decreasing; begin is the first X >= from and end the first X >
    // to, so X 0,1,2,3 with from 1 and to 2 gives [1, 3).
    const auto begin =
        std::partition_point(points.begin(), points.end(), [from](const TChartPoint& p) { return p.X < from; });
    const auto end = std::partition_point(begin, points.end(), [to](const TChartPoint& p) { return p.X <= to; });
    return {static_cast<std::size_t>(begin - points.begin()), static_cast<std::size_t>(end - points.begin())};
}

std::vector<TChartColumn> ChartColumns(const TChartCurve& curve, double from, double to, int columns)
{
    const std::vector<TChartPoint>& points = curve.Points();
    std::vector<TChartColumn> out;
    if (columns < 1 || !std::isfinite(from) || !std::isfinite(to) || !(to > from))
        return out;
    const double perX = columns / (to - from);
    const double width = (to - from) / columns;
    // Never decreasing in x, so the samples of one column lie together.
    const auto columnOf = [&](double x) {
        const double c = std::floor((x - from) * perX);
        // Example: from 0, to 10 and 5 columns put x 3.9 in column 1; x 10 gives 5 and is clamped
        // to 4.
        return c >= columns ? columns - 1 : (c > 0 ? static_cast<int>(c) : 0);
    };
    const auto joined = [&](std::size_t k) {
        return k > 0 && std::isfinite(points[k - 1].Y) && std::isfinite(points[k].Y);
    };
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const auto alone = [&](std::size_t k, int column) {
        const double y = points[k].Y;
        const double v = std::isfinite(y) ? y : kNaN;
        out.push_back({column, points[k].X, v, v, y, y, joined(k)});
    };

    const TChartRange range = ChartRange(points, from, to);
    out.reserve(std::min<std::size_t>(range.End - range.Begin, static_cast<std::size_t>(columns)) + 2);
    if (range.Begin > 0)
        alone(range.Begin - 1, -1);
    std::size_t a = range.Begin;
    while (a < range.End) {
        const int column = columnOf(points[a].X);
        // The column's end: a search that widens from its start costs the log of its own samples.
        std::size_t step = 1;
        std::size_t known = a + 1;  // the samples before known are in the column
        // Strides double while the last sample of the next stride is still in the column; then the
        // last stride is bisected. With six samples in the column, known goes a+1, a+2, a+4, the
        // stride of 4 fails at a+7, and the search over [a+4, a+8) ends at a+6.
        while (known + step <= range.End && columnOf(points[known + step - 1].X) == column) {
            known += step;
            step *= 2;
        }
        const auto last = points.begin() + static_cast<std::ptrdiff_t>(std::min(known + step, range.End));
        const auto end = std::partition_point(points.begin() + static_cast<std::ptrdiff_t>(known), last,
                                              [&](const TChartPoint& p) { return columnOf(p.X) == column; });
        const auto b = static_cast<std::size_t>(end - points.begin());
        double lo = 0;
        double hi = 0;
        curve.Extremes(a, b, lo, hi);
        if (lo > hi)
            lo = hi = kNaN;
        out.push_back({column, from + (column + 0.5) * width, lo, hi, points[a].Y, points[b - 1].Y, joined(a)});
        a = b;
    }
    if (range.End < points.size())
        alone(range.End, columns);
    return out;
}

void DropStraightRuns(std::vector<TChartPoint>& line, double tolerance)
{
    if (line.size() < 3)
        return;
    constexpr double kAny = std::numeric_limits<double>::infinity();
    // The slopes from the last kept point that pass within the tolerance of every point since.
    double lo = -kAny;
    double hi = kAny;
    std::size_t kept = 0;  // line[0 .. kept] are kept
    bool open = false;     // a point after the last kept one waits to be left out or kept
    TChartPoint last = line[0];
    for (std::size_t k = 1; k < line.size(); ++k) {
        const TChartPoint p = line[k];
        const TChartPoint& anchor = line[kept];
        double dx = p.X - anchor.X;
        // The pending point becomes the new anchor when the next point leaves the slope window or
        // does not move right; last is held by value because this write can overwrite its slot.
        if (open && (!(dx > 0) || (p.Y - anchor.Y) / dx < lo || (p.Y - anchor.Y) / dx > hi)) {
            line[++kept] = last;
            lo = -kAny;
            hi = kAny;
            open = false;
            dx = p.X - line[kept].X;
        }
        if (!(dx > 0)) {
            line[++kept] = p;
            last = p;
            lo = -kAny;
            hi = kAny;
            continue;
        }
        const double dy = p.Y - line[kept].Y;
        // The window narrows to slopes passing within tolerance of this point. Example, tolerance
        // 0.5 with (0,0), (1,0), (2,0.2), (3,5): (2,0.2) fits [-0.5, 0.5] and narrows it to
        // [-0.15, 0.35], while slope 5/3 does not fit, so (2,0.2) is kept and (1,0) is left out.
        lo = std::max(lo, (dy - tolerance) / dx);
        hi = std::min(hi, (dy + tolerance) / dx);
        open = true;
        last = p;
    }
    if (open)
        line[++kept] = last;
    line.resize(kept + 1);
}

}  // namespace axo
