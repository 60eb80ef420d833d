/*
 * Reads and writes a container of typed blocks held in one zlib stream. A writer comes from
 * Create, which opens the output and writes the header block. Each further block is built by
 * BeginBlock, the Write calls and EndBlock: the Write calls collect bytes in payload_, and
 * EndBlock deflates the type word, the length word and then the payload. Close finishes the
 * stream. A reader comes from Open. NextBlock inflates one block into payload_, and the Read calls
 * take items from it in order through position_. When reading stops, FinishReading settles
 * readEnd_ once. Both sides share payload_, payloadSize_, blockType_ and the Stream.
 */
#include "datafiles/uDataFile1V0.h"

#include "common/uAnsiText.h"
#include "common/uSettingsValues.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace axo {

namespace {

// Size of the buffer that carries compressed bytes, for both the writer's deflate output and the
// reader's file reads; one round moves at most this many bytes.
constexpr std::size_t kChunk = 64 * 1024;
// The largest value a u16 length word holds; it limits both a block's payload and a single string.
constexpr std::size_t kMaxPayload = 0xFFFF;

std::string SysError(int e)
{
    return std::strerror(e);
}

}  // namespace

// zReady is set only after deflateInit or inflateInit succeeds, so the destructor ends only a
// stream that was started; fd is opened only by the reader, and the writer goes through out_.
struct TDataFile::Stream {
    z_stream z{};
    bool zReady = false;
    int fd = -1;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kChunk);
    bool fileEof = false;    // reader: read() returned 0
    bool streamEnd = false;  // reader: inflate reached the end of the zlib stream
    bool broken = false;     // reader: inflate or read failed

    ~Stream()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

TDataFile::TDataFile(Mode mode, std::string fileName)
    : mode_(mode), fileName_(std::move(fileName)), stream_(std::make_unique<Stream>())
{
}

TDataFile::~TDataFile()
{
    // The end call must match the init call, so it is chosen by mode.
    if (stream_->zReady) {
        if (mode_ == Mode::Write)
            deflateEnd(&stream_->z);
        else
            inflateEnd(&stream_->z);
    }
    // A writer not closed ends with its output: a temporary file goes with it.
}

// ---------------------------------------------------------------- writer

std::unique_ptr<TDataFile> TDataFile::Create(const std::string& fileName, TExistingFile existing)
{
    // The constructor is private, so make_unique cannot reach it and new is used here.
    std::unique_ptr<TDataFile> f(new TDataFile(Mode::Write, fileName));
    Stream& s = *f->stream_;
    if (!f->out_.Create(fileName, TPartialOutput::Remove, existing)) {
        f->closed_ = true;
        throw EFCreateError("Cannot create file \"" + fileName + "\". " + f->out_.Reason(), fileName, f->out_.Reason());
    }
    // Z_BEST_SPEED trades file size for compression speed.
    if (deflateInit(&s.z, Z_BEST_SPEED) != Z_OK)
        throw EFCreateError("Cannot create file \"" + fileName + "\". zlib initialisation failed");
    s.zReady = true;
    // Room for a DataBlock up to its close threshold plus 256 bytes for the row that crosses it,
    // so most blocks never regrow the buffer.
    f->payload_.resize(kDataBlockClose + 256);

    // The header payload is the magic text followed by the words 1 and 0; IsValidFile expects
    // exactly this block first.
    f->BeginBlock(TDataBlockType::HeaderBlock);
    f->WriteString(kDataFileMagic);
    f->WriteWord(1);
    f->WriteWord(0);
    f->EndBlock();
    return f;
}

void TDataFile::CheckWritable() const
{
    if (mode_ != Mode::Write || closed_)
        throw EWriteError("Stream write error: the data file is not open for writing");
    // After any failed write, every later write and EndBlock raises too.
    if (failed_)
        throw EWriteError("Stream write error: an earlier write failed");
}

void TDataFile::BeginBlock(TDataBlockType type)
{
    CheckWritable();
    // Any block begun and not ended is dropped here.
    payloadSize_ = 0;
    blockType_ = static_cast<uint16_t>(type);
}

