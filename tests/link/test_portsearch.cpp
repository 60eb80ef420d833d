// The port search end to end: simulated devices on pseudo-terminals registered in the device map,
// probed by the search thread, offered in a real combo box.
#include "common/uFiles1V1.h"
#include "common/uWinTools1V4.h"
#include "link/uAxoPortList.h"
#include "link/uDeviceConstants.h"
#include "platform/uDeviceMap.h"
#include "platform/uDeviceNotify.h"
#include "platform/uRegistry.h"
#include "sim/uSimPeer.h"
#include "sim/uSimRegistration.h"
#include "tests/support/support_files.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QProcess>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace axo;
using namespace std::chrono_literals;

namespace {

// Answers the identification requests of the probe the way a logger does.
class TIdentityDevice : public sim::ISimDevice {
public:
    TIdentityDevice(uint16_t deviceClass, uint16_t version, uint32_t serial, std::string name)
        : class_(deviceClass), version_(version), serial_(serial), name_(std::move(name))
    {
        name_.resize(12, ' ');
    }

    std::optional<std::vector<uint8_t>> Handle(const sim::TFrame& f) override
    {
        const uint8_t command = f[0] & 0x3F;
        const auto b = [](uint32_t v, int shift) { return static_cast<uint8_t>(v >> shift); };
        if (command == 1 && f[1] == 1)
            return sim::Answer8(device::kStatusOk, 0, b(class_, 8), b(class_, 0), b(version_, 8), b(version_, 0));
        if (command == 1 && f[1] == 3)
            return sim::Answer8(device::kStatusOk, b(serial_, 0), b(serial_, 8), b(serial_, 16), b(serial_, 24));
        if (command == 3 && f[1] == 5 && f[2] < 2) {
            const auto* n = reinterpret_cast<const uint8_t*>(name_.data()) + 6 * f[2];
            return sim::Answer8(device::kStatusOk, n[0], n[1], n[2], n[3], n[4], n[5]);
        }
        return std::nullopt;
    }

private:
    uint16_t class_;
    uint16_t version_;
    uint32_t serial_;
    std::string name_;
};

class PortSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTtyFolders(noTty_.Path(), "/dev");
        SetProcFolder(noTty_.Path());
        ClearDeviceMap();
        SetCmdLineArgs({});
        ResetPortSearch();
        SetOsVersionQuery({});
    }
    void TearDown() override
    {
        EXPECT_TRUE(StopPortSearch(30s));
        ResetPortSearch();
        ClearDeviceMap();
        SetTtyFolders({}, {});
        SetProcFolder({});
        SetOsVersionQuery({});
    }

    static void ClearDeviceMap()
    {
        for (const auto& [name, data] : RegReadValues(TRegRoot::LocalMachine, kSerialCommKey))
            UnregisterSerialPort(name);
    }

    // A simulated port registered under "\Device\VCP<key>" (or "\Device\Serial<key>").
    sim::TSimPeer& AddPeer(const std::string& key, std::shared_ptr<sim::ISimDevice> device, bool usb = true)
    {
        peers_.push_back(std::make_unique<sim::TSimPeer>(std::move(device)));
        EXPECT_TRUE(peers_.back()->IsOpen());
        Register(key, peers_.back()->SlavePath(), usb);
        return *peers_.back();
    }
    sim::TSimPeer& AddLogger(const std::string& key, uint16_t cls, uint32_t serial, const std::string& name = "",
                             bool usb = true)
    {
        // The loggers of the suite are the full simulated models; other classes answer only the probe.
        const auto family = cls == device::kClassAxo40    ? std::optional(sim::TSimFamily::Axo40)
                            : cls == device::kClassAxo42  ? std::optional(sim::TSimFamily::Axo42)
                            : cls == device::kClassAxo880 ? std::optional(sim::TSimFamily::Axo880)
                                                          : std::nullopt;
        if (family)
            return AddPeer(key, sim::MakeSimLogger(*family, serial, name), usb);
        return AddPeer(key, std::make_shared<TIdentityDevice>(cls, 0x0105, serial, name), usb);
    }
    void Register(const std::string& key, const std::string& path, bool usb = true)
    {
        ASSERT_TRUE(RegisterSerialPort(std::string(usb ? kUsbPortValuePrefix : kPlainPortValuePrefix) + key, path));
        paths_[key] = path;
    }

    // Runs one search to its end; false when WM_USER+2 did not come.
    bool Search(QComboBox& box)
    {
        queue_.Clear();
        if (StartPortSearch(queue_.Handle(), kSearchAllPorts) != 1)
            return false;
        if (!WaitSearchEnd())
            return false;
        FillPortCombo(&box);
        return true;
    }
    bool WaitSearchEnd()
    {
        const auto m = queue_.WaitFor([](const TMessage& m) { return m.Msg == kMsgPortSearch; }, 60s);
        return m && *m == TMessage{kMsgPortSearch, kSearchAllPorts, -1};
    }

    static std::vector<std::string> Items(const QComboBox& box)
    {
        std::vector<std::string> items;
        for (int i = 0; i < box.count(); ++i)
            items.push_back(box.itemText(i).toStdString());
        return items;
    }
    // The search state of every port, by the key it was registered under.
    std::map<std::string, int> States() const
    {
        std::map<std::string, int> states;
        const auto& results = PortSearchResults();
        for (size_t i = 0; i < results.Count(); ++i)
            for (const auto& [key, path] : paths_)
                if (results[i].PortName == path)
                    states[key] = results[i].SearchState;
        return states;
    }
    // The port of the last search registered under key, or nullptr.
    const TAxoPort* Result(const std::string& key) const
    {
        const auto& results = PortSearchResults();
        for (size_t i = 0; i < results.Count(); ++i)
            if (results[i].PortName == paths_.at(key))
                return &results[i];
        return nullptr;
    }
    const std::string& PathOf(const std::string& key) { return paths_[key]; }

    TScopedClock fast_{0.02};
    TMessageQueue queue_;
    std::vector<std::unique_ptr<sim::TSimPeer>> peers_;
    std::map<std::string, std::string> paths_;
    const test::TScratchDir noTty_;
};

