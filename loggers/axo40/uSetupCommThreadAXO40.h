// The set-up jobs of the AXO40 family (axo40_online: read all and live values).
#pragma once

#include "loggers/uSetupCommThread4x.h"

namespace axo {

using TSetupCommThread_AXO40 = TSetupCommThread4x<axo40::TAXO>;

}  // namespace axo
