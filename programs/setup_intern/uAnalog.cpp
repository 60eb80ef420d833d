/*
 * Builds and runs the analog-scaling dialogs as a grid with one column per input: a low and a high
 * calibration point (target value and ADC value), a unit, a display format, an offset and a gain.
 * The caller fills Inputs and calls Execute. RunModal copies Inputs into the controls, and OK
 * validates every column's offset and gain before copying them back. A column's Calculate button
 * turns its two points into offset and gain through TwoPointScale but only writes the edits.
 * Measure buttons just record a point number for MeasuredPoint, and closing passes through done,
 * which asks the measuring job measure_ first.
 */
#include "programs/setup_intern/uAnalog.h"

#include "common/uAxoDlg1V0.h"
#include "common/uLangText.h"
#include "common/uQtText.h"
#include "common/uSharedTexts.h"
#include "common/uValidateEdit1V0.h"
#include "common/uWidgetBuild.h"
#include "link/uConvert1V0.h"
#include "programs/setup/uSetupShared.h"
#include "programs/setup/uSetupTexts.h"
#include "programs/setup_intern/uInternJob.h"
#include "programs/setup_intern/uInternTexts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace axo::intern {
namespace {

// Indexed by TAnalogInput::Format, so item order is the stored number: 0 is the exponent form and
// 5 gives four decimals.
constexpr const char* kFormats[kAnalogFormats] = {"0.0E+00", "0", "0.0", "0.00", "0.000", "0.0000"};
// Default ADC value of the high point, set by FormCreate.
constexpr int kFullScale = 4095;
constexpr double kFullScaleTarget = 3;  // 3.0 V at full scale

TValidateEdit* Edit(QWidget* parent, const QString& name, TValidateMode mode)
{
    auto* e = MakeNamed<TValidateEdit>(parent, name);
    e->SetMode(mode);
    return e;
}

}  // namespace

// Gain comes from the slope between the points and offset from the high point. For example, (100 →
// 0) and (1100 → 10) give gain 10/1000 = 0.01 and offset 10 − 1100 × 0.01 = −1, and the low point
// checks out as 100 × 0.01 − 1 = 0. Equal ADC values, or a result that is infinite or NaN, give no
// value.
std::optional<TAnalogScale> TwoPointScale(double lowAdc, double lowTarget, double highAdc, double highTarget)
{
    const double span = highAdc - lowAdc;
    if (span == 0)
        return std::nullopt;
    const double gain = (highTarget - lowTarget) / span;
    const double offset = highTarget - highAdc * gain;
    if (!std::isfinite(gain) || !std::isfinite(offset))
        return std::nullopt;
    return TAnalogScale{offset, gain};
}