void TDataFile::Append(const void* data, std::size_t size)
{
    // Growth is at least twofold; for example, a full buffer of 10257 bytes receiving 4 more grows
    // to 20514, not 10261.
    if (payloadSize_ + size > payload_.size())
        payload_.resize(std::max(payload_.size() * 2, payloadSize_ + size));
    std::memcpy(payload_.data() + payloadSize_, data, size);
    payloadSize_ += size;
}

void TDataFile::WriteWord(uint16_t value)
{
    // Little-endian: the low byte goes first. ReadWord and ReadHeaderWord rebuild the value in the
    // same order.
    const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    Append(b, 2);
}

void TDataFile::WriteLong(int32_t value)
{
    const auto u = static_cast<uint32_t>(value);
    const uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                          static_cast<uint8_t>(u >> 24)};
    Append(b, 4);
}

void TDataFile::WriteSingle(float value)
{
    uint32_t u = 0;
    // The float's bit pattern is written as a little-endian long; ReadSingle copies it back.
    std::memcpy(&u, &value, 4);
    WriteLong(static_cast<int32_t>(u));
}

void TDataFile::WriteDouble(double value)
{
    uint64_t u = 0;
    std::memcpy(&u, &value, 8);
    uint8_t b[8];
    // Low byte first; ReadDouble rebuilds the value from byte 7 down.
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<uint8_t>(u >> (8 * i));
    Append(b, 8);
}

void TDataFile::WriteString(std::string_view text)
{
    // The limit applies to the converted Windows-1252 bytes, because that is the count the length
    // word carries.
    const std::string ansi = Utf8ToWin1252(text);
    if (ansi.size() > kMaxPayload)
        throw EWriteError("Stream write error: text longer than 65535 bytes");
    WriteWord(static_cast<uint16_t>(ansi.size()));
    Append(ansi.data(), ansi.size());
}

void TDataFile::WriteOut(const uint8_t* data, std::size_t size)
{
    if (!out_.Write(data, size)) {
        failed_ = true;
        throw EWriteError("Stream write error: " + fileName_ + ": " + out_.Reason(), fileName_, out_.Reason());
    }
}

void TDataFile::Deflate(const uint8_t* data, std::size_t size, int flush)
{
    Stream& s = *stream_;
    // deflate only reads through next_in; the cast only fits zlib's non-const field.
    s.z.next_in = const_cast<Bytef*>(data);
    s.z.avail_in = static_cast<uInt>(size);
    // Each round offers the whole buffer and writes out whatever deflate produced. With
    // Z_NO_FLUSH, the loop stops once all input is taken and the buffer was not filled, because a
    // full buffer may mean more output is waiting. With Z_FINISH, it runs until Z_STREAM_END.
    for (;;) {
        s.z.next_out = s.buffer.data();
        s.z.avail_out = static_cast<uInt>(s.buffer.size());
        const int rc = deflate(&s.z, flush);
        if (rc == Z_STREAM_ERROR) {
            failed_ = true;
            throw EWriteError("Stream write error: compression failed");
        }
        WriteOut(s.buffer.data(), s.buffer.size() - s.z.avail_out);
        if (flush == Z_FINISH ? rc == Z_STREAM_END : (s.z.avail_in == 0 && s.z.avail_out != 0))
            break;
    }
}

// Header words go straight into the deflate stream rather than into payload_, so they come before
// the payload without copying it.
void TDataFile::WriteHeaderWord(uint16_t value)
{
    const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    Deflate(b, 2, Z_NO_FLUSH);
}

void TDataFile::EndBlock()
{
    CheckWritable();
    // Append grows without limit, so the u16 length is checked only here.
    if (payloadSize_ > kMaxPayload)
        throw EWriteError("Stream write error: block payload longer than 65535 bytes");
    // The order is type, length, then payload; NextBlock reads them back in the same order.
    WriteHeaderWord(blockType_);
    WriteHeaderWord(static_cast<uint16_t>(payloadSize_));
    Deflate(payload_.data(), payloadSize_, Z_NO_FLUSH);
    payloadSize_ = 0;
}

