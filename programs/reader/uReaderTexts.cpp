/*
 * Defines the read-out window's text references and builds the three-language table the program
 * applies when the language changes. Each row ties a reference to its English, German and French
 * text. WindowTextRows adds a shared file row to the local rows, and ReaderLanguageTable appends
 * the device error, port failure and shared dialog rows after them. Both are built once on first
 * use and then returned by reference.
 */
#include "programs/reader/uReaderTexts.h"

#include "common/uSharedTexts.h"
#include "link/uErrorTextRows.h"
#include "readout/uReaderCommThreadB.h"

namespace axo::reader {

namespace text {
// Each reference is constructed with the same text as the German column of its row in kWindowRows,
// so it reads German until a table is applied.
TTextRef V("V");
TTextRef Sensors("Sensoren");
// The %s placeholder appears in all three language columns of this row, so the same format
// argument works whichever language is applied.
TTextRef FileCannotBeCreated("Datei [%s] kann nicht erstellt werden !");
TTextRef ReadSoFar("Bisher gelesene AXO");
TTextRef AlreadyRead("Dieser AXO wurde schon gelesen !");
TTextRef NoRecordWithStartTime("Dieser AXO enthält keinen Record mit der gewünschten Startzeit !");
TTextRef OnlyOneRecord("Beim Lesen mehrerer AXO kann nur ein Record gewählt werden !");
TTextRef StartTime("Startzeit");
TTextRef Modules("Module");
TTextRef Pages("Seiten");
TTextRef Status("Status");
TTextRef T("t");
TTextRef Modul("Modul");
TTextRef SaveNamedFiles("Sollen bereits benannte Dateien gespeichert werden ?");
TTextRef CreatingFiles("Erstelle Datei(en)..");
TTextRef FilesGenerated("Erzeugte Dateien :");
TTextRef Report("Report :");
TTextRef MultipleAxo("mehrere AXO mit gleicher Startzeit auslesen");
TTextRef ContinueReading("Weiter lesen");
TTextRef Save("Speichern");
TTextRef CannotCreateRecordList("Kann Record-Liste nicht erstellen !");
TTextRef SerialPort("Serieller Port");
// An & marks the keyboard accelerator letter, so each language places its own, as in E&xit and
// Be&enden.
TTextRef Start("&Start");
TTextRef Exit("Be&enden");
TTextRef ReportButton("&Report");
TTextRef ReadingHeader("Kopfinformationen werden eingelesen ..");
TTextRef ReadingData("Daten werden eingelesen ..");
TTextRef SelectRecords("Gewünschte Records auswählen :");
TTextRef SelectAll("&Alle auswählen");
TTextRef SelectNone("&Keinen auswählen");
TTextRef ShowRecordDetails("Record-Details anzeigen");
TTextRef Record("Record");
TTextRef OK("OK");
TTextRef Cancel("Abbrechen");
}  // namespace text

namespace {
using namespace text;

// "\n" marks a line break; a trailing blank belongs to the text.
const TLanguageRes kWindowRows[] = {
    {&V, "V", "V", "V"},
    {&Sensors, "Sensors", "Sensoren", "Capteurs"},
    {&FileCannotBeCreated, "File [%s] cannot be created!", "Datei [%s] kann nicht erstellt werden !",
     "Impossible de créer le fichier [%s] !"},
    {&ReadSoFar, "AXOs read so far", "Bisher gelesene AXO", "Lecture actuelle des AXOs "},
    {&AlreadyRead, "This AXO has already been read!", "Dieser AXO wurde schon gelesen !",
     "La lecture de ce AXO a déjà été effectuée !"},
    {&NoRecordWithStartTime, "This AXO contains no record with the requested start time!",
     "Dieser AXO enthält keinen Record mit der gewünschten Startzeit !",
     "Ce AXO ne comporte aucun enregistrement présentant les temps de démarrage requis ! "},
    {&OnlyOneRecord, "Only one record can be selected when reading several AXO!",
     "Beim Lesen mehrerer AXO kann nur ein Record gewählt werden !",
     "En cas de lecture simultanée de plusieurs AXO, on ne peut sélectionner qu’un seul enregistrement!"},
    {&StartTime, "Start time", "Startzeit", "Temps de démarrage"},
    {&Modules, "Modules", "Module", "Modules"},
    {&Pages, "Pages", "Seiten", "Pages"},
    {&Status, "Status", "Status", "État"},
    {&T, "t", "t", "t"},
    {&Modul, "Module", "Modul", "Module"},
    {&SaveNamedFiles, "Do you want to save files already named?",
     "Sollen bereits benannte Dateien gespeichert werden ?", "Voulez-vous enregistrer les fichiers déjà labélisés ? "},
    {&CreatingFiles, "Creating file(s)..", "Erstelle Datei(en)..", "Création de fichier(s).."},
    {&FilesGenerated, "Files generated :", "Erzeugte Dateien :", "Fichiers générés :"},
    {&Report, "Report :", "Report :", "Rapport imprimé :"},
    {&MultipleAxo, "Readout from several AXO with equal start time", "mehrere AXO mit gleicher Startzeit auslesen",
     "Lecture de plusieurs AXO présentant des temps de démarrage similaires"},
    {&ContinueReading, "Continue", "Weiter lesen", "Continuer la lecture"},
    {&Save, "Save", "Speichern", "Enregistrer"},
    // The reader thread's question whether to stop a running recording.
    {&readertext::RecordActiveStop, "Record is active!\nTerminate record?",
     "Die Datenaufzeichnung ist aktiv !\nSoll sie jetzt beendet werden ?",
     "L’enregistrement des données est actif !\nVoulez-vous vraiment annuler l’enregistrement de données en cours ?"},
    {&CannotCreateRecordList, "Cannot create record list!", "Kann Record-Liste nicht erstellen !",
     "Impossible de créer la liste d’enregistrement de données !"},
    {&SerialPort, "Serial port", "Serieller Port", "Port série"},
    {&Start, "&Start", "&Start", "&Démarrage"},
    {&Exit, "E&xit", "Be&enden", "&Quitter"},
    {&ReportButton, "&Report", "&Report", "&Rapport imprimé"},
    {&ReadingHeader, "Retrieving header information ..", "Kopfinformationen werden eingelesen ..",
     "Lecture des informations d’en-tête .. "},
    {&ReadingData, "Retrieving data ..", "Daten werden eingelesen ..", "Lecture des données .."},
    {&SelectRecords, "Select required records :", "Gewünschte Records auswählen :",
     "Sélectionner les enregistrements de données requis :"},
    {&SelectAll, "Select &all", "&Alle auswählen", "Sélectionner &tout"},
    {&SelectNone, "Select &none", "&Keinen auswählen", "&Ne rien sélectionner"},
    {&ShowRecordDetails, "Show record details", "Record-Details anzeigen",
     "Afficher le détail de l’enregistrement de données"},
    {&Record, "Record", "Record", "Enregistrement de données"},
    {&OK, "OK", "OK", "OK"},
    {&Cancel, "Cancel", "Abbrechen", "Annuler"},
};

}  // namespace

// Copies the local rows into a static vector and inserts AxoFileRow() at position 1, directly
// after the V row. Callers get a span over that vector.
std::span<const TLanguageRes> WindowTextRows()
{
    // A function-local static is built on the first call only, and the language makes that
    // initialisation thread-safe.
    static const std::vector<TLanguageRes> rows = [] {
        std::vector<TLanguageRes> r(std::begin(kWindowRows), std::end(kWindowRows));
        r.insert(r.begin() + 1, AxoFileRow());
        return r;
    }();
    // The span stays valid for the program's life because the vector is never changed after it is
    // built.
    return rows;
}

const TLanguageTable& ReaderLanguageTable()
{
    static const TLanguageTable table = [] {
        // The line-break setting is given once for the whole table. Rows such as the record-active
        // question carry \n as their break mark.
        TLanguageTable t(TLineBreak::LfCr);
        // Add returns the table, so the groups chain. The order of the calls is the order of the
        // rows: window texts first, then error, port failure and dialog rows.
        t.Add(WindowTextRows()).Add(ErrorTextRows()).Add(PortFailureRows()).Add(SharedDialogRows());
        return t;
    }();
    // Every call returns the same instance, so the program's language step can apply it repeatedly
    // without rebuilding.
    return table;
}

}  // namespace axo::reader
