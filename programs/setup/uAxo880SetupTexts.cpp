#include "programs/setup/uAxo880SetupTexts.h"

#include "common/uSharedTexts.h"
#include "link/uErrorTextRows.h"
#include "programs/setup/uSetupTexts.h"

namespace axo::setup {

const TLanguageTable& Axo880SetupLanguageTable()
{
    static const TLanguageTable table = [] {
        TLanguageTable t(TLineBreak::CrLf);
        t.Add(SetupTextRows()).Add(ErrorTextRows()).Add(SharedDialogRows());
        return t;
    }();
    return table;
}

}  // namespace axo::setup
