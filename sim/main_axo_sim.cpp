// axo_sim: one simulated logger behind a pseudo-terminal, registered in the serial-port device map
// so that the real programs find it, served until the program is ended.
#include "platform/uDeviceMap.h"
#include "sim/uSimAxo7Peer.h"
#include "sim/uSimPeer.h"
#include "sim/uSimRecordings.h"
#include "sim/uSimRegistration.h"
#include "sim/uSimSetupLogger.h"

#include <csignal>
#include <cstdint>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <pthread.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using namespace axo;

// Parses the command line into options and builds one simulated device: either an Axo7 device
// (Ventrio state or valve-tester state) or a logger of the chosen family, given stored recordings
// and, for Axo880, a set-up wrapper with slow erase blocks. A peer serves the device on a
// pseudo-terminal. The terminal's path is registered in the device map under a name holding the
// process id, printed alone on stdout, and kept until SIGINT, SIGTERM or SIGHUP arrives, when the
// registration is removed. Usage errors exit with 2, and failures to open, register or unregister
// exit with 1.
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;
// Counted in UTF-8 characters, not bytes, by Utf8Characters.
constexpr size_t kMaxNameCharacters = 12;

constexpr const char* kUsage =
    "Usage: axo_sim --family axo40|axo42|axo880|axo7 [--valve-tester] [--serial NUMBER] [--name TEXT]\n"
    "               [--recordings N] [--live still|ramp|sine] [--firmware VERSION]\n"
    "  Starts one simulated logger (axo7: a Ventrio device) on a pseudo-terminal, registers it in the serial-port\n"
    "  device map, prints the port and serves until it is ended (Ctrl+C or SIGTERM).\n"
    "  --family  the logger family\n"
    "  --valve-tester  with axo7: a valve tester with its five modules instead of a Ventrio device\n"
    "  --serial  serial number, 0 to 4294967295 (default 12345)\n"
    "  --name    logger name, at most 12 characters (default empty)\n"
    "  --recordings  finished recordings in the logger's memory, 0 to 20, one an hour up to now\n"
    "            (default 0)\n"
    "  --live    how the live values move from one measurement to the next (default sine)\n"
    "  --firmware  AXO40 or AXO42 firmware version as major.minor, e.g. 1.05 (default: AXO40 1.06, AXO42 3.06)\n"
    "  An AXO880 keeps every eighth block of a format busy for one poll, as a real logger takes\n"
    "  its time over the erase, so the set-up program's format page shows its progress.\n";

// The parsed command line. Its defaults stand for each option that is not given.
struct TOptions {
    bool Axo7 = false;         // a Ventrio device instead of a logger
    bool ValveTester = false;  // with Axo7: a valve tester instead of a Ventrio device
    sim::TSimFamily Family = sim::TSimFamily::Axo880;
    uint32_t Serial = 12345;
    std::string Name;
    int Recordings = 0;
    sim::TSimWave Live = sim::TSimWave::Sine;
    // Unset leaves the firmware version to MakeSimLogger. ParseOptions accepts a value only for
    // axo40 and axo42.
    std::optional<uint16_t> Firmware;
};

constexpr int kMaxRecordings = 20;
// Samples per stored recording. StoreRecordings hands this count to AlternatingRecording.
constexpr int kSamplesPerRecording = 600;
// The AXO880's format: every eighth of the 1024 blocks answers one erase poll busy.
constexpr uint16_t kEraseBlocks = 1024;
// Blocks 0, 8, 16 up to 1016 are made busy, 128 blocks in all.
constexpr uint16_t kBusyBlockStep = 8;
constexpr int kBusyPollsPerBlock = 1;

// Only decimal digits, with no sign or spaces. At most 10 digits always fit in uint64_t, so the
// range check after the loop cannot be passed by overflow. Empty text gives no value.
std::optional<uint32_t> SerialOf(std::string_view text)
{
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > UINT32_MAX)
        return std::nullopt;
    return static_cast<uint32_t>(v);
}

