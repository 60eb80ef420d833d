/*
 * Path helpers on '/'-separated strings. Names, folders and extensions split at the last '/' and
 * the name's last '.'. Existence tests use stat. Other helpers create folders and pick unique file
 * names. The program's own path comes from /proc/self/exe unless a mutex-guarded override is set.
 */
#include "common/uFiles1V1.h"

#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace axo {
namespace {

// The index just after the last '/', or 0 when there is none; "/a/b.txt" gives 3.
std::size_t NameStart(std::string_view file)
{
    const auto slash = file.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

bool EntryExists(const std::string& path)
{
    struct stat st {};
    // lstat counts a dangling symbolic link as taken.
    return ::lstat(path.c_str(), &st) == 0;
}

std::string Candidate(std::string_view base, std::string_view extension, unsigned long long counter)
{
    std::string name(base);
    if (counter > 0)
        name += "_" + std::to_string(counter);
    name += extension;
    return name;
}

std::mutex g_programMutex;
std::string g_programOverride;

}  // namespace

bool FileExists(const std::string& file)
{
    struct stat st {};
    return !file.empty() && ::stat(file.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirExists(const std::string& folder)
{
    struct stat st {};
    return !folder.empty() && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string AddBackslash(std::string_view path)
{
    std::string out(path);
    if (out.empty() || out.back() != '/')
        out += '/';
    return out;
}

std::string GetFilePath(std::string_view file)
{
    // A name without '/' gives "/", since the empty folder part gets a '/' added.
    return AddBackslash(file.substr(0, NameStart(file)));
}

std::string GetFileName(std::string_view file)
{
    return std::string(file.substr(NameStart(file)));
}

std::string GetFileExt(std::string_view file)
{
    const std::string_view name = file.substr(NameStart(file));
    const auto dot = name.rfind('.');
    // The dot is searched in the name only, so "/a.d/b" has no extension, while ".rc" gives ".rc".
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::string GetFileExtNoDot(std::string_view file)
{
    const std::string ext = GetFileExt(file);
    return ext.empty() ? ext : ext.substr(1);
}

std::string ReplaceFileExt(std::string_view file, std::string_view extension)
{
    const std::size_t start = NameStart(file);
    const auto dot = file.substr(start).rfind('.');
    // Example: "/a/b.tar.gz" with ".x" gives "/a/b.tar.x". A name without a dot gets the extension
    // appended.
    std::string out(dot == std::string_view::npos ? file : file.substr(0, start + dot));
    out += extension;
    return out;
}

bool ForceDirs(const std::string& folder)
{
    if (folder.empty())
        return false;
    std::error_code ec;
    // Errors are ignored. Success is judged by whether the folder exists afterwards, so an
    // existing folder gives true.
    std::filesystem::create_directories(folder, ec);
    return DirExists(folder);
}

std::string MakeUniqueFileName(std::string_view base, std::string_view extension,
                               const std::function<bool(const std::string&)>& taken)
{
    // Tries base, then base_1, base_2 and so on; the loop returns only a name that is free on disk
    // and not taken.
    for (unsigned long long counter = 0;; ++counter) {
        std::string name = Candidate(base, extension, counter);
        if (!EntryExists(name) && !(taken && taken(name)))
            return name;
    }
}

std::string ProgramFileName()
{
    {
        const std::lock_guard lock(g_programMutex);
        if (!g_programOverride.empty())
            return g_programOverride;
    }
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An empty string results when the link cannot be read.
    return ec ? std::string() : exe.string();
}

std::string ProgramDir()
{
    return GetFilePath(ProgramFileName());
}

void SetProgramFileName(std::string file)
{
    const std::lock_guard lock(g_programMutex);
    g_programOverride = std::move(file);
}

std::string DocumentsDir()
{
    // Only an absolute XDG_DOCUMENTS_DIR is taken; otherwise Qt's documents location comes next,
    // then HOME + "/Documents".
    if (const char* env = std::getenv("XDG_DOCUMENTS_DIR"); env && env[0] == '/')
        return env;
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!docs.isEmpty())
        return docs.toStdString();
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/Documents";
    return {};
}

}  // namespace axo
