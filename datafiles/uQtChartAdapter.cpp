/*
 * Drives a Qt chart with a bottom, a left and a right value axis for the chart-adapter interface.
 * Series that hold their own points are watched through signal connections that refit the axes,
 * while live series keep their points in a per-series store and are painted by the curve layer.
 * AppendPoint only widens the recorded axis ends and marks them pending; Redraw hands the pending
 * ranges to the chart and repaints. Every range handed to a chart axis passes through SetRange,
 * which records the asked range, derives the drawn range and tick step, and sets ticks and range
 * in an order that keeps label layouts sparse.
 */
#include "datafiles/uQtChartAdapter.h"

#include "common/uColor.h"
#include "common/uRegional.h"
#include "datafiles/uQtCurveLayer.h"

#include <QChart>
#include <QColor>
#include <QLineSeries>
#include <QLocale>
#include <QPen>
#include <QSignalBlocker>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace axo {

namespace {

// TickStep falls back to the automatic step above this count: a span of 100 with an increment of
// 0.05 would give 2000 ticks, so the increment is ignored.
constexpr int kMaxTicks = 1000;  // beyond this an increment would flood the axis with labels
// The chart adds the step up from the first tick and prints each sum, so a sum that lands a rounding
// below zero reads "-0.0" and one a rounding above the end is left out: the ticks lie this share of
// a step above the multiples, and the drawn range reaches twice as far beyond its end. Far below a pixel.
constexpr double kTickLift = 1e-9;

// Dynamic property on each series that holds its value format; a series that never had one set
// reads back as an empty string.
const char* const kValueFormatProperty = "axoValueFormat";

// The axis labels speak the regional decimal separator, as every other number of the windows does,
// and have no group separators, as a number format without "," has none.
QLocale LabelLocale()
{
    // When the system locale's decimal point differs from the configured separator, a comma
    // selects the German locale and anything else the C locale with its point.
    const QString separator = QString::fromStdString(FormatSettings().DecimalSeparator);
    QLocale locale = QLocale::system();
    if (locale.decimalPoint() != separator)
        locale = separator == "," ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

}  // namespace

// Each axis is set up through SetAxisValueFormat and SetRange, so from the start its label format
// is built and its empty 0..0 range is drawn as -1..1.
TQtChartAdapter::TQtChartAdapter(QChart& chart) : chart_(&chart), context_(std::make_unique<QObject>())
{
    // axes_[k] is treated as kind static_cast<TChartAxisKind>(k), so this order pairs the
    // alignments with the kinds by their numeric value.
    static constexpr Qt::Alignment kAlign[3] = {Qt::AlignBottom, Qt::AlignLeft, Qt::AlignRight};
    chart.setLocale(LabelLocale());
    chart.setLocalizeNumbers(true);
    for (int k = 0; k < 3; ++k) {
        auto* axis = new QValueAxis();  // the chart takes ownership in addAxis
        chart.addAxis(axis, kAlign[k]);
        axes_[k].axis = axis;
        const auto kind = static_cast<TChartAxisKind>(k);
        SetAxisValueFormat(kind, "");
        SetRange(kind, 0, 0);
    }
    // Made after the axes, since the layer is built on this adapter.
    layer_ = new TQtCurveLayer(*this, chart);  // the chart owns its child items
}

// If the chart has already deleted the layer, the QPointer reads null and the delete does nothing.
TQtChartAdapter::~TQtChartAdapter()
{
    // The layer paints from this adapter's points: it goes first.
    delete layer_.data();
}

QValueAxis* TQtChartAdapter::Axis(TChartAxisKind axis) const
{
    return State(axis).axis.data();
}

// Indexes every series of the chart, not only those added here; a series that is not a QLineSeries
// yields nullptr, as does a deleted chart.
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
    // After addSeries, which gives it the theme's colour: a theme has only five.
    series->setColor(ColorToQColor(DefaultCurveColour(static_cast<int>(chart_->series().size()) - 1)));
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
    // Stores go before the series are deleted, so no store stays keyed by a dead series pointer.
    stores_.clear();
    chart_->removeAllSeries();
    Rescale();
    Repaint();
}

