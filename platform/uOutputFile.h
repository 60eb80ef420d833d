// Writing a file that the user named (in a file dialog or on a command line). A symbolic link is
// followed to the file it points to and stays a link. A new name, or a regular file of the user's
// own with a single link in a folder the user may write, is written under a temporary name beside
// it and renamed into place, keeping the old file's permission bits. Any other regular file the
// user may write is emptied by the first write and written in place; a device or a FIFO is written
// into directly. A folder, a socket and a file the user may not write are refused before anything
// is created or changed. The settings store keeps its own atomic replace (uRegFileIo).
#pragma once

#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

namespace axo {

// A file that cannot be created, read or written, with the file's name and the system's reason.
class EFileError : public std::runtime_error {
public:
    explicit EFileError(const std::string& message) : std::runtime_error(message) {}
    EFileError(const std::string& message, std::string fileName, std::string reason)
        : std::runtime_error(message), fileName_(std::move(fileName)), reason_(std::move(reason))
    {
    }
    // Empty when the error concerns no file of its own (a payload read short, ...).
    const std::string& FileName() const { return fileName_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string fileName_;
    std::string reason_;
};

// The system's own text for an errno value.
std::string SystemReason(int error);

// What a name stands for, its symbolic links followed.
enum class TOutputTarget {
    Missing,  // nothing by that name (a dangling link's target included)
    Regular,
    Device,   // a character or block device, or a FIFO
    Other,    // a folder, a socket
    Unknown,  // cannot be examined (no right to its folder, a link loop)
};
TOutputTarget OutputTargetOf(const std::string& fileName);
// The name of the file a name stands for: where its symbolic links end (the name itself when it
// is no link or the links cannot be followed).
std::string OutputTargetName(const std::string& fileName);

// How an open output reaches its file.
enum class TOutputWay {
    None,     // not open
    Replace,  // a temporary file beside the target, renamed into place by Close
    InPlace,  // the existing file, truncated
    Direct,   // a device or FIFO, written into as it is
};

// What becomes of a temporary file, or of a new file made under its own name (when the name is too
// long for a temporary beside it), whose output does not end well: a failed write, an output
// destroyed without Close, or one still open when the process ends. A file that existed before is
// never removed.
enum class TPartialOutput {
    Remove,  // the old file stays as it was; a new file goes again
    Keep,    // what was written so far goes under the name all the same
};

// What an output does with a file that is under its name.
enum class TExistingFile {
    Replace,  // as said above
    // The name was free when it was given: a file there at Create, or one that takes the name before
    // Close, is never replaced; the output fails with EEXIST instead.
    Keep,
};

class TOutputFile {
public:
    TOutputFile() = default;
    // An output still open ends as one that failed.
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    // False with Error() set when the output cannot be created; nothing is created or changed then.
    bool Create(const std::string& fileName, TPartialOutput partial = TPartialOutput::Remove,
                TExistingFile existing = TExistingFile::Replace);
    // All bytes or a failure; after the first failure later writes do nothing and give false.
    bool Write(const void* data, std::size_t size);
    bool Write(std::string_view text) { return Write(text.data(), text.size()); }
    // Flushes a file to the disk, closes it and settles a temporary or new file (a temporary is
    // renamed into place; after a failure either is removed unless partial output is kept). True
    // when everything succeeded.
    bool Close();
    // Changes what becomes of partial output from now on, also at process end (any thread).
    void SetPartial(TPartialOutput partial);
    // Closes an output that is not wanted after all: a temporary or a new file goes again, as after
    // a failure; an existing file written in place stays as it was when nothing was written to it.
    void Discard();

    bool IsOpen() const { return fd_ >= 0; }
    TOutputWay Way() const { return way_; }
    const std::string& FileName() const { return fileName_; }
    const std::string& Target() const { return target_; }  // the file written: a link's end
    // errno of the first failure; 0 when none.
    int Error() const { return error_; }
    std::string Reason() const { return SystemReason(error_); }

    // At the end of the process (also run by itself at exit): every temporary output still open is
    // renamed into place when its partial output is kept, removed otherwise; so is a new file made
    // under its own name. A write under way ends first; every later write to a file fails.
    static void SettleOpenOutputs();

private:
    bool Fail(int error);
    // mode < 0: a new file; otherwise the old file's permission bits and group go to the new one.
    bool OpenTemporary(long mode, long group);
    // Registers what this output made, for the settling at process end.
    void Register(std::string made);
    void Settle(bool putInPlace);

    std::string fileName_;
    std::string target_;
    // The file this output made and settles: a temporary beside the target, or the new target
    // itself when it is written in place. Guarded by the registry's lock once registered.
    std::string made_;
    int fd_ = -1;
    // Held by Write; the settling at process end takes it to end the file's writing.
    std::mutex writing_;
    bool endedWithProcess_ = false;
    int error_ = 0;
    bool failed_ = false;
    // An existing file written in place is emptied only once the output is used.
    bool truncatePending_ = false;
    TOutputWay way_ = TOutputWay::None;
    TPartialOutput partial_ = TPartialOutput::Remove;
    TExistingFile existing_ = TExistingFile::Replace;
};

// A whole file in one go (Create, Write, Close): errno of the first failure, 0 when the file holds
// the bytes.
int WriteOutputFile(const std::string& fileName, std::string_view bytes);

}  // namespace axo
