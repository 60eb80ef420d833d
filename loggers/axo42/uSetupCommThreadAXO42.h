// The set-up jobs of the AXO42 family (the internal set-up program, its calibration dialog and
// online chart).
#pragma once

#include "loggers/uSetupCommThread4x.h"

namespace axo {

using TSetupCommThread_AXO42 = TSetupCommThread4x<axo42::TAXO>;

}  // namespace axo
