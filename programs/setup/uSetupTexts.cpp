/*
 * Holds each text of the set-up windows as a TTextRef built from its German wording, plus one
 * table that gives each ref its English, German and French wording. Windows refer to texts by
 * name, such as text::Off or text::Reading, and read them with LoadLangString or L. SetupTextRows
 * hands the table to its caller. Adding a text takes both a TTextRef here and a row in kRows that
 * points to it.
 */
#include "programs/setup/uSetupTexts.h"

namespace axo::setup {

namespace text {
// Status texts shown after a job finishes successfully; the German wording repeats the table's
// German column.
TTextRef FormatDone("Formatierung erfolgreich beendet !");
TTextRef ReadDone("AXO erfolgreich gelesen..");
TTextRef WriteDone("AXO erfolgreich beschrieben..");
TTextRef StopDone("AXO erfolgreich gestoppt..");
TTextRef SettingsWritten("AXO-Einstellungen erfolgreich geschrieben..");
TTextRef MemoryFormatted("AXO-Speicher erfolgreich formatiert..");
// The internal set-up window's read and write status texts, separate from the AXO880 window's.
TTextRef InternalRead("Interne AXO-Einstellungen erfolgreich gelesen..");
TTextRef InternalWritten("Interne AXO-Einstellungen erfolgreich geschrieben..");
TTextRef LimitsRead("AXO-Limite erfolgreich gelesen..");
// The same word in all three languages, but it still needs its row.
TTextRef Info("Info");
TTextRef LoggerName("Loggername");
// Calibration and Adjustment share the German "Justierung" but differ in English and French, so
// they stay two refs.
TTextRef Calibration("Justierung");
TTextRef DateAndInfo("Datum und Info");
TTextRef HumidityTemperature("Feuchte und Temperatur");
TTextRef Adjustment("Justierung");
// Captions of the two adjustment points, each with a set value and an actual value.
TTextRef Point1("Punkt 1");
TTextRef Target("Soll");
TTextRef Actual("Ist");
TTextRef Point2("Punkt 2");
// Target2 and Actual2 repeat the wording of Target and Actual as their own refs, so each label has
// its own.
TTextRef Target2("Soll");
TTextRef Actual2("Ist");
// The items of a combo as one text of quoted names separated by commas; item 0 is the inactive
// choice.
TTextRef HumidityItems("\"inaktiv\",\"RH/%\"");
// Three items: inactive, temperature, and temperature from the humidity sensor.
TTextRef TemperatureItems("\"inaktiv\",\"T/°C\",\"T(RH)/°C\"");
TTextRef ChangeValues("Werte ändern");
TTextRef WriteUserSettings("Diverses schreiben");
// Five items, one for each alarm limit code 0..4 that LimitCode lets through (kAlarmLimitModes).
TTextRef AlarmLimitItems("\"inaktiv\",\"<L1\",\">L1\",\">L1 und <L2\",\"<L1 oder >L2\"");
// Seven items, one for each record limit code 0..6 that LimitCode lets through
// (kRecordLimitModes); the string literals are split only to keep the line short.
TTextRef RecordLimitItems(
    "\"inaktiv\",\"<L2\",\">L2\",\">L1 und <L2\",\"<L1 oder >L2, (Schock)\",\"Start: >L1; Stopp: <L2\",\"Start: <L1; "
    "Stopp: >L2\"");
TTextRef FormatMemory("Speicher formatieren");
// The "\n" breaks the warning into lines; the literal pieces join into one text.
TTextRef FormatWarning(
    "ACHTUNG\nEs werden alle Daten im AXO unwiderruflich gelöscht !\nDieser Vorgang dauert ca. 80 s und darf nicht "
    "abgebrochen werden !\nNach einem Abbruch kann der AXO nicht mehr korrekt speichern.\nDaher muss vor einer "
    "Benutzung des AXOs das Formatieren unbedingt erfolgreich abgeschlossen werden !");
// Caption of the format button, next to the warning above.
TTextRef Format("Formatieren");
TTextRef UserSettings("Diverses");
TTextRef AnalogInputs("Analog-Eingänge");
TTextRef ZeroPoint("Nullpunkt");
TTextRef Gain("Verstärkung");
TTextRef Unit("Einheit");
TTextRef DisplayFormat("Format");
// The unit is part of the caption in each language.
TTextRef StartUpTime("Vorlaufzeit /s");
TTextRef AccelerationSensor("Beschleunigungssensor");
// Caption of the measuring-range choice for the acceleration sensor, next to the factory-setting
// and adjust captions.
TTextRef MeasuringRange("Messbereich");
TTextRef FactorySetting("Werkseinstellung");
TTextRef Adjust("Justieren");
// Caption of the ring-buffer option, next to the marker and acknowledge-alarm captions.
TTextRef RingBuffer("Ringspeicher");
TTextRef Marker("Marker");
TTextRef AcknowledgeAlarm("Alarm quittieren");
TTextRef ReadBasicSettings("Basis-Einstellungen lesen");
TTextRef WriteBasicSettings("Basis-Einstellungen schreiben");
// Caption of the button that stops recording; Stopping and StopDone are its status texts.
TTextRef StopRecord("Daten-Aufzeichnung stoppen");
// LimitsPage and LimitsLabel have the same German wording but differ in English case, so they stay
// two refs.
TTextRef LimitsPage("Limite");
TTextRef ReadLimits("Limite lesen");
TTextRef Channel("Kanal");
// The German wording is the English term written in German capitals; the English and French rows
// translate it.
TTextRef RecordLimit("Record Limit");
TTextRef AlarmLimit("Alarm Limit");
TTextRef Limit("Limit");
TTextRef LimitL1("Limit L1");
TTextRef LimitL2("Limit L2");
TTextRef Unit2("Einheit");
// Three items: inactive, below and above.
TTextRef LimitSignItems("\"inaktiv\",\"<\",\">\"");
// Shown with a "!" in each language.
TTextRef NotAvailable("nicht verfügbar !");
// Unit captions beside the hours, minutes and seconds of a rate, the same in all three languages.
TTextRef Hours("h");
TTextRef Minutes("min");
TTextRef Seconds("s");
// The group caption of the recording control, whose start choices follow below.
TTextRef RecordControl("Steuerung der Daten-Aufzeichnung");
TTextRef LimitsActive("Limite aktiv");
TTextRef ShockAssistant("Schock-Assistent");
// The start choices, in the same order as the radio buttons of the start mode: immediately, at a
// time, by push-button, by control input.
TTextRef StartImmediately("sofortiger Start");
TTextRef StartAt("Start am");
TTextRef StopAt("Stopp am");
// OnlyStart narrows the push-button choice to starting only.
TTextRef StartStopButton("Start und Stopp mittels Taster");
TTextRef OnlyStart("nur Start");
TTextRef StartStopInput("Start und Stopp mittels Steuereingang");
// Two items, for the active-low and active-high control input.
TTextRef LevelItems("\"L aktiv\",\"H aktiv\"");
TTextRef RecordOptions("Optionen während der Daten-Aufzeichnung");
// "t1" is kept unchanged in each language because it names the main rate.
TTextRef BlueLed("mit t1 blinkende blaue LED");
// Info-area captions placed before the values that ClockOffsetText and FreeCapacityText build.
TTextRef FreeMemory("freie Kapazität:");
TTextRef Days("Tage");
// The German and English wording name the difference as AXO minus PC; the French row leaves that
// out.
TTextRef TimeDiff("Zeitdiff. (AXO-PC):");
TTextRef Read("Lesen");
TTextRef Online("Online");
TTextRef BasicSettings("Basis-Einstellungen");
// Items() puts this text first in each combo list it builds, so it is the item at index 0.
TTextRef Off("aus");
TTextRef On("ein");
TTextRef Sensors("Sensoren");
TTextRef LimitsLabel("Limite");
TTextRef ForecastButton("Vorhersage");
// Caption of the main storage rate; T1, T1Eq, T2 and T2Eq label the two rates and their values.
TTextRef MainRate("Haupt-Speicherrate");
TTextRef T1("t1");
// The "=" is part of the text, so the value follows with no blank.
TTextRef T1Eq("t1=");
TTextRef T2("t2");
TTextRef T2Eq("t2=");
// Refusal texts, each naming the reason for the abort.
TTextRef RateInvalid("Abbruch, da die Speicherrate t1 oder t2 ungültig ist!");
TTextRef RateT2NotAvailable("Abbruch, da die Speicherrate t2 nicht verfügbar ist!");
// The 28 days here match kMaxSpanDays, which StartTimeValid and StopTimeValid check.
TTextRef StartTimeInvalid(
    "Abbruch, da die Startzeit ungültig ist!\n(Die Startzeit ist kleiner als die aktuelle Zeit oder die Zeitspanne "
    "ist grösser als 28 Tage.)");
// Written as StopTimeValid checks it: a stop before the start, or too far ahead.
TTextRef StopTimeInvalid(
    "Abbruch, da die Stoppzeit ungültig ist!\n(Die Stoppzeit ist kleiner als die Startzeit oder die Zeitspanne ist "
    "grösser als 28 Tage.)");
// Refusal shown when no sensor item is checked.
TTextRef NoSensor("Abbruch, da kein Sensor gewählt ist!");
TTextRef General("Allgemeines");
TTextRef Type("Typ");
TTextRef Name("Name");
TTextRef Port("Port");
// The "&" marks the mnemonic letter, and each language places its own.
TTextRef Exit("Be&enden");
TTextRef Freeze("Fixieren");
// Hint text for the freeze check box, whose frozen look SetFrozenLook sets.
TTextRef FreezeHint("Die Basis-Einstellungen und Limite werden fixiert.");
TTextRef InfoGroup("Info und Messwerte");
// Captions of the info group's lines: serial number, version and status.
TTextRef SN("SN:");
TTextRef Version("Version:");
TTextRef State("Status:");
// CloseForecastForRead returns this as the status text for the read job.
TTextRef Reading("AXO wird gelesen..");
TTextRef Starting("Daten-Aufzeichnung wird gestartet..");
TTextRef Stopping("Daten-Aufzeichnung wird gestoppt..");
// FormatConfirmed asks this question; "\n" splits it into two lines.
TTextRef
    FormatQuestion("Wollen Sie wirklich den Speicher formatieren ?\nDieser Vorgang darf nicht unterbochen werden !");
TTextRef Formatting("AXO wird formatiert..");
TTextRef Writing("AXO wird beschrieben..");
// Status text of a cancelled action.
TTextRef Cancelled("Aktion abgebrochen !");
// FailedJobText shows this for any code that is not in kShownDeviceErrors.
TTextRef InvalidAnswer("fehlerhafte Antwort !");
TTextRef RecordStarts("Aufzeichnung startet");
TTextRef At("am");
TTextRef ByPushButton("durch Taster");
TTextRef ByControlInput("durch Steuereingang");
TTextRef RecordActive("Aufzeichnung aktiv");
// A ref of its own, apart from the combo lists whose first item reads the same.
TTextRef Inactive("inaktiv");
// The function axo::setup::DemoMode and this ref are both visible once text is brought in with
// using namespace, so the table names this ref as text::DemoMode.
TTextRef DemoMode("Demo-Modus");
// RefusedInDemoMode shows this in an information box.
TTextRef DemoRefused("Abbruch, da Demo-Modus !");
// Captions of the forecast window, whose button is ForecastButton.
TTextRef ForecastCaption("Vorhersage");
TTextRef MemoryLasts("Speicherkapazität ausreichend für");
TTextRef BatteryCapacity("Akku-Kapazität");
TTextRef BatteryLasts("Akku-Kapazität ausreichend für");
// The note below the forecast; "\n" puts the heading on its own line.
TTextRef ForecastNote(
    "Hinweis:\nDie Limit-Einstellungen und der Lichtsensor werden bei der Berechnung nicht berücksichtigt.");
// The "%s" receives the file name, and each of the three languages keeps it.
TTextRef FileCannotBeCreated("Datei [%s] kann nicht erstellt werden !");
}  // namespace text

namespace {
using namespace text;

// English, German, French; a trailing blank belongs to the text.
const TLanguageRes kRows[] = {
    {&FormatDone, "Formatting successfully completed !", "Formatierung erfolgreich beendet !",
     "Formatage achevé avec succès !"},
    {&ReadDone, "Reading successfully completed.", "AXO erfolgreich gelesen..", "Lecture du AXO achevée avec succès. "},
    {&WriteDone, "Writing successfully completed.", "AXO erfolgreich beschrieben..",
     "Enregistrement achevé avec succès."},
    {&StopDone, "Stopping record successfully completed.", "AXO erfolgreich gestoppt..",
     "Arrêt de l’enregistrement de données, effectué avec succès."},
    {&SettingsWritten, "Writing configuration", "AXO-Einstellungen erfolgreich geschrieben..",
     "Configuration du AXO enregistrée avec succès.."},
    {&MemoryFormatted, "Formatting record memory successfully completed.", "AXO-Speicher erfolgreich formatiert..",
     "Mémoire d’enregistrement de données du AXO formatée avec succès."},
    {&InternalRead, "Reading internal settings successfully completed.",
     "Interne AXO-Einstellungen erfolgreich gelesen..",
     "Lecture des paramètres internes du  AXO, achevée avec succès. "},
    {&InternalWritten, "Writing internal settings successfully completed.",
     "Interne AXO-Einstellungen erfolgreich geschrieben..", "Paramètres internes du AXO enregistrés avec succès."},
    {&LimitsRead, "Reading limits successfully completed.", "AXO-Limite erfolgreich gelesen..",
     "Lecture des limites du AXO achevée avec succès."},
    {&Info, "Info", "Info", "Info"},
    {&LoggerName, "Name of logger", "Loggername", "Nom du logger"},
    {&Calibration, "Calibration", "Justierung", "Calibrage"},
    {&DateAndInfo, "Date and info", "Datum und Info", "Date et info"},
    {&HumidityTemperature, "Humidity and temperature", "Feuchte und Temperatur", "Humidité et température"},
    {&Adjustment, "Adjustment", "Justierung", "Ajustage"},
    {&Point1, "Point 1", "Punkt 1", "Point 1"},
    {&Target, "Set", "Soll", "Consigne"},
    {&Actual, "Actual", "Ist", "Réel"},
    {&Point2, "Point 2", "Punkt 2", "Point 2"},
    {&Target2, "Set", "Soll", "Consigne"},
    {&Actual2, "Actual", "Ist", "Réel"},
    {&HumidityItems, "\"inactive\",\"RH/%\"", "\"inaktiv\",\"RH/%\"", "\"inactif\",\"RH/%\""},
    {&TemperatureItems, "\"inactive\",\"T/°C\",\"T(RH)/°C\"", "\"inaktiv\",\"T/°C\",\"T(RH)/°C\"",
     "\"inactif\",\"T/°C\",\"T(RH)/°C\""},
    {&ChangeValues, "Change values", "Werte ändern", "Modifier les valeurs"},
    {&WriteUserSettings, "Write user settings", "Diverses schreiben", "Enregistrements divers"},
    {&AlarmLimitItems, "\"inactive\",\"<L1\",\">L1\",\">L1 and <L2\",\"<L1 or >L2\"",
     "\"inaktiv\",\"<L1\",\">L1\",\">L1 und <L2\",\"<L1 oder >L2\"",
     "\"inactif\",\"<L1\",\">L1\",\">L1 et <L2\",\"<L1 ou >L2\""},
    {&RecordLimitItems,
     "\"inactive\",\"<L2\",\">L2\",\">L1 and <L2\",\"<L1 or >L2, (Shock)\",\"start: >L1; stop: <L2\",\"start: <L1; "
     "stop: >L2\"",
     "\"inaktiv\",\"<L2\",\">L2\",\">L1 und <L2\",\"<L1 oder >L2, (Schock)\",\"Start: >L1; Stopp: <L2\",\"Start: "
     "<L1; Stopp: >L2\"",
     "\"inactif\",\"<L2\",\">L2\",\">L1 et <L2\",\"<L1 ou >L2, (choc)\",\"Démarrage: >L1; arrêt: <L2\",\"Démarrage: "
     "<L1; arrêt: >L2\""},
    {&FormatMemory, "Format memory", "Speicher formatieren", "Formater mémoire"},
    {&FormatWarning,
     "All data stored in the AXO will be permanently deleted!\nThis process takes approx. 80s and must not be "
     "interrupted!\nThe AXO will no longer be able to save properly following an abort and for this reason "
     "formatting must be successfully completed before the AXO can be used!",
     "ACHTUNG\nEs werden alle Daten im AXO unwiderruflich gelöscht !\nDieser Vorgang dauert ca. 80 s und darf nicht "
     "abgebrochen werden !\nNach einem Abbruch kann der AXO nicht mehr korrekt speichern.\nDaher muss vor einer "
     "Benutzung des AXOs das Formatieren unbedingt erfolgreich abgeschlossen werden !",
     "ATTENTION :\nToutes les données stockées dans le AXO vont être irrémédiablement effacées!\nCette procédure "
     "dure environ 80 s et ne doit être interrompue sous aucun prétexte ! \nEn cas d’annulation, le AXO ne peut plus "
     "enregistrer de données correctement. De ce fait, il est indispensable de le formater conformément avant de le "
     "remettre en service !"},
    {&Format, "Format", "Formatieren", "Formater"},
    {&UserSettings, "User settings", "Diverses", "Divers "},
    {&AnalogInputs, "Analog inputs", "Analog-Eingänge", "Entrées analogiques"},
    {&ZeroPoint, "Zero point", "Nullpunkt", "Point zéro"},
    {&Gain, "Gain", "Verstärkung", "Gain"},
    {&Unit, "Unit", "Einheit", "Unité"},
    {&DisplayFormat, "Format", "Format", "Format"},
    {&StartUpTime, "start-up time /sec", "Vorlaufzeit /s", "temps de démarrage /s"},
    {&AccelerationSensor, "Acceleration sensor", "Beschleunigungssensor", "Capteur d’accélération"},
    {&MeasuringRange, "Measuring range", "Messbereich", "Plage de mesure"},
    {&FactorySetting, "Factory setting", "Werkseinstellung", "Réglage d’usine"},
    {&Adjust, "Adjust", "Justieren", "Ajuster"},
    {&RingBuffer, "ring buffer", "Ringspeicher", "Mémoire à tores"},
    {&Marker, "Marker", "Marker", "Marqueur"},
    {&AcknowledgeAlarm, "Acknowledge alarm", "Alarm quittieren", "Acquitter l’alarme"},
    {&ReadBasicSettings, "Read basic settings", "Basis-Einstellungen lesen", "Lire paramètres de base"},
    {&WriteBasicSettings, "Write basic settings", "Basis-Einstellungen schreiben", "Enregistrer paramètres de base"},
    {&StopRecord, "Stop record", "Daten-Aufzeichnung stoppen", "Arrêter l’enregistrement de données "},
    {&LimitsPage, "Limits", "Limite", "Limites"},
    {&ReadLimits, "Read limits", "Limite lesen", "Lire limites"},
    {&Channel, "Channel", "Kanal", "Canal"},
    {&RecordLimit, "Record limit", "Record Limit", "Limite d’enregistrement de données"},
    {&AlarmLimit, "Alarm limit", "Alarm Limit", "Limite alarme"},
    {&Limit, "Limit", "Limit", "Limite"},
    {&LimitL1, "Limit L1", "Limit L1", "Limite L1"},
    {&LimitL2, "Limit L2", "Limit L2", "Limite L2"},
    {&Unit2, "Unit", "Einheit", "Unité"},
    {&LimitSignItems, "\"inactive\",\"<\",\">\"", "\"inaktiv\",\"<\",\">\"", "\"inactif\",\"<\",\">\""},
    {&NotAvailable, "not available !", "nicht verfügbar !", "non disponible !"},
    {&Hours, "h", "h", "h"},
    {&Minutes, "min", "min", "min"},
    {&Seconds, "s", "s", "s"},
    {&RecordControl, "Record control", "Steuerung der Daten-Aufzeichnung", "Commande de l’enregistrement de données"},
    {&LimitsActive, "Limits active", "Limite aktiv", "Limites actif"},
    {&ShockAssistant, "Shock assistant", "Schock-Assistent", "Assistant de choc"},
    {&StartImmediately, "Start immediately", "sofortiger Start", "Démarrage immédiat"},
    {&StartAt, "Start at", "Start am", "Démarrage à"},
    {&StopAt, "Stop at", "Stopp am", "Arrêt à"},
    {&StartStopButton, "Start and stop by push-button", "Start und Stopp mittels Taster",
     "Démarrage et arrêt via bouton-poussoir"},
    {&OnlyStart, "only start", "nur Start", "Uniquement démarrage"},
    {&StartStopInput, "Start and stop by control input", "Start und Stopp mittels Steuereingang",
     "Démarrage et arrêt via entrée de commande "},
    {&LevelItems, "\"L active\",\"H active\"", "\"L aktiv\",\"H aktiv\"", "\"L actif\",\"H actif\""},
    {&RecordOptions, "Options during record", "Optionen während der Daten-Aufzeichnung",
     "Options pendant l’enregistrement de données"},
    {&BlueLed, "blue LED flashes with t1", "mit t1 blinkende blaue LED", "DEL bleue clignotante avec t1"},
    {&FreeMemory, "Free memory:", "freie Kapazität:", "Mémoire libre :"},
    {&Days, "days", "Tage", "jours"},
    {&TimeDiff, "Time diff. (AXO-PC):", "Zeitdiff. (AXO-PC):", "Diff. temporelle :"},
    {&Read, "Read", "Lesen", "Lecture"},
    {&Online, "Online", "Online", "En ligne"},
    {&BasicSettings, "Basic settings", "Basis-Einstellungen", "Paramètres de base"},
    {&Off, "off", "aus", "arrêt "},
    {&On, "on", "ein", "marche"},
    {&Sensors, "Sensors", "Sensoren", "Capteurs"},
    {&LimitsLabel, "limits", "Limite", "limites"},
    {&ForecastButton, "Prediction", "Vorhersage", "Prévision "},
    {&MainRate, "Main storage rate", "Haupt-Speicherrate", "Taux de mémoire centrale"},
    {&T1, "t1", "t1", "t1"},
    {&T1Eq, "t1=", "t1=", "t1="},
    {&T2, "t2", "t2", "t2"},
    {&T2Eq, "t2=", "t2=", "t2="},
    {&RateInvalid, "Aborted because invalid storage rate t1 or t2!",
     "Abbruch, da die Speicherrate t1 oder t2 ungültig ist!",
     "Annulation induite par taux de mémoire t1 ou t2 erronés ! "},
    {&RateT2NotAvailable, "Aborted because storage rate t2 is not available!",
     "Abbruch, da die Speicherrate t2 nicht verfügbar ist!",
     "Annulation car le taux de mémoire t2 n’est pas disponible !"},
    {&StartTimeInvalid,
     "Aborted because invalid start time!\n(The start time is smaller than the actual time or the span of time is "
     "bigger than 28 days.)",
     "Abbruch, da die Startzeit ungültig ist!\n(Die Startzeit ist kleiner als die aktuelle Zeit oder die Zeitspanne "
     "ist grösser als 28 Tage.)",
     "Annulation induite par un temps de démarrage erroné !\n(Le temps de démarrage est inférieur au temps actuel ou "
     "bien le délai est plus grand que 28 jours.)"},
    {&StopTimeInvalid,
     "Aborted because invalid stop time!\n(The stop time is smaller than the start time or the span of time is "
     "bigger than 28 days.)",
     "Abbruch, da die Stoppzeit ungültig ist!\n(Die Stoppzeit ist kleiner als die Startzeit oder die Zeitspanne ist "
     "grösser als 28 Tage.)",
     "Annulation induite par un temps d’arrêt erroné !\n(Le temps d'arrêt est inférieur au temps de démarrage ou "
     "bien le délai est plus grand que 28 jours.)"},
    {&NoSensor, "Aborted because no sensor selected!", "Abbruch, da kein Sensor gewählt ist!",
     "Annulation car le capteur n’a pas été sélectionné !"},
    {&General, "General", "Allgemeines", "Général"},
    {&Type, "AXO type:", "Typ", "Type AXO"},
    {&Name, "Name", "Name", "Nom"},
    {&Port, "Port", "Port", "Port"},
    {&Exit, "&Exit", "Be&enden", "&Quitter"},
    {&Freeze, "Freeze", "Fixieren", "Geler"},
    {&FreezeHint, "Basic settings and limits get freezed.", "Die Basis-Einstellungen und Limite werden fixiert.",
     "Paramètres de base et limites sont gelés. "},
    {&InfoGroup, "Info and measurement parameters", "Info und Messwerte", "Info et paramètres de mesure"},
    {&SN, "SN:", "SN:", "SN :"},
    {&Version, "Version:", "Version:", "Version :"},
    {&State, "State:", "Status:", "État :"},
    {&Reading, "Reading AXO..", "AXO wird gelesen..", "Lecture du AXO en cours .."},
    {&Starting, "Starting record..", "Daten-Aufzeichnung wird gestartet..", "Début de l’enregistrement de données.."},
    {&Stopping, "Stopping record..", "Daten-Aufzeichnung wird gestoppt..", "Fin de l’enregistrement de données.."},
    {&FormatQuestion, "Are you sure you want to format the memory?\nAttention! This process must not be interrupted!",
     "Wollen Sie wirklich den Speicher formatieren ?\nDieser Vorgang darf nicht unterbochen werden !",
     "Voulez-vous vraiment formater la mémoire ?\nAttention : Il ne faut surtout pas interrompre ou annuler cette "
     "procédure ! "},
    {&Formatting, "Formatting AXO..", "AXO wird formatiert..", "Formatage du AXO en cours.."},
    {&Writing, "Writing to AXO..", "AXO wird beschrieben..", "Enregistrement du AXO en cours.."},
    {&Cancelled, "Process cancelled!", "Aktion abgebrochen !", "Procédure annulée !"},
    {&InvalidAnswer, "Invalid answer!", "fehlerhafte Antwort !", "Réponse erronée !"},
    {&RecordStarts, "Record starts", "Aufzeichnung startet", "Démarrage de l’enregistrement de données"},
    {&At, "on", "am", "le"},
    {&ByPushButton, "by push-button", "durch Taster", "via bouton-poussoir"},
    {&ByControlInput, "by control input", "durch Steuereingang", "via entrée de commande"},
    {&RecordActive, "Record active", "Aufzeichnung aktiv", "L’enregistrement de données est actif"},
    {&Inactive, "inactive", "inaktiv", "inactif"},
    {&text::DemoMode, "Demo mode", "Demo-Modus", "Mode démo"},
    {&DemoRefused, "Aborted because this is only the demo mode!", "Abbruch, da Demo-Modus !",
     "Annulation car mode démo seul !"},
    {&ForecastCaption, "Prediction", "Vorhersage", "Prévision"},
    {&MemoryLasts, "Memory capacity lasts for", "Speicherkapazität ausreichend für",
     "Capacité mémoire suffisante pour"},
    {&BatteryCapacity, "Battery capacity ", "Akku-Kapazität", "Capacité batterie"},
    {&BatteryLasts, "Battery capacity lasts for", "Akku-Kapazität ausreichend für",
     "Capacité batterie suffisante pour"},
    {&ForecastNote, "Note:\nThe calculation does not respect the limit settings and the light sensor.",
     "Hinweis:\nDie Limit-Einstellungen und der Lichtsensor werden bei der Berechnung nicht berücksichtigt.",
     "NB :\nLes limites configurées et le capteur lumière ne sont pas prises en compte dans le calcul."},
    {&FileCannotBeCreated, "File [%s] cannot be created!", "Datei [%s] kann nicht erstellt werden !",
     "Impossible de créer le fichier [%s] !"},
};

}  // namespace

// kRows is a static array, so the returned span stays valid for the whole program; its rows follow
// the order in which they are written.
std::span<const TLanguageRes> SetupTextRows()
{
    return kRows;
}

}  // namespace axo::setup