TEST_F(PortSearch, FindsTheLoggersOfTheProgramsFamilyOnSeveralPorts)
{
    AddLogger("a880", device::kClassAxo880, 1234567, "  Lager 7\t");
    AddLogger("b42", device::kClassAxo42, 7654321, "never read");
    AddLogger("c40", device::kClassAxo40, 555, "Other family");
    AddLogger("d7", device::kClassAxo7, 9);
    AddPeer("silent", nullptr).SetAnswerHello(false);
    auto& wrong = AddPeer("wronghello", std::make_shared<TIdentityDevice>(device::kClassAxo880, 1, 2, "x"));
    wrong.SetHandler(0, [](const sim::TFrame&) {
        return std::optional(sim::Answer8(device::kStatusOk, 0, device::kHelloAnswerR2, 0x00));
    });
    Register("missing", "/nonexistent/ttyAXO");
    // A port that a job holds cannot be probed.
    auto& held = AddLogger("held", device::kClassAxo880, 42, "busy");
    TSerialPort job;
    ASSERT_TRUE(job.Open(held.SlavePath()));

    QComboBox box;
    SetValidClassCount(1);
    SetValidClass(0, device::kClassAxo880, 0, 0);
    ASSERT_TRUE(Search(box));
    const std::map<std::string, int> want = {
        {"a880", kPortStateFound},      {"b42", kPortStateRefused},     {"c40", kPortStateRefused},
        {"d7", kPortStateRefused},      {"silent", kPortStateNoLogger}, {"wronghello", kPortStateNoLogger},
        {"missing", kPortStateProbing}, {"held", kPortStateProbing},
    };
    EXPECT_EQ(States(), want);
    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.itemText(0).toStdString(), PathOf("a880") + ", SN1234567, Lager 7");

    // The AXO42 build of the same search: listed without a name.
    SetValidClass(0, device::kClassAxo42, 0, 0);
    ASSERT_TRUE(Search(box));
    EXPECT_EQ(Items(box), std::vector<std::string>{PathOf("b42") + ", SN7654321"});
    EXPECT_EQ(States().at("a880"), kPortStateRefused);
}

