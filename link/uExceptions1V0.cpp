#include "link/uExceptions1V0.h"

#include "platform/uOutputFile.h"

#include <mutex>

namespace axo {

namespace errtext {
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

std::mutex g_lastMutex;
std::string g_lastMessage;
TPortFailure g_lastPortFailure;

std::string FillCode(const std::string& pattern, int code)
{
    std::string s = pattern;
    if (const auto p = s.find("%d"); p != std::string::npos)
        s.replace(p, 2, std::to_string(code));
    return s;
}

std::string OtherCodeText(int code)
{
    return FillCode(LoadLangString(errtext::Other), code) + "\n\r" + LastExceptionMessage();
}

// The text of code 2 with the port's line after it, when the failure is known.
std::string WithPortFailure(std::string text, const std::string& groupHint)
{
    const std::string line = PortFailureText(LastPortFailure(), groupHint);
    return line.empty() ? text : text + "\n\r" + line;
}

}  // namespace

std::string LastExceptionMessage()
{
    std::lock_guard lock(g_lastMutex);
    return g_lastMessage;
}

void SetLastExceptionMessage(const std::string& message)
{
    std::lock_guard lock(g_lastMutex);
    g_lastMessage = message;
}

TPortFailure LastPortFailure()
{
    std::lock_guard lock(g_lastMutex);
    return g_lastPortFailure;
}

void SetLastPortFailure(const TPortFailure& failure)
{
    std::lock_guard lock(g_lastMutex);
    g_lastPortFailure = failure;
}

std::string PortFailureText(const TPortFailure& failure, const std::string& groupHint)
{
    if (failure.Empty())
        return {};
    std::string text = failure.Port + ": " + SystemReason(failure.Error);
    if (!failure.Group.empty()) {
        std::string hint = groupHint;
        if (const auto p = hint.find("%s"); p != std::string::npos)
            hint.replace(p, 2, failure.Group);
        text += "\n\r" + hint;
    }
    return text;
}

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

std::string ErrorText(int code)
{
    if (code == err::kPortOpen)
        return WithPortFailure(LoadLangString(errtext::PortOpen), LoadLangString(errtext::PortGroup));
    const TTextRef* ref = ErrorTextRef(code);
    return ref ? LoadLangString(*ref) : OtherCodeText(code);
}

std::string Axo7ErrorText(int code)
{
    // The valve-tester tool has no text table: its texts are always German.
    switch (code) {
    case 2: return WithPortFailure("Kann seriellen Port nicht öffnen !", errtext::PortGroup.BuiltIn());
    case 3: return "Abbruch durch Anwender";
    case 4: return "Unbekannter Befehl";
    case 5: return "Fehler beim Lesen/Schreiben des seriellen Ports !";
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
    default: return FillCode("Es ist die Exception %d aufgetreten !", code) + "\n\r" + LastExceptionMessage();
    }
}

std::string ExceptionText(const std::string& message)
{
    return FillCode(LoadLangString(errtext::Other), 0) + "\n\r\n\r" + message;
}

}  // namespace axo
