/*
 * Shows a modal live chart of the logger. A one-second timer starts a poll job on the chosen port
 * whenever none is running. Each finished poll appends every curve's channel value from the
 * working record at the current tick count, with one curve per present channel. The first poll
 * after Prepare builds the curves. Once the bottom axis spans kSlideTicks, its minimum follows the
 * maximum and older points are dropped. A close requested during a poll is refused, recorded in
 * the timer's Tag, and completed on a later tick.
 */
#include "programs/setup_intern/uOnline.h"

#include "datafiles/uQtChartAdapter.h"
#include "datafiles/uQtLiveChart.h"
#include "link/uJobEvents.h"
#include "loggers/axo42/uAXO42.h"
#include "loggers/axo42/uSetupCommThreadAXO42.h"
#include "programs/setup/uSetupTexts.h"
#include "programs/setup_intern/uInternJob.h"
#include "programs/setup_intern/uWorkingRecord.h"

#include <QChartView>
#include <QCloseEvent>
#include <QLineSeries>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace axo::intern {
namespace {

// This channel never gets a curve in BuildSeries, even when the record lists it as present.
constexpr int kNoCurveChannel = 8;
constexpr int kNormalWidth = 800;
constexpr int kNormalHeight = 600;

// Red goes in the low byte, then green, then blue: Rgb(255, 0, 0) is 0x0000FF and Rgb(0, 0, 255)
// is 0xFF0000.
constexpr TColor Rgb(int r, int g, int b)
{
    return static_cast<TColor>(r | (g << 8) | (b << 16));
}

// Each channel has a fixed curve colour; any channel without a case, for example 8, gets black.
TColor ChannelColour(int ch)
{
    switch (ch) {
    case 0: return Rgb(255, 0, 0);
    case 1: return Rgb(0, 0, 255);
    case 2: return Rgb(0, 0, 128);
    case 3:
    case 4: return Rgb(128, 128, 128);
    case 5: return Rgb(192, 192, 192);
    case 6: return Rgb(0, 128, 0);
    case 7: return Rgb(128, 128, 0);
    default: return Rgb(0, 0, 0);
    }
}

}  // namespace

