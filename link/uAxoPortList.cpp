/*
 * Keeps one process-wide search state behind a mutex. StartPortSearch copies the serial device map
 * into a port list and hands it to a TAxoPortThread, which probes each eligible port with the
 * logger's identify sequence. When the thread ends, it moves its ports into searchList and posts
 * kMsgPortSearch. The window then calls FillPortCombo, which moves the results into resultList and
 * lists the found ports, each combo item carrying its index. GetSelectedPort maps the chosen item
 * back to its port and remembers that port's name and text, which are first seeded from the
 * command line.
 */
#include "link/uAxoPortList.h"

#include "common/uAnsiText.h"
#include "common/uWinTools1V4.h"
#include "link/uDeviceConstants.h"
#include "link/uLoggerExchange.h"
#include "link/uRS232c1V2.h"
#include "link/uSearchProbe.h"
#include "platform/uDeviceMap.h"
#include "platform/uDeviceNotify.h"

#include <QComboBox>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <mutex>

namespace axo {

namespace {

// Send8 sends a request up to this many times; after each failure it pauses kProbeRetryPauseMs and
// sends two wake frames.
constexpr int kSendTries = 3;
constexpr int kProbeRetryPauseMs = 200;
constexpr int kProbeBaud = 9600;
// How long the module's destructor and ResetPortSearch wait for the search thread after asking it
// to end.
constexpr std::chrono::seconds kEndOfProgramBound{10};

struct TSearchModule {
    TSearchModule()
    {
        // The job registry must outlive this module: the search thread leaves through it.
        (void)RunningJobCount();
    }
    ~TSearchModule()
    {
        // No search thread may outlive the lists it hands over.
        thread.Terminate();
        thread.WaitFinished(kEndOfProgramBound);
    }

    std::mutex mutex;
    TAxoPortList searchList;  // filled by the search thread when it ends
    TAxoPortList resultList;  // the window's: the combo items index into it
    // Set when a search starts and cleared only when its results are taken or on reset, so any
    // StartPortSearch in between returns 0.
    bool running = false;
    // Lets StartPortSearchOnce start a search only once until ResetPortSearch clears it.
    bool searchedOnce = false;
    bool rememberedLoaded = false;
    std::string rememberedName;
    std::string rememberedText;
    TValidAxoClasses validClasses;
    TJobHandle thread;

