#include "programs/setup/uCompactTexts.h"

namespace axo::setup {

const TCompactTexts kTexts42{
    "Comport", "&Start", "Sto&pp", "&Lesen", "&Beenden", "Fehler: Comport kann nicht geöffnet werden !",
    "Fehler %d !", "Unerwarteter Fehler %d !",
};

const TCompactTexts kTexts40{
    "Comport", "&Start", "Sto&p", "&Read", "&Close", "Error: Can't open comport !", "Error %d !",
    "Unexpected error %d !",
};

}  // namespace axo::setup
