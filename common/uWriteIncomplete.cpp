/*
 * Holds the warning that a write job stopped part-way, in an AXO wording and a device wording, as
 * shared text references and language table rows. WriteIncompleteLine returns the warning in a
 * fixed language or in the language chosen through the tables. TWriteWatch appends that line to a
 * failure text only once the job has begun writing.
 */
#include "common/uWriteIncomplete.h"

namespace axo {

namespace {

constexpr const char* kAxoGerman = "Der Schreibvorgang wurde nicht beendet: der AXO enthält jetzt möglicherweise "
                                   "unvollständige Einstellungen. Bitte erneut schreiben !";
constexpr const char* kDeviceGerman = "Der Schreibvorgang wurde nicht beendet: das Gerät enthält jetzt "
                                      "möglicherweise unvollständige Einstellungen. Bitte erneut schreiben !";

constexpr const char* kAxoEnglish =
    "Writing was not completed: the AXO may now hold incomplete settings. Please write again!";
constexpr const char* kDeviceEnglish =
    "Writing was not completed: the device may now hold incomplete settings. Please write again!";

}  // namespace

namespace sharedtext {
// Both references are built from the German wording; the rows below pair them with other
// languages.
TTextRef WriteIncomplete(kAxoGerman);
TTextRef WriteIncompleteDevice(kDeviceGerman);
}  // namespace sharedtext

namespace {

// WriteIncompleteRows hands this one-row array out as a span, so callers can add it to their own
// tables.
const TLanguageRes kRows[] = {
    {&sharedtext::WriteIncomplete, kAxoEnglish, kAxoGerman,
     "L’écriture n’a pas été achevée : l’AXO contient peut-être des réglages incomplets. "
     "Veuillez écrire à nouveau !"},
};

const lang1v1::TLanguageRes kDeviceRow{&sharedtext::WriteIncompleteDevice, kDeviceGerman, kDeviceEnglish};

}  // namespace

std::span<const TLanguageRes> WriteIncompleteRows()
{
    return kRows;
}

const lang1v1::TLanguageRes& WriteIncompleteDeviceRow()
{
    return kDeviceRow;
}

std::string WriteIncompleteLine(TWrittenUnit unit, TLineLanguage language)
{
    // The reference is only used in the Chosen case, where the line comes from the language tables
    // instead of the fixed constants.
    const TTextRef& ref = unit == TWrittenUnit::Axo ? sharedtext::WriteIncomplete : sharedtext::WriteIncompleteDevice;
    switch (language) {
    case TLineLanguage::German: return unit == TWrittenUnit::Axo ? kAxoGerman : kDeviceGerman;
    case TLineLanguage::English: return unit == TWrittenUnit::Axo ? kAxoEnglish : kDeviceEnglish;
    // Chosen leaves the switch and falls through to LoadLangString, as does any value outside the
    // enum.
    case TLineLanguage::Chosen: break;
    }
    return LoadLangString(ref);
}

std::string TWriteWatch::BoxText(const std::string& text, const std::string& line) const
{
    // Before WriteBegins, "Failed" comes back unchanged; after it, the box shows "Failed", a line
    // break, then the warning on its own row.
    return begun_ ? text + "\r\n" + line : text;
}

std::string TWriteWatch::StatusText(const std::string& text, const std::string& line) const
{
    return begun_ ? text + " " + line : text;
}

}  // namespace axo
