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
}  // namespace

std::span<const TLanguageRes> ErrorTextRows()
{
    return kRows;
}

}  // namespace axo
