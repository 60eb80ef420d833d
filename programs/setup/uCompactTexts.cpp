/*
 * Two text tables filled by position in TCompactTexts' field order, German for axo42_set_up and
 * English for axo40_set_up; moving a field or a line swaps the texts shown.
 */
#include "programs/setup/uCompactTexts.h"

namespace axo::setup {

const TCompactTexts kTexts42{
    "Comport",
    "&Start",
    "Sto&pp",
    "&Lesen",
    "&Beenden",
    "Fehler: Comport kann nicht geöffnet werden !",
    "Fehler %d !",
    "Unerwarteter Fehler %d !",
    "Kein AXO gefunden: an keinem seriellen Port antwortet ein AXO dieses Typs !",
};

const TCompactTexts kTexts40{
    "Comport",
    "&Start",
    "Sto&p",
    "&Read",
    "&Close",
    "Error: Can't open comport !",
    "Error %d !",
    "Unexpected error %d !",
    "No AXO found: no AXO of this type answers on any serial port!",
};

}  // namespace axo::setup