TfrmAnalogBase::TfrmAnalogBase(const std::vector<THeading>& headings, bool nameRow,
                               std::vector<std::array<int, 2>> points, QWidget* parent)
    : QDialog(parent), points_(std::move(points)), nameRow_(nameRow),
      measure_(this, {}, {}, [this](const TMessage& m) { WMCommThread(m); })
{
    // Rows run top to bottom: headings, the optional name row, four rows per point (title, target,
    // ADC, measure button), then unit, format, offset, gain and the calculate button. Column 0
    // holds the row labels and input k sits in column k+1.
    auto* g = new QGridLayout;
    int row = 0;
    const auto rowLabel = [&](const char* name, int r) {
        auto* l = MakeNamed<QLabel>(this, name);
        g->addWidget(l, r, 0);
        return l;
    };
    const int headingRow = row++;
    // Stays −1 without a name row; Label5 and the name edits are then never created, so it is
    // never used.
    const int nameRowIndex = nameRow ? row++ : -1;
    const int lowTitle = row++, lowOut = row++, lowAdc = row++, lowMeasure = row++;
    const int highTitle = row++, highOut = row++, highAdc = row++, highMeasure = row++;
    const int unitRow = row++, fmtRow = row++, ofsRow = row++, gainRow = row++, calRow = row++;
    if (nameRow)
        Label5 = rowLabel("Label5", nameRowIndex);
    lblL = rowLabel("lblL", lowTitle);
    lblL_out = rowLabel("lblL_out", lowOut);
    lblL_adc = rowLabel("lblL_adc", lowAdc);
    lblH = rowLabel("lblH", highTitle);
    lblH_out = rowLabel("lblH_out", highOut);
    lblH_adc = rowLabel("lblH_adc", highAdc);
    lblUnit = rowLabel("lblUnit", unitRow);
    lblFmt = rowLabel("lblFmt", fmtRow);
    lblOffset = rowLabel("lblOffset", ofsRow);
    lblGain = rowLabel("lblGain", gainRow);
    // The point titles span the columns; the inputs start in column 1.
    for (QLabel* title : {lblL, lblH}) {
        // Removed before re-adding, so the label sits only in the wide cell and not also in its
        // column-0 cell.
        g->removeWidget(title);
        g->addWidget(title, title == lblL ? lowTitle : highTitle, 0, 1, static_cast<int>(headings.size()) + 1);
    }

    // points_ needs an entry for every heading; each subclass passes as many point pairs as
    // headings.
    for (size_t k = 0; k < headings.size(); ++k) {
        // The 1-based input number goes into every object name, e.g. "vedA1L_out" for input A1.
        const QString n = QString::number(k + 1);
        const int col = static_cast<int>(k) + 1;
        TColumn c;
        c.Heading = MakeNamed<QLabel>(this, headings[k].Name);
        c.Heading->setText(headings[k].Text);
        QFont bold = c.Heading->font();
        bold.setBold(true);
        c.Heading->setFont(bold);
        g->addWidget(c.Heading, headingRow, col);
        if (nameRow) {
            c.edtName = MakeNamed<QLineEdit>(this, "edtA" + n + "_name");
            c.edtName->setMaxLength(4);
            g->addWidget(c.edtName, nameRowIndex, col);
        }
        c.vedLOut = Edit(this, "vedA" + n + "L_out", TValidateMode::vmFloat);
        c.vedLAdc = Edit(this, "vedA" + n + "L_adc", TValidateMode::vmUnsigned);
        c.btnMeasureL = MakeNamed<QPushButton>(this, "btnMeasureL" + n);
        c.vedHOut = Edit(this, "vedA" + n + "H_out", TValidateMode::vmFloat);
        c.vedHAdc = Edit(this, "vedA" + n + "H_adc", TValidateMode::vmUnsigned);
        c.btnMeasureH = MakeNamed<QPushButton>(this, "btnMeasureH" + n);
        c.edtUnit = MakeNamed<QLineEdit>(this, "edtA" + n + "_unit");
        c.edtUnit->setMaxLength(4);
        c.cbxFmt = MakeNamed<QComboBox>(this, "cbxA" + n + "_fmt");
        for (const char* f : kFormats)
            c.cbxFmt->addItem(f);
        c.vedOfs = Edit(this, "vedA" + n + "_ofs", TValidateMode::vmFloat);
        c.vedOfs->setText("0");
        c.vedGain = Edit(this, "vedA" + n + "_gain", TValidateMode::vmFloat);
        c.vedGain->setText("1");
        c.btnCal = MakeNamed<QPushButton>(this, "btnCalA" + n);
        g->addWidget(c.vedLOut, lowOut, col);
        g->addWidget(c.vedLAdc, lowAdc, col);
        g->addWidget(c.btnMeasureL, lowMeasure, col);
        g->addWidget(c.vedHOut, highOut, col);
        g->addWidget(c.vedHAdc, highAdc, col);
        g->addWidget(c.btnMeasureH, highMeasure, col);
        g->addWidget(c.edtUnit, unitRow, col);
        g->addWidget(c.cbxFmt, fmtRow, col);
        g->addWidget(c.vedOfs, ofsRow, col);
        g->addWidget(c.vedGain, gainRow, col);
        g->addWidget(c.btnCal, calRow, col);
        // Copied into the lambdas so that each button keeps its own point numbers. In TfrmAnalog3,
        // input A3 (k = 2) sends 4 from its low button and 6 from its high button.
        const std::array<int, 2> p = points_[k];
        connect(c.btnMeasureL, &QPushButton::clicked, this, [this, p] { btnMeasureClick(p[0]); });
        connect(c.btnMeasureH, &QPushButton::clicked, this, [this, p] { btnMeasureClick(p[1]); });
        connect(c.btnCal, &QPushButton::clicked, this, [this, k] { btnCalClick(static_cast<int>(k)); });
        columns_.push_back(c);
    }
    // One entry per column, so that Prepare and btnOKClick can address Inputs[k] alongside
    // columns_[k].
    Inputs.resize(columns_.size());

    btnOK = MakeNamed<QPushButton>(this, "btnOK");
    btnCancel = MakeNamed<QPushButton>(this, "btnCancel");
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(buttons);
    v->setSizeConstraint(QLayout::SetFixedSize);
    FormCreate();
}

