#include "datafiles/uQtCurveLayer.h"

#include "datafiles/uChartColumns.h"
#include "datafiles/uQtChartAdapter.h"

#include <QChart>
#include <QLineSeries>
#include <QPaintDevice>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace axo {

namespace {

// Above the grid and the axes' lines, where the chart puts its own series.
constexpr qreal kCurveZ = 5;

// Chart coordinates of the values of one curve, drawn against its two axes.
struct TCurveMap {
    double left, xScale, xMin, bottom, yScale, yMin;
    double X(double x) const { return left + (x - xMin) * xScale; }
    double Y(double y) const { return bottom - (y - yMin) * yScale; }
    // The value of x where the chart coordinate is cx.
    double ValueAt(double cx) const { return xMin + (cx - left) / xScale; }
};

// The device pixels under the plot area, as a premultiplied image the long curves are written into.
struct TPixels {
    QImage& image;
    double dpr;
    int ox, oy;             // device pixel of the image's top left corner
    int x0, x1, y0, y1;     // the pixels whose centres lie in the plot area: [x0, x1) x [y0, y1)
    double DevX(double cx) const { return cx * dpr - ox; }
    double DevY(double cy) const { return cy * dpr - oy; }
};

// Pixels with centres in [from, to), at least the one holding from.
void PixelRun(double from, double to, int lo, int hi, int& first, int& end)
{
    first = static_cast<int>(std::ceil(from - 0.5));
    end = std::max(first + 1, static_cast<int>(std::ceil(to - 0.5)));
    first = std::max(first, lo);
    end = std::min(end, hi);
}

void FillSpan(const TPixels& px, double cx, double top, double bottom, double halfWidth, QRgb colour)
{
    int c0, c1, r0, r1;
    PixelRun(cx - halfWidth, cx + halfWidth, px.x0, px.x1, c0, c1);
    PixelRun(top - halfWidth, bottom + halfWidth, px.y0, px.y1, r0, r1);
    uchar* bits = px.image.bits();
    const qsizetype stride = px.image.bytesPerLine();
    for (int r = r0; r < r1; ++r) {
        auto* line = reinterpret_cast<QRgb*>(bits + r * stride);
        for (int c = c0; c < c1; ++c)
            line[c] = colour;
    }
}

// One span a column from its lowest to its highest sample; the span reaches to the value the line
// comes in with from the column before, so that neighbouring spans join; across empty columns, and
// from or to the samples outside the plot, the line itself.
int DrawColumns(QPainter& painter, const TPixels& px, const QPen& pen, const TCurveMap& map,
                const std::vector<TChartColumn>& columns, int count)
{
    const double w = std::max(1.0, pen.widthF()) * px.dpr;
    const QRgb colour = pen.color().rgba();
    const bool opaque = qAlpha(colour) == 255;
    std::vector<QLineF> lines;
    const TChartColumn* before = nullptr;
    for (const TChartColumn& c : columns) {
        const bool inside = c.Column >= 0 && c.Column < count;
        double lo = c.Lo;
        double hi = c.Hi;
        if (c.Joined && before && std::isfinite(c.First)) {
            if (inside && std::isfinite(lo) && before->Column + 1 == c.Column && before->Column >= 0) {
                lo = std::min(lo, before->Last);
                hi = std::max(hi, before->Last);
            } else {
                lines.emplace_back(map.X(before->X), map.Y(before->Last), map.X(c.X), map.Y(c.First));
            }
        }
        if (inside && std::isfinite(lo)) {
            const double cx = c.Column + 0.5;
            const double top = px.DevY(map.Y(hi));
            const double bottom = px.DevY(map.Y(lo));
            if (opaque) {
                FillSpan(px, cx, top, bottom, w / 2, colour);
            } else {
                const QRectF span((cx - w / 2 + px.ox) / px.dpr, (top - w / 2 + px.oy) / px.dpr, w / px.dpr,
                                  (bottom - top + w) / px.dpr);
                painter.fillRect(span, pen.color());
            }
        }
        before = &c;
    }
    if (!lines.empty()) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(pen.color(), w / px.dpr, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    }
    return static_cast<int>(columns.size());
}

int DrawLines(QPainter& painter, const QPen& pen, const TCurveMap& map, const std::vector<TChartPoint>& points,
              TChartRange range)
{
    // With the samples just outside the range, so that the line reaches the plot's edges.
    const std::size_t begin = range.Begin > 0 ? range.Begin - 1 : 0;
    const std::size_t end = std::min(points.size(), range.End + 1);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A wide pen strokes a polyline as one outline, which costs far more than its segments one by
    // one; and each segment costs: where the line runs straight, to within a quarter pixel, it is one.
    const bool thin = pen.widthF() <= 1 || pen.style() != Qt::SolidLine;
    constexpr double kStraight = 0.25;
    std::vector<TChartPoint> run;
    run.reserve(end - begin);
    std::vector<QPointF> polyline;
    std::vector<QLineF> segments;
    const auto flush = [&] {
        if (run.size() > 1 && thin) {
            polyline.clear();
            for (const TChartPoint& p : run)
                polyline.emplace_back(p.X, p.Y);
            painter.drawPolyline(polyline.data(), static_cast<int>(polyline.size()));
        } else if (run.size() > 1) {
            DropStraightRuns(run, kStraight);
            segments.clear();
            for (std::size_t k = 1; k < run.size(); ++k)
                segments.emplace_back(run[k - 1].X, run[k - 1].Y, run[k].X, run[k].Y);
            painter.drawLines(segments.data(), static_cast<int>(segments.size()));
        }
        run.clear();
    };
    for (std::size_t k = begin; k < end; ++k) {
        const TChartPoint& p = points[k];
        if (std::isfinite(p.X) && std::isfinite(p.Y))
            run.push_back({map.X(p.X), map.Y(p.Y)});
        else
            flush();
    }
    flush();
    return static_cast<int>(end - begin);
}

}  // namespace

