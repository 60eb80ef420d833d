// The serial-port device map: real ports from a fake sysfs tree, registered simulated ports from
// the LOCAL_MACHINE hive file, and the name lookup of the serial layer.
#include "platform/uDeviceMap.h"
#include "platform/uRegistry.h"
#include "platform/uSerial.h"
#include "tests/support/support_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace axo;

namespace {

struct TFakeTty {
    const char* Name;
    const char* Subsystem;  // nullptr: no device behind the tty
    const char* Driver;     // nullptr: no driver link
};

// A sysfs tree of the shape the kernel shows: class/tty/<name>/device -> devices/<name>, whose
// subsystem and driver links point into bus/.
class DeviceMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(root_ / "class/tty");
        ClearRegisteredPorts();
    }
    void TearDown() override
    {
        SetTtyFolders({}, {});
        SetProcFolder({});
        ClearRegisteredPorts();
    }

    void Add(const TFakeTty& t)
    {
        const fs::path tty = root_ / "class/tty" / t.Name;
        fs::create_directories(tty);
        if (!t.Subsystem)
            return;
        const fs::path dev = root_ / "devices" / t.Name;
        fs::create_directories(dev);
        fs::create_directories(root_ / "bus" / t.Subsystem);
        fs::create_symlink(root_ / "bus" / t.Subsystem, dev / "subsystem");
        if (t.Driver) {
            fs::create_directories(root_ / "bus" / t.Subsystem / "drivers" / t.Driver);
            fs::create_symlink(root_ / "bus" / t.Subsystem / "drivers" / t.Driver, dev / "driver");
        }
        fs::create_symlink(dev, tty / "device");
    }

    void Use() { SetTtyFolders((root_ / "class/tty").string(), "/dev"); }

    static void ClearRegisteredPorts()
    {
        for (const auto& [name, data] : RegReadValues(TRegRoot::LocalMachine, kSerialCommKey))
            UnregisterSerialPort(name);
    }

    test::TScratchDir scratch_;
    fs::path root_ = scratch_.Path();
};

TEST_F(DeviceMap, RealPortsWithADeviceAreListedAndUsbPortsMarked)
{
    const TFakeTty ttys[] = {
        {"tty0", nullptr, nullptr},             // virtual terminal: no device
        {"ttyS0", "pnp", "serial"},             // a fitted UART
        {"ttyS1", "platform", "serial8250"},    // placeholder UART: hidden
        {"ttyUSB0", "usb-serial", "ftdi_sio"},  // USB serial converter
        {"ttyACM0", "usb", "cdc_acm"},          // USB modem-class device
        {"ttyS10", "pnp", "serial"},
        {"ttyS2", "pci", "serial"},
    };
    for (const auto& t : ttys)
        Add(t);
    Use();

    const std::vector<TSerialCommEntry> want = {
        {"\\Device\\VCPttyACM0", "/dev/ttyACM0"}, {"\\Device\\SerialttyS0", "/dev/ttyS0"},
        {"\\Device\\SerialttyS2", "/dev/ttyS2"},  {"\\Device\\SerialttyS10", "/dev/ttyS10"},
        {"\\Device\\VCPttyUSB0", "/dev/ttyUSB0"},
    };
    EXPECT_EQ(ReadSerialCommMap(), want);
}

TEST_F(DeviceMap, MissingSysfsFolderGivesNoRealPorts)
{
    SetTtyFolders((root_ / "nowhere").string(), "/dev");
    EXPECT_TRUE(ReadSerialCommMap().empty());
}

// The programs that tests and demonstrations start list no real port of the machine: the folder
// of the real ports comes from $AXO_SYS_CLASS_TTY where it is set.
TEST_F(DeviceMap, TheEnvironmentNamesTheFolderOfTheRealPorts)
{
    Add({"ttyUSB0", "usb-serial", "ftdi_sio"});
    const char* set = std::getenv("AXO_SYS_CLASS_TTY");
    const std::optional<std::string> saved = set ? std::optional<std::string>(set) : std::nullopt;
    struct TCase {
        std::string Folder;
        std::vector<TSerialCommEntry> Want;
    } cases[] = {
        {(root_ / "class/tty").string(), {{"\\Device\\VCPttyUSB0", "/dev/ttyUSB0"}}},
        {(root_ / "nowhere").string(), {}},
    };
    for (const auto& c : cases) {
        setenv("AXO_SYS_CLASS_TTY", c.Folder.c_str(), 1);
        SetTtyFolders({}, {});
        EXPECT_EQ(ReadSerialCommMap(), c.Want) << c.Folder;
    }
    if (saved)
        setenv("AXO_SYS_CLASS_TTY", saved->c_str(), 1);
    else
        unsetenv("AXO_SYS_CLASS_TTY");
}

