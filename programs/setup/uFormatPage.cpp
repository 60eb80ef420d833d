/*
 * Builds the format page: a read-only warning that takes all spare height, a progress bar running
 * 0 to 100 and starting at 0, and the format button aligned right. The page itself connects no
 * signals.
 */
#include "programs/setup/uFormatPage.h"

#include "common/uLangText.h"
#include "common/uQtText.h"
#include "common/uWidgetBuild.h"
#include "programs/setup/uSetupPageBuild.h"
#include "programs/setup/uSetupTexts.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace axo::setup {

TFormatPage::TFormatPage(QWidget* parent, const char* pageName) : QWidget(parent)
{
    setObjectName(pageName);
    Memo1 = MakeNamed<QPlainTextEdit>(this, "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setPlainText(Q(ConvertLineBreaks(LoadLangString(text::FormatWarning), "\n")));
    btnFormat = Button(this, "btnFormat", LoadLangString(text::Format));
    pgbFormat = MakeNamed<QProgressBar>(this, "pgbFormat");
    pgbFormat->setRange(0, 100);
    pgbFormat->setValue(0);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Memo1, 1);
    v->addWidget(pgbFormat);
    v->addWidget(btnFormat, 0, Qt::AlignRight);
}

}  // namespace axo::setup
