// The painter of an adapter's live curves, one item over the chart's plot area. A curve with more
// samples in the shown time range than the plot has pixel columns is drawn as one vertical span per
// column, from its lowest to its highest sample, reaching to the value the line comes in with, so
// that neighbouring spans join; without anti-aliasing, written straight into an image of the plot's
// pixels that is drawn once. A curve with fewer samples is drawn as anti-aliased lines through them.
// Either way a missing value breaks the line.
#pragma once

#include <QGraphicsObject>
#include <QImage>
#include <QPointer>

#include <vector>

class QChart;

namespace axo {

class TQtChartAdapter;

class TQtCurveLayer final : public QGraphicsObject {
public:
    // A child item of the chart; the adapter outlives it.
    TQtCurveLayer(const TQtChartAdapter& adapter, QChart& chart);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Columns (or points, where lines were drawn) of series i at the last paint; 0 when it was not drawn.
    int DrawnCount(int i) const;

private:
    void FollowPlotArea();

    const TQtChartAdapter& adapter_;
    QPointer<QChart> chart_;
    QRectF area_;
    QImage buffer_;  // kept from paint to paint: the long curves' pixels
    std::vector<int> drawn_;
};

}  // namespace axo
