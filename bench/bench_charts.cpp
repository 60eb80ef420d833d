// The live chart of the online viewers with long curves: one poll appended to 15 series that
// already hold N points each, then the chart drawn offscreen, through the adapter as the window
// does it. One frame at 60 Hz is 16 ms. adapter_ms is the share of the appends and Redraw (the
// axes handed to the chart); the rest is painting, the curves' pixel columns worked out with it.
// The signal swings through its whole range within a few hundred points, so that at 100k points
// a column's span crosses up to half the plot. drawn_points: the columns (or points) of curve 0.
#include "datafiles/uQtLiveChart.h"

#include <QApplication>
#include <QChartView>
#include <QPainter>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kSeries = 15;

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_charts";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

void UpdateWithPoints(benchmark::State& state, const char* counter)
{
    App();
    const int n = static_cast<int>(state.range(0));
    axo::TQtLiveChart chart;
    chart.resize(1280, 800);
    for (int s = 0; s < kSeries; ++s)
        chart.AddSeries("CH" + std::to_string(s));
    axo::TQtChartAdapter& a = chart.Adapter();
    for (int k = 0; k < n; ++k)
        for (int s = 0; s < kSeries; ++s)
            a.AppendPoint(s, k, std::sin(k * 0.01 + s));
    a.Redraw();
    // A pixmap has the platform's own pixel format, that of the window's backing store; a plain
    // ARGB32 image would make the painter convert every span of every line, which no window does.
    QPixmap image(chart.size());
    double totalMs = 0;
    double adapterMs = 0;
    int x = n;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int s = 0; s < kSeries; ++s)
            a.AppendPoint(s, x, std::sin(x * 0.01 + s));
        ++x;
        a.Redraw();
        adapterMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        QPainter painter(&image);
        chart.render(&painter);
        painter.end();
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters[counter] = totalMs / static_cast<double>(state.iterations());
    state.counters["adapter_ms"] = adapterMs / static_cast<double>(state.iterations());
    state.counters["drawn_points"] = a.DrawnCount(0);
}

void BM_LiveChartUpdate1k(benchmark::State& state)
{
    UpdateWithPoints(state, "update_ms_1k");
}
void BM_LiveChartUpdate10k(benchmark::State& state)
{
    UpdateWithPoints(state, "update_ms_10k");
}
void BM_LiveChartUpdate100k(benchmark::State& state)
{
    UpdateWithPoints(state, "update_ms_100k");
}

}  // namespace

BENCHMARK(BM_LiveChartUpdate1k)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveChartUpdate10k)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveChartUpdate100k)->Arg(100000)->Unit(benchmark::kMillisecond);