TEST_F(DeviceMap, RegisteredPortsFollowTheRealOnesInFileOrder)
{
    Add({"ttyUSB0", "usb-serial", "pl2303"});
    Use();
    ASSERT_TRUE(RegisterSerialPort("\\Device\\VCPsim2", "/dev/pts/92"));
    ASSERT_TRUE(RegisterSerialPort("\\Device\\VCPsim1", "/dev/pts/91"));
    // A number is no port name, and a port already listed is not listed twice.
    ASSERT_TRUE(RegWriteString(TRegRoot::LocalMachine, kSerialCommKey, "\\Device\\VCPdup", "/dev/ttyUSB0"));
    {
        TRegistry reg(TRegRoot::LocalMachine);
        ASSERT_TRUE(reg.OpenKey(kSerialCommKey, true));
        reg.WriteInteger("\\Device\\Serial9", 5);
    }

    const std::vector<TSerialCommEntry> want = {
        {"\\Device\\VCPttyUSB0", "/dev/ttyUSB0"},
        {"\\Device\\VCPsim2", "/dev/pts/92"},
        {"\\Device\\VCPsim1", "/dev/pts/91"},
    };
    EXPECT_EQ(ReadSerialCommMap(), want);

    ASSERT_TRUE(UnregisterSerialPort("\\Device\\VCPsim2"));
    const std::vector<TSerialCommEntry> after = {
        {"\\Device\\VCPttyUSB0", "/dev/ttyUSB0"},
        {"\\Device\\VCPsim1", "/dev/pts/91"},
    };
    EXPECT_EQ(ReadSerialCommMap(), after);
}

TEST_F(DeviceMap, SerialLayerLooksKernelNamesUpInTheMap)
{
    Add({"ttyUSB3", "usb-serial", "ftdi_sio"});
    SetTtyFolders((root_ / "class/tty").string(), "/devfake");
    // Installed when the program started.

    struct TCase {
        const char* Name;
        std::optional<std::string> Path;
    } cases[] = {
        {"ttyUSB3", "/devfake/ttyUSB3"},  // a real port of the map
        {"/dev/pts/4", "/dev/pts/4"},     // a path stays a path
        {"COM3", "/dev/ttyS2"},           // not in the map: the serial layer's own rule
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolvePortPath(c.Name), c.Path) << c.Name;
    EXPECT_EQ(DeviceMapResolve("ttyUSB9"), std::nullopt);
}

// The console is known by its kernel name, also where a port is a link to it: by the name the link
// resolves to. The fake devices are plain files, so only their names tell.
TEST_F(DeviceMap, TheConsoleIsKnownByTheNameALinkResolvesTo)
{
    const fs::path dev = root_ / "dev";
    for (const fs::path& folder : {root_ / "class/tty/console", root_ / "proc", dev / "serial/by-id"})
        fs::create_directories(folder);
    test::WriteText(dev / "ttyS0", "");
    test::WriteText(dev / "ttyS1", "");
    fs::create_symlink("ttyS0", dev / "serial0");
    fs::create_symlink("../../ttyS0", dev / "serial/by-id/usb-Console");
    fs::create_symlink(dev / "ttyS0", dev / "absolute");
    fs::create_symlink("serial0", dev / "chain");
    fs::create_symlink("ttyS1", dev / "serial1");
    fs::create_symlink("ttyS9", dev / "gone");
    SetTtyFolders((root_ / "class/tty").string(), dev.string());
    SetProcFolder((root_ / "proc").string());

    struct TListing {
        const char* Name;
        const char* Active;    // class/tty/console/active
        const char* Consoles;  // proc/consoles
    };
    const TListing listings[] = {
        {"active in sysfs", "tty0 ttyS0\n", ""},
        {"listed in proc", "", "ttyS0                -W- (EC p a)    4:64\n"},
        {"no console", "", ""},
    };
    struct TCase {
        std::string Port;
        bool Console;  // when ttyS0 is the console
    };
    const TCase cases[] = {
        {(dev / "ttyS0").string(), true},
        {(dev / "serial0").string(), true},
        {(dev / "serial/by-id/usb-Console").string(), true},
        {(dev / "absolute").string(), true},
        {(dev / "chain").string(), true},
        {"COM1", true},  // /dev/ttyS0
        {(dev / "ttyS1").string(), false},
        {(dev / "serial1").string(), false},
        {(dev / "gone").string(), false},
        {"COM2", false},
    };
    for (const TListing& l : listings) {
        SCOPED_TRACE(l.Name);
        test::WriteText(root_ / "class/tty/console/active", l.Active);
        test::WriteText(root_ / "proc/consoles", l.Consoles);
        const bool listed = *l.Active || *l.Consoles;
        for (const TCase& c : cases)
            EXPECT_EQ(IsConsolePort(c.Port), listed && c.Console) << c.Port;
    }
}

}  // namespace
