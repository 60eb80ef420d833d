#include "datafiles/uQtChartAdapter.h"

#include "common/uColor.h"
#include "common/uRegional.h"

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

constexpr int kMaxTicks = 1000;  // beyond this an increment would flood the axis with labels
// The chart adds the step up from the first tick and prints each sum, so a sum that lands a rounding
// below zero reads "-0.0" and one a rounding above the end is left out: the ticks lie this share of
// a step above the multiples, and the drawn range reaches twice as far beyond its end. Far below a pixel.
constexpr double kTickLift = 1e-9;

const char* const kValueFormatProperty = "axoValueFormat";

// The axis labels speak the regional decimal separator, as every other number of the windows does,
// and have no group separators, as a number format without "," has none.
QLocale LabelLocale()
{
    const QString separator = QString::fromStdString(FormatSettings().DecimalSeparator);
    QLocale locale = QLocale::system();
    if (locale.decimalPoint() != separator)
        locale = separator == "," ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

}  // namespace

TQtChartAdapter::TQtChartAdapter(QChart& chart) : chart_(&chart), context_(std::make_unique<QObject>())
{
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
    stores_.clear();
    chart_->removeAllSeries();
    Rescale();
}

void TQtChartAdapter::Watch(QXYSeries& series)
{
    QXYSeries* s = &series;
    QObject* ctx = context_.get();
    QObject::connect(s, &QXYSeries::pointAdded, ctx, [this, s](int index) {
        if (!batch_)
            ExtendAxes(*s, index);
    });
    QObject::connect(s, &QXYSeries::pointReplaced, ctx, [this](int) { Rescale(); });
    QObject::connect(s, &QXYSeries::pointsReplaced, ctx, [this]() {
        if (!batch_)
            Rescale();
    });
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
    if (const TStore* store = Store(i))
        return store->points;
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
    SetRange(axis, AxisMinimum(axis), AxisMaximum(axis));
}

std::string TQtChartAdapter::AxisValueFormat(TChartAxisKind axis) const
{
    return State(axis).format;
}

void TQtChartAdapter::SetAxisValueFormat(TChartAxisKind axis, const std::string& format)
{
    State(axis).format = format;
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
    st.hasData = any;
    if (!any)
        return;
    SetRange(axis, st.autoMin ? lo : AxisMinimum(axis), st.autoMax ? hi : AxisMaximum(axis));
}

void TQtChartAdapter::ExtendAxes(const QXYSeries& series, int pointIndex)
{
    if (pointIndex < 0 || pointIndex >= series.count())
        return;
    ExtendAxesWith(series, series.at(pointIndex));
}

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
}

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
    if (step != st.labelStep) {
        st.labelStep = step;
        a->setLabelFormat(QString::fromStdString(LabelFormatFromNumberFormat(st.format, step)));
    }
    if (step <= 0) {
        a->setTickType(QValueAxis::TicksFixed);
        return;
    }
    // Ticks on the multiples of the step: round labels without widening the range to round ends.
    a->setTickAnchor(kTickLift * step);
    a->setTickInterval(step);
    a->setTickType(QValueAxis::TicksDynamic);
}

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

namespace {

// The lower and the higher of two points by value; a finite value wins over any other.
bool Below(double a, double b)
{
    return std::isfinite(a) && (!std::isfinite(b) || a < b);
}

}  // namespace

std::size_t TQtChartAdapter::SliceCap() const
{
    // Even, so that the slices always pair up when they are merged; two points of each, the first
    // and the newest point stay within the limit.
    return static_cast<std::size_t>(std::max(2, (drawLimit_ / 2 - 1) / 2 * 2));
}

