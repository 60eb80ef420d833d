// Scratch folders and whole-file reads and writes shared by every test program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace axo::test {

using Bytes = std::vector<uint8_t>;

// Where a scratch folder goes: below $AXO_TEST_TMP (the build's, else /tmp), or always below /tmp
// for paths with a length limit (a local socket's path has at most 107 bytes).
enum class TScratchBase { TestTmp, ShortTmp };

// A fresh folder for one test, removed with the object.
class TScratchDir {
public:
    explicit TScratchDir(TScratchBase base = TScratchBase::TestTmp);
    ~TScratchDir();
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // The names in the folder, in no particular order.
    std::vector<std::string> Entries() const;

private:
    std::string path_;
};

// A character device that acts as the named one ("/dev/null", "/dev/full"). For the superuser it is
// a node of its own in a scratch folder, so that a writer that wrongly replaces its output never
// touches the machine's device; for any other user the device itself, which that user cannot replace.
std::string SafeDevice(const std::string& device);

// A FIFO in a folder, with its reader opened without waiting, so that a writer may open it without
// waiting either; the reader is closed with the object.
class TFifo {
public:
    explicit TFifo(std::string path);
    ~TFifo();
    TFifo(const TFifo&) = delete;
    TFifo& operator=(const TFifo&) = delete;
    const std::string& Path() const { return path_; }
    int Reader() const { return reader_; }
    // What writers have put in so far and the reader has not taken yet.
    std::string ReadAvailable() const;

private:
    std::string path_;
    int reader_ = -1;
};

// A local socket bound at path (and left there once the socket is closed); false when it cannot be made.
bool MakeSocketFile(const std::string& path);
// The file type and permission bits of the name itself (a link is not followed); 0 when it is missing.
unsigned ModeOf(const std::string& path);

// The whole file; both throw when it cannot be read.
Bytes ReadFileBytes(const std::filesystem::path& path);
std::string ReadText(const std::filesystem::path& path);
// Replaces the file with exactly these bytes; throws when it cannot be written.
void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes);
void WriteText(const std::filesystem::path& path, std::string_view text);

}  // namespace axo::test
