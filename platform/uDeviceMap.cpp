#include "platform/uDeviceMap.h"

#include "platform/uRegistry.h"
#include "platform/uSerial.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <tuple>

namespace axo {

namespace fs = std::filesystem;

namespace {

// The folder of the real ports: $AXO_SYS_CLASS_TTY where set (the tests and the demonstrations name
// one without ports, so that they never probe the machine's own), else /sys/class/tty.
std::string DefaultSysClassTty()
{
    const char* folder = std::getenv("AXO_SYS_CLASS_TTY");
    return folder && *folder ? folder : "/sys/class/tty";
}

struct TTtyFolders {
    std::mutex mutex;
    std::string sysClassTty = DefaultSysClassTty();
    std::string dev = "/dev";
    std::string proc = "/proc";
};

TTtyFolders& TtyFolders()
{
    static TTtyFolders folders;
    return folders;
}

std::pair<std::string, std::string> CurrentTtyFolders()
{
    auto& f = TtyFolders();
    std::lock_guard lock(f.mutex);
    return {f.sysClassTty, f.dev};
}

std::string CurrentProcFolder()
{
    auto& f = TtyFolders();
    std::lock_guard lock(f.mutex);
    return f.proc;
}

// The consoles of the system: kernel names, and device numbers ("4:64") where they are told.
struct TConsoles {
    std::vector<std::string> Names;
    std::vector<std::string> Numbers;
};

std::string FirstLine(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

TConsoles ReadConsoles(const std::string& sysClassTty, const std::string& proc)
{
    TConsoles c;
    // "tty0 ttyS0": the consoles the kernel writes to now.
    std::istringstream active(FirstLine(fs::path(sysClassTty) / "console" / "active"));
    for (std::string name; active >> name;) {
        c.Names.push_back(name);
        if (const std::string number = FirstLine(fs::path(sysClassTty) / name / "dev"); !number.empty())
            c.Numbers.push_back(number);
    }
    // "ttyS0                -W- (EC p a)    4:64": the name first, the device number last.
    std::ifstream consoles(fs::path(proc) / "consoles");
    for (std::string line; std::getline(consoles, line);) {
        std::istringstream fields(line);
        std::string name, field, last;
        if (!(fields >> name))
            continue;
        c.Names.push_back(name);
        while (fields >> field)
            last = field;
        if (last.find(':') != std::string::npos)
            c.Numbers.push_back(last);
    }
    return c;
}

// The last component of the folder a sysfs link points to ("usb-serial" for .../bus/usb-serial).
std::string LinkTargetName(const fs::path& link)
{
    std::error_code ec;
    const fs::path target = fs::canonical(link, ec);
    return ec ? std::string() : target.filename().string();
}

// ttyS2 before ttyS10: the trailing number compares as a number.
bool NaturalLess(const std::string& a, const std::string& b)
{
    const auto split = [](const std::string& s) {
        size_t i = s.size();
        while (i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1])))
            --i;
        const std::string digits = s.substr(i);
        return std::make_tuple(s.substr(0, i), digits.size(), digits);
    };
    return split(a) < split(b);
}

}  // namespace

std::vector<TSerialCommEntry> ScanTtyPorts(const std::string& sysClassTty, const std::string& devFolder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(sysClassTty, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end(), NaturalLess);

    std::vector<TSerialCommEntry> ports;
    for (const auto& name : names) {
        const fs::path device = fs::path(sysClassTty) / name / "device";
        std::error_code e;
        if (!fs::exists(device, e))
            continue;  // virtual terminals and pseudo-terminals have no device behind them
        const std::string subsystem = LinkTargetName(device / "subsystem");
        const std::string driver = LinkTargetName(device / "driver");
        if (subsystem == "platform")
            continue;  // the UART placeholders the kernel keeps whether a port is fitted or not
        const bool usb = subsystem == "usb-serial" || driver == "usb-serial" || driver == "cdc_acm";
        ports.push_back(
            {std::string(usb ? kUsbPortValuePrefix : kPlainPortValuePrefix) + name, devFolder + "/" + name});
    }
    return ports;
}

void SetTtyFolders(std::string sysClassTty, std::string devFolder)
{
    auto& f = TtyFolders();
    std::lock_guard lock(f.mutex);
    f.sysClassTty = sysClassTty.empty() ? DefaultSysClassTty() : std::move(sysClassTty);
    f.dev = devFolder.empty() ? "/dev" : std::move(devFolder);
}

void SetProcFolder(std::string procFolder)
{
    auto& f = TtyFolders();
    std::lock_guard lock(f.mutex);
    f.proc = procFolder.empty() ? "/proc" : std::move(procFolder);
}

bool IsConsolePort(const std::string& portName)
{
    const auto path = ResolvePortPath(portName);
    if (!path)
        return false;
    const auto [sys, dev] = CurrentTtyFolders();
    const TConsoles consoles = ReadConsoles(sys, CurrentProcFolder());
    const auto named = [&](const std::string& name) {
        return !name.empty() && std::find(consoles.Names.begin(), consoles.Names.end(), name) != consoles.Names.end();
    };
    std::error_code ec;
    const fs::path real = fs::canonical(*path, ec);
    if (named(fs::path(*path).filename().string()) || (!ec && named(real.filename().string())))
        return true;
    // Reached by another name (a link of /dev/serial/by-id, say): the same device number.
    struct stat st {};
    if (::stat(path->c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const std::string number = std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
    return std::find(consoles.Numbers.begin(), consoles.Numbers.end(), number) != consoles.Numbers.end();
}

std::vector<TSerialCommEntry> ReadSerialCommMap()
{
    const auto [sys, dev] = CurrentTtyFolders();
    std::vector<TSerialCommEntry> map = ScanTtyPorts(sys, dev);
    for (auto& entry : RegReadValues(TRegRoot::LocalMachine, kSerialCommKey)) {
        auto& [name, data] = entry;
        if (data.Type != TRegDataType::String)
            continue;
        const std::string& port = data.Text;
        const bool listed = std::any_of(map.begin(), map.end(), [&port](const auto& e) { return e.PortName == port; });
        if (!listed)
            map.push_back({std::move(name), std::move(data.Text)});
    }
    return map;
}

bool RegisterSerialPort(std::string_view valueName, std::string_view portName)
{
    return RegWriteString(TRegRoot::LocalMachine, kSerialCommKey, valueName, portName);
}

bool UnregisterSerialPort(std::string_view valueName)
{
    return RegDeleteValue(TRegRoot::LocalMachine, kSerialCommKey, valueName);
}

std::optional<std::string> DeviceMapResolve(const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos)
        return std::nullopt;
    const auto [sys, dev] = CurrentTtyFolders();
    for (auto& port : ScanTtyPorts(sys, dev)) {
        if (fs::path(port.PortName).filename() == name)
            return std::move(port.PortName);
    }
    return std::nullopt;
}

void InstallDeviceMapResolver()
{
    SetPortResolver(&DeviceMapResolve);
}

namespace {
// Every program that carries the device map looks port names up in it from the start.
[[maybe_unused]] const bool kResolverInstalled = (InstallDeviceMapResolver(), true);
}  // namespace

}  // namespace axo