TEST_F(PortSearch, NameIsTrimmedAndConvertedFromWindows1252)
{
    // Raw name bytes as a logger may hold them.
    const auto raw = [](uint32_t serial, std::string bytes) {
        return std::make_shared<TIdentityDevice>(device::kClassAxo40, 1, serial, std::move(bytes));
    };
    AddPeer("n1", raw(1, std::string("\x01 Lager \xB0"
                                     "C  \x7F",
                                     12)));
    AddPeer("n2", raw(2, "ABCDEFGHIJKLMNOP"));  // only twelve characters exist
    AddPeer("n3", raw(3, "            "));
    QComboBox box;
    SetValidClassCount(1);
    SetValidClass(0, device::kClassAxo40, 0, 0);
    ASSERT_TRUE(Search(box));
    EXPECT_EQ(Items(box), (std::vector<std::string>{PathOf("n1") + ", SN1, Lager \xC2\xB0"
                                                                   "C",
                                                    PathOf("n2") + ", SN2, ABCDEFGHIJKL", PathOf("n3") + ", SN3"}));
}

TEST_F(PortSearch, RememberedPortIsSelectedWhenItIsNotFirst)
{
    AddLogger("first", device::kClassAxo880, 100, "one");
    AddLogger("second", device::kClassAxo880, 200, "two");
    AddLogger("third", device::kClassAxo880, 300, "three");
    SetCmdLineArgs({"r:o", "p:" + PathOf("second"), "n:Lager"});
    ResetPortSearch();
    EXPECT_EQ(RememberedPortName(), PathOf("second"));
    EXPECT_EQ(RememberedPortText(), "Lager");

    // Before any search the command-line values are the answer.
    QComboBox box;
    std::string text, name;
    GetSelectedPort(&box, text, name);
    EXPECT_EQ(name, PathOf("second"));
    EXPECT_EQ(text, "Lager");

    SetValidClassCount(1);
    SetValidClass(0, device::kClassAxo880, 0, 0);
    ASSERT_TRUE(Search(box));
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(box.currentIndex(), 1);

    // Choosing another item makes it the remembered port.
    box.setCurrentIndex(2);
    GetSelectedPort(&box, text, name);
    EXPECT_EQ(name, PathOf("third"));
    EXPECT_EQ(text, PathOf("third") + ", SN300, three");
    GetSelectedPortName(&box, name);
    EXPECT_EQ(name, PathOf("third"));
    ASSERT_TRUE(Search(box));
    EXPECT_EQ(box.currentIndex(), 2);
}

TEST_F(PortSearch, SecondSearchIsRefusedWhileOneRuns)
{
    AddPeer("silent", nullptr).SetAnswerHello(false);
    QComboBox box;
    EXPECT_EQ(StartPortSearch(queue_.Handle(), kSearchAllPorts), 1);
    EXPECT_TRUE(PortSearchRunning());
    EXPECT_EQ(StartPortSearch(queue_.Handle(), kSearchAllPorts), 0);
    HandleDeviceChange(queue_.Handle(), {WM_DEVICECHANGE, DBT_DEVICEARRIVAL, DBT_DEVTYP_PORT});
    StartPortSearchOnce(queue_.Handle());
    ASSERT_TRUE(WaitSearchEnd());
    // Until the window took the results, the search stays blocked.
    EXPECT_EQ(StartPortSearch(queue_.Handle(), kSearchAllPorts), 0);
    FillPortCombo(&box);
    EXPECT_FALSE(PortSearchRunning());
    EXPECT_EQ(queue_.All().size(), 1u);
    EXPECT_EQ(States().at("silent"), kPortStateNoLogger);

    // The once-only search was used up by the refused call above.
    StartPortSearchOnce(queue_.Handle());
    EXPECT_FALSE(PortSearchRunning());
}