// A job still running finds no window from here on: the dialog's target goes first.
TfrmAnalogBase::~TfrmAnalogBase() = default;

TWindowHandle TfrmAnalogBase::Handle() const
{
    return measure_.Handle();
}

// Runs once, from the constructor. Low 0 → 0 and high 4095 → 3.0 make a first Calculate give gain
// 3/4095 and offset 0. Prepare never touches these four fields, so they keep the defaults or
// earlier edits across later runs.
void TfrmAnalogBase::FormCreate()
{
    for (TColumn& c : columns_) {
        c.vedLAdc->SetAsInteger(0);
        c.vedHAdc->SetAsInteger(kFullScale);
        c.vedLOut->SetAsFloat(0);
        c.vedHOut->SetAsFloat(kFullScaleTarget);
    }
    SetTexts();
}

void TfrmAnalogBase::SetTexts()
{
    setWindowTitle(L(text::AnalogCaption));
    if (Label5)
        Label5->setText(L(setup::text::Name));
    lblL->setText(L(text::LowPoint));
    lblL_out->setText(L(text::LowTarget));
    lblL_adc->setText(L(text::LowAdc));
    lblH->setText(L(text::HighPoint));
    lblH_out->setText(L(text::HighTarget));
    lblH_adc->setText(L(text::HighAdc));
    lblUnit->setText(L(text::TargetUnit));
    lblFmt->setText(L(text::TargetFormat));
    lblOffset->setText(L(text::AnalogOffset));
    lblGain->setText(L(text::AnalogGain));
    for (size_t k = 0; k < columns_.size(); ++k) {
        columns_[k].btnMeasureL->setText(L(text::AnalogMeasure));
        columns_[k].btnMeasureH->setText(L(text::AnalogMeasure));
        // Even-indexed inputs (A1, A3) get Calculate13, odd ones (A2, A4) Calculate24.
        columns_[k].btnCal->setText(L(k % 2 == 0 ? text::Calculate13 : text::Calculate24));
    }
    btnOK->setText(L(sharedtext::OKButton));
    btnCancel->setText(L(sharedtext::CancelButton));
}

void TfrmAnalogBase::Prepare()
{
    for (size_t k = 0; k < columns_.size(); ++k) {
        const TColumn& c = columns_[k];
        const TAnalogInput& in = Inputs[k];
        c.edtUnit->setText(QString::fromStdString(in.Unit));
        // A stored format outside 0 to 5 leaves the list with no selection.
        c.cbxFmt->setCurrentIndex(in.Format >= 0 && in.Format < kAnalogFormats ? in.Format : -1);
        c.vedOfs->setText(QString::fromStdString(FormatExp(in.Offset)));
        c.vedGain->setText(QString::fromStdString(FormatExp(in.Gain)));
        // Name edits exist only in TfrmAnalog3; without names they stay on screen but are neither
        // filled here nor read back on OK.
        if (withNames_ && c.edtName)
            c.edtName->setText(QString::fromStdString(in.Name));
    }
}

