#include "platform/uDeviceMap.h"

#include "platform/uRegistry.h"
#include "platform/uSerial.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <tuple>

namespace axo {

namespace fs = std::filesystem;

namespace {

struct TTtyFolders {
    std::mutex mutex;
    std::string sysClassTty = "/sys/class/tty";
    std::string dev = "/dev";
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
    f.sysClassTty = sysClassTty.empty() ? "/sys/class/tty" : std::move(sysClassTty);
    f.dev = devFolder.empty() ? "/dev" : std::move(devFolder);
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