// "1.05" as 0x0105: major and minor from 0 to 255, the minor with two digits.
std::optional<uint16_t> FirmwareOf(std::string_view text)
{
    const auto dot = text.find('.');
    // Exactly two characters must follow the first dot, so "1.5" and "1.2.3" are rejected.
    if (dot == std::string_view::npos || text.size() - dot - 1 != 2)
        return std::nullopt;
    const auto major = SerialOf(text.substr(0, dot));
    const auto minor = SerialOf(text.substr(dot + 1));
    if (!major || !minor || *major > 255 || *minor > 255)
        return std::nullopt;
    // Major in the high byte, minor in the low byte: "1.06" gives 1 << 8 | 6 = 0x0106.
    return static_cast<uint16_t>(*major << 8 | *minor);
}

size_t Utf8Characters(std::string_view text)
{
    size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

// No value and a message on stderr for a bad command line.
std::optional<TOptions> ParseOptions(const std::vector<std::string>& args)
{
    TOptions o;
    bool family = false;
    // Each option with a value consumes the next argument. An option given as the last argument
    // has no value, falls through to the final branch and is reported as unexpected.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // "axo7" is taken here and never passed to SimFamilyOf. It sets Axo7 rather than Family.
        if ((a == "--family" || a == "-f") && hasValue && args[i + 1] == "axo7") {
            o.Axo7 = true;
            family = true;
            ++i;
        } else if (a == "--valve-tester") {
            o.ValveTester = true;
        } else if ((a == "--family" || a == "-f") && hasValue) {
            const auto f = sim::SimFamilyOf(args[++i]);
            if (!f) {
                std::cerr << "axo_sim: unknown family \"" << args[i] << "\"\n";
                return std::nullopt;
            }
            o.Family = *f;
            family = true;
        } else if ((a == "--serial" || a == "-s") && hasValue) {
            const auto s = SerialOf(args[++i]);
            if (!s) {
                std::cerr << "axo_sim: the serial number must be a number from 0 to 4294967295\n";
                return std::nullopt;
            }
            o.Serial = *s;
        } else if ((a == "--name" || a == "-n") && hasValue) {
            o.Name = args[++i];
            if (Utf8Characters(o.Name) > kMaxNameCharacters) {
                std::cerr << "axo_sim: the name has more than 12 characters\n";
                return std::nullopt;
            }
        } else if ((a == "--recordings" || a == "-r") && hasValue) {
            const auto n = SerialOf(args[++i]);
            if (!n || *n > kMaxRecordings) {
                std::cerr << "axo_sim: the number of recordings must be from 0 to 20\n";
                return std::nullopt;
            }
            o.Recordings = static_cast<int>(*n);
        } else if ((a == "--live" || a == "-l") && hasValue) {
            const auto w = sim::SimWaveOf(args[++i]);
            if (!w) {
                std::cerr << "axo_sim: --live takes still, ramp or sine\n";
                return std::nullopt;
            }
            o.Live = *w;
        } else if (a == "--firmware" && hasValue) {
            o.Firmware = FirmwareOf(args[++i]);
            if (!o.Firmware) {
                std::cerr << "axo_sim: the firmware version must be major.minor with two minor digits, e.g. 1.05\n";
                return std::nullopt;
            }
        } else {
            std::cerr << "axo_sim: unexpected argument \"" << a << "\"\n";
            return std::nullopt;
        }
    }
    // Checked after the loop, so the options may come in any order. A later option of the same
    // kind overwrites an earlier one.
    if (!family) {
        std::cerr << "axo_sim: --family is missing\n";
        return std::nullopt;
    }
    if (o.ValveTester && !o.Axo7) {
        std::cerr << "axo_sim: --valve-tester needs --family axo7\n";
        return std::nullopt;
    }
    // The firmware option is refused for axo7 and for Axo880. An Axo7 run leaves Family at its
    // default, so both tests are needed.
    if (o.Firmware && (o.Axo7 || o.Family == sim::TSimFamily::Axo880)) {
        std::cerr << "axo_sim: --firmware is only for axo40 and axo42\n";
        return std::nullopt;
    }
    return o;
}

