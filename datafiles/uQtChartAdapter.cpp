#include "datafiles/uQtChartAdapter.h"

#include "common/uColor.h"

#include <QChart>
#include <QColor>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace axo {

namespace {

constexpr int kMaxTicks = 1000;  // beyond this an increment would flood the axis with labels

const char* const kValueFormatProperty = "axoValueFormat";

}  // namespace

TQtChartAdapter::TQtChartAdapter(QChart& chart) : chart_(&chart), context_(std::make_unique<QObject>())
{
    static constexpr Qt::Alignment kAlign[3] = {Qt::AlignBottom, Qt::AlignLeft, Qt::AlignRight};
    for (int k = 0; k < 3; ++k) {
        auto* axis = new QValueAxis();  // the chart takes ownership in addAxis
        chart.addAxis(axis, kAlign[k]);
        axes_[k].axis = axis;
        const auto kind = static_cast<TChartAxisKind>(k);
        SetAxisValueFormat(kind, "");
        SetRange(kind, 0, 0);
    }
}

TQtChartAdapter::~TQtChartAdapter() = default;

QValueAxis* TQtChartAdapter::Axis(TChartAxisKind axis) const
{
    return State(axis).axis.data();
}

QLineSeries* TQtChartAdapter::Series(int i) const
{
    if (!chart_ || i < 0)
        return nullptr;
    const QList<QAbstractSeries*> all = chart_->series();
    if (i >= all.size())
        return nullptr;
    return qobject_cast<QLineSeries*>(all[i]);
}

QLineSeries* TQtChartAdapter::AddSeries(const QString& title)
{
    auto* series = new QLineSeries();  // the chart takes ownership in addSeries
    series->setName(title);
    chart_->addSeries(series);
    series->attachAxis(Axis(TChartAxisKind::Bottom));
    series->attachAxis(Axis(TChartAxisKind::Left));
    Watch(*series);
    Rescale();
    return series;
}

void TQtChartAdapter::RemoveAllSeries()
{
    if (!chart_)
        return;
    chart_->removeAllSeries();
    Rescale();
}

void TQtChartAdapter::Watch(QXYSeries& series)
{
    QXYSeries* s = &series;
    QObject* ctx = context_.get();
    QObject::connect(s, &QXYSeries::pointAdded, ctx, [this, s](int index) { ExtendAxes(*s, index); });
    QObject::connect(s, &QXYSeries::pointReplaced, ctx, [this](int) { Rescale(); });
    QObject::connect(s, &QXYSeries::pointsReplaced, ctx, [this]() { Rescale(); });
    QObject::connect(s, &QXYSeries::pointRemoved, ctx, [this](int) { Rescale(); });
    QObject::connect(s, &QXYSeries::pointsRemoved, ctx, [this](int, int) { Rescale(); });
    QObject::connect(s, &QAbstractSeries::visibleChanged, ctx, [this]() { Rescale(); });
}

int TQtChartAdapter::SeriesCount() const
{
    return chart_ ? static_cast<int>(chart_->series().size()) : 0;
}

bool TQtChartAdapter::SeriesActive(int i) const
{
    const QLineSeries* s = Series(i);
    return s && s->isVisible();
}

void TQtChartAdapter::SetSeriesActive(int i, bool active)
{
    if (QLineSeries* s = Series(i))
        s->setVisible(active);
}

TVertAxis TQtChartAdapter::SeriesVertAxis(int i) const
{
    const QLineSeries* s = Series(i);
    return s && DrawnAgainst(*s, TChartAxisKind::Right) ? TVertAxis::Right : TVertAxis::Left;
}

void TQtChartAdapter::SetSeriesVertAxis(int i, TVertAxis axis)
{
    QLineSeries* s = Series(i);
    if (!s)
        return;
    QValueAxis* from = Axis(axis == TVertAxis::Left ? TChartAxisKind::Right : TChartAxisKind::Left);
    QValueAxis* to = Axis(axis == TVertAxis::Left ? TChartAxisKind::Left : TChartAxisKind::Right);
    if (s->attachedAxes().contains(to))
        return;
    s->detachAxis(from);
    s->attachAxis(to);
    Rescale();
}

