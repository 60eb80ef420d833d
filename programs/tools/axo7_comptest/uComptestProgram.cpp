#include "programs/tools/axo7_comptest/uComptestProgram.h"

#include "common/uLanguage1V2.h"
#include "programs/tools/axo7_comptest/uComptestTexts.h"
#include "programs/tools/axo7_comptest/uMain.h"
#include "programs/tools/uAxo7ToolProgram.h"

namespace axo::comptest {

TProgramStart Axo7ComptestStart()
{
    // The tool takes its port from the main key's settings; its texts are German, so are Qt's own.
    return Axo7ToolStart<TfrmMain>(text::Title, TAxoProgram::axo7_comptest, [] { LoadQtTranslations(0); });
}

}  // namespace axo::comptest