void TDataFile::Close()
{
    // A reader, or a writer already closed, returns at once, so a second Close does nothing.
    if (mode_ == Mode::Read || closed_)
        return;
    CheckWritable();
    // A block begun and not ended is dropped, not written.
    payloadSize_ = 0;
    // Z_FINISH emits the remaining compressed data and the zlib trailer whose checksum the reader
    // verifies at Z_STREAM_END.
    Deflate(nullptr, 0, Z_FINISH);
    // closed_ is set before out_.Close, so the file counts as closed even when that call fails and
    // raises.
    closed_ = true;
    if (!out_.Close()) {
        failed_ = true;
        throw EWriteError("Stream write error: " + fileName_ + ": " + out_.Reason(), fileName_, out_.Reason());
    }
}

// ---------------------------------------------------------------- reader

std::unique_ptr<TDataFile> TDataFile::Open(const std::string& fileName)
{
    std::unique_ptr<TDataFile> f(new TDataFile(Mode::Read, fileName));
    Stream& s = *f->stream_;
    // O_CLOEXEC keeps the descriptor out of child processes.
    s.fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (s.fd < 0) {
        const std::string reason = SysError(errno);
        throw EFOpenError("Cannot open file \"" + fileName + "\". " + reason, fileName, reason);
    }
    struct stat st {};
    // Opening a directory read-only can succeed, so fstat turns it into an EISDIR error; a failing
    // fstat lets the open stand.
    if (::fstat(s.fd, &st) == 0 && S_ISDIR(st.st_mode))
        throw EFOpenError("Cannot open file \"" + fileName + "\". " + SysError(EISDIR), fileName, SysError(EISDIR));
    if (inflateInit(&s.z) != Z_OK)
        throw EFOpenError("Cannot open file \"" + fileName + "\". zlib initialisation failed");
    s.zReady = true;
    return f;
}

// Inflates up to size bytes; fewer only at the end of the stream or on damage.
std::size_t TDataFile::Inflate(uint8_t* dst, std::size_t size)
{
    // More of the file is read only after zlib has used all input. A read of 0 sets fileEof and
    // still calls inflate with no input, so a stream cut short ends in Z_BUF_ERROR. got is
    // recomputed from avail_out after every call.
    Stream& s = *stream_;
    std::size_t got = 0;
    while (got < size && !s.streamEnd && !s.broken) {
        if (s.z.avail_in == 0 && !s.fileEof) {
            const ssize_t n = ::read(s.fd, s.buffer.data(), s.buffer.size());
            if (n < 0) {
                // An interrupted read is retried rather than treated as damage.
                if (errno == EINTR)
                    continue;
                s.broken = true;
                break;
            }
            if (n == 0)
                s.fileEof = true;
            s.z.next_in = s.buffer.data();
            s.z.avail_in = static_cast<uInt>(n);
        }
        s.z.next_out = dst + got;
        s.z.avail_out = static_cast<uInt>(size - got);
        const int rc = inflate(&s.z, Z_NO_FLUSH);
        got = size - s.z.avail_out;
        if (rc == Z_STREAM_END) {
            s.streamEnd = true;
        } else if (rc == Z_BUF_ERROR) {
            // No progress possible: a stream cut short when the file has no more bytes.
            if (s.z.avail_in == 0 && s.fileEof)
                s.broken = true;
        } else if (rc != Z_OK) {
            s.broken = true;
        }
    }
    return got;
}

// Ends the reading; it is clean only at a block boundary after a verified stream end with no
// byte left over in the file.
void TDataFile::FinishReading(bool atBoundary)
{
    // BlockSize reads 0 after the end. Only the first call decides readEnd_; later calls only
    // reset the counters.
    payloadSize_ = 0;
    position_ = 0;
    if (readEnd_ != TReadEnd::NotReached)
        return;
    Stream& s = *stream_;
    // avail_in of 0 means no byte of the last read chunk follows the end of the zlib stream.
    bool clean = atBoundary && s.streamEnd && !s.broken && s.z.avail_in == 0;
    // fileEof is not yet known, so a one-byte probe decides. Only a read of 0 proves the file ends
    // here; a byte or a read error makes the file Damaged.
    if (clean && !s.fileEof) {
        uint8_t probe = 0;
        ssize_t n = 0;
        do {
            n = ::read(s.fd, &probe, 1);
        } while (n < 0 && errno == EINTR);
        clean = n == 0;
    }
    readEnd_ = clean ? TReadEnd::Clean : TReadEnd::Damaged;
}

