// The device error texts as rows of the three-language tables of the logger programs.
#pragma once

#include "common/uLanguage1V2.h"
#include "common/uWriteIncomplete.h"
#include "link/uExceptions1V0.h"

#include <span>
#include <string>

namespace axo {

// The 11 rows of the device error texts, in the order of the error-code table.
std::span<const TLanguageRes> ErrorTextRows();
// The row of the hint after a refused right to open a port.
std::span<const TLanguageRes> PortFailureRows();

// The text of a failure as ErrorText gives it, in a window's own fixed language (German or English)
// or in the chosen one.
std::string ErrorTextIn(const TJobFailure& failure, TLineLanguage language);
// The port line of the failure (PortLineOf), with the hint after a refused right in that language.
std::string PortLineIn(const TJobFailure& failure, TLineLanguage language);

}  // namespace axo