// The system's console is never probed, under its kernel name or reached by another: a probe would
// write its frames onto it. The consoles are those of a fake sysfs and proc tree.
TEST_F(PortSearch, TheSystemsConsoleIsNeverProbed)
{
    struct Case {
        const char* name;
        const char* portFile;  // the link to the console's device, in the fake /dev
        std::string active;    // class/tty/console/active, none when empty
        std::string consoles;  // proc/consoles, none when empty; %N is the console's device number,
                               // %P the pseudo-terminal's own name (in either)
        bool numberInSysfs;    // class/tty/ttyS0/dev gives the console's device number (else 4:64)
    };
    const Case cases[] = {
        {"named active in sysfs", "ttyS0", "tty0 ttyS0\n", "", false},
        {"listed in proc", "ttyS0", "",
         "tty0                 -WU (E  p  )    4:1\nttyS0                -W- (EC p a)    4:64\n", false},
        {"by its device number in sysfs", "serial-port0", "ttyS0\n", "", true},
        {"by its device number in proc", "serial-port0", "", "ttyXR9               -W- (EC p a)    %N\n", false},
        // The console here is the pseudo-terminal under its own name (%P): the link's own name is
        // another, and the number sysfs gives is not the console's.
        {"a link known by the name it resolves to", "serial-port0", "%P\n", "", false},
        {"another port is the console", "ttyS1", "ttyS0\n", "", false},
    };
    auto& console = AddLogger("console", device::kClassAxo880, 1001, "Konsole");
    AddLogger("other", device::kClassAxo880, 1002, "Anderer");
    struct stat st {};
    ASSERT_EQ(::stat(console.SlavePath().c_str(), &st), 0);
    const std::string number = std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
    const std::string ownName = fs::path(console.SlavePath()).filename().string();
    const auto withNumber = [&](std::string text) {
        if (const size_t at = text.find("%N"); at != std::string::npos)
            text.replace(at, 2, number);
        if (const size_t at = text.find("%P"); at != std::string::npos)
            text.replace(at, 2, ownName);
        return text;
    };
    SetValidClassCount(1);
    SetValidClass(0, device::kClassAxo880, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TScratchDir tree;
        const fs::path sys = fs::path(tree.Path()) / "class/tty";
        const fs::path proc = fs::path(tree.Path()) / "proc";
        const fs::path dev = fs::path(tree.Path()) / "dev";
        for (const fs::path& folder : {sys / "console", sys / "ttyS0", proc, dev})
            fs::create_directories(folder);
        if (!c.active.empty())
            std::ofstream(sys / "console/active") << withNumber(c.active);
        // The console's own number as sysfs gives it; proc gives it in its line.
        std::ofstream(sys / "ttyS0/dev") << (c.numberInSysfs ? number : "4:64") << "\n";
        if (!c.consoles.empty())
            std::ofstream(proc / "consoles") << withNumber(c.consoles);
        fs::create_symlink(console.SlavePath(), dev / c.portFile);
        SetTtyFolders(sys.string(), "/dev");
        SetProcFolder(proc.string());
        Register("console", (dev / c.portFile).string());
        console.ClearLog();

        QComboBox box;
        ASSERT_TRUE(Search(box));
        const bool isConsole = std::string(c.portFile) != "ttyS1";
        EXPECT_EQ(console.Log().empty(), isConsole) << "not a frame goes to the console";
        EXPECT_EQ(States().at("console"), isConsole ? kPortStateNew : kPortStateFound);
        EXPECT_EQ(States().at("other"), kPortStateFound);
        EXPECT_EQ(box.count(), isConsole ? 1 : 2);
        UnregisterSerialPort(std::string(kUsbPortValuePrefix) + "console");
    }
}

// A port that leaves the device map while the search probes another is not probed: its name may
// lead to somebody else's port by then, as a freed pseudo-terminal number does once another
// process (a simulated logger of another settings folder) gets it. The name here is a link that
// is pointed at such a port, which no map of this search lists.
TEST_F(PortSearch, APortThatLeftTheMapDuringTheSearchIsNotProbed)
{
    auto& slow = AddPeer("slow", nullptr);
    slow.SetAnswerHello(false);  // the search spends its tries on it
    sim::TSimPeer gone(sim::MakeSimLogger(sim::TSimFamily::Axo880, 1, "ours"));
    sim::TSimPeer others(sim::MakeSimLogger(sim::TSimFamily::Axo880, 2, "theirs"));
    const test::TScratchDir folder;
    const fs::path link = fs::path(folder.Path()) / "ttyGone";
    fs::create_symlink(gone.SlavePath(), link);
    Register("gone", link.string());
    SetValidClassCount(1);
    SetValidClass(0, device::kClassAxo880, 0, 0);

    queue_.Clear();
    ASSERT_EQ(StartPortSearch(queue_.Handle(), kSearchAllPorts), 1);
    ASSERT_TRUE(slow.WaitForRequests(1, 30s)) << "the search probes the first port";
    // Unregistered first, then its name leads elsewhere: the order in which a simulated logger ends.
    ASSERT_TRUE(UnregisterSerialPort(std::string(kUsbPortValuePrefix) + "gone"));
    fs::remove(link);
    fs::create_symlink(others.SlavePath(), link);
    ASSERT_TRUE(WaitSearchEnd());
    QComboBox box;
    FillPortCombo(&box);
    EXPECT_TRUE(others.Log().empty()) << "not a frame reached a port that is not the search's";
    EXPECT_TRUE(gone.Log().empty());
    EXPECT_EQ(States().at("gone"), kPortStateNew);
    EXPECT_EQ(box.count(), 0);
}