std::size_t TDataFile::ReadHeaderWord(uint16_t& value)
{
    uint8_t b[2] = {0, 0};
    const std::size_t got = Inflate(b, 2);
    value = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return got;
}

bool TDataFile::NextBlock()
{
    payloadSize_ = 0;
    position_ = 0;
    if (mode_ != Mode::Read || readEnd_ != TReadEnd::NotReached)
        return false;
    uint16_t type = 0;
    uint16_t length = 0;
    // If not even one byte comes after a finished block, the position is a boundary; a single byte
    // is a cut header.
    if (const std::size_t got = ReadHeaderWord(type); got != 2) {
        // No byte at all after a finished stream is the regular end of the file.
        FinishReading(got == 0);
        return false;
    }
    blockType_ = type;
    if (ReadHeaderWord(length) != 2) {
        FinishReading(false);
        return false;
    }
    if (length == 0) {
        // Reading stops here; it ended cleanly only when the stream ends right after this block.
        uint8_t probe = 0;
        FinishReading(Inflate(&probe, 1) == 0);
        return false;
    }
    // payload_ never shrinks; it grows only to the largest block length seen.
    if (payload_.size() < length)
        payload_.resize(length);
    payloadSize_ = length;
    // A payload shorter than its length word marks the file Damaged.
    if (Inflate(payload_.data(), length) != length) {
        FinishReading(false);
        return false;
    }
    return true;
}

bool TDataFile::IsValidFile()
{
    if (!NextBlock())
        return false;
    if (BlockType() != static_cast<uint16_t>(TDataBlockType::HeaderBlock))
        return false;
    // Create's header is a 2-byte length, the magic text and two words; 15 is that size for a
    // 9-byte magic.
    if (BlockSize() != 15)
        return false;
    // A length word that runs past the block raises: the header cannot be read to its end.
    const std::string magic = ReadString();
    if (magic == kDataFileMagic)
        return true;
    // The second magic is accepted only in internal mode.
    return InternalMode() && magic == kDataFileMagicIntern;
}

const uint8_t* TDataFile::Take(std::size_t size)
{
    // position_ never passes payloadSize_, so the subtraction cannot wrap.
    if (payloadSize_ - position_ < size)
        throw EReadError("Stream read error");
    const uint8_t* p = payload_.data() + position_;
    position_ += size;
    return p;
}

uint16_t TDataFile::ReadWord()
{
    const uint8_t* p = Take(2);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

int32_t TDataFile::ReadLong()
{
    const uint8_t* p = Take(4);
    return static_cast<int32_t>(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                                (uint32_t(p[3]) << 24));
}

float TDataFile::ReadSingle()
{
    const auto u = static_cast<uint32_t>(ReadLong());
    float f = 0;
    std::memcpy(&f, &u, 4);
    return f;
}

double TDataFile::ReadDouble()
{
    const uint8_t* p = Take(8);
    uint64_t u = 0;
    // Built from byte 7 down, so byte 0 ends up as the least significant byte, the reverse of
    // WriteDouble.
    for (int i = 7; i >= 0; --i)
        u = (u << 8) | p[i];
    double d = 0;
    std::memcpy(&d, &u, 8);
    return d;
}

std::string TDataFile::ReadString()
{
    const uint16_t length = ReadWord();
    if (length == 0)
        return " ";
    // Take has already checked that length bytes remain.
    const auto* p = reinterpret_cast<const char*>(Take(length));
    return Win1252ToUtf8(std::string_view(p, length));
}

}  // namespace axo