void TQtChartAdapter::AddToSlices(TStore& store, std::size_t index) const
{
    const std::vector<TChartPoint>& all = store.points;
    TSlice& open = store.open;
    if (open.lo == kNone || Below(all[index].Y, all[open.lo].Y))
        open.lo = index;
    if (open.hi == kNone || Below(all[open.hi].Y, all[index].Y))
        open.hi = index;
    if (index + 1 < (store.slices.size() + 1) * store.width)
        return;
    store.slices.push_back(open);
    open = {};
    if (store.slices.size() < SliceCap())
        return;
    // Twice as wide: each pair becomes one slice with the lower low and the higher high.
    std::vector<TSlice>& slices = store.slices;
    for (std::size_t k = 0; k < slices.size() / 2; ++k) {
        const TSlice& a = slices[2 * k];
        const TSlice& b = slices[2 * k + 1];
        slices[k] = {Below(all[b.lo].Y, all[a.lo].Y) ? b.lo : a.lo, Below(all[a.hi].Y, all[b.hi].Y) ? b.hi : a.hi};
    }
    slices.resize(slices.size() / 2);
    store.width *= 2;
}

void TQtChartAdapter::RebuildSlices(TStore& store) const
{
    store.width = 1;
    store.slices.clear();
    store.open = {};
    for (std::size_t k = 0; k < store.points.size(); ++k)
        AddToSlices(store, k);
    store.raw = false;  // whatever is drawn is replaced at the next Redraw
    store.drawnCount = 0;
}

void TQtChartAdapter::SetDrawLimit(int points)
{
    points = std::max(points, 8);
    if (points == drawLimit_)
        return;
    drawLimit_ = points;
    for (auto& [series, store] : stores_)
        RebuildSlices(store);
}

void TQtChartAdapter::AppendPoint(int i, double x, double y)
{
    QLineSeries* s = Series(i);
    if (!s)
        return;
    TStore& store = stores_[s];
    store.points.push_back({x, y});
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
    AddToSlices(store, store.points.size() - 1);
    ExtendAxesLater(*s, x, y);
}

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
        if (State(kind).pending)
            SetRange(kind, State(kind).minimum, State(kind).maximum);
    }
}

int TQtChartAdapter::PointCount(int i) const
{
    if (const TStore* store = Store(i))
        return static_cast<int>(store->points.size());
    const QLineSeries* s = Series(i);
    return s ? static_cast<int>(s->count()) : 0;
}

int TQtChartAdapter::DrawnCount(int i) const
{
    const QLineSeries* s = Series(i);
    return s ? static_cast<int>(s->count()) : 0;
}

void TQtChartAdapter::ClearPoints()
{
    for (int i = 0; i < SeriesCount(); ++i)
        if (QLineSeries* s = Series(i)) {
            stores_.erase(s);
            s->clear();
        }
    Rescale();
}

void TQtChartAdapter::Redraw()
{
    // An axis that moves makes the chart compute every series on it anew from its points, so the
    // change of a copy drawn against such an axis need not be announced: one computation, not two.
    std::array<QValueAxis*, 3> moving{};
    for (int k = 0; k < 3; ++k) {
        const auto kind = static_cast<TChartAxisKind>(k);
        const AxisState& st = State(kind);
        QValueAxis* a = Axis(kind);
        if (!a || !st.pending || !std::isfinite(st.minimum) || !std::isfinite(st.maximum))
            continue;
        const TDrawn drawn = Drawn(kind, st.minimum, st.maximum);
        if (drawn.lo != a->min() || drawn.hi != a->max())
            moving[static_cast<std::size_t>(k)] = a;
    }
    batch_ = true;
    for (int i = 0; i < SeriesCount(); ++i) {
        QLineSeries* s = Series(i);
        TStore* store = Store(i);
        if (!s || !store)
            continue;
        bool follows = false;
        for (QAbstractAxis* a : s->attachedAxes())
            follows = follows || std::find(moving.begin(), moving.end(), a) != moving.end();
        const QSignalBlocker quiet(follows ? s : nullptr);
        DrawCopy(*s, *store);
    }
    batch_ = false;
    ApplyPendingRanges();
}

