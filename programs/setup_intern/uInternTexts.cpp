#include "programs/setup_intern/uInternTexts.h"

#include "common/uSharedTexts.h"
#include "link/uErrorTextRows.h"
#include "programs/setup/uSetupTexts.h"

namespace axo::intern {

namespace text {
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
TTextRef Calculate13("Berechnen");
TTextRef Calculate24("Berechnen");
TTextRef CalculationError("Berechnungsfehler !\nBitte prüfen Sie die Parameter.");
}  // namespace text

namespace {
using namespace text;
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
}  // namespace

std::span<const TLanguageRes> InternTextRows()
{
    return kRows;
}

const TLanguageTable& InternLanguageTable()
{
    static const TLanguageTable table = [] {
        TLanguageTable t(TLineBreak::CrLf);
        t.Add(setup::SetupTextRows()).Add(InternTextRows()).Add(ErrorTextRows()).Add(SharedDialogRows());
        return t;
    }();
    return table;
}

}  // namespace axo::intern
