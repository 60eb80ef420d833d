#include "tests/support/support_files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace axo::test {

namespace fs = std::filesystem;

TScratchDir::TScratchDir(TScratchBase base)
{
    std::string parent = "/tmp";
    if (const char* t = std::getenv("AXO_TEST_TMP"); base == TScratchBase::TestTmp && t && *t) {
        fs::create_directories(t);
        parent = t;
    }
    std::string templ = parent + "/axo-test-XXXXXX";
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("cannot make a scratch folder below " + parent);
    path_ = templ;
}

TScratchDir::~TScratchDir()
{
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
    if (::geteuid() != 0 || ::stat(device.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
        return device;
    static const TScratchDir nodes(TScratchBase::ShortTmp);
    const std::string node = nodes.File(fs::path(device).filename().string());
    struct stat made {};
    if (::lstat(node.c_str(), &made) != 0 && ::mknod(node.c_str(), S_IFCHR | 0666, st.st_rdev) != 0)
        throw std::runtime_error("cannot make a device node " + node);
    return node;
}

std::string ReadText(const fs::path& path)
{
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
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void WriteText(const fs::path& path, std::string_view text)
{
    WriteFileBytes(path, Bytes(text.begin(), text.end()));
}

}  // namespace axo::test
