/*
 * Builds the Ventrio tool's start from the shared AXO7 tool start, with TForm1 as the window and a
 * language step that reads RegMain().Language once the settings are loaded.
 */
#include "programs/tools/axo7_ventrio/uVentrioProgram.h"

#include "common/uSettingsValues.h"
#include "programs/tools/axo7_ventrio/uMain.h"
#include "programs/tools/axo7_ventrio/uVentrioTexts.h"
#include "programs/tools/uAxo7ToolProgram.h"

namespace axo::ventrio {

TProgramStart Axo7VentrioStart()
{
    return Axo7ToolStart<TForm1>(kVentrioTitle, TAxoProgram::axo7_ventrio,
                                 [] { ApplyVentrioLanguage(RegMain().Language); });
}

}  // namespace axo::ventrio