// Returns exec()'s result, so callers tell OK from Cancel by it; focus starts on Cancel.
int TfrmAnalogBase::RunModal()
{
    Prepare();
    btnCancel->setFocus();
    return exec();
}

void TfrmAnalogBase::btnMeasureClick(int point)
{
    // In demo mode the press is dropped and MeasuredPoint keeps its previous value, −1 until the
    // first accepted press.
    if (setup::RefusedInDemoMode())
        return;
    // No job of this family reads an analog input: the point is remembered and its ADC value is typed in.
    measuredPoint_ = point;
}

void TfrmAnalogBase::btnCalClick(int k)
{
    // at() throws on an index outside the columns.
    TColumn& c = columns_.at(static_cast<size_t>(k));
    // The first invalid field stops the calculation and leaves offset and gain as they were.
    for (TValidateEdit* e : {c.vedLAdc, c.vedHAdc, c.vedLOut, c.vedHOut})
        if (!e->Validate())
            return;
    const auto scale =
        TwoPointScale(c.vedLAdc->AsFloat(), c.vedLOut->AsFloat(), c.vedHAdc->AsFloat(), c.vedHOut->AsFloat());
    if (!scale) {
        AxoDlg().ShowError(LoadLangString(text::CalculationError));
        return;
    }
    // The result only reaches the edits; Inputs changes on OK alone.
    c.vedOfs->setText(QString::fromStdString(FormatExp(scale->Offset)));
    c.vedGain->setText(QString::fromStdString(FormatExp(scale->Gain)));
}

void TfrmAnalogBase::btnOKClick()
{
    // Every column is checked before any is stored, so one bad field leaves all Inputs unchanged
    // and the dialog open.
    for (TColumn& c : columns_)
        for (TValidateEdit* e : {c.vedOfs, c.vedGain})
            if (!e->Validate())
                return;
    for (size_t k = 0; k < columns_.size(); ++k) {
        const TColumn& c = columns_[k];
        TAnalogInput& in = Inputs[k];
        in.Unit = c.edtUnit->text().toStdString();
        // −1 when nothing is selected, which matches the "none" value of TAnalogInput::Format.
        in.Format = c.cbxFmt->currentIndex();
        in.Offset = c.vedOfs->AsFloat();
        in.Gain = c.vedGain->AsFloat();
        if (withNames_ && c.edtName)
            in.Name = c.edtName->text().toStdString();
    }
    accept();
}

void TfrmAnalogBase::WMCommThread(const TMessage& m)
{
    measure_.Message(m);
}

// OK and Cancel both end here, and the dialog closes only when measure_.EndGoes() returns true;
// otherwise it stays open.
void TfrmAnalogBase::done(int result)
{
    if (measure_.EndGoes())
        QDialog::done(result);
}

TfrmAnalog::TfrmAnalog(QWidget* parent)
    : TfrmAnalogBase({{"Label1", "A1"}, {"Label2", "A2"}}, false, {{0, 2}, {1, 3}}, parent)
{
    setObjectName("frmAnalog");
}

TfrmAnalog3::TfrmAnalog3(QWidget* parent)
    : TfrmAnalogBase({{"stxA1", "A1"}, {"stxA2", "A2"}, {"stxA3", "A3"}, {"stxA4", "A4"}}, true,
                     {{0, 2}, {1, 3}, {4, 6}, {5, 7}}, parent)
{
    setObjectName("frmAnalog3");
}

int TfrmAnalog3::Execute(bool withNames)
{
    // Set before RunModal so that Prepare already fills the names.
    withNames_ = withNames;
    return RunModal();
}

// One column headed L1, whose buttons send points 0 and 2.
TfrmAnalogLight::TfrmAnalogLight(QWidget* parent) : TfrmAnalogBase({{"Label1", "L1"}}, false, {{0, 2}}, parent)
{
    setObjectName("frmAnalogLight");
}

}  // namespace axo::intern
