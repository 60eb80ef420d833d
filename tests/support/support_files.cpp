/*
 * Gives tests throwaway folders, special files (device nodes, FIFOs, local sockets) and whole-file
 * reads and writes. A TScratchDir makes a unique folder with mkdtemp and deletes it recursively
 * when destroyed. SafeDevice keeps every node it makes in one scratch folder that lives for the
 * whole process. ReadFileBytes reads through ReadText, and WriteText writes through
 * WriteFileBytes.
 */
#include "tests/support/support_files.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace axo::test {

namespace fs = std::filesystem;

TScratchDir::TScratchDir(TScratchBase base)
{
    std::string parent = "/tmp";
    // The variable is used only for TestTmp and only when it is set and not empty. It is created
    // first because mkdtemp needs an existing parent.
    if (const char* t = std::getenv("AXO_TEST_TMP"); base == TScratchBase::TestTmp && t && *t) {
        fs::create_directories(t);
        parent = t;
    }
    std::string templ = parent + "/axo-test-XXXXXX";
    // mkdtemp rewrites the six X's in the buffer itself, so templ then holds the new folder's
    // path.
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("cannot make a scratch folder below " + parent);
    path_ = templ;
}

TScratchDir::~TScratchDir()
{
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::vector<std::string> TScratchDir::Entries() const
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_))
        names.push_back(e.path().filename().string());
    return names;
}

std::string SafeDevice(const std::string& device)
{
    struct stat st {};
    // Non-root users, a missing name and anything that is not a character device all get the name
    // back unchanged.
    if (::geteuid() != 0 || ::stat(device.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
        return device;
    // Static, so the folder is made on the first root call and shared by later calls. "/dev/full"
    // becomes "<folder>/full".
    static const TScratchDir nodes(TScratchBase::ShortTmp);
    const std::string node = nodes.File(fs::path(device).filename().string());
    struct stat made {};
    // When lstat finds the node, an earlier call made it and it is reused. Otherwise mknod copies
    // the device number st_rdev.
    if (::lstat(node.c_str(), &made) != 0 && ::mknod(node.c_str(), S_IFCHR | 0666, st.st_rdev) != 0)
        throw std::runtime_error("cannot make a device node " + node);
    return node;
}

TFifo::TFifo(std::string path) : path_(std::move(path))
{
    if (::mkfifo(path_.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make the FIFO " + path_);
    // A non-blocking read open succeeds without any writer. On failure reader_ stays -1 and the
    // destructor skips it.
    reader_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

TFifo::~TFifo()
{
    if (reader_ >= 0)
        ::close(reader_);
}

std::string TFifo::ReadAvailable() const
{
    std::string got;
    char buf[65536];
    // The loop stops at 0 (no writer) or -1 (empty, would block), so it never waits.
    for (ssize_t n; (n = ::read(reader_, buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<std::size_t>(n));
    return got;
}

bool MakeSocketFile(const std::string& path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The zeroed addr supplies the terminating zero, so the path must be shorter than sun_path.
    if (path.size() >= sizeof addr.sun_path)
        return false;
    path.copy(addr.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

unsigned ModeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0u;
}

std::string ReadText(const fs::path& path)
{
    // Binary mode, so the bytes come back unchanged, zero bytes included.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes ReadFileBytes(const fs::path& path)
{
    const std::string text = ReadText(path);
    return Bytes(text.begin(), text.end());
}

void WriteFileBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so a failed open and a failed write both throw.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void WriteText(const fs::path& path, std::string_view text)
{
    WriteFileBytes(path, Bytes(text.begin(), text.end()));
}

}  // namespace axo::test