TColor TQtChartAdapter::SeriesColor(int i) const
{
    const QLineSeries* s = Series(i);
    return s ? QColorToColor(s->color()) : 0;
}

void TQtChartAdapter::SetSeriesColor(int i, TColor color)
{
    if (QLineSeries* s = Series(i))
        s->setColor(ColorToQColor(color));
}

std::string TQtChartAdapter::SeriesValueFormat(int i) const
{
    const QLineSeries* s = Series(i);
    return s ? s->property(kValueFormatProperty).toString().toStdString() : std::string();
}

void TQtChartAdapter::SetSeriesValueFormat(int i, const std::string& format)
{
    if (QLineSeries* s = Series(i))
        s->setProperty(kValueFormatProperty, QString::fromStdString(format));
}

int TQtChartAdapter::SeriesPenWidth(int i) const
{
    const QLineSeries* s = Series(i);
    return s ? s->pen().width() : 0;
}

void TQtChartAdapter::SetSeriesPenWidth(int i, int width)
{
    QLineSeries* s = Series(i);
    if (!s)
        return;
    QPen pen = s->pen();
    pen.setWidth(std::max(width, 0));
    s->setPen(pen);
}

std::vector<TChartPoint> TQtChartAdapter::SeriesPoints(int i) const
{
    std::vector<TChartPoint> points;
    if (const QLineSeries* s = Series(i)) {
        const QList<QPointF> source = s->points();
        points.reserve(static_cast<std::size_t>(source.size()));
        for (const QPointF& p : source)
            points.push_back({p.x(), p.y()});
    }
    return points;
}

bool TQtChartAdapter::AxisAutomatic(TChartAxisKind axis) const
{
    return State(axis).autoMin && State(axis).autoMax;
}

void TQtChartAdapter::SetAxisAutomatic(TChartAxisKind axis, bool automatic)
{
    State(axis).autoMin = automatic;
    State(axis).autoMax = automatic;
    RescaleAxis(axis);
}

void TQtChartAdapter::SetAxisAutomaticMinimum(TChartAxisKind axis, bool automatic)
{
    State(axis).autoMin = automatic;
    RescaleAxis(axis);
}

double TQtChartAdapter::AxisMinimum(TChartAxisKind axis) const
{
    return State(axis).minimum;
}

double TQtChartAdapter::AxisMaximum(TChartAxisKind axis) const
{
    return State(axis).maximum;
}

void TQtChartAdapter::SetAxisMinimum(TChartAxisKind axis, double minimum)
{
    SetRange(axis, minimum, std::max(minimum, AxisMaximum(axis)));
}

void TQtChartAdapter::SetAxisMinMax(TChartAxisKind axis, double minimum, double maximum)
{
    State(axis).autoMin = false;
    State(axis).autoMax = false;
    SetRange(axis, minimum, maximum);
}

double TQtChartAdapter::AxisIncrement(TChartAxisKind axis) const
{
    return State(axis).increment;
}

void TQtChartAdapter::SetAxisIncrement(TChartAxisKind axis, double increment)
{
    State(axis).increment = increment;
    ApplyTicks(axis);
}

std::string TQtChartAdapter::AxisValueFormat(TChartAxisKind axis) const
{
    return State(axis).format;
}

void TQtChartAdapter::SetAxisValueFormat(TChartAxisKind axis, const std::string& format)
{
    State(axis).format = format;
    if (QValueAxis* a = Axis(axis))
        a->setLabelFormat(QString::fromStdString(LabelFormatFromNumberFormat(format)));
}

bool TQtChartAdapter::AxisGridVisible(TChartAxisKind axis) const
{
    const QValueAxis* a = Axis(axis);
    return a && a->isGridLineVisible();
}

void TQtChartAdapter::SetAxisGridVisible(TChartAxisKind axis, bool visible)
{
    if (QValueAxis* a = Axis(axis))
        a->setGridLineVisible(visible);
}

