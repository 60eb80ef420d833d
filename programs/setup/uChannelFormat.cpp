/*
 * Edits one channel's display properties: the base name, unit and format are shown read-only,
 * while the user name, unit and decimals can be changed. Prepare fills the controls from a
 * TChannelFormatData, and then the modal exec runs. Store copies back only the user fields and the
 * user switch, and EditFormat joins the three steps.
 */
#include "programs/setup/uChannelFormat.h"

#include "common/uSharedTexts.h"
#include "common/uWidgetBuild.h"
#include "loggers/axo880/uAXO880.h"
#include "programs/setup/uSetupShared.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace axo::setup {
namespace {

// Moves each edit into the box and puts it beside its caption, one row per field.
QGroupBox* FieldGroup(QWidget* parent, const char* name, const char* title, QWidget* nameEdit, QWidget* unitEdit,
                      QWidget* fmtEdit)
{
    auto* box = MakeNamed<QGroupBox>(parent, name);
    box->setTitle(title);
    auto* g = new QGridLayout(box);
    int row = 0;
    for (auto [label, edit] :
         {std::pair{"Name", nameEdit}, std::pair{"Einheit", unitEdit}, std::pair{"Anzeigeformat", fmtEdit}}) {
        g->addWidget(new QLabel(label, box), row, 0);
        edit->setParent(box);
        g->addWidget(edit, row++, 1);
    }
    return box;
}

}  // namespace

TfrmChannelFormat::TfrmChannelFormat(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmChannelFormat");
    setModal(true);
    edtBaseName = MakeNamed<QLineEdit>(this, "edtBaseName");
    edtBaseUnit = MakeNamed<QLineEdit>(this, "edtBaseUnit");
    edtBaseFmt = MakeNamed<QLineEdit>(this, "edtBaseFmt");
    // The base fields take at most four characters, like the user name; the user unit takes six.
    for (QLineEdit* e : {edtBaseName, edtBaseUnit, edtBaseFmt}) {
        e->setReadOnly(true);
        e->setMaxLength(4);
    }
    edtUserName = MakeNamed<QLineEdit>(this, "edtUserName");
    edtUserName->setMaxLength(4);
    edtUserUnit = MakeNamed<QLineEdit>(this, "edtUserUnit");
    edtUserUnit->setMaxLength(6);
    // The item index equals the number of decimals: Prepare selects data.UserDecimals by index,
    // and Store reads the index back as the decimals.
    cbxUserFmt = MakeNamed<QComboBox>(this, "cbxUserFmt");
    // The format texts up to the first that repeats "0".
    for (int d = 0; d == 0 || axo880::DecimalsFormat(d) != "0"; ++d)
        cbxUserFmt->addItem(Q(axo880::DecimalsFormat(d)));
    chkUser = MakeNamed<QCheckBox>(this, "chkUser");
    chkUser->setText("Anwenderangaben verwenden");
    btnOK = MakeNamed<QPushButton>(this, "btnOK");
    btnOK->setText(L(sharedtext::OKButton));
    btnOK->setDefault(true);
    btnCancel = MakeNamed<QPushButton>(this, "btnCancel");
    btnCancel->setText(L(sharedtext::CancelButton));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* v = new QVBoxLayout(this);
    v->addWidget(FieldGroup(this, "GroupBox1", "Basisangaben", edtBaseName, edtBaseUnit, edtBaseFmt));
    v->addWidget(FieldGroup(this, "GroupBox2", "Anwenderangaben", edtUserName, edtUserUnit, cbxUserFmt));
    v->addWidget(chkUser);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnOK);
    row->addWidget(btnCancel);
    v->addLayout(row);
}

void TfrmChannelFormat::Prepare(const TChannelFormatData& data)
{
    edtBaseName->setText(Q(data.BaseName));
    edtBaseUnit->setText(Q(data.BaseUnit));
    edtBaseFmt->setText(Q(axo880::DecimalsFormat(data.BaseDecimals)));
    edtUserName->setText(Q(data.UserName));
    edtUserUnit->setText(Q(data.UserUnit));
    // A decimals value without a matching item falls back to the first item.
    cbxUserFmt->setCurrentIndex(data.UserDecimals < cbxUserFmt->count() ? data.UserDecimals : 0);
    chkUser->setChecked(data.UserOn);
    setWindowTitle(QString("Eigenschaften von Kanal %1 ändern").arg(data.Channel));
    edtUserName->setFocus();
}

void TfrmChannelFormat::Store(TChannelFormatData& data) const
{
    // The base fields are never written back.
    data.UserName = edtUserName->text().toStdString();
    data.UserUnit = edtUserUnit->text().toStdString();
    // An empty selection gives index -1, which is stored as 0.
    data.UserDecimals = static_cast<uint8_t>(std::max(0, cbxUserFmt->currentIndex()));
    data.UserOn = chkUser->isChecked();
}

bool TfrmChannelFormat::EditFormat(TChannelFormatData& data)
{
    Prepare(data);
    // Centred on the parent; data keeps its values unless the dialog ends with OK.
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    if (exec() != QDialog::Accepted)
        return false;
    Store(data);
    return true;
}

}  // namespace axo::setup
