/*
 * Builds the converter's input files from blocks, runs one conversion while collecting its
 * reports, and splits AWD text into lines. DataFile and DataFileBegun both start with HeaderBlock
 * and append the given blocks. Row and Data lay out a double time and one float per value as raw
 * bytes. RunConversion shares a TConvertRun and the job handle with the report callback through
 * shared pointers, waits for the final report, then waits up to 120 seconds for the thread itself.
 */
#include "tests/programs/tools/axo2awd/support_awd.h"
#include "tests/support/support_wait.h"

#include <cstring>
#include <memory>
#include <stdexcept>

#include <zlib.h>

namespace axo::test {

namespace {
// Copies the value's bytes as they sit in memory, so doubles and floats come out in the host's
// byte order.
template <class T>
Bytes Raw(T v)
{
    Bytes b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}
}  // namespace

Bytes HeaderBlock()
{
    return Block(0, Concat({StringBytes("BREVALUND"), Bytes{1, 0, 0, 0}}));
}

Bytes DoubleBytes(double v)
{
    return Raw(v);
}

Bytes SingleBytes(float v)
{
    return Raw(v);
}

Bytes StartTime(double days)
{
    return Block(2, DoubleBytes(days));
}

Bytes Strings(uint16_t type, const std::vector<std::string>& ansi)
{
    Bytes payload;
    for (const auto& s : ansi) {
        const Bytes b = StringBytes(s);
        payload.insert(payload.end(), b.begin(), b.end());
    }
    return Block(type, payload);
}

Bytes Row(double time, const std::vector<float>& values)
{
    Bytes row = DoubleBytes(time);
    for (float v : values) {
        const Bytes b = SingleBytes(v);
        row.insert(row.end(), b.begin(), b.end());
    }
    return row;
}

Bytes Data(const std::vector<Bytes>& rows)
{
    Bytes payload;
    for (const auto& r : rows)
        payload.insert(payload.end(), r.begin(), r.end());
    return Block(8, payload);
}

namespace {
Bytes HeaderAnd(const std::vector<Bytes>& blocks)
{
    Bytes raw = HeaderBlock();
    for (const auto& b : blocks)
        raw.insert(raw.end(), b.begin(), b.end());
    return raw;
}
}  // namespace

Bytes DataFile(const std::vector<Bytes>& blocks)
{
    return ZlibCompress(HeaderAnd(blocks));
}

Bytes DataFileBegun(const std::vector<Bytes>& blocks)
{
    Bytes raw = HeaderAnd(blocks);
    z_stream z{};
    if (deflateInit(&z, 1) != Z_OK)
        throw std::runtime_error("deflateInit failed");
    // A single deflate call must take all of the input. The bound plus 64 spare bytes leaves room
    // for the flush, and an avail_in of zero afterwards shows that it did.
    Bytes out(deflateBound(&z, static_cast<uLong>(raw.size())) + 64);
    z.next_in = raw.data();
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // Z_SYNC_FLUSH writes out every pending byte but neither a final block nor the zlib trailer,
    // so an inflater reaches the last block without the stream ending.
    const int rc = deflate(&z, Z_SYNC_FLUSH);
    const bool whole = rc == Z_OK && z.avail_in == 0;
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    if (!whole)
        throw std::runtime_error("deflate failed");
    return out;
}

TConvertRun RunConversion(const awd::TConvertParams& params,
                          const std::function<void(const TJobHandle&, const std::string&)>& onText)
{
    auto run = std::make_shared<TConvertRun>();
    auto handle = std::make_shared<TJobHandle>();
    *handle = awd::TConvertThread::Start(params, [run, handle, onText](int status, const std::string& text) {
        run->Reports.emplace_back(status, text);
        // Any status other than awdText counts as the final report and ends the wait.
        if (status == awd::awdText) {
            run->Texts.push_back(text);
            if (onText)
                onText(*handle, text);
        } else {
            run->Status = status;
            run->Ended = true;
        }
    });
    (void)WaitUntil([&] { return run->Ended; });
    // If no final report came, the copy returned keeps Status -1 and Ended false.
    handle->WaitFinished(std::chrono::seconds(120));
    return *run;
}

std::vector<std::string> AwdLines(const std::string& path)
{
    return AwdTextLines(ReadText(path));
}

std::vector<std::string> AwdTextLines(const std::string& all)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    // For example, "a\r\nb" gives "a" and "b<no CR LF>", and "a\r\n" gives just "a". An empty text
    // gives no lines, and a bare LF stays inside its line.
    while (at < all.size()) {
        const std::size_t end = all.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(all.substr(at) + "<no CR LF>");
            break;
        }
        lines.push_back(all.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

}  // namespace axo::test