bool TQtChartAdapter::AxisVisible(TChartAxisKind axis) const
{
    const QValueAxis* a = Axis(axis);
    return a && a->isVisible();
}

void TQtChartAdapter::SetAxisVisible(TChartAxisKind axis, bool visible)
{
    if (QValueAxis* a = Axis(axis))
        a->setVisible(visible);
}

bool TQtChartAdapter::DrawnAgainst(const QXYSeries& series, TChartAxisKind axis) const
{
    QValueAxis* a = Axis(axis);
    // attachedAxes() only reads, but Qt declares it non-const.
    return a && const_cast<QXYSeries&>(series).attachedAxes().contains(a);
}

void TQtChartAdapter::Rescale()
{
    for (int k = 0; k < 3; ++k)
        RescaleAxis(static_cast<TChartAxisKind>(k));
}

void TQtChartAdapter::RescaleAxis(TChartAxisKind axis)
{
    AxisState& st = State(axis);
    if (!chart_ || (!st.autoMin && !st.autoMax))
        return;
    bool any = false;
    double lo = 0;
    double hi = 0;
    for (QAbstractSeries* a : chart_->series()) {
        const auto* s = qobject_cast<const QXYSeries*>(a);
        if (!s || !s->isVisible() || !DrawnAgainst(*s, axis))
            continue;
        for (const QPointF& p : s->points()) {
            const double v = axis == TChartAxisKind::Bottom ? p.x() : p.y();
            if (!std::isfinite(v))
                continue;
            lo = any ? std::min(lo, v) : v;
            hi = any ? std::max(hi, v) : v;
            any = true;
        }
    }
    st.hasData = any;
    if (!any)
        return;
    SetRange(axis, st.autoMin ? lo : AxisMinimum(axis), st.autoMax ? hi : AxisMaximum(axis));
}

void TQtChartAdapter::ExtendAxes(const QXYSeries& series, int pointIndex)
{
    if (!series.isVisible() || pointIndex < 0 || pointIndex >= series.count())
        return;
    const QPointF p = series.at(pointIndex);
    for (int k = 0; k < 3; ++k) {
        const auto kind = static_cast<TChartAxisKind>(k);
        const AxisState& st = State(kind);
        if ((!st.autoMin && !st.autoMax) || !DrawnAgainst(series, kind))
            continue;
        const double v = kind == TChartAxisKind::Bottom ? p.x() : p.y();
        if (!std::isfinite(v))
            continue;
        // The first point of an axis replaces its empty range; later points only widen it.
        if (!st.hasData) {
            RescaleAxis(kind);
            continue;
        }
        SetRange(kind, st.autoMin ? std::min(v, AxisMinimum(kind)) : AxisMinimum(kind),
                 st.autoMax ? std::max(v, AxisMaximum(kind)) : AxisMaximum(kind));
    }
}

void TQtChartAdapter::SetRange(TChartAxisKind axis, double minimum, double maximum)
{
    QValueAxis* a = Axis(axis);
    if (!a || !std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    if (minimum > maximum)
        std::swap(minimum, maximum);
    State(axis).minimum = minimum;
    State(axis).maximum = maximum;
    // An empty range is kept as asked but drawn around its value.
    if (minimum == maximum)
        a->setRange(minimum - 1, maximum + 1);
    else
        a->setRange(minimum, maximum);
    ApplyTicks(axis);
}

void TQtChartAdapter::ApplyTicks(TChartAxisKind axis)
{
    QValueAxis* a = Axis(axis);
    if (!a)
        return;
    const double inc = State(axis).increment;
    const double span = a->max() - a->min();
    if (inc > 0 && std::isfinite(inc) && span / inc <= kMaxTicks) {
        a->setTickAnchor(a->min());
        a->setTickInterval(inc);
        a->setTickType(QValueAxis::TicksDynamic);
    } else {
        a->setTickType(QValueAxis::TicksFixed);
    }
}

}  // namespace axo
