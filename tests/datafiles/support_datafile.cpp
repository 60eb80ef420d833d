/*
 * Builds and checks the raw bytes that data-file tests are made of: zlib streams, compressed and
 * strictly inflated, and little-endian length-prefixed blocks and strings, joined by Concat in
 * argument order. Block and StringBytes both go through Prefixed, which writes the header bytes
 * and then the payload into one vector sized up front.
 */
#include "tests/datafiles/support_datafile.h"

#include <zlib.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace axo::test {

Bytes ZlibCompress(const Bytes& raw, int level)
{
    // compressBound is the worst case; compress2 overwrites size with the bytes actually used, so
    // the resize trims the tail.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), level) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

Bytes ZlibInflate(const Bytes& compressed)
{
    // Zero-initialised, so zalloc, zfree and opaque are null and inflateInit uses zlib's default
    // allocator.
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw std::runtime_error("inflateInit failed");
    Bytes out;
    uint8_t buf[4096];
    z.next_in = const_cast<Bytef*>(compressed.data());
    z.avail_in = static_cast<uInt>(compressed.size());
    int rc = Z_OK;
    // Each pass drains up to 4096 bytes into out; the loop stops at Z_STREAM_END or at any error
    // code, such as Z_BUF_ERROR on truncated input.
    while (rc == Z_OK) {
        z.next_out = buf;
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), buf, buf + (sizeof buf - z.avail_out));
    }
    // Only a stream that ended and used every input byte counts, so bytes trailing the stream fail
    // too; inflateEnd runs before the throw so the state is freed either way.
    const bool whole = rc == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole)
        throw std::runtime_error("not one whole zlib stream");
    return out;
}

namespace {

// Sized once and filled: GCC 12 takes the growth of a small vector by insert for an out-of-bounds copy.
template <class It>
Bytes Prefixed(std::initializer_list<uint8_t> head, It first, It last)
{
    Bytes b(head.size() + static_cast<std::size_t>(std::distance(first, last)));
    std::copy(first, last, std::copy(head.begin(), head.end(), b.begin()));
    return b;
}

}  // namespace

Bytes Block(uint16_t type, const Bytes& payload)
{
    // Type, then payload length, each as two bytes with the low byte first; lengths above 65535
    // keep only their low 16 bits. Example: type 0x0102 with a 3-byte payload gives 02 01 03 00,
    // then the payload.
    return Prefixed({static_cast<uint8_t>(type), static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(payload.size()),
                     static_cast<uint8_t>(payload.size() >> 8)},
                    payload.begin(), payload.end());
}

Bytes StringBytes(const std::string& ansi)
{
    // The length is two bytes with the low byte first, then the characters with no terminator:
    // "ab" gives 02 00, then 'a' and 'b'.
    return Prefixed({static_cast<uint8_t>(ansi.size()), static_cast<uint8_t>(ansi.size() >> 8)}, ansi.begin(),
                    ansi.end());
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace axo::test
