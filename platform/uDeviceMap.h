// Stands in for HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM: built at every read from the
// serial ports the kernel lists in /sys/class/tty (or the folder $AXO_SYS_CLASS_TTY names) and from
// the entries of the LOCAL_MACHINE hive file, where simulated loggers register their pseudo-terminals.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace axo {

inline constexpr std::string_view kSerialCommKey = "HARDWARE\\DEVICEMAP\\SERIALCOMM";
// Value-name beginnings: USB virtual ports and other serial ports.
inline constexpr std::string_view kUsbPortValuePrefix = "\\Device\\VCP";
inline constexpr std::string_view kPlainPortValuePrefix = "\\Device\\Serial";

// One value of the key: the device's name and the port name it gives (the value's data).
struct TSerialCommEntry {
    std::string ValueName;
    std::string PortName;
    bool operator==(const TSerialCommEntry&) const = default;
};

// The ports of a sysfs tty folder that have a device behind them, sorted by kernel name; the
// port name is the device path below devFolder. Placeholder UARTs of the platform bus are left out.
std::vector<TSerialCommEntry> ScanTtyPorts(const std::string& sysClassTty, const std::string& devFolder = "/dev");

// Where the real ports are looked for (tests point it at a fake tree; empty: $AXO_SYS_CLASS_TTY, else
// /sys/class/tty, and /dev).
void SetTtyFolders(std::string sysClassTty, std::string devFolder);

// Where the system's consoles are listed besides <tty folder>/console/active (tests point it at a
// fake tree; empty: /proc, whose file consoles is read).
void SetProcFolder(std::string procFolder);

// True when the port (a name as the serial layer resolves it) is one of the system's active
// consoles: a tty that <tty folder>/console/active or <proc>/consoles names, found by its kernel
// name or by its device number. Nothing may probe such a port.
bool IsConsolePort(const std::string& portName);

// The whole key: the real ports, then the hive file's entries in file order (string values only;
// an entry naming a port that is already listed is left out).
std::vector<TSerialCommEntry> ReadSerialCommMap();

// A simulated device's entry in the hive file; false when it could not be stored.
bool RegisterSerialPort(std::string_view valueName, std::string_view portName);
bool UnregisterSerialPort(std::string_view valueName);

// Device path of a port name without "/": the real port of that kernel name ("ttyUSB0"); no
// value otherwise (the serial layer then applies its own rules, "COMn" and /dev).
std::optional<std::string> DeviceMapResolve(const std::string& name);
// Makes the serial layer look names up here; done when the program starts (again after a test
// replaced the resolver).
void InstallDeviceMapResolver();

}  // namespace axo
