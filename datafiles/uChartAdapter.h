// The chart as the viewer's channel settings see it: series with an active flag, a vertical axis,
// a colour, a value format and a pen width, and three value axes. An interface, so the settings
// can be driven against a recording fake; TQtChartAdapter fills it on Qt Charts.
#pragma once

#include "common/uColor.h"

#include <QChart>
#include <QLineSeries>
#include <QObject>
#include <QPointer>
#include <QValueAxis>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace axo {

enum class TChartAxisKind { Bottom = 0, Left = 1, Right = 2 };
enum class TVertAxis { Left, Right };

struct TChartPoint {
    double X = 0;
    double Y = 0;
};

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
    };

    AxisState& State(TChartAxisKind axis) { return axes_[static_cast<int>(axis)]; }
    const AxisState& State(TChartAxisKind axis) const { return axes_[static_cast<int>(axis)]; }
    void Watch(QXYSeries& series);
    void RescaleAxis(TChartAxisKind axis);
    void ExtendAxes(const QXYSeries& series, int pointIndex);
    void SetRange(TChartAxisKind axis, double minimum, double maximum);
    void ApplyTicks(TChartAxisKind axis);
    bool DrawnAgainst(const QXYSeries& series, TChartAxisKind axis) const;

    QPointer<QChart> chart_;
    std::unique_ptr<QObject> context_;  // receiver of the series' signals; ends them with this adapter
    std::array<AxisState, 3> axes_;
};

}  // namespace axo