void TQtChartAdapter::DrawCopy(QXYSeries& series, TStore& store)
{
    const std::vector<TChartPoint>& all = store.points;
    const std::size_t n = all.size();
    if (n <= static_cast<std::size_t>(drawLimit_)) {
        // All points are drawn; the chart clips them to the shown time range.
        if (store.raw && store.drawnRaw == static_cast<std::size_t>(series.count())) {
            if (store.drawnRaw + 1 == n)
                series.append(all.back().X, all.back().Y);
            if (store.drawnRaw + 1 >= n) {
                store.drawnRaw = n;
                return;
            }
        }
        QList<QPointF> list;
        list.reserve(static_cast<qsizetype>(n));
        for (const TChartPoint& p : all)
            list.append(QPointF(p.X, p.Y));
        series.replace(list);
        store.raw = true;
        store.drawnRaw = n;
        return;
    }
    const AxisState& bottom = State(TChartAxisKind::Bottom);
    const bool window = !bottom.autoMin;
    // A sliding time window changes what is shown without a new point.
    if (!store.raw && store.drawnCount == n && store.drawnWindow == window &&
        (!window || store.drawnFrom == bottom.minimum))
        return;
    store.raw = false;
    store.drawnCount = n;
    store.drawnWindow = window;
    store.drawnFrom = bottom.minimum;
    if (window) {
        DrawWindow(series, store);
        return;
    }
    // The whole series: the slices kept with every point, in time order through both extremes.
    QList<QPointF> list;
    list.reserve(static_cast<qsizetype>(2 * store.slices.size() + 3));
    std::size_t last = kNone;
    const auto put = [&](const TSlice& slice) {
        if (slice.lo == kNone)
            return;
        const std::size_t a1 = std::min(slice.lo, slice.hi);
        const std::size_t a2 = std::max(slice.lo, slice.hi);
        // The line starts at the first point, so it reaches the start of the time axis.
        if (last == kNone && a1 != 0)
            list.append(QPointF(all.front().X, all.front().Y));
        list.append(QPointF(all[a1].X, all[a1].Y));
        if (a2 != a1)
            list.append(QPointF(all[a2].X, all[a2].Y));
        last = a2;
    };
    for (const TSlice& slice : store.slices)
        put(slice);
    put(store.open);
    // The newest point always shows, so the line reaches the latest time.
    if (last != n - 1)
        list.append(QPointF(all.back().X, all.back().Y));
    series.replace(list);
}

void TQtChartAdapter::DrawWindow(QXYSeries& series, const TStore& store)
{
    // Points come in time order; only the shown time range is drawn, with one point before it.
    const std::vector<TChartPoint>& all = store.points;
    const AxisState& bottom = State(TChartAxisKind::Bottom);
    auto first = std::lower_bound(all.begin(), all.end(), bottom.minimum,
                                  [](const TChartPoint& p, double x) { return p.X < x; });
    if (first != all.begin())
        --first;
    const auto count = static_cast<std::size_t>(all.end() - first);
    QList<QPointF> list;
    if (count <= static_cast<std::size_t>(drawLimit_)) {
        list.reserve(static_cast<qsizetype>(count));
        for (auto it = first; it != all.end(); ++it)
            list.append(QPointF(it->X, it->Y));
        series.replace(list);
        return;
    }
    const std::size_t slices = SliceCap();
    list.reserve(static_cast<qsizetype>(2 * slices + 2));
    for (std::size_t k = 0; k < slices; ++k) {
        const auto b = first + static_cast<std::ptrdiff_t>(count * k / slices);
        const auto e = first + static_cast<std::ptrdiff_t>(count * (k + 1) / slices);
        if (b == e)
            continue;
        auto lo = b;
        auto hi = b;
        for (auto it = b; it != e; ++it) {
            if (Below(it->Y, lo->Y))
                lo = it;
            if (Below(hi->Y, it->Y))
                hi = it;
        }
        const auto a1 = std::min(lo, hi);
        const auto a2 = std::max(lo, hi);
        // The point before the range leads the line in from the axis's start.
        if (k == 0 && a1 != first)
            list.append(QPointF(first->X, first->Y));
        list.append(QPointF(a1->X, a1->Y));
        if (a2 != a1)
            list.append(QPointF(a2->X, a2->Y));
    }
    if (list.isEmpty() || list.back().x() != all.back().X)
        list.append(QPointF(all.back().X, all.back().Y));
    series.replace(list);
}

}  // namespace axo
