#include "common/uLanguage1V2.h"

namespace axo {
namespace {
int g_currentLanguage = -1;
bool g_farEast = false;
}  // namespace

int GetLanguage()
{
    return g_currentLanguage;
}

bool FarEastLocale()
{
    return g_farEast;
}

}  // namespace axo
