/*
 * Defines the text references of the internal set-up program's dialogs and pages and the table
 * that holds all of the program's texts. Each reference starts with a German text. Two row arrays
 * pair each reference with an English, a German and a French text. InternLanguageTable builds the
 * table once and adds these rows between the shared set-up, device error, port, dialog, start-up
 * read and write-incomplete rows. The order of the Add calls fixes where each group of rows sits
 * in the table.
 */
#include "programs/setup_intern/uInternTexts.h"

#include "common/uSharedTexts.h"
#include "common/uWriteIncomplete.h"
#include "link/uErrorTextRows.h"
#include "programs/setup/uSetupTexts.h"
#include "programs/setup/uStartupRead.h"

namespace axo::intern {

namespace text {
// The string given here is the one a reference holds before a language is applied from the rows
// below.
TTextRef CalCaption("Kalibrierung");
TTextRef Measure("messen");
TTextRef CalValuesOk("Kalibrierwerte OK");
TTextRef CalValuesNotCalculable("Kalibrierwerte nicht berechenbar !");
TTextRef RangeLow("2g");
TTextRef RangeHigh("10g");
TTextRef PlusOneG("+ 1g");
TTextRef MinusOneG("- 1g");
TTextRef ShockCaption("Assistent für eine Schockmessung");
TTextRef ShockMemo("Es werden nur Messwerte aufgezeichnet, welche den Schwellwert betragsmässig überschreiten !");
TTextRef ShockThreshold("Schwellwert");
TTextRef AxisCaption("Achsen des AXO510");
TTextRef AxisOk("OK");
TTextRef AnalogCaption("Analoge Eingänge");
TTextRef LowPoint("Unterer Punkt (kleinster ADC-Werte = 0)");
TTextRef LowTarget("Sollwert");
TTextRef LowAdc("ADC Wert");
TTextRef HighPoint("Oberer Punkt (grösster Wert = 4095)");
TTextRef HighTarget("Sollwert");
TTextRef HighAdc("ADC Wert");
TTextRef AnalogMeasure("messen");
TTextRef TargetUnit("Solleinheit");
TTextRef TargetFormat("Sollformat");
TTextRef AnalogOffset("Nullpunkt");
TTextRef AnalogGain("Verstärkung");
// Calculate13 and Calculate24 have the same text but are separate references, so each one keeps
// its own row.
TTextRef Calculate13("Berechnen");
TTextRef Calculate24("Berechnen");
TTextRef CalculationError("Berechnungsfehler !\nBitte prüfen Sie die Parameter.");
TTextRef Peak1kHz("Peak 1kHz");
TTextRef ShockMeasurement("Schockmessung");
TTextRef PeakPressure("Peak: p <= 1Hz !");
TTextRef PeakAdc("Peak: ADC <= 1Hz !");
TTextRef PressureRateUnmatched("Abbruch, da die Speicherrate von p, T(p) keiner Auswahl entspricht!");
// The bounds are the signed 16-bit word range, -32768 to 32767, divided by 100. A value with two
// decimals, such as -327.68, therefore fits one word once it is scaled.
TTextRef AdjustValueRange("Abbruch, da ein Justierwert ausserhalb von -327.68 bis 327.67 liegt!");
// 4294967295 is 2^32 - 1, the largest value an unsigned 32-bit field holds.
TTextRef SerialNumberRange("Abbruch, da die Seriennummer keine Zahl von 0 bis 4294967295 ist!");
// 65535 is 2^16 - 1, the largest value an unsigned 16-bit field holds.
TTextRef BatteryCapacityRange("Abbruch, da die Akku-Kapazität keine Zahl von 0 bis 65535 mAh ist!");
}  // namespace text

namespace {
using namespace text;
// Each row is the reference, then its English, German and French texts. The header promises these
// 28 rows in this order, so new rows go at the end or the count there changes too.
const TLanguageRes kRows[] = {
    {&CalCaption, "Calibration", "Kalibrierung", "Calibrage"},
    {&Measure, "measure", "messen", "Mesurer"},
    {&CalValuesOk, "Calibration values OK", "Kalibrierwerte OK", "Valeurs de calibrage OK"},
    {&CalValuesNotCalculable, "Calibration values not calculable!", "Kalibrierwerte nicht berechenbar !",
     "Impossible de calculer les valeurs de calibrage !"},
    {&RangeLow, "2G", "2g", "2g"},
    {&RangeHigh, "10G", "10g", "10g"},
    {&PlusOneG, "+ 1G", "+ 1g", "+ 1g"},
    {&MinusOneG, "- 1G", "- 1g", "- 1g"},
    {&ShockCaption, "Shock assistent", "Schock-Assistent", "Assistant choc"},
    {&ShockMemo, "Only values exceeding the absolute shock limit are recorded !",
     "Es werden nur Messwerte aufgezeichnet, welche den Schwellwert betragsmässig überschreiten !",
     "Seules les mesures dépassant la valeur seuil absolue sont enregistrées ! "},
    {&ShockThreshold, "Shock limit", "Schwellwert", "Valeur seuil"},
    {&AxisCaption, "Axes of the AXO510", "Achsen des AXO510", "Axes du AXO510"},
    {&AxisOk, "OK", "OK", "OK"},
    {&AnalogCaption, "Analog inputs", "Analoge Eingänge", "Entrées analogiques"},
    {&LowPoint, "Low point (lowest ADC value = 0)", "Unterer Punkt (kleinster ADC-Werte = 0)",
     "Point inférieur (valeur ADC minimale = 0)"},
    {&LowTarget, "target value", "Sollwert", "Valeur de consigne"},
    {&LowAdc, "ADC value", "ADC Wert", "Valeur ADC"},
    {&HighPoint, "High point (highest ADC value = 4095)", "Oberer Punkt (grösster Wert = 4095)",
     "Point supérieur (valeur maximale = 4095)"},
    {&HighTarget, "Target value", "Sollwert", "Valeur de consigne"},
    {&HighAdc, "ADC value", "ADC Wert", "Valeur ADC"},
    {&AnalogMeasure, "measure", "messen", "mesurer"},
    {&TargetUnit, "Target unit", "Solleinheit", "Unité de consigne"},
    {&TargetFormat, "Target format", "Sollformat", "Format de consigne"},
    {&AnalogOffset, "Offset", "Nullpunkt", "Point zéro"},
    {&AnalogGain, "Gain", "Verstärkung", "Amplification"},
    {&Calculate13, "Calculate", "Berechnen", "Calculer"},
    {&Calculate24, "Calculate", "Berechnen", "Calculer"},
    {&CalculationError, "Calculation error !\nPlease check parameters.",
     "Berechnungsfehler !\nBitte prüfen Sie die Parameter.", "Erreur de calcul !\nVérifiez les paramètres, SVP !"},
};
// These rows reach the table through InternPageTextRows, which is added only after the device
// error, port and dialog rows.
const TLanguageRes kPageRows[] = {
    {&Peak1kHz, "Peak 1kHz", "Peak 1kHz", "Pic 1kHz"},
    {&ShockMeasurement, "Shock measurement", "Schockmessung", "Mesure de choc"},
    {&PeakPressure, "Peak: p <= 1Hz !", "Peak: p <= 1Hz !", "Pic : p <= 1Hz !"},
    {&PeakAdc, "Peak: ADC <= 1Hz !", "Peak: ADC <= 1Hz !", "Pic : ADC <= 1Hz !"},
    {&PressureRateUnmatched, "Cancelled, the rate of p, T(p) matches no choice!",
     "Abbruch, da die Speicherrate von p, T(p) keiner Auswahl entspricht!",
     "Abandon, le taux de p, T(p) ne correspond à aucun choix !"},
    {&AdjustValueRange, "Cancelled, an adjustment value lies outside -327.68 to 327.67!",
     "Abbruch, da ein Justierwert ausserhalb von -327.68 bis 327.67 liegt!",
     "Abandon, une valeur d’ajustage est hors de -327.68 à 327.67 !"},
    {&SerialNumberRange, "Cancelled, the serial number is not a number from 0 to 4294967295!",
     "Abbruch, da die Seriennummer keine Zahl von 0 bis 4294967295 ist!",
     "Abandon, le numéro de série n’est pas un nombre de 0 à 4294967295 !"},
    {&BatteryCapacityRange, "Cancelled, the battery capacity is not a number from 0 to 65535 mAh!",
     "Abbruch, da die Akku-Kapazität keine Zahl von 0 bis 65535 mAh ist!",
     "Abandon, la capacité de l’accu n’est pas un nombre de 0 à 65535 mAh !"},
};
}  // namespace

// The span views the static array directly, so it stays valid for the whole run of the program.
std::span<const TLanguageRes> InternTextRows()
{
    return kRows;
}

std::span<const TLanguageRes> InternPageTextRows()
{
    return kPageRows;
}

const TLanguageTable& InternLanguageTable()
{
    // A function-local static set by a lambda is built on the first call only; C++ makes that
    // first build happen once even when threads race. Every later call returns the same table.
    static const TLanguageTable table = [] {
        // Line breaks in the table's texts use CR LF.
        TLanguageTable t(TLineBreak::CrLf);
        // Add returns the table itself, so the calls chain. The left-to-right order here is the
        // order of the rows in the table.
        t.Add(setup::SetupTextRows()).Add(InternTextRows()).Add(ErrorTextRows()).Add(PortFailureRows()).Add(SharedDialogRows());
        t.Add(InternPageTextRows()).Add(setup::StartupReadRows()).Add(WriteIncompleteRows());
        return t;
    }();
    return table;
}

}  // namespace axo::intern
