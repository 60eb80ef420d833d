// Data-file reader on untrusted files: never a crash, never a read past a buffer, and a file is
// never reported as cleanly ended unless the stream really ended at a block boundary.
#include "datafiles/uDataFile1V0.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::string& FuzzFile()
{
    static const std::string name = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/axo-fuzz-datafile-" + std::to_string(getpid()) + ".axo";
    }();
    static const bool cleanUp = [] { return std::atexit([] { std::remove(name.c_str()); }) == 0; }();
    (void)cleanUp;
    return name;
}

// The first byte chooses what the rest is: 0 the file itself, else inflated content that is
// compressed here (so the fuzzer reaches the blocks) and cut by that many bytes from the end.
std::vector<uint8_t> FileBytes(const uint8_t* data, size_t size)
{
    if (size == 0 || data[0] == 0)
        return std::vector<uint8_t>(data + (size ? 1 : 0), data + size);
    uLongf n = compressBound(static_cast<uLong>(size - 1));
    std::vector<uint8_t> out(n);
    if (compress2(out.data(), &n, data + 1, static_cast<uLong>(size - 1), 1) != Z_OK)
        return {};
    out.resize(n);
    const size_t cut = data[0] == 0xFF ? 0 : data[0] - 1;
    out.resize(out.size() > cut ? out.size() - cut : 0);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes = FileBytes(data, size);
    // A new file each time: rewriting a truncated one makes some file systems flush it to disk.
    std::remove(FuzzFile().c_str());
    std::FILE* f = std::fopen(FuzzFile().c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);

    auto file = axo::TDataFile::Open(FuzzFile());
    try {
        if (!file->IsValidFile())
            return 0;
    } catch (const axo::EReadError&) {
        return 0;  // a header that cannot be read to its end
    }
    while (file->NextBlock()) {
        // Read every block the way the converter does: items while at least two bytes are left.
        try {
            while (file->BlockPosition() + 1 < file->BlockSize()) {
                switch (file->BlockType() % 4) {
                case 0: (void)file->ReadString(); break;
                case 1: (void)file->ReadWord(); break;
                case 2: (void)file->ReadSingle(); break;
                default: (void)file->ReadDouble(); break;
                }
            }
        } catch (const axo::EReadError&) {
        }
    }
    if (file->EndedCleanly() && data[0] != 0 && data[0] != 0xFF && data[0] != 1)
        std::abort();  // a stream cut short was taken as complete
    return 0;
}
