// The device error exception of the whole program and the texts of its codes.
#pragma once

#include "common/uLangText.h"
#include "platform/uJobFailure.h"
#include "platform/uSerial.h"

#include <stdexcept>
#include <string>

namespace axo {

class EAxo : public std::runtime_error {
public:
    explicit EAxo(int code) : std::runtime_error(std::string()), Code(code) {}
    EAxo(int code, const std::string& message) : std::runtime_error(message), Code(code) {}
    // The message is the number in decimal (the AXO7 transport passes the device's exception number).
    static EAxo CreateNum(int code, int number) { return EAxo(code, std::to_string(number)); }

    int Code;
};

// Error codes raised by the device work of the suite.
namespace err {
inline constexpr int kPortOpen = 2;
inline constexpr int kCancelled = 3;
inline constexpr int kUnknownCommand = 4;
inline constexpr int kPortIo = 5;
inline constexpr int kNoModules = 6;
inline constexpr int kRecording = 7;
inline constexpr int kNotInitialised = 9;  // AXO7 device exceptions 1, 2, 3 and 5
inline constexpr int kNoSuchFunction = 10;
inline constexpr int kNoBaseModule = 11;
inline constexpr int kWrongParameters = 13;
inline constexpr int kDeviceException = 14;
inline constexpr int kNoRecords = 20;
inline constexpr int kNamingCancelled = 21;
inline constexpr int kUnknownModule = 30;
inline constexpr int kNoValveTester = 32;
inline constexpr int kFormat = 41;
inline constexpr int kOtherSerial = 42;
inline constexpr int kOtherStructure = 43;
inline constexpr int kBadAnswer = 61;  // an answer of the wrong length reached a decoder
}  // namespace err

// The port and the system's reason ("/dev/ttyUSB0: Permission denied"); for a refused right a
// second line with groupHint, whose %s is the group that owns the device. Empty for no failure.
std::string PortFailureText(const TPortFailure& failure, const std::string& groupHint);

// The translatable text of a code with an entry of its own; none for any other code.
const TTextRef* ErrorTextRef(int code);
// Codes 2 and 5 give their text and, on a line of its own, the port and the system's reason of the
// failure; a code without an entry of its own the failure's message.
std::string ErrorText(const TJobFailure& failure);      // logger programs
std::string Axo7ErrorText(const TJobFailure& failure);  // valve-tester tool
// The text of a code that comes with no message and no port.
inline std::string ErrorText(int code) { return ErrorText(TJobFailure(code)); }
inline std::string Axo7ErrorText(int code) { return Axo7ErrorText(TJobFailure(code)); }
// The line of a failure that names its port: the port and the system's reason ("/dev/ttyUSB0:
// Input/output error"), for a line failure without one the failure's message; empty for codes other
// than 2 and 5 and for a failure that names no port.
std::string PortLineOf(const TJobFailure& failure, const std::string& groupHint);
std::string ExceptionText(const std::string& message);

// The translatable device error texts, in the order of the text tables.
namespace errtext {
extern TTextRef PortOpen;         // 2
extern TTextRef UnknownCommand;   // 4
extern TTextRef PortIo;           // 5
extern TTextRef Recording;        // 7
extern TTextRef DeviceException;  // 14
extern TTextRef NoRecords;        // 20
extern TTextRef UnknownModule;    // 30
extern TTextRef Format;           // 41
extern TTextRef OtherSerial;      // 42
extern TTextRef OtherStructure;   // 43
extern TTextRef Other;            // any other code, "%d" placeholder
extern TTextRef PortGroup;        // after a refused right to open a port, "%s" the owning group
}  // namespace errtext

}  // namespace axo
