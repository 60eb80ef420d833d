// The texts of the two compact set-up programs: axo42_set_up shows German ones, axo40_set_up
// English ones; neither switches languages.
#pragma once

namespace axo::setup {

// What both programs say, each in its own language.
struct TCompactTexts {
    const char* Comport;
    const char* Start;
    const char* Stop;
    const char* Read;
    const char* Close;
    const char* PortOpenError;    // error 2
    const char* ErrorCode;        // "%d": the error code
    const char* UnexpectedEvent;  // "%d": the event's value
    const char* NoLogger;         // the start-up read found no logger without a port given
};

extern const TCompactTexts kTexts42;
extern const TCompactTexts kTexts40;

namespace text42 {
inline constexpr const char* Info = "Info";
inline constexpr const char* State = "Status:";
inline constexpr const char* FreeMemory = "freie Kapazität:";
inline constexpr const char* TimeDiff = "Zeitdiff. (AXO-PC):";
inline constexpr const char* Battery = "BAT:";
inline constexpr const char* RecControl = "Steuerung der Daten-Aufzeichnung";
inline constexpr const char* StartNow = "sofortiger Start";
inline constexpr const char* StartAt = "Start am";
inline constexpr const char* StopAt = "Stopp am";
inline constexpr const char* AirPressure = "zusätzlich den Luftdruck speichern";
inline constexpr const char* Recording = "Aufzeichnung aktiv";
inline constexpr const char* Starts = "Aufzeichnung startet";
inline constexpr const char* StartsAt = "am ";
inline constexpr const char* StartsByButton = "durch Taster";
inline constexpr const char* StartsByInput = "durch Steuereingang";
inline constexpr const char* Inactive = "inaktiv";
inline constexpr const char* BadStartTime = "Abbruch, da die Startzeit ungültig ist!";
inline constexpr const char* BadStopTime = "Abbruch, da die Stoppzeit ungültig ist!";
}  // namespace text42

namespace text40 {
inline constexpr const char* State = "State:";
inline constexpr const char* RecordState = "Record state";
inline constexpr const char* StartMode = "Start mode";
inline constexpr const char* TimeDiff = "Time diff. / s";
inline constexpr const char* PcMinusRtc = "(PC - RTC)";
inline constexpr const char* Limits = "Limits:";
inline constexpr const char* LowLimit = "p low (L1)/ mbar";
inline constexpr const char* HighLimit = "p high (L2) / mbar";
inline constexpr const char* Active = "active";
inline constexpr const char* Inactive = "inactive";
inline constexpr const char* Ok = "OK";
inline constexpr const char* Error = "Error";
inline constexpr const char* StartDone = "Starting record successfully completed !";
inline constexpr const char* StopDone = "Stopping record successfully completed !";
inline constexpr const char* ReadNotSupported = "Error: Read function ist not supported !";
inline constexpr const char* ErrorCaption = "Error";
inline constexpr const char* InformationCaption = "Information";
}  // namespace text40

}  // namespace axo::setup
