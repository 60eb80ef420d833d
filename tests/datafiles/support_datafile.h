// The zlib streams and blocks the data-file tests build their files from.
#pragma once

#include "tests/support/support_files.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace axo::test {

// One zlib stream (RFC 1950) of the bytes at the given level.
Bytes ZlibCompress(const Bytes& raw, int level = 1);
// The inflated content of a whole zlib stream; throws when it is not one.
Bytes ZlibInflate(const Bytes& compressed);
// One block as a data file carries it: type, length, payload.
Bytes Block(uint16_t type, const Bytes& payload);
Bytes StringBytes(const std::string& ansi);
Bytes Concat(std::initializer_list<Bytes> parts);

}  // namespace axo::test
