/*
 * Keeps process-wide state for the command-line arguments, the program's own version and the OS
 * version query. Each piece lives in a function-local static guarded by its own mutex. Arguments
 * are read from /proc/self/cmdline on first use unless SetCmdLineArgs supplied them before. A
 * version exists only for the file equivalent to ProgramFileName, once SetProgramFileVersion gave
 * one; every other file gets the no-version values. The Windows version code comes from an
 * installed query and is 0 without one, while starting programs is handed to StartProcess.
 */
#include "common/uWinTools1V4.h"

#include "common/uFiles1V1.h"

#include "platform/uDeviceMap.h"
#include "platform/uProcess.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>

namespace axo {

namespace {

// Counted in UTF-8 characters, not bytes (see FirstCharacters).
constexpr size_t kMaxCmdLineValue = 1000;

// The flag tells "never filled" from "filled with nothing", so an empty list given to
// SetCmdLineArgs is not replaced by the process's own arguments.
struct TCmdLine {
    std::mutex mutex;
    bool set = false;
    std::vector<std::string> args;
};

TCmdLine& CmdLine()
{
    static TCmdLine cmdLine;
    return cmdLine;
}

// The arguments of this process after its own name, as the kernel keeps them.
std::vector<std::string> ProcessArgs()
{
    // The kernel ends each argument with a NUL: "prog\0-a\0" gives "prog" and "-a"; the loop stops
    // at the size, so the last NUL adds no empty argument. An unreadable file gives no arguments.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t pos = 0;
    while (pos < all.size()) {
        // find gives npos when no NUL follows; the clamp still takes a last argument without one.
        const size_t end = std::min(all.find('\0', pos), all.size());
        args.emplace_back(all, pos, end - pos);
        pos = end + 1;
    }
    if (!args.empty())
        args.erase(args.begin());
    return args;
}

// The first n characters of a UTF-8 text, never cutting a character in two.
std::string FirstCharacters(std::string_view text, size_t n)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Bytes 10xxxxxx continue a character; every other byte starts one. For "aéb" and n 2, the
        // leads at bytes 0, 1 and 3 count 0, 1, 2, so the cut falls at byte 3 and gives "aé".
        const bool lead = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (lead && count++ == n)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}

// ---- file versions ----

struct TVersionState {
    std::mutex mutex;
    std::optional<TFileVersion> own;
};

TVersionState& VersionState()
{
    static TVersionState state;
    return state;
}

std::optional<TFileVersion> VersionOf(const std::string& file)
{
    std::error_code ec;
    // The error_code overload does not throw: a missing file sets ec and gives no version, and an
    // empty name never reaches the filesystem.
    if (file.empty() || !std::filesystem::equivalent(file, ProgramFileName(), ec) || ec)
        return std::nullopt;
    std::lock_guard lock(VersionState().mutex);
    return VersionState().own;
}

std::string TwoDigits(uint16_t n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02u", static_cast<unsigned>(n));
    return buf;
}

// ---- Windows version ----

struct TOsQueryState {
    std::mutex mutex;
    TOsVersionQuery query;
};

TOsQueryState& OsQueryState()
{
    static TOsQueryState state;
    return state;
}

}  // namespace

// ---- command line ----

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    // The size check above keeps std::equal within text.
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    });
}

void SetCmdLineArgs(std::vector<std::string> args)
{
    auto& c = CmdLine();
    std::lock_guard lock(c.mutex);
    c.args = std::move(args);
    c.set = true;
}

std::vector<std::string> CmdLineArgs()
{
    auto& c = CmdLine();
    std::lock_guard lock(c.mutex);
    if (!c.set) {
        c.args = ProcessArgs();
        c.set = true;
    }
    return c.args;
}

std::string GetCmdLineValue(std::span<const std::string> args, std::string_view prefix, std::string_view def)
{
    for (const auto& arg : args) {
        // An argument equal to the prefix has no value and is passed over, so a later one or def
        // wins.
        if (arg.size() > prefix.size() && StartsWithNoCase(arg, prefix))
            return FirstCharacters(std::string_view(arg).substr(prefix.size()), kMaxCmdLineValue);
    }
    return std::string(def);
}