// context_ is the receiver of every connection, so they all end when the adapter is destroyed. An
// added point can only widen the range, while replaced or removed points may shrink it and need a
// full rescale.
void TQtChartAdapter::Watch(QXYSeries& series)
{
    QXYSeries* s = &series;
    QObject* ctx = context_.get();
    QObject::connect(s, &QXYSeries::pointAdded, ctx, [this, s](int index) { ExtendAxes(*s, index); });
    QObject::connect(s, &QXYSeries::pointReplaced, ctx, [this](int) { Rescale(); });
    QObject::connect(s, &QXYSeries::pointsReplaced, ctx, [this]() { Rescale(); });
    QObject::connect(s, &QXYSeries::pointRemoved, ctx, [this](int) { Rescale(); });
    QObject::connect(s, &QXYSeries::pointsRemoved, ctx, [this](int, int) { Rescale(); });
    QObject::connect(s, &QAbstractSeries::visibleChanged, ctx, [this]() {
        Rescale();
        Repaint();
    });
    // The curve layer draws live series in their series' pen.
    QObject::connect(s, &QXYSeries::penChanged, ctx, [this](const QPen&) { Repaint(); });
    QObject::connect(s, &QXYSeries::colorChanged, ctx, [this](QColor) { Repaint(); });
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
    // A series attached to neither vertical axis reports Left.
    return s && DrawnAgainst(*s, TChartAxisKind::Right) ? TVertAxis::Right : TVertAxis::Left;
}

void TQtChartAdapter::SetSeriesVertAxis(int i, TVertAxis axis)
{
    QLineSeries* s = Series(i);
    if (!s)
        return;
    QValueAxis* from = Axis(axis == TVertAxis::Left ? TChartAxisKind::Right : TChartAxisKind::Left);
    QValueAxis* to = Axis(axis == TVertAxis::Left ? TChartAxisKind::Left : TChartAxisKind::Right);
    // Already on the target axis: nothing to move or rescale.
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
    // Negative widths are clamped to 0.
    pen.setWidth(std::max(width, 0));
    s->setPen(pen);
}

std::vector<TChartPoint> TQtChartAdapter::SeriesPoints(int i) const
{
    // Live series answer from their store; other series are copied from Qt's point list.
    if (const TStore* store = Store(i))
        return store->curve.Points();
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
    // Automatic only when both ends are.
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
    // The automatic flags stay as they are; a maximum below the new minimum is raised to it, so
    // minimum 5 against maximum 3 gives 5..5, drawn as 4..6.
    SetRange(axis, minimum, std::max(minimum, AxisMaximum(axis)));
}

void TQtChartAdapter::SetAxisMinMax(TChartAxisKind axis, double minimum, double maximum)
{
    // Both ends turn manual, so later rescales leave this axis alone.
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
    // Reapplying the current range rebuilds the ticks for the new increment.
    SetRange(axis, AxisMinimum(axis), AxisMaximum(axis));
}

std::string TQtChartAdapter::AxisValueFormat(TChartAxisKind axis) const
{
    return State(axis).format;
}

void TQtChartAdapter::SetAxisValueFormat(TChartAxisKind axis, const std::string& format)
{
    State(axis).format = format;
    // Forces SetTicks to rebuild the label format even when the step stays the same.
    State(axis).labelStep = -1;  // the label format is made anew
    SetRange(axis, AxisMinimum(axis), AxisMaximum(axis));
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

// Fits only the automatic ends, over the visible series attached to this axis; live series give
// their kept extents without a scan and other series are scanned, skipping non-finite values.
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
        if (const auto it = stores_.find(s); it != stores_.end()) {
            // Live series: the extents of all their points, kept with every point.
            const TStore& store = it->second;
            const bool bottom = axis == TChartAxisKind::Bottom;
            if (!(bottom ? store.hasX : store.hasY))
                continue;
            const double storeLo = bottom ? store.xMin : store.yMin;
            const double storeHi = bottom ? store.xMax : store.yMax;
            lo = any ? std::min(lo, storeLo) : storeLo;
            hi = any ? std::max(hi, storeHi) : storeHi;
            any = true;
            continue;
        }
        for (const QPointF& p : s->points()) {
            const double v = axis == TChartAxisKind::Bottom ? p.x() : p.y();
            if (!std::isfinite(v))
                continue;
            lo = any ? std::min(lo, v) : v;
            hi = any ? std::max(hi, v) : v;
            any = true;
        }
    }
    // Without any data the axis keeps its last range.
    st.hasData = any;
    if (!any)
        return;
    // With only one end automatic the other is kept: data 2..9, a manual maximum of 5 and an
    // automatic minimum give SetRange(2, 5).
    SetRange(axis, st.autoMin ? lo : AxisMinimum(axis), st.autoMax ? hi : AxisMaximum(axis));
}

