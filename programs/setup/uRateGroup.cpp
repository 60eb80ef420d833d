/*
 * Builds the group box with two rows of hour, minute and second edits for t1 and t2, and hands
 * each triple to a TRateEdits that reads and sets it as ticks of 1/512 s. The "not available"
 * label lies in t2's row across its six columns; SetT2Visible shows either it or the t2 edits.
 * CollectRate checks a rate before it is written.
 */
#include "programs/setup/uRateGroup.h"

#include "common/uQtText.h"
#include "common/uValidateEdit1V0.h"
#include "common/uWidgetBuild.h"
#include "programs/setup/uSetupPageBuild.h"
#include "programs/setup/uSetupTexts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include <initializer_list>

namespace axo::setup {
namespace {

// The floor below which CollectRate refuses a rate.
constexpr int kOneSecond = 512;  // in 1/512 s

}  // namespace

TRateGroup::TRateGroup(QWidget* parent, TRateControls& controls) : c_(controls)
{
    c_.gbxRecRate = MakeNamed<QGroupBox>(parent, "gbxRecRate");
    c_.gbxRecRate->setTitle(L(text::MainRate));
    auto* g = GroupGrid(c_.gbxRecRate);
    // Caption in column 0, then pairs of edit and unit label in columns 1–2, 3–4 and 5–6. The
    // hours edit gets vedHValidInput; minutes and seconds get vedMSValidInput.
    const auto row = [&](int r, const char* label, const TTextRef& caption, const char* const names[3],
                         TValidateEdit*& h, TValidateEdit*& m, TValidateEdit*& s) {
        g->addWidget(MakeNamed<QLabel>(c_.gbxRecRate, label, L(caption)), r, 0);
        TValidateEdit** edits[3] = {&h, &m, &s};
        const TTextRef* units[3] = {&text::Hours, &text::Minutes, &text::Seconds};
        for (int i = 0; i < 3; ++i) {
            *edits[i] = NumberEdit(c_.gbxRecRate, names[i], 2);
            (*edits[i])->OnValidInput = i == 0 ? vedHValidInput : vedMSValidInput;
            g->addWidget(*edits[i], r, 1 + 2 * i);
            g->addWidget(new QLabel(L(*units[i]), c_.gbxRecRate), r, 2 + 2 * i);
        }
    };
    const char* const t1[3] = {"vedH", "vedM", "vedS"};
    const char* const t2[3] = {"vedH2", "vedM2", "vedS2"};
    row(0, "Label4", text::T1Eq, t1, c_.vedH, c_.vedM, c_.vedS);
    row(1, "Label7", text::T2Eq, t2, c_.vedH2, c_.vedM2, c_.vedS2);
    c_.Label14 = MakeNamed<QLabel>(c_.gbxRecRate, "Label14", L(text::NotAvailable));
    g->addWidget(c_.Label14, 1, 1, 1, 6);
    rate1_.Attach(c_.vedH, c_.vedM, c_.vedS);
    rate2_.Attach(c_.vedH2, c_.vedM2, c_.vedS2);
}

// Any value other than 1 selects t2.
int TRateGroup::RateTicks(int which) const
{
    return (which == 1 ? rate1_ : rate2_).RateTicks();
}

void TRateGroup::SetRate(int which, uint32_t ticks)
{
    (which == 1 ? rate1_ : rate2_).SetRate(ticks);
}

void TRateGroup::SetT2Visible(bool visible)
{
    for (QWidget* w : std::initializer_list<QWidget*>{c_.vedH2, c_.vedM2, c_.vedS2})
        w->setVisible(visible);
    c_.Label14->setVisible(!visible);
}

bool TRateGroup::CollectRate(int which, uint32_t& ticks) const
{
    // Only t1's edits are validated; t2 is checked only against the one-second floor.
    if (which == 1) {
        // Each edit shows its own verdict.
        const bool h = c_.vedH->Validate();
        const bool m = c_.vedM->Validate();
        const bool s = c_.vedS->Validate();
        if (!(h && m && s))
            return Refuse(text::RateInvalid);
    }
    const int t = RateTicks(which);
    // The floor is 512 ticks. On a refusal ticks is left unchanged.
    if (t < kOneSecond)
        return Refuse(text::RateInvalid);
    ticks = static_cast<uint32_t>(t);
    return true;
}

}  // namespace axo::setup
