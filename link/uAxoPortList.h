// The search of the serial ports for loggers: the ports of the device map are probed one after the
// other on a background thread at 9600 baud; the loggers of the program's own family are offered
// in the window's port box, the previously used port preselected.
#pragma once

#include "link/uLoggerFrame.h"
#include "platform/uClock.h"
#include "platform/uMessages.h"
#include "platform/uSerial.h"
#include "platform/uThread.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QComboBox;

namespace axo {

// Search states of a port.
inline constexpr uint8_t kPortStateNew = 0;
inline constexpr uint8_t kPortStateProbing = 1;  // stays so when the port cannot be opened
inline constexpr uint8_t kPortStateNoLogger = 2;
inline constexpr uint8_t kPortStateRefused = 3;  // a device the program does not accept
inline constexpr uint8_t kPortStateFound = 4;

// The only search mode in use: one thread probes all ports.
inline constexpr int kSearchAllPorts = 3;
// Command byte that makes Transceive8 send a wake frame.
inline constexpr uint8_t kWakeCommand = 255;

class TAxoPort {
public:
    std::string PortName;
    bool UsbVirtual = false;
    bool Searched = false;
    uint16_t DeviceClass = 0;
    uint16_t FirmwareVersion = 0;
    uint32_t SerialNumber = 0;
    std::string DeviceName;
    uint8_t SearchState = kPortStateNew;
};

// Owns its ports; clearing it frees them.
class TAxoPortList {
public:
    size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    TAxoPort& operator[](size_t i) { return *items_.at(i); }
    const TAxoPort& operator[](size_t i) const { return *items_.at(i); }
    TAxoPort& Add(std::unique_ptr<TAxoPort> port);
    void Clear() { items_.clear(); }
    // Moves every port of other to the end of this list; other is empty afterwards.
    void TakeAll(TAxoPortList& other);

private:
    std::vector<std::unique_ptr<TAxoPort>> items_;
};

struct TValidAxoClass {
    uint16_t DeviceClass = 0;
    uint16_t LowestVersion = 0;
    uint16_t HighestVersion = 0;
};
using TValidAxoClasses = std::vector<TValidAxoClass>;

void SetValidClassCount(int count);
// An index outside the count is ignored.
void SetValidClass(int index, uint16_t deviceClass, uint16_t lowestVersion, uint16_t highestVersion);
bool IsValidClass(const TAxoPort& port);

// The classes that IdentifyLogger knows at all.
bool IsKnownLoggerClass(uint16_t deviceClass);

// 1 when a search thread was started, 0 when one is running already.
int StartPortSearch(TWindowHandle window, int mode);
// A search on the first call of the program only.
void StartPortSearchOnce(TWindowHandle window);
// A port arriving or leaving starts a search; every other notification is ignored.
void HandleDeviceChange(TWindowHandle window, const TMessage& message);
// Moves the ports of the ended search into the result list and allows the next search.
void TakeSearchResults();
// Whether a job of the window holds the remembered port while the search results come in.
enum class TPortHeld { No, ByJob };
// TakeSearchResults, then one item per found logger; the remembered port selected, else item 0.
// While a job holds the remembered port the search could not open it: its item stays in the box as
// the job's port, in its place among the ports and selected, so the box is as before the job.
void FillPortCombo(QComboBox* box, TPortHeld held = TPortHeld::No);
// After FillPortCombo: a box that the search left without an item shows the port that the command
// line named ("p:"), as the remembered port that the jobs then use; a box with items, or no port on
// the command line, stays as it is.
void ShowCommandLinePort(QComboBox* box);
// "COM4, SN1234567" and ", name" when the logger has a name.
std::string PortText(const TAxoPort& port);
// The chosen item's port becomes the remembered port; the remembered values are returned.
void GetSelectedPort(QComboBox* box, std::string& portText, std::string& portName);
void GetSelectedPortName(QComboBox* box, std::string& portName);

// The ports of the last search that the window took over.
const TAxoPortList& PortSearchResults();
// Remembered port name and text; at first from the command line ("p:" and "n:").
std::string RememberedPortName();
std::string RememberedPortText();
bool PortSearchRunning();

// At program end: asks a running search to stop and waits up to bound for it; true when none runs.
bool StopPortSearch(std::chrono::milliseconds bound);
// Back to the state of program start (tests): no search, empty lists, empty filter, searched-once
// cleared, remembered values read again from the command line.
void ResetPortSearch();

// The probe, on the search thread. cancel cuts pauses short and stops between tries.
using TAnswer8 = std::array<uint8_t, kLoggerFrameSize>;
bool Transceive8(TSerialPort& port, uint8_t command, const std::array<uint8_t, 6>& params, TAnswer8& answer);
bool Send8(TSerialPort& port, uint8_t command, const std::array<uint8_t, 6>& params, TAnswer8& answer,
           const TCancelFlag* cancel = nullptr);
void IdentifyLogger(TAxoPort& port, const TCancelFlag* cancel = nullptr);

// The search thread: starts at once, probes the ports it was given (all for index -1, else the one
// port of that index), hands them to the search list and posts WM_USER+2 (mode, index).
class TAxoPortThread : public TThread {
public:
    static std::shared_ptr<TAxoPortThread> Create(TWindowHandle window, int portIndex, int mode, TAxoPortList ports);
    TAxoPortThread(TWindowHandle window, int portIndex, int mode, TAxoPortList ports);

protected:
    void Execute() override;

private:
    TWindowHandle window_;
    int portIndex_;
    int mode_;
    TAxoPortList ports_;
};

}  // namespace axo