void TQtChartAdapter::ExtendAxes(const QXYSeries& series, int pointIndex)
{
    // Guards against indices the series no longer has.
    if (pointIndex < 0 || pointIndex >= series.count())
        return;
    ExtendAxesWith(series, series.at(pointIndex));
}

// Widens the chart axes at once through SetRange; shrinking needs a full Rescale.
void TQtChartAdapter::ExtendAxesWith(const QXYSeries& series, QPointF p)
{
    if (!series.isVisible())
        return;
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

// Non-finite ends are ignored and reversed ends swapped. The asked range is stored and pending
// cleared before the drawn range, which may differ, goes to the axis.
void TQtChartAdapter::SetRange(TChartAxisKind axis, double minimum, double maximum)
{
    QValueAxis* a = Axis(axis);
    if (!a || !std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    if (minimum > maximum)
        std::swap(minimum, maximum);
    State(axis).minimum = minimum;
    State(axis).maximum = maximum;
    State(axis).pending = false;
    const auto [lo, hi, step] = Drawn(axis, minimum, maximum);
    // The axis lays out its labels at every change: the coarser of the two steps goes first, so that
    // no layout ever puts a fine step across a wide range.
    const bool stepFirst = step <= 0 || a->tickType() != QValueAxis::TicksDynamic || step >= a->tickInterval();
    if (stepFirst)
        SetTicks(axis, step);
    a->setRange(lo, hi);
    if (!stepFirst)
        SetTicks(axis, step);
    Repaint();
}

// Example: minimum and maximum both 3 give lo 2 and hi 4; with a step of 0.5, hi becomes 4 plus
// 1e-9, so the last tick, lifted by 0.5e-9 on the anchor, still falls inside the range.
TQtChartAdapter::TDrawn TQtChartAdapter::Drawn(TChartAxisKind axis, double minimum, double maximum) const
{
    // An empty range is kept as asked but drawn around its value.
    const double lo = minimum == maximum ? minimum - 1 : minimum;
    double hi = minimum == maximum ? maximum + 1 : maximum;
    const double step = TickStep(axis, hi - lo);
    if (step > 0)
        hi += 2 * kTickLift * step;
    return {lo, hi, step};
}

double TQtChartAdapter::TickStep(TChartAxisKind axis, double span) const
{
    const double inc = State(axis).increment;
    // An increment that is none, negative or would flood the axis with labels leaves the step to the axis.
    if (inc > 0 && std::isfinite(inc) && span / inc <= kMaxTicks)
        return inc;
    return AutoTickStep(span);
}

void TQtChartAdapter::SetTicks(TChartAxisKind axis, double step)
{
    QValueAxis* a = Axis(axis);
    if (!a)
        return;
    AxisState& st = State(axis);
    // The label format is rebuilt only when the step changes, since it depends on the step.
    if (step != st.labelStep) {
        st.labelStep = step;
        a->setLabelFormat(QString::fromStdString(LabelFormatFromNumberFormat(st.format, step)));
    }
    // Without a usable step the axis falls back to fixed ticks.
    if (step <= 0) {
        a->setTickType(QValueAxis::TicksFixed);
        return;
    }
    // Ticks on the multiples of the step: round labels without widening the range to round ends.
    a->setTickAnchor(kTickLift * step);
    a->setTickInterval(step);
    a->setTickType(QValueAxis::TicksDynamic);
}

// A series has a store only after AppendPoint, so nullptr marks a series that holds its points
// itself.
TQtChartAdapter::TStore* TQtChartAdapter::Store(int i)
{
    const QLineSeries* s = Series(i);
    if (!s)
        return nullptr;
    const auto it = stores_.find(s);
    return it == stores_.end() ? nullptr : &it->second;
}

const TQtChartAdapter::TStore* TQtChartAdapter::Store(int i) const
{
    const QLineSeries* s = Series(i);
    if (!s)
        return nullptr;
    const auto it = stores_.find(s);
    return it == stores_.end() ? nullptr : &it->second;
}

void TQtChartAdapter::AppendPoint(int i, double x, double y)
{
    QLineSeries* s = Series(i);
    if (!s)
        return;
    // The first appended point creates the store and makes the series live. Non-finite values
    // still go into the curve but do not touch the extents.
    TStore& store = stores_[s];
    store.curve.Append(x, y);
    if (std::isfinite(x)) {
        store.xMin = store.hasX ? std::min(store.xMin, x) : x;
        store.xMax = store.hasX ? std::max(store.xMax, x) : x;
        store.hasX = true;
    }
    if (std::isfinite(y)) {
        store.yMin = store.hasY ? std::min(store.yMin, y) : y;
        store.yMax = store.hasY ? std::max(store.yMax, y) : y;
        store.hasY = true;
    }
    ExtendAxesLater(*s, x, y);
}

// Unlike ExtendAxesWith, only the recorded ends change and are flagged pending; the chart axis
// waits for ApplyPendingRanges, except for an axis's first point, which goes through RescaleAxis
// and SetRange at once.
void TQtChartAdapter::ExtendAxesLater(const QXYSeries& series, double x, double y)
{
    if (!series.isVisible())
        return;
    for (int k = 0; k < 3; ++k) {
        const auto kind = static_cast<TChartAxisKind>(k);
        AxisState& st = State(kind);
        if ((!st.autoMin && !st.autoMax) || !DrawnAgainst(series, kind))
            continue;
        const double v = kind == TChartAxisKind::Bottom ? x : y;
        if (!std::isfinite(v))
            continue;
        // The first point of an axis replaces its empty range; later points only widen it.
        if (!st.hasData) {
            RescaleAxis(kind);
            continue;
        }
        const double lo = st.autoMin ? std::min(v, st.minimum) : st.minimum;
        const double hi = st.autoMax ? std::max(v, st.maximum) : st.maximum;
        // Pending is set only when an end actually moves, so points inside the range cost no later
        // SetRange.
        if (lo != st.minimum || hi != st.maximum) {
            st.minimum = lo;
            st.maximum = hi;
            st.pending = true;
        }
    }
}

void TQtChartAdapter::ApplyPendingRanges()
{
    for (int k = 0; k < 3; ++k) {
        const auto kind = static_cast<TChartAxisKind>(k);
        // SetRange clears pending, so each change is applied once.
        if (State(kind).pending)
            SetRange(kind, State(kind).minimum, State(kind).maximum);
    }
}

int TQtChartAdapter::PointCount(int i) const
{
    if (const TStore* store = Store(i))
        return static_cast<int>(store->curve.Points().size());
    const QLineSeries* s = Series(i);
    return s ? static_cast<int>(s->count()) : 0;
}

const TChartCurve* TQtChartAdapter::LiveCurve(int i) const
{
    const TStore* store = Store(i);
    return store ? &store->curve : nullptr;
}

int TQtChartAdapter::DrawnCount(int i) const
{
    // Live series report what the layer drew, or 0 when the layer is gone.
    if (Store(i))
        return layer_ ? layer_->DrawnCount(i) : 0;
    const QLineSeries* s = Series(i);
    return s ? static_cast<int>(s->count()) : 0;
}

void TQtChartAdapter::Repaint()
{
    if (layer_)
        layer_->update();
}

void TQtChartAdapter::ClearPoints()
{
    for (int i = 0; i < SeriesCount(); ++i)
        if (QLineSeries* s = Series(i)) {
            // The store goes first so the series no longer counts as live, then Qt's own points
            // are cleared.
            stores_.erase(s);
            s->clear();
        }
    // With no points left, axes keep their last range and lose hasData, so the next point refits
    // them.
    Rescale();
    Repaint();
}

// Pending ranges go first so the repaint draws against the axes' new ends.
void TQtChartAdapter::Redraw()
{
    ApplyPendingRanges();
    Repaint();
}

}  // namespace axo
