// Small services of the operating system: command-line values, the serial port names, file versions,
// the Windows version code and starting other programs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace axo {

// ---- Command line ------------------------------------------------------------------------------

// Replaces the arguments that GetCmdLineValue searches (without the program's own name). Until
// it is called, the arguments of this process are used.
void SetCmdLineArgs(std::vector<std::string> args);
std::vector<std::string> CmdLineArgs();

// The rest of the first argument that is longer than prefix and begins with it (case ignored),
// at most 1000 characters; def when none does.
std::string GetCmdLineValue(std::span<const std::string> args, std::string_view prefix, std::string_view def);
std::string GetCmdLineValue(std::string_view prefix, std::string_view def);
// Whether text begins with prefix, ASCII letter case ignored (as the prefixes compare).
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// ---- Serial port names ------------------------------------------------------------------------

// The port names of the serial-port device map, in its order; never fails (empty on an error).
void GetComPortNames(std::vector<std::string>& list);
// An empty list gets COM1 to COM4; then current is appended when the list lacks it (exact match).
void AddDefaultComPorts(std::vector<std::string>& list, const std::string& current);

// ---- File versions ----------------------------------------------------------------------------

struct TFileVersion {
    uint16_t Major = 0;
    uint16_t Minor = 0;
    uint16_t Release = 0;
    bool operator==(const TFileVersion&) const = default;
};

// The program's own version (the file of ProgramFileName, common/uFiles1V1.h) is fixed when it is
// built (common/uProgramVersion.h); other files have no version.
void SetProgramFileVersion(std::optional<TFileVersion> version);

// Major in the high 16 bits, minor in the low 16 bits; all bits set without a version.
uint32_t GetFileVersionNumber(const std::string& file);
// "1.05"; "65535.65535" without a version.
std::string GetFileVersionText(const std::string& file);
// 0, 0, 0 without a version.
TFileVersion GetFileVersionParts(const std::string& file);
// "1.05.3"; "0.00.0" without a version.
std::string GetFileVersionText3(const std::string& file);

// ---- Windows version ---------------------------------------------------------------------------

// What the version query of Windows reports; platform 1 is the 95 family, 2 the NT family.
struct TOsVersionInfo {
    uint32_t PlatformId = 0;
    uint32_t Major = 0;
    uint32_t Minor = 0;
    std::string ServiceText;
};
inline constexpr uint32_t kPlatformWin95 = 1;
inline constexpr uint32_t kPlatformWinNT = 2;

using TOsVersionQuery = std::function<std::optional<TOsVersionInfo>()>;
// Installs the version query (empty: the platform's own, which knows no Windows version).
void SetOsVersionQuery(TOsVersionQuery query);
// The code of a reported version: 0 unknown, 1 95 ... 10 Windows 7.
int WindowsVersionCode(const TOsVersionInfo& info);
// The code of the running system; 0 when the query fails (always on Linux unless a test injects one).
int GetWindowsVersion();

// ---- Starting programs ------------------------------------------------------------------------

inline constexpr uint16_t SW_SHOWNORMAL = 1;

// Starts program (a path, not looked up in PATH) with args; wait > 0 waits that many milliseconds
// for the end, wait < 0 up to -wait until it is idle, 0 not at all. A wait that runs out
// terminates the process (exit code 1) and gives false. exitCode is 0 without a wait.
bool RunProcess(const std::string& program, const std::vector<std::string>& args, uint16_t showCmd, int32_t wait,
                uint32_t& exitCode);
bool RunProgram(const std::string& program, const std::vector<std::string>& args, uint16_t showCmd, int32_t wait);

}  // namespace axo
