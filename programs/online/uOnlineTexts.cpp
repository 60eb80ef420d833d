/*
 * Defines the viewer's text references and two row lists that give each reference its English,
 * German and French text. The window rows join the shared error, port-failure, file-type, template
 * and dialog rows in one table built on first use. The viewer's own rows form a second table.
 * ApplyOnlineLanguage switches the main table to the setting's language, then switches the own
 * table to the language that call returned, so both tables show the same language.
 */
#include "programs/online/uOnlineTexts.h"

#include "common/uSharedTexts.h"
#include "datafiles/uChannelSettings.h"
#include "link/uErrorTextRows.h"

#include <vector>

namespace axo::online {

namespace text {
// Each reference starts from the German wording given here.
TTextRef RefreshRate("Aktualisierungsrate");
TTextRef TimeWindow("Zeitfenster");
TTextRef Automatic("automatisch");
TTextRef Manual("manuell");
TTextRef Monitor("Monitor");
TTextRef SelectFont("Schriftart wählen..");
TTextRef RecordStatus("Recordstatus: ");
TTextRef Inactive("inaktiv");
TTextRef InPreparation("in Vorbereitung");
TTextRef Active("aktiv");
TTextRef Start("S&tart");
TTextRef Stop("&Stopp");
TTextRef StartTimeColon("Startzeit: ");
TTextRef File("Datei");
TTextRef UseTemplate("Vorlage anwenden..");
TTextRef SaveAsTemplate("Als Vorlage speichern..");
TTextRef SaveAs("Speichern unter..");
TTextRef View("Ansicht");
TTextRef Graph("Graph");
TTextRef Clear("Löschen");
TTextRef Properties("Eigenschaften");
TTextRef GridLine("Gitterline");
TTextRef Left("Links");
TTextRef Right("Rechts");
TTextRef Legend("Legende");
TTextRef StartTime("Startzeit");
TTextRef Axis("Achse");
TTextRef Colour("Farbe");
TTextRef LineWidth("Strichstärke");
TTextRef Select("Auswahl");
TTextRef Number("Nummer");
TTextRef Port("Port");
TTextRef Search("&Suchen");
TTextRef SelectAll("&Alle ein");
TTextRef SelectNone("&Alle aus");
TTextRef Next("&Weiter >");
TTextRef Exit("&Ende");
TTextRef Back("< &Zurück");
TTextRef Continue("&Fortsetzen");
TTextRef V("V");
TTextRef TimeAxisX("Zeitachse X");
TTextRef LeftYAxis("linke Y-Achse");
TTextRef RightYAxis("rechte Y-Achse");
TTextRef Minimum("Minimum");
TTextRef Maximum("Maximum");
TTextRef AxisAutomatic("automatisch");
TTextRef Increment("Inkrement");
TTextRef Format("Format");
TTextRef Modul("Modul");
TTextRef Sensor("Sensor");
TTextRef Name("Name");
TTextRef Unit("Einheit");
TTextRef Cancel("&Abbruch");
// Cancel, TemplateNotRead, FileNotWritten and NoLoggerFound have rows only in kOwnRows, not in the
// main table.
TTextRef TemplateNotRead("Die Vorlage kann nicht gelesen werden.");
// ShowFileNotWritten fills the two %s in order, file name first and then the reason. Every
// language's row keeps both placeholders in that order.
TTextRef FileNotWritten("Die Datei \"%s\" kann nicht geschrieben werden: %s");
TTextRef NoLoggerFound("Kein AXO gefunden: an keinem seriellen Port antwortet ein AXO dieses Typs !");
}  // namespace text

namespace {
using namespace text;

// Rows 0 to 52; a trailing blank belongs to the text.
const TLanguageRes kWindowRows[] = {
    {&RefreshRate, "Refresh rate", "Aktualisierungsrate", "Taux de mise à jour"},
    {&TimeWindow, "Time window", "Zeitfenster", "Créneau temporel"},
    {&Automatic, "automatic", "automatisch", "automatique"},
    {&Manual, "manual", "manuell", "manuel"},
    {&Monitor, "Monitor", "Monitor", "Écran"},
    {&SelectFont, "Select font...", "Schriftart wählen...", "Sélectionner police..."},
    {&RecordStatus, "state of record:", "Recordstatus:", "État de l’enregistrement des données :"},
    {&Inactive, "inactive", "inaktiv", "inactif"},
    {&InPreparation, "in preparation", "in Vorbereitung", "en préparation"},
    {&Active, "active", "aktiv", "actif"},
    {&Start, "S&tart", "S&tart", "&Démarrage"},
    {&Stop, "&Stop", "&Stopp", "&Arrêt"},
    {&StartTimeColon, "Start time: ", "Startzeit: ", "Temps de démarrage :"},
    {&File, "File", "Datei", "Fichier"},
    {&UseTemplate, "Use template..", "Vorlage anwenden..", "Utiliser le modèle.."},
    {&SaveAsTemplate, "Save as template..", "Als Vorlage speichern..", "Enregistrer en tant que modèle.."},
    {&SaveAs, "Save as..", "Speichern unter..", "Enregistrer sous.."},
    {&View, "View", "Ansicht", "Affichage"},
    {&Graph, "Graph", "Graph", "Graphique"},
    {&Clear, "clear", "löschen", "Effacer"},
    {&Properties, "Properties", "Eigenschaften", "Caractéristiques"},
    {&GridLine, "Grid line", "Gitterlinie", "Ligne de quadrillage"},
    {&Left, "left", "links", "à gauche"},
    {&Right, "right", "rechts", "à droite"},
    {&Legend, "legend", "Legende", "Légende"},
    {&StartTime, "start time", "Startzeit", "Temps de démarrage"},
    {&Axis, "Axis", "Achse", "Axe"},
    {&Colour, "Colour", "Farbe", "Couleur"},
    {&LineWidth, "Line width", "Strichstärke", "Épaisseur de ligne"},
    {&settingstext::AxisChoices, "inactive,\"left\",\"right\"", "inaktiv,\"links\",\"rechts\"",
     "inactif,\"à gauche\",\"à droite\""},
    {&Select, "Select", "Auswahl", "Sélectionner"},
    {&Number, "Number", "Nummer", "Numéro"},
    {&Port, "Port", "Port", "Port"},
    {&Search, "&Search", "&Suchen", "&Rechercher"},
    {&SelectAll, "Select &all", "Alle &ein", "Sélectionner &tout"},
    {&SelectNone, "Select &none", "Alle &aus", "Sélectionner &aucun"},
    {&Next, "Nex&t >", "&Weiter >", "&Suivant >"},
    {&Exit, "E&xit", "E&nde", "&Quitter"},
    {&Back, "< &Back", "< &Zurück", "< &Retour"},
    {&Continue, "&Continue", "&Fortsetzen", "&Continuer"},
    {&V, "V", "V", "V"},
    {&TimeAxisX, "Time axis X", "Zeitachse X", "Base de temps X"},
    {&LeftYAxis, "left Y axis", "linke Y-Achse", "Axe Y de gauche"},
    {&RightYAxis, "right Y axis", "rechte Y-Achse", "Axe Y de droite"},
    {&Minimum, "Minimum", "Minimum", "Minimum"},
    {&Maximum, "Maximum", "Maximum", "Maximum"},
    {&AxisAutomatic, "automatic", "automatisch", "automatique"},
    {&Increment, "Increment", "Inkrement", "Incrément"},
    {&Format, "Format", "Format", "Format"},
    {&Modul, "Modul", "Modul", "Module"},
    {&Sensor, "Sensor", "Sensor", "Capteur"},
    {&Name, "Name", "Name", "Nom"},
    {&Unit, "Unit", "Einheit", "Unité"},
};

// These rows are kept out of the main table and are switched by the separate table in
// ApplyOnlineLanguage.
const TLanguageRes kOwnRows[] = {
    {&Cancel, "&Cancel", "&Abbruch", "&Annuler"},
    {&TemplateNotRead, "The template cannot be read.", "Die Vorlage kann nicht gelesen werden.",
     "Impossible de lire le modèle."},
    {&FileNotWritten, "The file \"%s\" cannot be written: %s", "Die Datei \"%s\" kann nicht geschrieben werden: %s",
     "Le fichier \"%s\" ne peut pas être écrit : %s"},
    {&NoLoggerFound, "No AXO found: no AXO of this type answers on any serial port!",
     "Kein AXO gefunden: an keinem seriellen Port antwortet ein AXO dieses Typs !",
     "Aucun AXO trouvé : aucun AXO de ce type ne répond sur un port série !"},
};

}  // namespace

// The span points at the static array, so the rows stay valid for the whole program.
std::span<const TLanguageRes> OwnTextRows()
{
    return kOwnRows;
}

int ApplyOnlineLanguage(int setting)
{
    // The own table is built on the first call only; later calls reuse it.
    static const TLanguageTable own = [] {
        // Both tables are made with the same LfCr line-break setting.
        TLanguageTable t(TLineBreak::LfCr);
        t.Add(OwnTextRows());
        return t;
    }();
    // The language ApplyLanguage returns for the setting, not the raw setting, is passed on to the
    // own table.
    const int language = ApplyLanguage(OnlineLanguageTable(), setting);
    ApplyLanguage(own, language);
    // The caller gets the language both tables now use.
    return language;
}

std::span<const TLanguageRes> WindowTextRows()
{
    return kWindowRows;
}

const TLanguageTable& OnlineLanguageTable()
{
    // Built once on first use. The window rows are added first, so they open the table, followed
    // by the error, port-failure, file-type, template and shared dialog rows.
    static const TLanguageTable table = [] {
        TLanguageTable t(TLineBreak::LfCr);
        t.Add(WindowTextRows()).Add(ErrorTextRows()).Add(PortFailureRows()).Add(AxoFileRow()).Add(AxoTemplateRow()).Add(SharedDialogRows());
        return t;
    }();
    return table;
}

}  // namespace axo::online
