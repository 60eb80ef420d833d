// The text table of the AXO880 set-up program: the shared set-up window texts, the device error
// texts, the platform's dialog texts and the program's own texts (line breaks as carriage return +
// line feed).
#pragma once

#include "common/uLanguage1V2.h"

namespace axo::setup {

namespace text {
// "%s": the channel number and name.
extern TTextRef LimitOutOfRange;
// Shown on the user-settings and display pages until they were read (not translated).
inline constexpr const char* kPleaseRead = "Bitte Konfigurationsdaten einlesen..";
}  // namespace text

const TLanguageTable& Axo880SetupLanguageTable();

}  // namespace axo::setup
