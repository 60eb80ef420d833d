/*
 * Supplies the program's text table, built once on the first call through a function-local static
 * and then shared by every later call. It joins the set-up, device error, port failure, dialog,
 * startup read and write-incomplete rows with the program's own row. That row pairs a text
 * reference with its three language texts.
 */
#include "programs/setup/uAxo880SetupTexts.h"

#include "common/uSharedTexts.h"
#include "common/uWriteIncomplete.h"
#include "link/uErrorTextRows.h"
#include "programs/setup/uSetupTexts.h"
#include "programs/setup/uStartupRead.h"

namespace axo::setup {

namespace text {
TTextRef LimitOutOfRange("Abbruch, da ein Limit ausserhalb des Messbereichs liegt: Kanal %s");
}  // namespace text

namespace {

const TLanguageRes kProgramRows[] = {
    {&text::LimitOutOfRange, "Aborted because a limit lies outside the measuring range: channel %s",
     "Abbruch, da ein Limit ausserhalb des Messbereichs liegt: Kanal %s",
     "Annulation car une limite est hors de la plage de mesure : canal %s"},
};

}  // namespace

const TLanguageTable& Axo880SetupLanguageTable()
{
    static const TLanguageTable table = [] {
        TLanguageTable t(TLineBreak::CrLf);
        t.Add(SetupTextRows()).Add(ErrorTextRows()).Add(PortFailureRows()).Add(SharedDialogRows()).Add(kProgramRows);
        t.Add(StartupReadRows()).Add(WriteIncompleteRows());
        return t;
    }();
    return table;
}

}  // namespace axo::setup
