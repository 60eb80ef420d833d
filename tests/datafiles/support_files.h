// Files and zlib helpers shared by the data-file tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace axo::test {

using Bytes = std::vector<uint8_t>;

// A fresh folder for one test, removed with the object.
class TScratchDir {
public:
    TScratchDir();
    ~TScratchDir();
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    std::vector<std::string> Entries() const;

private:
    std::string path_;
};

Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);
// One zlib stream (RFC 1950) of the bytes at the given level.
Bytes ZlibCompress(const Bytes& raw, int level = 1);
// The inflated content of a whole zlib stream; throws when it is not one.
Bytes ZlibInflate(const Bytes& compressed);
// One block as a data file carries it: type, length, payload.
Bytes Block(uint16_t type, const Bytes& payload);
Bytes StringBytes(const std::string& ansi);
Bytes Concat(std::initializer_list<Bytes> parts);

}  // namespace axo::test
