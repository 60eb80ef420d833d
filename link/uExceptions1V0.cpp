/*
 * Defines the translatable device error texts with German built-ins and maps error codes to them.
 * It builds a failure's text with an optional port line naming the port, the system's reason and a
 * group hint. The valve-tester tool gets its own fixed German texts keyed by code.
 */
#include "link/uExceptions1V0.h"

#include "platform/uOutputFile.h"


namespace axo {

namespace errtext {
// Each reference holds its German built-in text; LoadLangString gives the chosen language's
// version.
TTextRef PortOpen("Kann seriellen Port nicht öffnen !");
TTextRef UnknownCommand("Unbekannter Befehl");
TTextRef PortIo("Fehler beim Lesen/Schreiben des seriellen Ports !");
TTextRef Recording("Die Datenaufzeichnung ist aktiv !\n\rBitte stoppen Sie zuerst die Datenaufzeichnung !");
TTextRef DeviceException("Der AXO meldet eine Exception !");
TTextRef NoRecords("Keine Records vorhanden !");
TTextRef UnknownModule("Unbekannte Modulversion !\n\rBitte installieren Sie die aktuelle AXO-Software.");
TTextRef Format("Fehler beim Formatieren !");
TTextRef OtherSerial("Der angeschlossene AXO besitzt eine andere Serienummer !\n\rBitte lesen Sie den AXO neu ein !");
TTextRef OtherStructure("Der angeschlossene AXO besitzt eine andere Struktur !\n\rBitte lesen Sie den AXO neu ein !");
TTextRef Other("Es ist die Exception %d aufgetreten !");
TTextRef PortGroup("Fügen Sie Ihren Benutzer der Gruppe %s hinzu.");
}  // namespace errtext

namespace {

// Only the first "%d" is replaced; a pattern without one comes back unchanged.
std::string FillCode(const std::string& pattern, int code)
{
    std::string s = pattern;
    if (const auto p = s.find("%d"); p != std::string::npos)
        s.replace(p, 2, std::to_string(code));
    return s;
}

std::string OtherCodeText(const TJobFailure& failure)
{
    // The failure's message follows on its own line, even when it is empty.
    return FillCode(LoadLangString(errtext::Other), failure.Code) + "\n\r" + failure.Message;
}

// The text of code 2 or 5 with the port's line after it, when the failure names its port.
std::string WithPortLine(std::string text, const TJobFailure& failure, const std::string& groupHint)
{
    // When there is no port line, the text stands alone.
    const std::string line = PortLineOf(failure, groupHint);
    return line.empty() ? text : text + "\n\r" + line;
}

}  // namespace

// Code 2 always goes to PortFailureText, which is empty for an Empty port failure. Code 5 without
// a port name gives nothing. For example, code 5 with port "/dev/ttyUSB0", an Empty port failure
// and message "ReadFile" gives "/dev/ttyUSB0: ReadFile".
std::string PortLineOf(const TJobFailure& failure, const std::string& groupHint)
{
    if (failure.Code == err::kPortOpen)
        return PortFailureText(failure.Port, groupHint);
    if (failure.Code != err::kPortIo || failure.Port.Port.empty())
        return {};
    if (!failure.Port.Empty())
        return PortFailureText(failure.Port, groupHint);
    return failure.Message.empty() ? failure.Port.Port : failure.Port.Port + ": " + failure.Message;
}

std::string PortFailureText(const TPortFailure& failure, const std::string& groupHint)
{
    if (failure.Empty())
        return {};
    // SystemReason turns the stored error number into the system's text.
    std::string text = failure.Port + ": " + SystemReason(failure.Error);
    // The hint line is added only when an owning group is named, with the group in place of its
    // first "%s".
    if (!failure.Group.empty()) {
        std::string hint = groupHint;
        if (const auto p = hint.find("%s"); p != std::string::npos)
            hint.replace(p, 2, failure.Group);
        text += "\n\r" + hint;
    }
    return text;
}

// Codes without a case here, such as 3, 6 or 61, return nullptr, and the callers use the generic
// "Other" text.
const TTextRef* ErrorTextRef(int code)
{
    switch (code) {
    case err::kPortOpen: return &errtext::PortOpen;
    case err::kUnknownCommand: return &errtext::UnknownCommand;
    case err::kPortIo: return &errtext::PortIo;
    case err::kRecording: return &errtext::Recording;
    case err::kDeviceException: return &errtext::DeviceException;
    case err::kNoRecords: return &errtext::NoRecords;
    case err::kUnknownModule: return &errtext::UnknownModule;
    case err::kFormat: return &errtext::Format;
    case err::kOtherSerial: return &errtext::OtherSerial;
    case err::kOtherStructure: return &errtext::OtherStructure;
    default: return nullptr;
    }
}

std::string ErrorText(const TJobFailure& failure)
{
    const TTextRef* ref = ErrorTextRef(failure.Code);
    if (!ref)
        return OtherCodeText(failure);
    // The text and the group hint are both loaded in the chosen language.
    return WithPortLine(LoadLangString(*ref), failure, LoadLangString(errtext::PortGroup));
}

std::string Axo7ErrorText(const TJobFailure& failure)
{
    // The valve-tester tool has no text table: its texts are always German.
    const std::string& hint = errtext::PortGroup.BuiltIn();
    // The literal codes match the err constants; only 2 and 5 add a port line, with the built-in
    // German hint.
    switch (failure.Code) {
    case 2: return WithPortLine("Kann seriellen Port nicht öffnen !", failure, hint);
    case 3: return "Abbruch durch Anwender";
    case 4: return "Unbekannter Befehl";
    case 5: return WithPortLine("Fehler beim Lesen/Schreiben des seriellen Ports !", failure, hint);
    case 6: return "Keine Module vorhanden !";
    case 7: return "Record ist aktiv !\n\rBitte zuerst den Record beenden.";
    case 8: return "Während des Auslesens wurde ein Record gestartet.\n\rDie gelesenen Daten sind u.U. nicht gültig !";
    case 9: return "Der AXO ist nicht initialisiert !";
    case 10: return "Der AXO kennt die angeforderte Funktion nicht !";
    case 11: return "Das Basismodul des AXOs ist nicht verfügbar !";
    case 12: return "Der AXO konnte noch nicht antworten !";
    case 13: return "Der AXO erhielt falsche Parameter !";
    case 14: return "Der AXO meldet eine unbekannte Exception !";
    case 20: return "Keine Records vorhanden !";
    case 21: return "Datei \"\"%s\"\" kann nicht erstellt werden !";
    case 22: return "Der AXO befindet sich im Konfigurations-Modus.\n\rBitte schalten Sie den AXO aus und wieder ein.";
    case 30: return "Unbekannte Modulversion !\n\rBitte installieren Sie die aktuelle AXO-Software.";
    case 31: return "Falsches Password !\n\rBitte versuchen Sie es erneut.";
    case 32: return "Es kann kein AXO Ventiltester detektiert werden !";
    // An unlisted code gets the generic pattern with its number, then its message.
    default: return FillCode("Es ist die Exception %d aufgetreten !", failure.Code) + "\n\r" + failure.Message;
    }
}

std::string ExceptionText(const std::string& message)
{
    // The code shown is 0, and a blank line separates the pattern from the message.
    return FillCode(LoadLangString(errtext::Other), 0) + "\n\r\n\r" + message;
}

}  // namespace axo
