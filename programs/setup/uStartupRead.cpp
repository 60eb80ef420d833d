#include "programs/setup/uStartupRead.h"

#include "link/uAxoPortList.h"

#include <QComboBox>

namespace axo::setup {

namespace text {
TTextRef NoLoggerFound("Kein AXO gefunden: an keinem seriellen Port antwortet ein AXO dieses Typs !");
}  // namespace text

namespace {

const TLanguageRes kRows[] = {
    {&text::NoLoggerFound, "No AXO found: no AXO of this type answers on any serial port!",
     "Kein AXO gefunden: an keinem seriellen Port antwortet ein AXO dieses Typs !",
     "Aucun AXO trouvé : aucun AXO de ce type ne répond sur un port série !"},
};

}  // namespace

std::span<const TLanguageRes> StartupReadRows()
{
    return kRows;
}

TStartupAction TStartupRead::Begin(TWindowHandle window)
{
    if (!RememberedPortName().empty())
        return TStartupAction::Run;
    waiting_ = true;
    StartPortSearchOnce(window);
    return TStartupAction::Wait;
}

TStartupAction TStartupRead::PortsListed(const QComboBox* box)
{
    if (!waiting_)
        return TStartupAction::Wait;
    waiting_ = false;
    return box && box->count() > 0 ? TStartupAction::Run : TStartupAction::NoLogger;
}

}  // namespace axo::setup
