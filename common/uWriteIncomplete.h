// The line that tells the user that a write job stopped after it had begun to change the device,
// and the failure texts of the windows with it: every window that writes to a logger or an AXO7
// device builds them here, so they read the same everywhere.
#pragma once

#include "common/uLanguage1V1.h"
#include "common/uLanguage1V2.h"

#include <span>
#include <string>

namespace axo {

namespace sharedtext {
// "... der AXO enthält jetzt möglicherweise unvollständige Einstellungen ..."
extern TTextRef WriteIncomplete;
// The same for the AXO7 tools, which name the device "das Gerät".
extern TTextRef WriteIncompleteDevice;
}  // namespace sharedtext

// The row of the AXO wording for the three-language tables.
std::span<const TLanguageRes> WriteIncompleteRows();
// The row of the device wording for a two-language table.
const lang1v1::TLanguageRes& WriteIncompleteDeviceRow();

// The AXO880 and internal set-up windows and the Ventrio tool show the language of their table; a
// window whose texts are fixed shows its own language.
enum class TLineLanguage { Chosen, German, English };
enum class TWrittenUnit { Axo, Device };
std::string WriteIncompleteLine(TWrittenUnit unit, TLineLanguage language);

// What a window knows of its running job: whether the job's first write request went out. A job
// that fails or is cancelled after that may have left the device with part of the new settings.
class TWriteWatch {
public:
    // A new job starts: nothing written yet.
    void JobStarts() { begun_ = false; }
    // The job's evWriteBegins.
    void WriteBegins() { begun_ = true; }
    bool Begun() const { return begun_; }
    // A message box: the text, and below it the line once the write had begun.
    std::string BoxText(const std::string& text, const std::string& line) const;
    // A status text: the text, and after one blank the line once the write had begun.
    std::string StatusText(const std::string& text, const std::string& line) const;

private:
    bool begun_ = false;
};

}  // namespace axo
