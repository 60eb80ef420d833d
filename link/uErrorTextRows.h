// The device error texts as rows of the three-language tables of the logger programs.
#pragma once

#include "common/uLanguage1V2.h"

#include <span>

namespace axo {

// The 11 rows of the device error texts, in the order of the error-code table.
std::span<const TLanguageRes> ErrorTextRows();

}  // namespace axo
