// The live chart of the online windows on Qt Charts: a chart without zoom or panning, one line
// series per channel, a legend beside it whose check boxes switch curves on and off (with its own
// scroll bar when it is long, a title of its own above the curves) and a foot line under the chart.
// The adapter draws the curves, however long, in the plot's pixel columns.
#pragma once

#include "datafiles/uQtChartAdapter.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QChartView;
class QCheckBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace axo {

class TQtLiveChart : public QWidget {
public:
    explicit TQtLiveChart(QWidget* parent = nullptr);
    ~TQtLiveChart() override;

    TQtChartAdapter& Adapter() { return *adapter_; }
    QChart& Chart() const;
    QChartView& View() const { return *view_; }

    // A new curve on the bottom and left axis, with its legend check box; its index.
    int AddSeries(const std::string& title);
    void RemoveAllSeries();
    void SetSeriesTitle(int i, const std::string& title);
    std::string SeriesTitle(int i) const;
    QCheckBox* LegendCheckBox(int i) const;

    // The legend's title lines (empty: no title shown).
    void SetLegendTitle(const std::vector<std::string>& lines);
    std::vector<std::string> LegendTitle() const { return legendTitle_; }
    void SetLegendVisible(bool visible);
    bool LegendVisible() const;

    // Runs after a click on a legend check box has switched its curve.
    void SetLegendClicked(std::function<void()> onClick) { legendClicked_ = std::move(onClick); }

    void SetFootText(const std::string& text);
    std::string FootText() const;
    void SetFootVisible(bool visible);
    bool FootVisible() const;

    // Width of the legend's scroll bar in pixels.
    static constexpr int kLegendScrollBarSize = 12;

private:
    void RebuildLegend();
    void FitLegendWidth();
    void UpdateLegendBox(int i);

    QChartView* view_ = nullptr;
    std::unique_ptr<TQtChartAdapter> adapter_;
    QWidget* legend_ = nullptr;
    QLabel* legendTitleLabel_ = nullptr;
    QScrollArea* legendScroll_ = nullptr;
    QWidget* legendItems_ = nullptr;
    QVBoxLayout* legendItemsLayout_ = nullptr;
    QLabel* foot_ = nullptr;
    std::vector<QCheckBox*> boxes_;
    std::vector<std::string> legendTitle_;
    std::function<void()> legendClicked_;
};

}  // namespace axo