    // Reads the p: and n: command-line values only once; later selections overwrite them in
    // memory, and the flag keeps those selections from being replaced by the command line again.
    // Callers hold the mutex.
    void LoadRemembered()
    {
        if (rememberedLoaded)
            return;
        rememberedName = GetCmdLineValue("p:", "");
        rememberedText = GetCmdLineValue("n:", "");
        rememberedLoaded = true;
    }
};

TSearchModule& Module()
{
    static TSearchModule module;
    return module;
}

// Blanks and control characters off both ends of a name the logger sent.
std::string TrimName(const std::string& raw)
{
    // Any byte at or below the blank, including 0, is trimmed, while bytes above 127 are kept
    // because of the unsigned cast; for example, "  AB\0\0" gives "AB", and an all-blank name
    // leaves first past last and gives an empty string.
    const auto keep = [](char c) { return static_cast<unsigned char>(c) > ' '; };
    const auto first = std::find_if(raw.begin(), raw.end(), keep);
    const auto last = std::find_if(raw.rbegin(), raw.rend(), keep).base();
    return first < last ? std::string(first, last) : std::string();
}

bool ProbedOn(int windowsVersion, const TAxoPort& port)
{
    // From Windows 2000 on only USB virtual ports are probed; unknown versions probe every port.
    return windowsVersion < 6 || port.UsbVirtual;
}

// Whether the device map still lists the port. The list of a search is read at its start; a port
// gone since (a simulated logger ended, an adapter pulled) may have passed its name on to another
// device, such as a pseudo-terminal number that another process's simulated logger now serves.
bool StillListed(const TAxoPort& port)
{
    // The map is read again for each port, and a port counts as listed by its name alone.
    const auto map = ReadSerialCommMap();
    return std::any_of(map.begin(), map.end(), [&](const TSerialCommEntry& e) { return e.PortName == port.PortName; });
}

}  // namespace

// ---- lists and filter ----

TAxoPort& TAxoPortList::Add(std::unique_ptr<TAxoPort> port)
{
    // The returned reference stays valid as the list grows, because the vector holds pointers and
    // later push_backs move only those.
    items_.push_back(std::move(port));
    return *items_.back();
}

void TAxoPortList::TakeAll(TAxoPortList& other)
{
    for (auto& p : other.items_)
        items_.push_back(std::move(p));
    // The moved-from entries are null pointers, so clearing keeps the other list from holding
    // empty slots.
    other.items_.clear();
}

void SetValidClassCount(int count)
{
    auto& m = Module();
    std::lock_guard lock(m.mutex);
    // A negative count gives an empty filter, which IsValidClass treats as accepting every class.
    m.validClasses.resize(static_cast<size_t>(std::max(count, 0)));
}

void SetValidClass(int index, uint16_t deviceClass, uint16_t lowestVersion, uint16_t highestVersion)
{
    auto& m = Module();
    std::lock_guard lock(m.mutex);
    // An index outside the size set by SetValidClassCount is ignored.
    if (index < 0 || static_cast<size_t>(index) >= m.validClasses.size())
        return;
    m.validClasses[static_cast<size_t>(index)] = {deviceClass, lowestVersion, highestVersion};
}

bool IsValidClass(const TAxoPort& port)
{
    auto& m = Module();
    std::lock_guard lock(m.mutex);
    if (m.validClasses.empty())
        return true;
    const uint16_t v = port.FirmwareVersion;
    // A lowest version of 0 accepts every version of the class, and a highest of 0 sets no upper
    // bound; otherwise the range is inclusive, so 0x0102 to 0x0200 accepts 0x0150 but not 0x0201.
    return std::any_of(m.validClasses.begin(), m.validClasses.end(), [&](const TValidAxoClass& c) {
        return c.DeviceClass == port.DeviceClass &&
               (c.LowestVersion == 0 || (c.HighestVersion == 0 && v >= c.LowestVersion) ||
                (v >= c.LowestVersion && v <= c.HighestVersion));
    });
}

bool IsKnownLoggerClass(uint16_t deviceClass)
{
    return deviceClass == device::kClassAxo40 || deviceClass == device::kClassAxo42 ||
           deviceClass == device::kClassAxo880;
}

// ---- search ----

int StartPortSearch(TWindowHandle window, int mode)
{
    auto& m = Module();
    std::lock_guard lock(m.mutex);
    // Returns 1 only when a search starts; only the all-ports mode starts one, and never while
    // another is running.
    if (m.running || mode != kSearchAllPorts)
        return 0;
    m.running = true;
    // Cleared so that results of a search that ended but was never taken do not mix with the new
    // ones.
    m.searchList.Clear();
    TAxoPortList ports;
    for (auto& entry : ReadSerialCommMap()) {
        auto port = std::make_unique<TAxoPort>();
        port->PortName = std::move(entry.PortName);
        // The map entry's value name decides whether the port is a USB virtual one, compared
        // without case.
        port->UsbVirtual = StartsWithNoCase(entry.ValueName, kUsbPortValuePrefix);
        ports.Add(std::move(port));
    }
    // A port index of -1 makes the thread go through every port in the list.
    auto thread = TAxoPortThread::Create(window, -1, mode, std::move(ports));
    m.thread = thread->Handle();
    // The thread is resumed while the lock is still held. Its final step takes the same mutex, so
    // it cannot publish results before running and the handle are set.
    thread->Resume();
    return 1;
}

void StartPortSearchOnce(TWindowHandle window)
{
    {
        auto& m = Module();
        std::lock_guard lock(m.mutex);
        if (m.searchedOnce)
            return;
        // The flag is set even when StartPortSearch then returns 0 because a search is already
        // running.
        m.searchedOnce = true;
    }
    // Called outside the lock, because StartPortSearch takes the same non-recursive mutex.
    StartPortSearch(window, kSearchAllPorts);
}

void HandleDeviceChange(TWindowHandle window, const TMessage& message)
{
    // Only arrivals and completed removals of port-type devices start a search.
    if (message.Msg != WM_DEVICECHANGE || message.LParam != DBT_DEVTYP_PORT)
        return;
    if (message.WParam == DBT_DEVICEARRIVAL || message.WParam == DBT_DEVICEREMOVECOMPLETE)
        StartPortSearch(window, kSearchAllPorts);
}

void TakeSearchResults()
{
    auto& m = Module();
    std::lock_guard lock(m.mutex);
    // The whole list is replaced, so the indexes held by the combo's items are stale until the
    // combo is refilled.
    m.resultList.Clear();
    m.resultList.TakeAll(m.searchList);
    m.running = false;
}

std::string PortText(const TAxoPort& port)
{
    std::string text = port.PortName + ", SN" + std::to_string(port.SerialNumber);
    if (!port.DeviceName.empty())
        text += ", " + port.DeviceName;
    return text;
}

void FillPortCombo(QComboBox* box, TPortHeld held)
{
    // The job's item as the box shows it (the box is disabled while the job runs).
    const QString heldText = box && box->currentIndex() >= 0 ? box->currentText() : QString();
    // The results are taken and the running flag is cleared even when there is no box.
    TakeSearchResults();
    if (!box)
        return;
    struct TItem {
        QString Text;
        int Index;
        bool Remembered;
    };
    std::vector<TItem> items;
    {
        auto& m = Module();
        std::lock_guard lock(m.mutex);
        m.LoadRemembered();
        // The remembered port is shown without a search result only while a job holds it and a
        // name is remembered.
        const bool keep = held == TPortHeld::ByJob && !m.rememberedName.empty();
        // The box's current text is used when there is one, otherwise the remembered port name.
        const QString keptText = heldText.isEmpty() ? QString::fromStdString(m.rememberedName) : heldText;
        bool kept = false;
        for (size_t i = 0; i < m.resultList.Count(); ++i) {
            const TAxoPort& port = m.resultList[i];
            const bool remembered = port.PortName == m.rememberedName;
            if (port.SearchState == kPortStateFound) {
                items.push_back({QString::fromStdString(PortText(port)), static_cast<int>(i), remembered});
                kept = kept || remembered;
            } else if (keep && remembered && !kept) {
                // No search result stands behind it: the jobs take the remembered port, which it names.
                items.push_back({keptText, -1, true});
                // The held item takes the remembered port's place in list order; for example, with
                // COM1 found and the remembered COM3 not found, the box shows COM1's text at index
                // 0, then the held text carrying -1, selected.
                kept = true;
            }
        }
        // The remembered port does not appear in the results at all, so its item goes at the end.
        if (keep && !kept)
            items.push_back({keptText, -1, true});
    }
    // The box is filled without the module lock: its signals may ask for the selected port.
    box->hidePopup();
    box->clear();
    int selected = 0;
    for (const auto& item : items) {
        // The item's data is the resultList index, or -1, which GetSelectedPort skips so that it
        // keeps the remembered port.
        box->addItem(item.Text, QVariant(item.Index));
        if (item.Remembered)
            selected = box->count() - 1;
    }
    if (box->count() > 0)
        box->setCurrentIndex(selected);
}

void ShowCommandLinePort(QComboBox* box)
{
    // Acts only on an empty box, and only when a p: value was given.
    if (!box || box->count() > 0 || GetCmdLineValue("p:", "").empty())
        return;
    // No search result stands behind the item: the jobs take the remembered port, which it names.
    box->addItem(QString::fromStdString(RememberedPortName()), QVariant(-1));
    box->setCurrentIndex(0);
}

void GetSelectedPort(QComboBox* box, std::string& portText, std::string& portName)
{
    int index = -1;
    if (box && box->currentIndex() >= 0) {
        bool ok = false;
        index = box->currentData().toInt(&ok);
        // Item data that is not an integer counts as -1.
        if (!ok)
            index = -1;
    }
    auto& m = Module();
    std::lock_guard lock(m.mutex);
    m.LoadRemembered();
    // A negative or stale index leaves the remembered values as they are, so an empty box still
    // gives the command-line port.
    if (index >= 0 && static_cast<size_t>(index) < m.resultList.Count()) {
        m.rememberedName = m.resultList[static_cast<size_t>(index)].PortName;
        m.rememberedText = PortText(m.resultList[static_cast<size_t>(index)]);
    }
    portText = m.rememberedText;
    portName = m.rememberedName;
}

void GetSelectedPortName(QComboBox* box, std::string& portName)
{
    std::string text;
    GetSelectedPort(box, text, portName);
}

const TAxoPortList& PortSearchResults()
{
    return Module().resultList;
}

std::string RememberedPortName()
{
    auto& m = Module();
    std::lock_guard lock(m.mutex);
    m.LoadRemembered();
    return m.rememberedName;
}

std::string RememberedPortText()
{
    auto& m = Module();
    std::lock_guard lock(m.mutex);
    m.LoadRemembered();
    return m.rememberedText;
}

bool PortSearchRunning()
{
    auto& m = Module();
    std::lock_guard lock(m.mutex);
    return m.running;
}

bool StopPortSearch(std::chrono::milliseconds bound)
{
    // The handle is copied under the lock, while stopping and waiting happen outside it, because
    // the ending thread takes the mutex to publish its ports.
    TJobHandle thread;
    {
        auto& m = Module();
        std::lock_guard lock(m.mutex);
        thread = m.thread;
    }
    thread.Terminate();
    return thread.WaitFinished(bound);
}

void ResetPortSearch()
{
    // Stops any running search first, so that no thread posts into the lists after they are
    // cleared.
    StopPortSearch(kEndOfProgramBound);
    auto& m = Module();
    std::lock_guard lock(m.mutex);
    m.searchList.Clear();
    m.resultList.Clear();
    m.running = false;
    m.searchedOnce = false;
    // Clearing this makes the next access read the command-line values again.
    m.rememberedLoaded = false;
    m.rememberedName.clear();
    m.rememberedText.clear();
    m.validClasses.clear();
    m.thread.Reset();
}

// ---- probe ----

bool Transceive8(TSerialPort& port, uint8_t command, const std::array<uint8_t, 6>& params, TAnswer8& answer)
{
    const bool wake = command == kWakeCommand;
    const TFrameBytes request = wake ? kWakeFrame : TLoggerRequest{command, params}.Encode();
    // The request is placed in the answer buffer and handed to ExchangeLoggerFrame; a wake frame
    // is passed an answer length of 0.
    std::copy(request.begin(), request.end(), answer.begin());
    const TLoggerExchange r = ExchangeLoggerFrame(port, answer, wake ? 0 : answer.size());
    return !r.PortError && r.Check == TAnswerCheck::Valid;
}

bool Send8(TSerialPort& port, uint8_t command, const std::array<uint8_t, 6>& params, TAnswer8& answer,
           const TCancelFlag* cancel)
{
    // The cancel flag is checked before each try, and a Sleep that returns false ends the loop at
    // once; the wake frames' own results are ignored.
    for (int tries = 0; tries < kSendTries; ++tries) {
        if (cancel && cancel->Requested())
            return false;
        if (Transceive8(port, command, params, answer))
            return true;
        if (!Clock()->Sleep(kProbeRetryPauseMs, cancel))
            return false;
        Transceive8(port, kWakeCommand, {}, answer);
        Transceive8(port, kWakeCommand, {}, answer);
    }
    return false;
}

void IdentifyLogger(TAxoPort& port, const TCancelFlag* cancel)
{
    // The state stays Probing when the port cannot be opened, becomes NoLogger once it is open,
    // Refused for an unknown or filtered class, and Found only after every step.
    port.SearchState = kPortStateProbing;
    // Declared before the port, so it goes only after the port is closed.
    const TSearchProbeHold hold(port.PortName);
    TSerialPort com = OpenComPort(port.PortName, kProbeBaud, kPortModeProbe);
    if (!com.IsOpen())
        return;
    port.SearchState = kPortStateNoLogger;
    TAnswer8 a{};
    Transceive8(com, kWakeCommand, {}, a);
    Transceive8(com, kWakeCommand, {}, a);

    const auto& probe = device::kHelloProbe;
    // The hello request uses command 0 with the probe parameters, and answer bytes 2 and 3 must
    // match the expected pair.
    if (!Send8(com, 0, probe, a, cancel) || a[2] != device::kHelloAnswerR2 || a[3] != device::kHelloAnswerR3)
        return;
    if (!Send8(com, 1, {1, 0, 0, 0, 0, 1}, a, cancel))
        return;
    // Class and version are read big-endian from bytes 2 to 5; for example, a[4] = 0x01 and a[5] =
    // 0x23 give version 0x0123.
    port.DeviceClass = static_cast<uint16_t>(a[2] << 8 | a[3]);
    port.FirmwareVersion = static_cast<uint16_t>(a[4] << 8 | a[5]);
    if (!IsKnownLoggerClass(port.DeviceClass) || !IsValidClass(port)) {
        port.SearchState = kPortStateRefused;
        return;
    }
    if (!Send8(com, 1, {3}, a, cancel))
        return;
    // The serial number is read little-endian from bytes 1 to 4; for example, 0x10, 0x27, 0, 0
    // gives 10000.
    port.SerialNumber = static_cast<uint32_t>(a[1]) | static_cast<uint32_t>(a[2]) << 8 |
                        static_cast<uint32_t>(a[3]) << 16 | static_cast<uint32_t>(a[4]) << 24;
    // Only these two classes are asked for a name: two requests of six bytes each from answer
    // bytes 1 to 6, twelve bytes in all, then trimmed and converted.
    if (port.DeviceClass == device::kClassAxo40 || port.DeviceClass == device::kClassAxo880) {
        std::string raw;
        for (uint8_t chunk = 0; chunk < 2; ++chunk) {
            if (!Send8(com, 3, {5, chunk}, a, cancel))
                return;
            // All six bytes are appended, including any zero bytes, and TrimName removes them from
            // the ends.
            raw.append(reinterpret_cast<const char*>(&a[1]), 6);
        }
        port.DeviceName = Win1252ToUtf8(TrimName(raw));
    }
    port.SearchState = kPortStateFound;
}

// ---- thread ----

std::shared_ptr<TAxoPortThread> TAxoPortThread::Create(TWindowHandle window, int portIndex, int mode,
                                                       TAxoPortList ports)
{
    return std::make_shared<TAxoPortThread>(window, portIndex, mode, std::move(ports));
}

TAxoPortThread::TAxoPortThread(TWindowHandle window, int portIndex, int mode, TAxoPortList ports)
    : window_(window), portIndex_(portIndex), mode_(mode), ports_(std::move(ports))
{
}

void TAxoPortThread::Execute()
{
    try {
        const int version = GetWindowsVersion();
        // The terminate check ends the loop between ports, and the flag passed to IdentifyLogger
        // also cancels it inside a probe.
        for (size_t i = 0; i < ports_.Count() && !Terminated(); ++i) {
            TAxoPort& port = ports_[i];
            // A non-negative port index restricts the search to that one port.
            if (portIndex_ >= 0 && static_cast<size_t>(portIndex_) != i)
                continue;
            // A probe frame on the system's console would be written onto it, one on a port that
            // left the map since the search began onto whatever device now has its name.
            if (!ProbedOn(version, port) || IsConsolePort(port.PortName) || !StillListed(port))
                continue;
            // Set only for ports that are actually probed, so skipped ports keep their earlier
            // flag.
            port.Searched = true;
            IdentifyLogger(port, &TerminateFlag());
        }
    } catch (...) {
        // Nothing of the search reaches the window but its end.
    }
    {
        // Reached after an exception as well, so the ports probed up to that point are still
        // published.
        auto& m = Module();
        std::lock_guard lock(m.mutex);
        m.searchList.Clear();
        m.searchList.TakeAll(ports_);
    }
    // Posted after the ports are in searchList, so the window's FillPortCombo finds them; the
    // message carries the mode and the port index.
    PostMessage(window_, kMsgPortSearch, mode_, portIndex_);
}

}  // namespace axo
