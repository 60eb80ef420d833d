// The chart as the viewer's channel settings see it: series with an active flag, a vertical axis,
// a colour, a value format and a pen width, and three value axes. An interface, so the settings
// can be driven against a recording fake; TQtChartAdapter (datafiles/uQtChartAdapter.h) fills it on
// Qt Charts.
#pragma once

#include "common/uColor.h"
#include "datafiles/uChartPoint.h"

#include <string>
#include <vector>

namespace axo {

enum class TChartAxisKind { Bottom = 0, Left = 1, Right = 2 };
enum class TVertAxis { Left, Right };

// Series indices outside 0..SeriesCount()-1 read as
// defaults and are ignored when set.
class IChartAdapter {
public:
    virtual ~IChartAdapter() = default;

    virtual int SeriesCount() const = 0;
    virtual bool SeriesActive(int i) const = 0;
    virtual void SetSeriesActive(int i, bool active) = 0;
    virtual TVertAxis SeriesVertAxis(int i) const = 0;
    virtual void SetSeriesVertAxis(int i, TVertAxis axis) = 0;
    virtual TColor SeriesColor(int i) const = 0;
    virtual void SetSeriesColor(int i, TColor color) = 0;
    virtual std::string SeriesValueFormat(int i) const = 0;
    virtual void SetSeriesValueFormat(int i, const std::string& format) = 0;
    virtual int SeriesPenWidth(int i) const = 0;
    virtual void SetSeriesPenWidth(int i, int width) = 0;
    // A copy of the series' points, taken on the window's thread (the save thread works on it).
    virtual std::vector<TChartPoint> SeriesPoints(int i) const = 0;

    // Automatic is on when both ends follow the data; SetAxisMinMax switches both ends off.
    virtual bool AxisAutomatic(TChartAxisKind axis) const = 0;
    virtual void SetAxisAutomatic(TChartAxisKind axis, bool automatic) = 0;
    virtual void SetAxisAutomaticMinimum(TChartAxisKind axis, bool automatic) = 0;
    virtual double AxisMinimum(TChartAxisKind axis) const = 0;
    virtual double AxisMaximum(TChartAxisKind axis) const = 0;
    virtual void SetAxisMinimum(TChartAxisKind axis, double minimum) = 0;
    virtual void SetAxisMinMax(TChartAxisKind axis, double minimum, double maximum) = 0;
    // 0 lets the chart choose the ticks.
    virtual double AxisIncrement(TChartAxisKind axis) const = 0;
    virtual void SetAxisIncrement(TChartAxisKind axis, double increment) = 0;
    // A number format such as "0.000", "#.#" or "0.0E+00".
    virtual std::string AxisValueFormat(TChartAxisKind axis) const = 0;
    virtual void SetAxisValueFormat(TChartAxisKind axis, const std::string& format) = 0;
    virtual bool AxisGridVisible(TChartAxisKind axis) const = 0;
    virtual void SetAxisGridVisible(TChartAxisKind axis, bool visible) = 0;
    virtual bool AxisVisible(TChartAxisKind axis) const = 0;
    virtual void SetAxisVisible(TChartAxisKind axis, bool visible) = 0;
};

// The printf label format of Qt Charts for a number format such as "0.00" or "0.0E+00"; only the
// digit counts are taken over, so no text of a template ever reaches a printf format.
std::string LabelFormatFromNumberFormat(const std::string& format);
// The same for labels tickStep apart: an empty format shows as many decimals as the step has.
std::string LabelFormatFromNumberFormat(const std::string& format, double tickStep);

// The tick step an axis takes when it has no increment of its own: the smallest 1, 2 or 5 times a
// power of ten that gives at most 10 steps across the span; 0 for a span that is not a number above 0.
double AutoTickStep(double span);

// The default colour of curve i: 15 pairwise different colours, each at least 3:1 against white.
inline constexpr int kCurveColourCount = 15;
TColor DefaultCurveColour(int i);

}  // namespace axo
