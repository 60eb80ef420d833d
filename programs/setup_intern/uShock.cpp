/*
 * Builds the shock threshold dialog in code: a read-only info text, a +/- level edit that accepts
 * floats, its unit label, and OK and Cancel buttons. Execute refreshes the texts and takes the
 * unit from channel kAccChannel of the working record, then runs the dialog modally. OK closes it
 * only when the edit validates, and the entered value then comes back through the out parameter.
 */
#include "programs/setup_intern/uShock.h"

#include "common/uLangText.h"
#include "common/uQtText.h"
#include "common/uRegional.h"
#include "common/uSharedTexts.h"
#include "common/uValidateEdit1V0.h"
#include "loggers/axo42/uAXO42.h"
#include "programs/setup_intern/uInternTexts.h"
#include "programs/setup_intern/uWorkingRecord.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace axo::intern {
namespace {
// The channel whose unit labels the threshold.
constexpr int kAccChannel = 2;
constexpr double kDefaultThreshold = 2.0;
// With these decimals the initial text of 2.0 reads 2.000, with the regional separator.
constexpr int kThresholdDecimals = 3;  // "0.000"
}  // namespace

TfrmShock::TfrmShock(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmShock");
    memInfo = new QPlainTextEdit(this);
    memInfo->setObjectName("memInfo");
    memInfo->setReadOnly(true);
    memInfo->setMinimumSize(320, 70);
    lblLevel = new QLabel(this);
    lblLevel->setObjectName("lblLevel");
    lblSign = new QLabel("+/-", this);
    lblSign->setObjectName("lblSign");
    vdtLevel = new TValidateEdit(this);
    vdtLevel->setObjectName("vdtLevel");
    vdtLevel->SetMode(TValidateMode::vmFloat);
    lblUnit = new QLabel(this);
    lblUnit->setObjectName("lblUnit");
    btnOK = new QPushButton(this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName("btnCancel");
    auto* g = new QGridLayout(this);
    g->addWidget(memInfo, 0, 0, 1, 4);
    g->addWidget(lblLevel, 1, 0);
    g->addWidget(lblSign, 1, 1);
    g->addWidget(vdtLevel, 1, 2);
    g->addWidget(lblUnit, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    g->addLayout(buttons, 2, 0, 1, 4);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    FormCreate();
}

void TfrmShock::FormCreate()
{
    SetTexts();
    // With the regional separator, as the edit reads it back.
    vdtLevel->setText(QString::fromStdString(FormatFixed(kDefaultThreshold, kThresholdDecimals)));
}

void TfrmShock::SetTexts()
{
    setWindowTitle(L(text::ShockCaption));
    memInfo->setPlainText(L(text::ShockMemo));
    lblLevel->setText(L(text::ShockThreshold));
    btnOK->setText(L(sharedtext::OKButton));
    btnCancel->setText(L(sharedtext::CancelButton));
}

bool TfrmShock::Execute(double& threshold)
{
    // Called again on each opening, so a dialog that is kept and reused shows the texts current at
    // that moment.
    SetTexts();
    const axo42::TAXO& rec = WorkingRecord();
    lblUnit->setText(QString::fromStdString(axo42::ChannelUnit(rec, kAccChannel)));
    // Cancel, Escape or closing the window leave threshold untouched.
    if (exec() != QDialog::Accepted)
        return false;
    // The edit keeps its text between openings of a reused dialog, so the last entered value is
    // offered next time.
    threshold = vdtLevel->AsFloat();
    return true;
}

void TfrmShock::btnOKClick()
{
    // An invalid entry keeps the dialog open.
    if (vdtLevel->Validate())
        accept();
}

}  // namespace axo::intern
