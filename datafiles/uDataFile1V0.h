// The data-file container (".axo"): one zlib stream of typed blocks, each a u16 type, a u16
// payload length and the payload, opened by a header block with the file magic.
#pragma once

#include "platform/uOutputFile.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace axo {

// Block type numbers as data files carry them.
enum class TDataBlockType : uint16_t {
    HeaderBlock = 0,
    ProgramBlock = 1,
    StartTimeBlock = 2,
    ModuleBlock = 3,
    SerialBlock = 4,
    DeviceInfoBlock = 5,
    ChannelNameBlock = 6,
    UnitBlock = 7,
    DataBlock = 8,
    DeviceNameBlock = 9,
    LimitBlock = 11,
    ReservedBlock = 12,
    LoggerNameBlock = 13,
    ClockOffsetBlock = 15,
};

inline constexpr std::string_view kDataFileMagic = "BREVALUND";
// Accepted by readers only in the internal mode; never written.
inline constexpr std::string_view kDataFileMagicIntern = "QUORVANTE";
// Writers close a DataBlock as soon as its payload has reached this many bytes after a row.
inline constexpr int kDataBlockClose = 10001;

// File and stream errors of the container; the save threads report them as "other" exceptions.
// Those of the file itself carry its name and the system's reason.
class EStreamError : public EFileError {
public:
    using EFileError::EFileError;
};
class EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// How the reading of a data file ended, once NextBlock has returned false.
enum class TReadEnd {
    NotReached,  // NextBlock has not returned false yet
    Clean,       // the zlib stream ended at a block boundary, checksum verified, nothing after it
    Damaged,     // not zlib data, a bad checksum, a cut stream or block, or content the reader stopped short of
};

class TDataFile {
public:
    // Writer: the named file is written as every user-named file is (TOutputFile); where a
    // temporary file is used it is only put in place by Close, so a failed or abandoned write never
    // leaves a file that looks complete. The header block is written at once. Raises EFCreateError.
    static std::unique_ptr<TDataFile> Create(const std::string& fileName,
                                             TExistingFile existing = TExistingFile::Replace);
    // Reader: nothing is read yet. Raises EFOpenError.
    static std::unique_ptr<TDataFile> Open(const std::string& fileName);

    TDataFile(const TDataFile&) = delete;
    TDataFile& operator=(const TDataFile&) = delete;
    // A writer destroyed without Close removes its temporary file; a block begun and not ended is dropped.
    ~TDataFile();

    // --- writer ---
    void BeginBlock(TDataBlockType type);
    void WriteWord(uint16_t value);
    void WriteLong(int32_t value);
    void WriteSingle(float value);
    void WriteDouble(double value);
    // UTF-8 in, Windows-1252 bytes in the file; raises EWriteError beyond 65535 bytes.
    void WriteString(std::string_view text);
    // Raises EWriteError when the payload exceeds 65535 bytes or the file cannot be written.
    void EndBlock();
    // Finishes the zlib stream, flushes it to disk and puts the file in place.
    // Raises EWriteError; afterwards the file is closed either way.
    void Close();

    // --- reader ---
    // Never raises: false at the end of the stream, at a block of length 0 and on any damage;
    // ReadEnd tells these apart.
    bool NextBlock();
    uint16_t BlockType() const { return blockType_; }
    // Reads the header block and checks the magic; call once right after Open. Raises EReadError
    // when the magic's length runs past the header block.
    bool IsValidFile();
    // Items of the current payload; raise EReadError when too few bytes are left.
    uint16_t ReadWord();
    int32_t ReadLong();
    float ReadSingle();
    double ReadDouble();
    // Windows-1252 bytes from the file as UTF-8; an empty text reads as " ".
    std::string ReadString();
    TReadEnd ReadEnd() const { return readEnd_; }
    bool EndedCleanly() const { return readEnd_ == TReadEnd::Clean; }

    // --- both ---
    int BlockSize() const { return static_cast<int>(payloadSize_); }
    int BlockPosition() const { return static_cast<int>(position_); }
    const std::string& FileName() const { return fileName_; }

private:
    struct Stream;
    enum class Mode { Write, Read };

    TDataFile(Mode mode, std::string fileName);

    // writer
    void WriteHeaderWord(uint16_t value);
    void Deflate(const uint8_t* data, std::size_t size, int flush);
    void WriteOut(const uint8_t* data, std::size_t size);
    void Append(const void* data, std::size_t size);
    void CheckWritable() const;
    // reader
    std::size_t ReadHeaderWord(uint16_t& value);  // bytes that came, 2 when whole
    std::size_t Inflate(uint8_t* dst, std::size_t size);
    void FinishReading(bool atBoundary);
    const uint8_t* Take(std::size_t size);

    Mode mode_;
    std::string fileName_;
    TOutputFile out_;  // writer
    std::unique_ptr<Stream> stream_;
    std::vector<uint8_t> payload_;  // its first payloadSize_ bytes are the payload
    std::size_t payloadSize_ = 0;
    std::size_t position_ = 0;
    uint16_t blockType_ = 0;
    bool failed_ = false;
    bool closed_ = false;
    TReadEnd readEnd_ = TReadEnd::NotReached;
};

}  // namespace axo
