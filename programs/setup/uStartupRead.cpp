/*
 * Defines the start-up-read text NoLoggerFound and hands its single English, German and French row
 * to callers through StartupReadRows.
 */
#include "programs/setup/uStartupRead.h"

namespace axo::setup {

namespace text {
TTextRef NoLoggerFound("Kein AXO gefunden: an keinem seriellen Port antwortet ein AXO dieses Typs !");
}  // namespace text

namespace {

// The row pairs the ref's address with its English, German and French text; the German column
// repeats the text the ref is built with.
const TLanguageRes kStartupReadRows[] = {
    {&text::NoLoggerFound, "No AXO found: no AXO of this type answers on any serial port!",
     "Kein AXO gefunden: an keinem seriellen Port antwortet ein AXO dieses Typs !",
     "Aucun AXO trouvé : aucun AXO de ce type ne répond sur un port série !"},
};

}  // namespace

std::span<const TLanguageRes> StartupReadRows()
{
    return kStartupReadRows;
}

}  // namespace axo::setup
