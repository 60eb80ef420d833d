/*
 * Defines the Ventrio texts with their German defaults, and a table that gives each text its
 * German and English wording, plus the port-group error line. ApplyVentrioLanguage extends that
 * table once with the shared interrupted-write row and hands the result to the language switch.
 * VentrioTextRows exposes only the file's own rows.
 */
#include "programs/tools/axo7_ventrio/uVentrioTexts.h"

#include "common/uWriteIncomplete.h"
#include "link/uExceptions1V0.h"

#include <vector>

namespace axo::ventrio {

namespace text {
TTextRef Exit("Be&enden");
TTextRef Read("&Lesen");
TTextRef Write("&Schreiben");
TTextRef SerialPort("Serieller Port");
TTextRef FileNumber("Dateinummer");
TTextRef LastCalibrated("Letzte Kalibrierung");
TTextRef FlowMeasurement("Flow measurement");
TTextRef AirQualityTest("Air quality test");
TTextRef Reading("AXO wird gelesen..");
TTextRef Writing("AXO wird beschrieben..");
TTextRef Done("Operation erfolgreich beendet !");
TTextRef Aborted("Operation abgebrochen !");
TTextRef BadFileNumber("Ungültige Dateinummer (0..65535) !");
}  // namespace text

namespace {

// Each row names the text it sets, then its German and English wording; the row order is the order
// VentrioTextRows hands out.
const lang1v1::TLanguageRes kRows[] = {
    {&text::Exit, "Be&enden", "E&xit"},
    {&text::Read, "&Lesen", "&Read"},
    {&text::Write, "&Schreiben", "&Write"},
    {&text::SerialPort, "Serieller Port", "Serial port"},
    {&text::FileNumber, "Dateinummer", "File number"},
    {&text::LastCalibrated, "Letzte Kalibrierung", "Last calibrated"},
    {&text::FlowMeasurement, "Flow measurement", "Flow measurement"},
    {&text::AirQualityTest, "Air quality test", "Air quality test"},
    {&text::Reading, "AXO wird gelesen..", "Reading AXO.."},
    {&text::Writing, "AXO wird beschrieben..", "Writing AXO.."},
    {&text::Done, "Operation erfolgreich beendet !", "Operation successfully completed !"},
    {&text::Aborted, "Operation abgebrochen !", "Operation canelled !"},
    {&text::BadFileNumber, "Ungültige Dateinummer (0..65535) !", "Invalid file number (0..65535)!"},
    {&errtext::PortGroup, "Fügen Sie Ihren Benutzer der Gruppe %s hinzu.", "Add your user to the group %s."},
};

}  // namespace

std::span<const lang1v1::TLanguageRes> VentrioTextRows()
{
    return kRows;
}

int ApplyVentrioLanguage(int setting)
{
    // The table's 13 rows and the shared line of an interrupted write.
    static const std::vector<lang1v1::TLanguageRes> table = [] {
        // The local static is built on the first call only, so every later call reuses the same
        // vector and the shared row is appended just once.
        std::vector<lang1v1::TLanguageRes> rows(std::begin(kRows), std::end(kRows));
        rows.push_back(WriteIncompleteDeviceRow());
        return rows;
    }();
    // The second argument is the index of the last row: the 14 rows of kRows plus the appended one
    // make 15, so 14 is passed.
    return lang1v1::ApplyLanguage(table, static_cast<int>(table.size()) - 1, setting);
}

}  // namespace axo::ventrio