// StopTicks = 1 makes a close requested during a poll wait one tick. A poll's done and failed
// messages reach job_ through messages_ and WMCommThread.
TfrmOnline::TfrmOnline(QWidget* parent)
    : QDialog(parent), job_(this, {.StopTicks = 1, .ParkFocus = false},
                            {.Done = [this](int) { JobDone(); }, .Failed = [this](int, const TJobFailure&) { return JobFailed(); }})
{
    setObjectName("frmOnline");
    setWindowTitle("Online");
    messages_ = std::make_unique<TMessageWindow>([this](const TMessage& m) { WMCommThread(m); }, this);
    // The viewers' chart: its legend's check boxes show and switch the curves.
    Chart1 = new TQtLiveChart(this);
    Chart1->setObjectName("Chart1");
    Chart1->SetFootVisible(false);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(Chart1);
    // The bottom and the right axis without grid lines, the left one with them.
    TQtChartAdapter& chart = Chart1->Adapter();
    chart.SetAxisGridVisible(TChartAxisKind::Left, true);
    chart.SetAxisVisible(TChartAxisKind::Right, true);
    timer_ = new QTimer(this);
    timer_->setObjectName("Timer1");
    timer_->setInterval(1000);
    // The Tag holds a TOnlineClose value, which CloseState reads back.
    timer_->setProperty("Tag", csOpen);
    connect(timer_, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

TfrmOnline::~TfrmOnline()
{
    // Destroyed explicitly before the other members; since messages_ is declared first, it would
    // otherwise be destroyed last, while its callback still uses this.
    messages_.reset();
}

TQtChartAdapter& TfrmOnline::Chart() const
{
    return Chart1->Adapter();
}

TWindowHandle TfrmOnline::Handle() const
{
    return messages_ ? messages_->Handle() : TWindowHandle::None;
}

int TfrmOnline::CloseState() const
{
    return timer_->property("Tag").toInt();
}

void TfrmOnline::SetCloseState(int state)
{
    timer_->setProperty("Tag", state);
}

void TfrmOnline::ShowCloseState()
{
    // Not closing gives csOpen, closing with ticks left gives csCloseAsked, and closing with none
    // left gives csReadyToClose.
    SetCloseState(!job_.Closing() ? csOpen : job_.TicksLeft() > 0 ? csCloseAsked : csReadyToClose);
}

// After this, the next poll rebuilds the curves and x counts again from 0.
void TfrmOnline::Prepare(const std::string& port)
{
    port_ = port;
    seriesBuilt_ = false;
    tickCount_ = 0;
    Chart1->RemoveAllSeries();
}

void TfrmOnline::ShowOnline(const std::string& port)
{
    OpenOnline(port);
    exec();
}

void TfrmOnline::OpenOnline(const std::string& port)
{
    Prepare(port);
    // Where no window manager maximises it, the window keeps a size that shows its labels whole.
    if (width() < kNormalWidth || height() < kNormalHeight)
        resize(std::max(width(), kNormalWidth), std::max(height(), kNormalHeight));
    if (const QScreen* desktop = screen()) {
        QRect placed = geometry();
        placed.moveCenter(desktop->availableGeometry().center());
        move(placed.topLeft());
    }
    showMaximized();
}

void TfrmOnline::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Runs on every show, so a reopened window again starts with an automatic bottom axis, no sliding,
// a reset window job, an open close state and a running timer.
void TfrmOnline::FormShow()
{
    Chart().SetAxisAutomatic(TChartAxisKind::Bottom, true);
    slid_ = false;
    job_.Reopened();
    SetCloseState(csOpen);
    timer_->start();
}

void TfrmOnline::Timer1Timer()
{
    // A close that was refused counts its tick (close states 1 and 2), then closes the window.
    const bool counted = job_.Tick();
    ShowCloseState();
    if (counted)
        return;
    // The count is the x of the next point: the first poll after Prepare draws at x = 1. A tick
    // during a running poll still advances x but starts no second job.
    ++tickCount_;
    if (job_.Active())
        return;
    // The first poll after Prepare uses jobLiveValuesReread; once JobDone has built the curves,
    // polls use jobLiveValues.
    const TSetupJob4x job =
        seriesBuilt_ ? TSetupCommThread_AXO42::jobLiveValues : TSetupCommThread_AXO42::jobLiveValuesReread;
    job_.Start(CodeOf(job), [&] { return StartAxo42Job(Handle(), port_, job); });
}

void TfrmOnline::WMCommThread(const TMessage& m)
{
    // Only job messages are passed on; any other message is ignored.
    if (m.Msg == kMsgJob)
        job_.Message(m);
}

void TfrmOnline::JobDone()
{
    TQtChartAdapter& chart = Chart();
    // Updates stay off while points are added and removed, so the chart repaints once at the end.
    Chart1->setUpdatesEnabled(false);
    if (!seriesBuilt_) {
        BuildSeries();
        seriesBuilt_ = true;
    }
    UpdateSeries(true);
    // With its automatic minimum the axis starts at the oldest point, so only a slid window drops any.
    const double m = chart.AxisMaximum(TChartAxisKind::Bottom) - kSlideTicks;
    if (m >= chart.AxisMinimum(TChartAxisKind::Bottom) || slid_) {
        chart.SetAxisAutomaticMinimum(TChartAxisKind::Bottom, false);
        chart.SetAxisMinimum(TChartAxisKind::Bottom, m);
        slid_ = true;
    }
    if (slid_) {
        const double minimum = chart.AxisMinimum(TChartAxisKind::Bottom);
        // Points left of the minimum are removed from the front of each series; they sit at the
        // front because x rises with tickCount_.
        for (int i = 0; i < chart.SeriesCount(); ++i) {
            QLineSeries* s = chart.Series(i);
            int old = 0;
            while (old < s->count() && s->at(old).x() < minimum)
                ++old;
            if (old > 0)
                s->removePoints(0, old);
        }
    }
    Chart1->setUpdatesEnabled(true);
    Chart1->View().viewport()->update();
}

TJobFailureReport TfrmOnline::JobFailed()
{
    // No message is shown: the next tick tries again.
    UpdateSeries(false);
    return {};
}

// Curves are added only for present channels, so series indices skip channels; the Tag keeps each
// curve's channel for UpdateSeries. Only series index 0 starts active.
void TfrmOnline::BuildSeries()
{
    Chart1->RemoveAllSeries();
    TQtChartAdapter& chart = Chart();
    const axo42::TAXO& rec = WorkingRecord();
    for (int ch = 0; ch < kChannelCount; ++ch) {
        if (ch == kNoCurveChannel || !rec.ChannelPresent[static_cast<size_t>(ch)])
            continue;
        const int i = Chart1->AddSeries(axo42::ChannelName(rec, ch));
        chart.Series(i)->setProperty("Tag", ch);
        chart.SetSeriesColor(i, ChannelColour(ch));
        chart.SetSeriesActive(i, i == 0);
    }
}

void TfrmOnline::UpdateSeries(bool withValues)
{
    const axo42::TAXO& rec = WorkingRecord();
    TQtChartAdapter& chart = Chart();
    for (int i = 0; i < chart.SeriesCount(); ++i) {
        QLineSeries* s = chart.Series(i);
        const int ch = s->property("Tag").toInt();
        const float v = axo42::ChannelValue(rec, ch);
        std::string title = axo42::ChannelName(rec, ch) + "= ";
        // A value outside InRange shows "?" in the title and adds no point at this tick.
        if (withValues && axo42::InRange(rec, ch, v)) {
            title += axo42::FormatValue(rec, ch, v) + " " + axo42::ChannelUnit(rec, ch);
            s->append(tickCount_, v);
        } else {
            title += "?";
        }
        s->setName(QString::fromStdString(title));
    }
}

bool TfrmOnline::FormCloseQuery()
{
    // The close state is recorded whether or not the window goes.
    const bool goes = job_.CloseRequested() == TCloseDecision::Close;
    ShowCloseState();
    return goes;
}

void TfrmOnline::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    // Ends the modal loop of ShowOnline.
    QDialog::done(QDialog::Rejected);
}

void TfrmOnline::reject()
{
    // Escape takes the same way as the title bar's close button.
    close();
}

void TfrmOnline::FormClose()
{
    // Only the timer is stopped here.
    timer_->stop();
}

}  // namespace axo::intern