// Recordings that ended in the last hours, one an hour, the newest last, in logger time (the
// local clock counted in 1/512 s since 2000-01-01).
void StoreRecordings(const sim::TSimLoggerFlash& memory, int count)
{
    // Zero or a negative count stores nothing and leaves the flash status untouched.
    if (count <= 0)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Local seconds since 2000-01-01: the UTC time plus the zone's offset, minus the seconds
    // between the two epochs.
    const int64_t localSeconds = static_cast<int64_t>(now) + local.tm_gmtoff - 946684800;  // 2000-01-01
    uint16_t nextPage = 0;
    uint16_t last = 0;
    for (int k = 0; k < count; ++k) {
        // Recording k starts count-k hours ago. With count 3 the starts are 3, 2 and 1 hours back,
        // the newest last.
        const int64_t startSeconds = localSeconds - int64_t{count - k} * 3600;
        const auto plan = sim::AlternatingRecording(nextPage, static_cast<uint64_t>(startSeconds) * 512,
                                                    kSamplesPerRecording, static_cast<uint16_t>(300 + 50 * k));
        last = memory.Flash->WriteRecording(plan);
        // Each recording begins on the page after the last page of the one before, so the
        // recordings lie one behind the other from page 0.
        nextPage = static_cast<uint16_t>(last + 1);
    }
    // The flash status is given the last page written by the newest recording.
    memory.ApplyStatus({last, 0, false});
}

}  // namespace

int main(int argc, char** argv)
{
    // argv[0] is skipped, so ParseOptions sees only the options.
    const auto options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        std::cerr << kUsage;
        return kExitUsage;
    }

    // Blocked before the peer's thread starts, so only sigwait below sees them.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&endSignals, sig);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

    std::unique_ptr<sim::TSimPeer> peer;
    std::unique_ptr<sim::TSimAxo7Peer> axo7Peer;
    std::string path;
    // Each run builds exactly one of the two peers. path stays empty if the chosen peer could not
    // open its pseudo-terminal.
    if (options->Axo7) {
        auto device = options->ValveTester ? std::make_shared<sim::TSimAxo7>(sim::TSimAxo7::ValveTesterState())
                                           : std::make_shared<sim::TSimAxo7>();
        axo7Peer = std::make_unique<sim::TSimAxo7Peer>(std::move(device));
        if (axo7Peer->IsOpen())
            path = axo7Peer->SlavePath();
    } else {
        const auto logger =
            sim::MakeSimLogger(options->Family, options->Serial, options->Name, options->Live, options->Firmware);
        // The recordings go into the logger's flash before the peer exists, so the first request
        // already finds them.
        const sim::TSimLoggerFlash memory = sim::AttachFlash(logger);
        StoreRecordings(memory, options->Recordings);
        std::shared_ptr<sim::ISimDevice> device = logger;
        if (options->Family == sim::TSimFamily::Axo880) {
            auto setup = std::make_shared<sim::TSimSetupLogger>(logger);
            // Each eighth erase block answers one poll as busy before it completes.
            for (uint16_t block = 0; block < kEraseBlocks; block += kBusyBlockStep)
                setup->SetEraseBusyPolls(block, kBusyPollsPerBlock);
            device = setup;
        }
        peer = std::make_unique<sim::TSimPeer>(device);
        if (peer->IsOpen())
            path = peer->SlavePath();
    }
    if (path.empty()) {
        std::cerr << "axo_sim: no pseudo-terminal could be made\n";
        return kExitFailure;
    }
    // The process id makes the value name differ between simulators that run at once.
    sim::TSimRegistration registration(std::string(kUsbPortValuePrefix) + "AXOSIM" + std::to_string(getpid()), path);
    if (!registration.Registered()) {
        std::cerr << "axo_sim: the port could not be registered in the device map\n";
        return kExitFailure;
    }
    if (options->Axo7)
        std::cerr << "axo_sim: AXO7 " << (options->ValveTester ? "valve tester" : "Ventrio") << " serving on\n";
    else
        std::cerr << "axo_sim: " << sim::SimFamilyName(options->Family) << " SN" << options->Serial << " serving on\n";
    // Only the path goes to stdout, and it is flushed, so a script can read the port while the
    // messages go to stderr.
    std::cout << path << std::endl;

    int sig = 0;
    // sigwait returns nonzero on error, and the loop then waits again. It ends only when one of
    // the blocked end signals has arrived.
    while (sigwait(&endSignals, &sig) != 0) {
    }
    // The registration is removed explicitly so that a failure can set the exit code.
    if (!registration.Remove()) {
        std::cerr << "axo_sim: the registration " << registration.ValueName() << " could not be removed\n";
        return kExitFailure;
    }
    return 0;
}
