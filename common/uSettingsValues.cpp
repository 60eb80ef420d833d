#include "common/uSettingsValues.h"

namespace axo {

TRegMain& RegMain()
{
    static TRegMain main;
    return main;
}

bool InternalMode()
{
#ifdef AXO_INTERN_CODE
    return RegMain().intern == AXO_INTERN_CODE;
#else
    return false;
#endif
}

}  // namespace axo