TEST_F(PortSearch, NoPortAtAllStillEndsWithTheMessage)
{
    QComboBox box;
    box.addItem("old");
    ASSERT_TRUE(Search(box));
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(PortSearchResults().Count(), 0u);
    std::string text, name;
    GetSelectedPort(&box, text, name);
    EXPECT_EQ(name, "");
}

TEST_F(PortSearch, WindowsVersionDecidesWhichPortsAreProbed)
{
    // What a probe finds depends on the logger answering within the probe's time-outs; whether a port
    // is probed does not, so only that is asserted once the search has ended.
    AddLogger("usb", device::kClassAxo880, 1, "u");
    auto& plain = AddLogger("plain", device::kClassAxo880, 2, "p", false);
    SetValidClassCount(1);
    SetValidClass(0, device::kClassAxo880, 0, 0);
    struct TCase {
        uint32_t Platform, Major, Minor;
        bool PlainProbed;  // the plain RS-232 port; the USB port is always probed
    } cases[] = {
        {0, 0, 0, true},                // unknown version: every port
        {kPlatformWin95, 4, 90, true},  // ME
        {kPlatformWinNT, 4, 0, true},   // NT 4
        {kPlatformWinNT, 5, 0, false},  // 2000
        {kPlatformWinNT, 5, 1, false},  // XP
        {kPlatformWinNT, 6, 1, false},  // 7
        {kPlatformWinNT, 10, 0, true},  // 10: not known, every port
    };
    for (const auto& c : cases) {
        SetOsVersionQuery([c] { return std::optional<TOsVersionInfo>({c.Platform, c.Major, c.Minor, ""}); });
        plain.ClearLog();
        QComboBox box;
        ASSERT_TRUE(Search(box));
        const TAxoPort* usbPort = Result("usb");
        const TAxoPort* plainPort = Result("plain");
        ASSERT_TRUE(usbPort && plainPort);
        EXPECT_TRUE(usbPort->Searched) << c.Major << "." << c.Minor;
        EXPECT_NE(usbPort->SearchState, kPortStateNew) << c.Major << "." << c.Minor;
        EXPECT_EQ(plainPort->Searched, c.PlainProbed) << c.Major << "." << c.Minor;
        EXPECT_EQ(plainPort->SearchState != kPortStateNew, c.PlainProbed) << c.Major << "." << c.Minor;
        if (!c.PlainProbed) {
            EXPECT_TRUE(plain.Log().empty()) << c.Major << "." << c.Minor;  // no frame reached it
        }
    }
}

TEST_F(PortSearch, OnlyAPortArrivingOrLeavingStartsASearch)
{
    struct TCase {
        TMessage Message;
        bool Starts;
    } cases[] = {
        {{WM_DEVICECHANGE, DBT_DEVICEARRIVAL, DBT_DEVTYP_PORT}, true},
        {{WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_PORT}, true},
        {{WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 2}, false},     // a volume
        {{WM_DEVICECHANGE, 0x8001, DBT_DEVTYP_PORT}, false},  // query remove
        {{WM_DEVICECHANGE, 0x0007, 0}, false},                // nodes changed
        {{WM_USER, DBT_DEVICEARRIVAL, DBT_DEVTYP_PORT}, false},
    };
    for (const auto& c : cases) {
        QComboBox box;
        queue_.Clear();
        HandleDeviceChange(queue_.Handle(), c.Message);
        EXPECT_EQ(PortSearchRunning(), c.Starts) << c.Message.WParam;
        if (c.Starts) {
            ASSERT_TRUE(WaitSearchEnd());
            FillPortCombo(&box);
        }
    }

    // The whole road: a notifier posts the change, the window hands it on.
    TMessageQueue window;
    auto source = std::make_unique<TFakeDeviceChangeSource>();
    auto* fake = source.get();
    TDeviceNotify notify(window.Handle(), std::move(source));
    fake->Arrive("ttyUSB0");
    const auto change = window.Next(5s);
    ASSERT_TRUE(change);
    HandleDeviceChange(queue_.Handle(), *change);
    EXPECT_TRUE(PortSearchRunning());
    ASSERT_TRUE(WaitSearchEnd());
    TakeSearchResults();
}

