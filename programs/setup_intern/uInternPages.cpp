/*
 * Builds the plain notebook pages of the internal set-up window, each with its object name and
 * with its controls as public pointers. The record page holds an empty panel above a right-aligned
 * stop button. The limit and settings pages are empty. The format page shows a read-only warning,
 * a progress bar and a format button, and the internal page has a single read button at the top
 * left.
 */
#include "programs/setup_intern/uInternPages.h"

#include "common/uLangText.h"
#include "programs/setup/uSetupTexts.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace axo::intern {
namespace {
// Looks up a language text and converts it to a QString.
QString L(const TTextRef& ref)
{
    return QString::fromStdString(LoadLangString(ref));
}
QPushButton* NamedButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}
}  // namespace

TRecordPage::TRecordPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("tsBase");
    Panel7 = new QWidget(this);
    Panel7->setObjectName("Panel7");
    btnRecStop = NamedButton(this, "btnRecStop", L(setup::text::StopRecord));
    auto* v = new QVBoxLayout(this);
    v->addWidget(Panel7, 1);
    v->addWidget(btnRecStop, 0, Qt::AlignRight);
}

TLimitPage::TLimitPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("tsLimits");
}

TSettingsPage::TSettingsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("tsSettings");
}

TFormatPage::TFormatPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("tsFormat");
    memFormat = new QPlainTextEdit(L(setup::text::FormatWarning), this);
    memFormat->setObjectName("memFormat");
    memFormat->setReadOnly(true);
    pgbFormat = new QProgressBar(this);
    pgbFormat->setObjectName("pgbFormat");
    // Progress is given in percent, from 0 to 100.
    pgbFormat->setRange(0, 100);
    btnFormat = NamedButton(this, "btnFormat", L(setup::text::Format));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);
    v->addWidget(memFormat, 1);
    v->addWidget(pgbFormat);
    v->addWidget(btnFormat, 0, Qt::AlignRight);
}

TInternPage::TInternPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("tsIntern");
    btnInternRead = NamedButton(this, "btnInternRead", L(setup::text::Read));
    auto* v = new QVBoxLayout(this);
    v->addWidget(btnInternRead, 0, Qt::AlignLeft | Qt::AlignTop);
}

}  // namespace axo::intern
