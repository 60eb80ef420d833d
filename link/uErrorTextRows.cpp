/*
 * Holds three-language rows (English, German and a third) for the device error texts and the
 * port-group hint. These functions build a failure's text in a window's fixed language by finding
 * the row through its TTextRef pointer, or in the chosen language through LoadLangString.
 */
#include "link/uErrorTextRows.h"

#include "link/uExceptions1V0.h"

namespace axo {
namespace {
using namespace errtext;

// "\n" marks a line break; each program's table writes it in its own style. "\u00a0" is a no-break space.
const TLanguageRes kRows[] = {
    {&PortOpen, "Cannot open serial port!", "Kann seriellen Port nicht öffnen !",
     "Impossible d’ouvrir le port série !"},
    {&UnknownCommand, "Unknown command", "Unbekannter Befehl", "Commande inconnue"},
    {&PortIo, "Error when reading/writing to serial port!", "Fehler beim Lesen/Schreiben des seriellen Ports !",
     "Erreur à la lecture/enregistrement du port série !"},
    {&Recording, "Record is active!\nPlease close record first.",
     "Die Datenaufzeichnung ist aktiv !\nBitte stoppen Sie zuerst die Datenaufzeichnung !",
     "L’enregistrement des données est actif !\nFermez d’abord l’enregistrement des données, SVP!"},
    {&DeviceException, "The AXO is reporting an exception!", "Der AXO meldet eine Exception !",
     "Le AXO signale une exception !"},
    {&NoRecords, "No records available!", "Keine Records vorhanden !",
     "Aucun enregistrement de données n’est disponible !"},
    {&UnknownModule, "Unknown module version!\nPlease install updated AXO software.",
     "Unbekannte Modulversion !\nBitte installieren Sie die aktuelle AXO-Software.",
     "Version de module inconnue !\nInstallez la nouvelle version du logiciel AXO, SVP\u00a0!"},
    {&Format, "Error during formatting!", "Fehler beim Formatieren !", "Erreur pendant le formatage !"},
    {&OtherSerial, "AXO has other serial number !\nPlease read AXO first !",
     "Der angeschlossene AXO besitzt eine andere Serienummer !\nBitte lesen Sie den AXO neu ein !",
     "AXO porte  un numéro de série différent !\nRenouvelez la lecture du AXO, SVP !"},
    {&OtherStructure, "AXO has an other structure !\nPlease read AXO first !",
     "Der angeschlossene AXO besitzt eine andere Struktur !\nBitte lesen Sie den AXO neu ein !",
     "AXO a une structure différente !\nRenouvelez la lecture du AXO, SVP !"},
    {&Other, "Fatal Exception %d has occurred!", "Es ist die Exception %d aufgetreten !",
     "L’exception fatale %d s’est produite !"},
};

// The hint row is kept apart from the error rows; its %s takes the group that owns the device.
const TLanguageRes kPortRows[] = {
    {&PortGroup, "Add your user to the group %s.", "Fügen Sie Ihren Benutzer der Gruppe %s hinzu.",
     "Ajoutez votre utilisateur au groupe %s."},
};
}  // namespace

// Both spans view static arrays, so they stay valid for the whole program.
std::span<const TLanguageRes> ErrorTextRows()
{
    return kRows;
}

std::span<const TLanguageRes> PortFailureRows()
{
    return kPortRows;
}

namespace {

// A text of these rows in a window's language.
std::string TextIn(const TTextRef& ref, TLineLanguage language)
{
    // The chosen language goes to the language loader and not to these rows.
    if (language == TLineLanguage::Chosen)
        return LoadLangString(ref);
    // Rows are matched by the address of the TTextRef and not by text. The row's "\n" breaks are
    // passed through ConvertLineBreaks with the "\n\r" style of the built-in texts.
    for (const std::span<const TLanguageRes> rows : {ErrorTextRows(), PortFailureRows()})
        for (const TLanguageRes& r : rows)
            if (r.Ref == &ref)
                return ConvertLineBreaks(language == TLineLanguage::English ? r.English : r.German, "\n\r");
    // A reference that is in neither table falls back to its built-in text.
    return ref.BuiltIn();
}

}  // namespace

std::string PortLineIn(const TJobFailure& failure, TLineLanguage language)
{
    // The hint is in the requested language; an empty line comes back for codes and failures that
    // have no port line.
    return PortLineOf(failure, TextIn(PortGroup, language));
}

std::string ErrorTextIn(const TJobFailure& failure, TLineLanguage language)
{
    // The chosen language gives exactly what ErrorText gives.
    if (language == TLineLanguage::Chosen)
        return ErrorText(failure);
    const TTextRef* ref = ErrorTextRef(failure.Code);
    // A code with its own entry gets its text and, after a "\n\r", the port line when there is
    // one.
    if (ref) {
        const std::string line = PortLineIn(failure, language);
        const std::string text = TextIn(*ref, language);
        return line.empty() ? text : text + "\n\r" + line;
    }
    // Any other code fills the first "%d" of the generic row. For example, code 61 in English
    // gives "Fatal Exception 61 has occurred!", then "\n\r" and the failure's message.
    std::string text = TextIn(Other, language);
    if (const auto p = text.find("%d"); p != std::string::npos)
        text.replace(p, 2, std::to_string(failure.Code));
    return text + "\n\r" + failure.Message;
}

}  // namespace axo
