// The text table of the AXO880 set-up program: the shared set-up window texts, the device error
// texts and the platform's dialog texts (163 rows, line breaks as carriage return + line feed).
#pragma once

#include "common/uLanguage1V2.h"

namespace axo::setup {

const TLanguageTable& Axo880SetupLanguageTable();

}  // namespace axo::setup