TEST_F(PortSearch, FindsTheLoggerThatAxoSimServes)
{
    const fs::path axoSim = fs::path(ProgramFileName()).parent_path().parent_path().parent_path() / "sim/axo_sim";
    if (!fs::exists(axoSim))
        GTEST_SKIP() << "axo_sim is not built";
    const QString program = QString::fromStdString(axoSim.string());

    QProcess bad;
    bad.start(program, {"--family", "axo99"});
    ASSERT_TRUE(bad.waitForFinished(60000));
    EXPECT_EQ(bad.exitCode(), 2);
    EXPECT_TRUE(bad.readAllStandardError().contains("Usage: axo_sim"));

    QProcess simulator;
    simulator.start(program, {"--family", "axo880", "--serial", "777", "--name", "Lager 5"});
    ASSERT_TRUE(simulator.waitForStarted(60000));
    while (!simulator.canReadLine() && simulator.waitForReadyRead(60000)) {
    }
    const std::string path = simulator.readLine().trimmed().toStdString();
    ASSERT_FALSE(path.empty());

    QComboBox box;
    SetValidClassCount(1);
    SetValidClass(0, device::kClassAxo880, 0, 0);
    ASSERT_TRUE(Search(box));
    EXPECT_EQ(Items(box), std::vector<std::string>{path + ", SN777, Lager 5"});

    simulator.terminate();
    ASSERT_TRUE(simulator.waitForFinished(60000));
    EXPECT_EQ(simulator.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(simulator.exitCode(), 0);
    EXPECT_TRUE(RegReadValues(TRegRoot::LocalMachine, kSerialCommKey).empty());
}

TEST(PortFilter, IsValidClass)
{
    struct TCase {
        std::vector<TValidAxoClass> Filter;
        uint16_t Class, Version;
        bool Valid;
    } cases[] = {
        {{}, 0x1234, 1, true},  // an empty filter accepts everything
        {{{0x660E, 0, 0}}, 0x660E, 7, true},
        {{{0x660E, 0, 0}}, 0x660C, 7, false},
        {{{0x660E, 10, 0}}, 0x660E, 9, false},
        {{{0x660E, 10, 0}}, 0x660E, 10, true},
        {{{0x660E, 10, 0}}, 0x660E, 0xFFFF, true},
        {{{0x660E, 10, 20}}, 0x660E, 20, true},
        {{{0x660E, 10, 20}}, 0x660E, 21, false},
        {{{0x660E, 10, 20}}, 0x660E, 9, false},
        {{{0x660B, 0, 0}, {0x660E, 0, 0}}, 0x660E, 1, true},
    };
    for (const auto& c : cases) {
        SetValidClassCount(static_cast<int>(c.Filter.size()));
        for (size_t i = 0; i < c.Filter.size(); ++i)
            SetValidClass(static_cast<int>(i), c.Filter[i].DeviceClass, c.Filter[i].LowestVersion,
                          c.Filter[i].HighestVersion);
        TAxoPort port;
        port.DeviceClass = c.Class;
        port.FirmwareVersion = c.Version;
        EXPECT_EQ(IsValidClass(port), c.Valid) << std::hex << c.Class << " " << c.Version;
    }
    SetValidClass(5, 0x660B, 0, 0);  // outside the count: ignored
    SetValidClassCount(0);
}

TEST(PortFilter, PortText)
{
    TAxoPort port;
    port.PortName = "COM4";
    port.SerialNumber = 1234567;
    EXPECT_EQ(PortText(port), "COM4, SN1234567");
    port.DeviceName = "Lager 1";
    EXPECT_EQ(PortText(port), "COM4, SN1234567, Lager 1");
}

}  // namespace
