// The chart adapter on Qt Charts: the one place that knows Qt Charts.
#pragma once

#include "datafiles/uChartAdapter.h"
#include "datafiles/uChartColumns.h"

#include <QChart>
#include <QLineSeries>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace axo {

class TQtCurveLayer;

// Qt Charts implementation over a chart it does not own. It adds a bottom, a left and a right value
// axis to the chart; series added through AddSeries run on the bottom and the left axis.
class TQtChartAdapter final : public IChartAdapter {
public:
    explicit TQtChartAdapter(QChart& chart);
    ~TQtChartAdapter() override;
    TQtChartAdapter(const TQtChartAdapter&) = delete;
    TQtChartAdapter& operator=(const TQtChartAdapter&) = delete;

    QChart& Chart() const { return *chart_; }
    QValueAxis* Axis(TChartAxisKind axis) const;
    QLineSeries* Series(int i) const;
    QLineSeries* AddSeries(const QString& title);
    void RemoveAllSeries();

    // Live series: every point is kept here (and given to SeriesPoints) and drawn by the adapter's
    // own curve layer over the plot area, not handed to the chart's series. AppendPoint keeps the
    // axes' ends up to date at once (in constant time); Redraw hands the axes' new ranges to the chart
    // and has the curves drawn anew, once per call.
    void AppendPoint(int i, double x, double y);
    int PointCount(int i) const;
    void ClearPoints();
    void Redraw();
    // The points of live series i; nullptr for a series that holds its points itself.
    const TChartCurve* LiveCurve(int i) const;
    // Pixel columns, or points where lines were drawn, of series i at the chart's last paint; the
    // series' own points for a series that holds them itself.
    int DrawnCount(int i) const;

    int SeriesCount() const override;
    bool SeriesActive(int i) const override;
    void SetSeriesActive(int i, bool active) override;
    TVertAxis SeriesVertAxis(int i) const override;
    void SetSeriesVertAxis(int i, TVertAxis axis) override;
    TColor SeriesColor(int i) const override;
    void SetSeriesColor(int i, TColor color) override;
    std::string SeriesValueFormat(int i) const override;
    void SetSeriesValueFormat(int i, const std::string& format) override;
    int SeriesPenWidth(int i) const override;
    void SetSeriesPenWidth(int i, int width) override;
    std::vector<TChartPoint> SeriesPoints(int i) const override;

    bool AxisAutomatic(TChartAxisKind axis) const override;
    void SetAxisAutomatic(TChartAxisKind axis, bool automatic) override;
    void SetAxisAutomaticMinimum(TChartAxisKind axis, bool automatic) override;
    double AxisMinimum(TChartAxisKind axis) const override;
    double AxisMaximum(TChartAxisKind axis) const override;
    void SetAxisMinimum(TChartAxisKind axis, double minimum) override;
    void SetAxisMinMax(TChartAxisKind axis, double minimum, double maximum) override;
    double AxisIncrement(TChartAxisKind axis) const override;
    void SetAxisIncrement(TChartAxisKind axis, double increment) override;
    std::string AxisValueFormat(TChartAxisKind axis) const override;
    void SetAxisValueFormat(TChartAxisKind axis, const std::string& format) override;
    bool AxisGridVisible(TChartAxisKind axis) const override;
    void SetAxisGridVisible(TChartAxisKind axis, bool visible) override;
    bool AxisVisible(TChartAxisKind axis) const override;
    void SetAxisVisible(TChartAxisKind axis, bool visible) override;

    // Fits the automatic ends of every axis to the points of the active series drawn against it.
    void Rescale();

private:
    struct AxisState {
        QPointer<QValueAxis> axis;
        bool autoMin = true;
        bool autoMax = true;
        bool hasData = false;  // some active series has a finite point on this axis
        double minimum = 0;
        double maximum = 0;
        double increment = 0;
        std::string format;
        double labelStep = -1;  // the tick step the axis's label format was made for
        bool pending = false;   // minimum and maximum changed, the chart's axis not yet
    };

    AxisState& State(TChartAxisKind axis) { return axes_[static_cast<int>(axis)]; }
    const AxisState& State(TChartAxisKind axis) const { return axes_[static_cast<int>(axis)]; }
    void Watch(QXYSeries& series);
    void RescaleAxis(TChartAxisKind axis);
    void ExtendAxes(const QXYSeries& series, int pointIndex);
    void ExtendAxesWith(const QXYSeries& series, QPointF p);
    struct TStore {
        TChartCurve curve;
        // Extents of the finite values, kept with every point.
        bool hasX = false;
        bool hasY = false;
        double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    };
    TStore* Store(int i);
    const TStore* Store(int i) const;
    void Repaint();
    void ExtendAxesLater(const QXYSeries& series, double x, double y);
    void ApplyPendingRanges();
    void SetRange(TChartAxisKind axis, double minimum, double maximum);
    // The tick step for a drawn span: the increment when it is usable, else the automatic step.
    double TickStep(TChartAxisKind axis, double span) const;
    struct TDrawn {
        double lo, hi, step;
    };
    // The range the chart's axis is given for an axis range, and its tick step.
    TDrawn Drawn(TChartAxisKind axis, double minimum, double maximum) const;
    void SetTicks(TChartAxisKind axis, double step);
    bool DrawnAgainst(const QXYSeries& series, TChartAxisKind axis) const;

    QPointer<QChart> chart_;
    std::unique_ptr<QObject> context_;  // receiver of the series' signals; ends them with this adapter
    std::array<AxisState, 3> axes_;
    std::unordered_map<const QXYSeries*, TStore> stores_;
    QPointer<TQtCurveLayer> layer_;  // a child of the chart: it goes with the chart or with this adapter
};

}  // namespace axo