std::string GetCmdLineValue(std::string_view prefix, std::string_view def)
{
    const auto args = CmdLineArgs();
    return GetCmdLineValue(args, prefix, def);
}

// ---- serial port names ----

void GetComPortNames(std::vector<std::string>& list)
{
    list.clear();
    for (auto& entry : ReadSerialCommMap())
        list.push_back(std::move(entry.PortName));
}

void AddDefaultComPorts(std::vector<std::string>& list, const std::string& current)
{
    // Appending after the defaults means current is always in the list afterwards.
    if (list.empty())
        list = {"COM1", "COM2", "COM3", "COM4"};
    if (std::find(list.begin(), list.end(), current) == list.end())
        list.push_back(current);
}

// ---- file versions ----

void SetProgramFileVersion(std::optional<TFileVersion> version)
{
    std::lock_guard lock(VersionState().mutex);
    VersionState().own = version;
}

uint32_t GetFileVersionNumber(const std::string& file)
{
    const auto v = VersionOf(file);
    if (!v)
        return 0xFFFFFFFFu;
    // Version 1.5 gives 0x00010005; without a version the caller sees 0xFFFFFFFF.
    return static_cast<uint32_t>(v->Major) << 16 | v->Minor;
}

std::string GetFileVersionText(const std::string& file)
{
    const uint32_t n = GetFileVersionNumber(file);
    // The sentinel 0xFFFFFFFF splits into 65535 and 65535; %02u only pads, so "65535" stays whole.
    return std::to_string(n >> 16) + "." + TwoDigits(static_cast<uint16_t>(n & 0xFFFF));
}

TFileVersion GetFileVersionParts(const std::string& file)
{
    return VersionOf(file).value_or(TFileVersion{});
}

std::string GetFileVersionText3(const std::string& file)
{
    const TFileVersion v = GetFileVersionParts(file);
    return std::to_string(v.Major) + "." + TwoDigits(v.Minor) + "." + std::to_string(v.Release);
}

// ---- Windows version ----

void SetOsVersionQuery(TOsVersionQuery query)
{
    std::lock_guard lock(OsQueryState().mutex);
    OsQueryState().query = std::move(query);
}

int WindowsVersionCode(const TOsVersionInfo& info)
{
    if (info.PlatformId == kPlatformWin95 && info.Major == 4) {
        switch (info.Minor) {
        case 0: return 1;
        // 4.10 gives 3 when the second character of ServiceText is 'A', else 2.
        case 10: return info.ServiceText.size() >= 2 && info.ServiceText[1] == 'A' ? 3 : 2;
        case 90: return 5;
        default: return 0;
        }
    }
    if (info.PlatformId == kPlatformWinNT) {
        if (info.Major <= 4)
            return 4;
        // 5.0, 5.1 and 5.2 give 6, 7 and 8; 6.0 and 6.1 below give 9 and 10; later NT versions
        // fall through to 0.
        if (info.Major == 5 && info.Minor <= 2)
            return 6 + static_cast<int>(info.Minor);
        if (info.Major == 6 && info.Minor <= 1)
            return 9 + static_cast<int>(info.Minor);
    }
    return 0;
}

int GetWindowsVersion()
{
    // The query is copied under the lock and called without it, so it may itself call
    // SetOsVersionQuery without deadlocking.
    TOsVersionQuery query;
    {
        std::lock_guard lock(OsQueryState().mutex);
        query = OsQueryState().query;
    }
    if (!query)
        return 0;
    const auto info = query();
    return info ? WindowsVersionCode(*info) : 0;
}

// ---- starting programs ----

bool RunProcess(const std::string& program, const std::vector<std::string>& args, uint16_t /*showCmd*/, int32_t wait,
                uint32_t& exitCode)
{
    const TProcessRun run = StartProcess(program, args, wait);
    exitCode = run.ExitCode;
    // exitCode is set even when false is returned.
    return run.Started && !run.TimedOut;
}

bool RunProgram(const std::string& program, const std::vector<std::string>& args, uint16_t showCmd, int32_t wait)
{
    uint32_t exitCode = 0;
    return RunProcess(program, args, showCmd, wait, exitCode);
}

}  // namespace axo
