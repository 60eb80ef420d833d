/*
 * Computes how long a recording set-up takes to fill the logger's memory and to empty its battery,
 * and shows both results in a small tool window. TForecastModel turns each group's interval and
 * entries of a TForecastInput into entries per second and divides the whole memory by their sum.
 * For the battery it adds per-group currents to a base current and divides a capacity by the
 * total. TfrmForecast stores the input and the reported capacity in ShowForecast and sets recalc_,
 * so the next show or activation computes once; choosing another capacity in the combo box
 * recomputes at once.
 */
#include "programs/setup/uForecast.h"

#include "common/uAxoDlg1V0.h"
#include "common/uLangText.h"
#include "common/uQtText.h"
#include "programs/setup/uSetupTexts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

#include <cmath>

namespace axo::setup {
namespace {

// Entries of the whole memory: 8192 pages of 261 entries.
constexpr double kMemoryEntries = 2138112;
// Turns entries per second into pages per second for the battery's write current.
constexpr double kEntriesPerPage = 261;
// Capacities in mAh for the combo box. CapacityOf gives 0 past the end, and that 0 ends
// FillCapacities's loop, so no entry may be 0.
constexpr int kReferenceCapacities[] = {170, 240, 560, 900, 1000, 2600};
constexpr int kAxo880Capacities[] = {2300};

// Cuts the fraction toward zero: 3.9 gives "3".
std::string Whole(double v)
{
    return std::to_string(static_cast<long long>(std::trunc(v)));
}

}  // namespace

// Intervals are in 1/512 s, so x × 512 / interval is x per second: interval 1024 (2 s) with x 2
// gives 1. Interval 0 marks a group that is not recorded; it adds nothing and is never divided by.
double TForecastModel::EntryRate(int32_t interval, double x)
{
    if (interval == 0)
        return 0;
    return x * 512.0 / interval;
}

double TForecastModel::MemoryUse(const TForecastInput& in) const
{
    const auto& i = in.Interval;
    const auto& c = in.Entries;
    // In the reference build a set flag counts group 4 with one entry per sample instead of c[4].
    // Group 5 is never counted.
    const double fifth = Build == TForecastBuild::Reference && in.FlagSet() ? 1 : c[4];
    return EntryRate(i[0], c[0]) + EntryRate(i[1], c[1]) + EntryRate(i[2], c[2]) + EntryRate(i[3], c[3]) +
           EntryRate(i[4], fifth);
}

double TForecastModel::MemoryDuration(const TForecastInput& in) const
{
    const double use = MemoryUse(in);
    // With no recorded group the use is 0, which gives 0 here and shows as "0 min".
    if (use == 0 || !std::isfinite(use))
        return 0;
    // Example: one group at interval 512 with 2 entries uses 2 entries/s, so the memory lasts
    // 1069056 s, about 12 days.
    return kMemoryEntries / use;
}

double TForecastModel::BatteryLife(const TForecastInput& in, double capacity) const
{
    const auto& i = in.Interval;
    const bool axo880 = Build == TForecastBuild::Axo880;
    // capacity is in mAs. Example: 2600 mAh is 9360000 mAs, which gives 9360000 × 0.1 / 31536000 ≈
    // 0.0297, plus 0.05 makes ≈ 0.0797.
    const double selfDischarge = capacity * 0.1 / 365 / 24 / 60 / 60 + 0.05;
    // Starts with a fixed 300-tick term (0.002 × 512 / 300 ≈ 0.0034), then adds one term for every
    // group interval, group 5 included.
    double wake = EntryRate(300, 0.002);
    for (int32_t interval : i)
        wake += EntryRate(interval, 0.002);
    // Capped so that very short intervals cannot raise the wake share above 1.
    if (wake > 1)
        wake = 1;
    // MemoryUse / kEntriesPerPage is the number of pages written per second.
    double current = wake * 0.6 + selfDischarge + MemoryUse(in) / kEntriesPerPage * 0.5;
    if (i[0] > 0)
        current += EntryRate(i[0], 0.08);
    // An AXO880 with the flag set adds a flat 2 whatever group 1's interval. Otherwise group 1 at
    // 512 ticks (1 s) or more scales with its rate, and a shorter recorded interval adds a flat
    // 0.6.
    if (axo880 && in.FlagSet())
        current += 2;
    else if (i[1] >= 512)
        current += EntryRate(i[1], 0.036);
    else if (i[1] > 0)
        current += 0.6;
    if (axo880) {
        // 30 × 512 / 1536 is exactly 10, so for intervals above 3 s the term falls below the flat
        // 10 used at or below 3 s.
        if (i[2] > 1536)
            current += EntryRate(i[2], 30);
        else if (i[2] > 0)
            current += 10;
    } else if (i[2] > 0) {
        current += EntryRate(i[2], 0.18);
    }
    if (i[3] > 0)
        current += EntryRate(i[3], axo880 ? 0.06 : 0.024);
    // In the reference build with the flag set, group 4 adds a flat 0.5 up to 1 s and 0.5 × 512 /
    // interval beyond it, so the term never exceeds 0.5.
    if (i[4] > 0) {
        if (axo880)
            current += EntryRate(i[4], 0.0005);
        else if (in.FlagSet())
            current += i[4] <= 512 ? 0.5 : EntryRate(i[4], 0.5);
        else
            current += EntryRate(i[4], 0.00003);
    }
    // Seconds, like MemoryDuration. A capacity of 0 gives 0, and a non-finite quotient is reported
    // as 0.
    const double life = capacity / current;
    return std::isfinite(life) ? life : 0;
}

// Any k outside the build's list gives 0, which callers treat as the end mark.
int TForecastModel::CapacityOf(int k) const
{
    if (Build == TForecastBuild::Axo880)
        return k >= 0 && k < static_cast<int>(std::size(kAxo880Capacities)) ? kAxo880Capacities[k] : 0;
    return k >= 0 && k < static_cast<int>(std::size(kReferenceCapacities)) ? kReferenceCapacities[k] : 0;
}

// Exactly 172800 s is not above two days and gives "48 h"; 7200 s gives "120 min".
std::string FormatDuration(double s)
{
    if (s > 172800)
        return Whole(s / 86400) + " " + LoadLangString(text::Days);
    if (s > 7200)
        return Whole(s / 3600) + " h";
    return Whole(s / 60) + " min";
}

// A tool window that stays on top, with its widgets in a single column. Only the combo box's
// activated signal recomputes, and Qt emits it for user choices, not for setCurrentIndex.
TfrmForecast::TfrmForecast(TForecastBuild build, QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    model_.Build = build;
    setObjectName("frmForecast");
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label3 = new QLabel(this);
    Label3->setObjectName("Label3");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    Label4 = new QLabel(this);
    Label4->setObjectName("Label4");
    Label5 = new QLabel(this);
    Label5->setObjectName("Label5");
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(ComboBox1, 3, 0);
    grid->addWidget(Label4, 4, 0);
    grid->addWidget(Label5, 5, 0);
    grid->addWidget(Memo1, 6, 0);
    setMinimumSize(320, 300);
    connect(ComboBox1, &QComboBox::activated, this, [this](int) { UpdateForecast(); });
    FormCreate();
}

void TfrmForecast::FormCreate()
{
    // Label2 and Label5 stay empty until UpdateForecast fills them.
    setWindowTitle(L(text::ForecastCaption));
    Label1->setText(L(text::MemoryLasts));
    Label3->setText(L(text::BatteryCapacity));
    Label4->setText(L(text::BatteryLasts));
    Memo1->setPlainText(Q(ConvertLineBreaks(LoadLangString(text::ForecastNote), "\n")));
    // 0 means no remembered capacity, so the list holds only the build's capacities.
    remembered_ = 0;
    FillCapacities();
}

// A remembered capacity above 0 becomes item 0 and shifts the built-in ones by one;
// BatteryCapacity relies on this layout. The choice always resets to the first item.
void TfrmForecast::FillCapacities()
{
    ComboBox1->clear();
    if (remembered_ > 0)
        ComboBox1->addItem(Q(std::to_string(remembered_) + " mAh"));
    for (int k = 0; model_.CapacityOf(k) != 0; ++k)
        ComboBox1->addItem(Q(std::to_string(model_.CapacityOf(k)) + " mAh"));
    ComboBox1->setCurrentIndex(0);
}

void TfrmForecast::ShowForecast(const TForecastInput& in, uint16_t capacityMah)
{
    input_ = in;
    // kNoCapacity becomes 0. After a close remembered_ is -1, which no capacity equals, so the
    // next call always rebuilds the list.
    const int capacity = capacityMah == kNoCapacity ? 0 : capacityMah;
    if (capacity != remembered_) {
        remembered_ = capacity;
        FillCapacities();
    }
    // Nothing is computed here; FormActivate does it on the next show or activation.
    recalc_ = true;
    // Only a hidden window is centred on the main window; a window already open keeps its place.
    if (QWidget* main = AxoDlg().MainWindow(); main && !isVisible())
        move(main->geometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

// Maps the index back through FillCapacities's layout. Example: remembered_ 1200 and index 2 give
// CapacityOf(1) = 240 in the reference build, which is 864000 mAs. An empty list (index -1) gives
// 0.
double TfrmForecast::BatteryCapacity() const
{
    int index = ComboBox1->currentIndex();
    int mah = 0;
    if (remembered_ > 0)
        mah = index == 0 ? remembered_ : model_.CapacityOf(index - 1);
    else
        mah = model_.CapacityOf(index);
    return mah * 3600.0;
}

void TfrmForecast::UpdateForecast()
{
    Label2->setText(Q(FormatDuration(model_.MemoryDuration(input_))));
    Label5->setText(Q(FormatDuration(model_.BatteryLife(input_, BatteryCapacity()))));
}

void TfrmForecast::FormActivate()
{
    // recalc_ lets each ShowForecast compute once, on whichever comes first, the show or the
    // activation.
    if (!recalc_)
        return;
    recalc_ = false;
    UpdateForecast();
}

void TfrmForecast::FormClose()
{
    // -1 marks the list as stale, so the next ShowForecast rebuilds it.
    remembered_ = -1;
}

void TfrmForecast::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Losing activation also sends ActivationChange; only gaining it counts.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfrmForecast::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A tool window need not become active when it appears; it is computed when it shows.
    FormActivate();
}

void TfrmForecast::closeEvent(QCloseEvent* event)
{
    // Runs before the base handler.
    FormClose();
    QWidget::closeEvent(event);
}

void TfrmForecast::keyPressEvent(QKeyEvent* event)
{
    // The window has no button: Escape closes it, as its title bar's button does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // close() goes through closeEvent, so FormClose runs here too.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace axo::setup
