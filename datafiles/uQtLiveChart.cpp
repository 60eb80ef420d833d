/*
 * Builds a widget with a non-interactive chart view and a foot label on the left, and a legend
 * column on the right. The legend holds an optional title label above a scrolling list of check
 * boxes, one per series. Series are created and removed through the adapter, and every add or
 * removal calls RebuildLegend, which resizes the box list to the adapter's series count. Each
 * added series connects its visibility, name and colour signals to UpdateLegendBox for its index.
 * A box click switches its series through the adapter and then runs the legend-click callback.
 */
#include "datafiles/uQtLiveChart.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace axo {

TQtLiveChart::TQtLiveChart(QWidget* parent) : QWidget(parent)
{
    auto* chart = new QChart();  // the view takes ownership
    chart->setBackgroundBrush(Qt::white);
    chart->setDropShadowEnabled(false);
    chart->setTitle(QString());
    chart->legend()->hide();  // the legend beside the chart has the check boxes
    view_ = new QChartView(chart, this);
    view_->setObjectName("ChartView");
    view_->setRubberBand(QChartView::NoRubberBand);
    view_->setDragMode(QGraphicsView::NoDrag);
    // With no rubber band, no drag mode and no interaction, the view ignores mouse input on the
    // chart, so the chart has no zoom or panning.
    view_->setInteractive(false);
    view_->setRenderHint(QPainter::Antialiasing, false);
    adapter_ = std::make_unique<TQtChartAdapter>(*chart);
    for (auto axis : {TChartAxisKind::Bottom, TChartAxisKind::Left, TChartAxisKind::Right})
        adapter_->SetAxisGridVisible(axis, false);
    adapter_->SetAxisVisible(TChartAxisKind::Right, false);

    foot_ = new QLabel(this);
    foot_->setObjectName("lblChartFoot");
    foot_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    foot_->setStyleSheet("color: black;");
    foot_->setText(" ");

    legend_ = new QWidget(this);
    legend_->setObjectName("ChartLegend");
    legendTitleLabel_ = new QLabel(legend_);
    legendTitleLabel_->setObjectName("lblLegendTitle");
    legendTitleLabel_->hide();
    legendScroll_ = new QScrollArea(legend_);
    legendScroll_->setObjectName("scbLegend");
    legendScroll_->setWidgetResizable(true);
    legendScroll_->setFrameShape(QFrame::NoFrame);
    legendScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar's width is fixed so that FitLegendWidth can reserve exactly
    // kLegendScrollBarSize beside the boxes.
    legendScroll_->verticalScrollBar()->setFixedWidth(kLegendScrollBarSize);
    // Created without a parent: setWidget below hands it to the scroll area, which then owns it.
    legendItems_ = new QWidget;
    legendItemsLayout_ = new QVBoxLayout(legendItems_);
    legendItemsLayout_->setContentsMargins(2, 2, 2, 2);
    // The stretch stays last: RebuildLegend inserts each box at its own index, ahead of the
    // stretch, so the boxes stay packed at the top.
    legendItemsLayout_->addStretch(1);
    legendScroll_->setWidget(legendItems_);
    auto* lv = new QVBoxLayout(legend_);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(legendTitleLabel_);
    lv->addWidget(legendScroll_, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(view_, 1);
    left->addWidget(foot_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(left, 1);
    row->addWidget(legend_);
}

TQtLiveChart::~TQtLiveChart()
{
    // The adapter's signal receivers go before the chart's series.
    adapter_.reset();
}

QChart& TQtLiveChart::Chart() const
{
    return *view_->chart();
}

int TQtLiveChart::AddSeries(const std::string& title)
{
    QLineSeries* s = adapter_->AddSeries(QString::fromStdString(title));
    // The new series is the last one, so its index is the count minus one. The lambdas capture
    // that index; UpdateLegendBox looks up both the box and the series by it and returns if either
    // is missing.
    const int i = adapter_->SeriesCount() - 1;
    // The window renames every curve at every poll: only that curve's check box follows.
    QObject::connect(s, &QAbstractSeries::visibleChanged, this, [this, i] { UpdateLegendBox(i); });
    QObject::connect(s, &QAbstractSeries::nameChanged, this, [this, i] { UpdateLegendBox(i); });
    QObject::connect(s, &QXYSeries::colorChanged, this, [this, i] { UpdateLegendBox(i); });
    // Creates this series' box and fills in its text, check state and colour.
    RebuildLegend();
    return i;
}

void TQtLiveChart::RemoveAllSeries()
{
    adapter_->RemoveAllSeries();
    // With no series left, RebuildLegend deletes every box.
    RebuildLegend();
}

void TQtLiveChart::SetSeriesTitle(int i, const std::string& title)
{
    // Only the series is renamed; the nameChanged connection made in AddSeries then updates the
    // box. When Series gives null, nothing happens.
    if (QLineSeries* s = adapter_->Series(i))
        s->setName(QString::fromStdString(title));
}

std::string TQtLiveChart::SeriesTitle(int i) const
{
    const QLineSeries* s = adapter_->Series(i);
    return s ? s->name().toStdString() : std::string();
}

QCheckBox* TQtLiveChart::LegendCheckBox(int i) const
{
    // Any index outside the box list, negative included, gives nullptr.
    return i >= 0 && i < static_cast<int>(boxes_.size()) ? boxes_[static_cast<std::size_t>(i)] : nullptr;
}

void TQtLiveChart::RebuildLegend()
{
    const int n = adapter_->SeriesCount();
    // Boxes are removed from the back, so the boxes that remain keep their indices and the indices
    // their click lambdas captured.
    while (static_cast<int>(boxes_.size()) > n) {
        delete boxes_.back();
        boxes_.pop_back();
    }
    while (static_cast<int>(boxes_.size()) < n) {
        // Each new box's index equals the current size, e.g. boxes named chkLegend0, chkLegend1 in
        // order.
        const int i = static_cast<int>(boxes_.size());
        auto* box = new QCheckBox(legendItems_);
        box->setObjectName(QString("chkLegend%1").arg(i));
        legendItemsLayout_->insertWidget(i, box);
        // This uses clicked rather than toggled, so the setChecked calls in UpdateLegendBox never
        // switch a series back.
        QObject::connect(box, &QCheckBox::clicked, this, [this, i](bool on) {
            adapter_->SetSeriesActive(i, on);
            if (legendClicked_)
                legendClicked_();
        });
        boxes_.push_back(box);
    }
    // Refreshes boxes kept from earlier as well as new ones.
    for (int i = 0; i < n; ++i)
        UpdateLegendBox(i);
    FitLegendWidth();
}

// The scroll area keeps the width its content had when first laid out: the legend follows its titles.
void TQtLiveChart::FitLegendWidth()
{
    // Forces the layout to recompute now, so the size hint below reflects text that has just
    // changed.
    legendItemsLayout_->activate();
    // A content hint of 120 pixels gives a minimum width of 132, so the vertical scroll bar never
    // covers the titles.
    legendScroll_->setMinimumWidth(legendItems_->sizeHint().width() + kLegendScrollBarSize);
}

void TQtLiveChart::UpdateLegendBox(int i)
{
    QCheckBox* box = LegendCheckBox(i);
    const QLineSeries* s = adapter_->Series(i);
    if (!box || !s)
        return;
    // Keeps the box's signals quiet while its state is set from the series.
    const QSignalBlocker block(box);
    // The width is refitted only when the text really changes, since the titles are set again at
    // every poll.
    if (box->text() != s->name()) {
        box->setText(s->name());
        FitLegendWidth();
    }
    box->setChecked(s->isVisible());
    QPalette pal = box->palette();
    // The box's text takes the curve's colour.
    pal.setColor(QPalette::WindowText, s->color());
    box->setPalette(pal);
}

void TQtLiveChart::SetLegendTitle(const std::vector<std::string>& lines)
{
    legendTitle_ = lines;
    QString text;
    // Lines are joined with newlines, e.g. {"A","B"} gives "A\nB". An empty list hides the label.
    for (const auto& l : lines) {
        if (!text.isEmpty())
            text += '\n';
        text += QString::fromStdString(l);
    }
    legendTitleLabel_->setText(text);
    legendTitleLabel_->setVisible(!lines.empty());
}

void TQtLiveChart::SetLegendVisible(bool visible)
{
    legend_->setVisible(visible);
}

bool TQtLiveChart::LegendVisible() const
{
    // isHidden reports this widget's own setting even while the whole chart is not shown, which
    // isVisible would not.
    return !legend_->isHidden();
}

void TQtLiveChart::SetFootText(const std::string& text)
{
    foot_->setText(QString::fromStdString(text));
}

std::string TQtLiveChart::FootText() const
{
    return foot_->text().toStdString();
}

void TQtLiveChart::SetFootVisible(bool visible)
{
    foot_->setVisible(visible);
}

bool TQtLiveChart::FootVisible() const
{
    // Like LegendVisible, this reports the label's own setting.
    return !foot_->isHidden();
}

}  // namespace axo
