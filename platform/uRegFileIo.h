// Whole-file reads and crash-safe whole-file writes for the settings store and profile files.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace axo {

enum class TFileReadStatus { Ok, Missing, Failed };

struct TFileReadResult {
    TFileReadStatus Status = TFileReadStatus::Missing;
    std::string Text;
    int Error = 0;  // errno of a failure
};

// Reads a whole file of at most maxBytes; a larger file counts as failed (never half read), and so
// does anything but a regular file (a FIFO is never waited for).
TFileReadResult ReadWholeFile(const std::string& path, std::size_t maxBytes);

// Writes to a temporary file beside the target, flushes it to disk and renames it over the target,
// so a reader sees either the old or the new contents. The temporary file is removed on failure.
bool WriteFileAtomic(const std::string& path, std::string_view contents, unsigned mode = 0644);

// An exclusive advisory lock (flock) on a lock file, held for the object's lifetime.
class TFileLock {
public:
    // Waits at most timeoutMs for the lock; Locked() tells whether it was obtained.
    TFileLock(const std::string& lockPath, int timeoutMs);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;
    bool Locked() const { return locked_; }

private:
    int fd_ = -1;
    bool locked_ = false;
};

// Creates a folder and its missing parents with the given mode; true when it exists afterwards.
bool MakeDirs(const std::string& path, unsigned mode);

}  // namespace axo
