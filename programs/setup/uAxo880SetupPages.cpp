#include "programs/setup/uAxo880SetupPages.h"

#include "common/uLangText.h"
#include "programs/setup/uSetupShared.h"
#include "programs/setup/uSetupTexts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace axo::setup {
namespace {

// Shown on the user-settings and display pages until they were read (not translated).
constexpr const char* kPleaseRead = "Bitte Konfigurationsdaten einlesen..";

template <class W>
W* Make(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

QPushButton* Button(QWidget* parent, const char* name, const std::string& caption)
{
    auto* b = Make<QPushButton>(parent, name);
    b->setText(Q(caption));
    return b;
}

}  // namespace

TBasePage::TBasePage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageBase");
    Panel7 = Make<QWidget>(this, "Panel7");
    auto* v = new QVBoxLayout(this);
    v->addWidget(Panel7, 1);
}

TLimitsPage::TLimitsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageLimits");
}

TSettingsPage::TSettingsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageSettings");
    Label1 = Make<QLabel>(this, "Label1");
    Label1->setText(kPleaseRead);
    SettingsPages = Make<QTabWidget>(this, "SettingsPages");
    auto* general = Make<QWidget>(SettingsPages, "tabGeneral");
    gbxSettingsAnalog = Make<QGroupBox>(general, "gbxSettingsAnalog");
    gbxSettingsAnalog->setTitle(Q(LoadLangString(text::AnalogInputs)));
    (new QVBoxLayout(general))->addWidget(gbxSettingsAnalog);
    SettingsPages->addTab(general, "Allgemeines");
    SettingsPages->addTab(Make<QWidget>(SettingsPages, "tabChannels"), "Kanäle");
    btnCfgRead = Button(this, "btnCfgRead", "Lesen");
    btnCfgWrite = Button(this, "btnCfgWrite", LoadLangString(text::WriteUserSettings));
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(SettingsPages, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnCfgRead);
    row->addWidget(btnCfgWrite);
    v->addLayout(row);
    SetRead(false);
}

void TSettingsPage::SetRead(bool read)
{
    SettingsPages->setVisible(read);
    Label1->setVisible(!read);
    btnCfgWrite->setEnabled(read);
}

TDisplayPage::TDisplayPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageDisplay");
    Label2 = Make<QLabel>(this, "Label2");
    Label2->setText(kPleaseRead);
    DisplayPages = Make<QTabWidget>(this, "DisplayPages");
    DisplayPages->addTab(Make<QWidget>(DisplayPages, "tabStartUp"), "Start-up");
    DisplayPages->addTab(Make<QWidget>(DisplayPages, "tabGroups"), "Gruppenanzeigen");
    btnDispRead = Button(this, "btnDispRead", "Lesen");
    btnDispWrite = Button(this, "btnDispWrite", "Schreiben");
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label2);
    v->addWidget(DisplayPages, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnDispRead);
    row->addWidget(btnDispWrite);
    v->addLayout(row);
    SetRead(false);
}

void TDisplayPage::SetRead(bool read)
{
    DisplayPages->setVisible(read);
    Label2->setVisible(!read);
    btnDispWrite->setEnabled(read);
}

TFormatPage::TFormatPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageFormat");
    Memo1 = Make<QPlainTextEdit>(this, "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setPlainText(Q(ConvertLineBreaks(LoadLangString(text::FormatWarning), "\n")));
    btnFormat = Button(this, "btnFormat", LoadLangString(text::Format));
    pgbFormat = Make<QProgressBar>(this, "pgbFormat");
    pgbFormat->setRange(0, 100);
    pgbFormat->setValue(0);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Memo1, 1);
    v->addWidget(pgbFormat);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnFormat);
    v->addLayout(row);
}

TInternPage::TInternPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageIntern");
}

}  // namespace axo::setup