TQtCurveLayer::TQtCurveLayer(const TQtChartAdapter& adapter, QChart& chart)
    : QGraphicsObject(&chart), adapter_(adapter), chart_(&chart)
{
    setZValue(kCurveZ);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    connect(&chart, &QChart::plotAreaChanged, this, [this] { FollowPlotArea(); });
    FollowPlotArea();
}

void TQtCurveLayer::FollowPlotArea()
{
    prepareGeometryChange();
    area_ = chart_ ? chart_->plotArea() : QRectF();
    update();
}

QRectF TQtCurveLayer::boundingRect() const
{
    return area_;
}

int TQtCurveLayer::DrawnCount(int i) const
{
    return i >= 0 && i < static_cast<int>(drawn_.size()) ? drawn_[static_cast<std::size_t>(i)] : 0;
}

void TQtCurveLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const int n = adapter_.SeriesCount();
    drawn_.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
    const QRectF plot = chart_ ? chart_->plotArea() : QRectF();
    const QValueAxis* bottom = adapter_.Axis(TChartAxisKind::Bottom);
    if (plot.width() < 1 || plot.height() < 1 || !bottom || !(bottom->max() > bottom->min()))
        return;
    const double dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const int ox = static_cast<int>(std::floor(plot.left() * dpr));
    const int oy = static_cast<int>(std::floor(plot.top() * dpr));
    const int width = static_cast<int>(std::ceil(plot.right() * dpr)) - ox;
    const int height = static_cast<int>(std::ceil(plot.bottom() * dpr)) - oy;
    TPixels px{buffer_, dpr, ox, oy, 0, 0, 0, 0};
    PixelRun(plot.left() * dpr - ox, plot.right() * dpr - ox, 0, width, px.x0, px.x1);
    PixelRun(plot.top() * dpr - oy, plot.bottom() * dpr - oy, 0, height, px.y0, px.y1);
    // A curve with more samples shown than the plot has pixel columns is drawn a column at a time.
    const int count = width;

    struct TCurve {
        int index;
        const QLineSeries* series;
        const TChartCurve* curve;
        TCurveMap map;
        TChartRange range;
        bool columns;
    };
    std::vector<TCurve> curves;
    for (int i = 0; i < n; ++i) {
        const QLineSeries* s = adapter_.Series(i);
        const TChartCurve* curve = adapter_.LiveCurve(i);
        if (!s || !curve || !s->isVisible())
            continue;
        const QValueAxis* vert = adapter_.Axis(adapter_.SeriesVertAxis(i) == TVertAxis::Right ? TChartAxisKind::Right
                                                                                               : TChartAxisKind::Left);
        if (!vert || !(vert->max() > vert->min()))
            continue;
        const TCurveMap map{plot.left(),   plot.width() / (bottom->max() - bottom->min()),
                            bottom->min(), plot.bottom(),
                            plot.height() / (vert->max() - vert->min()), vert->min()};
        const TChartRange range = ChartRange(curve->Points(), bottom->min(), bottom->max());
        curves.push_back({i, s, curve, map, range, range.End - range.Begin > static_cast<std::size_t>(count)});
    }
    const bool anyColumns = std::any_of(curves.begin(), curves.end(), [](const TCurve& c) { return c.columns; });

    // The long curves are written pixel by pixel into an image of the plot area, the others drawn
    // over it in the same order; without a long curve all are drawn on the chart at once.
    QPainter bufferPainter;
    QPainter* out = painter;
    painter->save();
    if (anyColumns) {
        if (buffer_.width() != width || buffer_.height() != height)
            buffer_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        buffer_.setDevicePixelRatio(1);
        buffer_.fill(Qt::transparent);
        bufferPainter.begin(&buffer_);
        // Chart coordinates: the transform above maps them onto the image's pixels.
        bufferPainter.setTransform(QTransform(dpr, 0, 0, dpr, -ox, -oy));
        out = &bufferPainter;
    }
    out->setClipRect(plot);
    for (const TCurve& c : curves) {
        int& drawn = drawn_[static_cast<std::size_t>(c.index)];
        if (c.columns) {
            // Columns of whole device pixels: the range is widened to the pixels at the plot's edges.
            const double from = c.map.ValueAt((ox + 0.0) / dpr);
            const double to = c.map.ValueAt((ox + width + 0.0) / dpr);
            drawn = DrawColumns(*out, px, c.series->pen(), c.map, ChartColumns(*c.curve, from, to, count), count);
        } else {
            drawn = DrawLines(*out, c.series->pen(), c.map, c.curve->Points(), c.range);
        }
    }
    if (anyColumns) {
        bufferPainter.end();
        buffer_.setDevicePixelRatio(dpr);
        painter->drawImage(QPointF(ox / dpr, oy / dpr), buffer_);
    }
    painter->restore();
}

}  // namespace axo
