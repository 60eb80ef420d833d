// Stands in for the Win32 serial functions (CreateFile, SetCommState, SetCommTimeouts,
// EscapeCommFunction, ClearCommError, PurgeComm, ReadFile, WriteFile, CloseHandle) on POSIX termios.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace axo {

// Read: constant + n x per-byte; write: constant + n x per-byte; all in nominal clock milliseconds.
struct TSerialTimeouts {
    int ReadPerByteMs = 0;
    int ReadConstantMs = 0;
    int WritePerByteMs = 0;
    int WriteConstantMs = 0;
};

// Why a port could not be opened or configured: the device path (the name as given when it names no
// port), the system's error number, and for a refused right the group that owns the device.
struct TPortFailure {
    std::string Port;
    int Error = 0;
    std::string Group;
    bool Empty() const { return Error == 0; }
};

// One open serial port, held exclusively; closed by the destructor. Move-only.
class TSerialPort {
public:
    TSerialPort() = default;
    ~TSerialPort();
    TSerialPort(TSerialPort&& other) noexcept;
    TSerialPort& operator=(TSerialPort&& other) noexcept;
    TSerialPort(const TSerialPort&) = delete;
    TSerialPort& operator=(const TSerialPort&) = delete;

    // Opens the port by name (see ResolvePortPath) for reading and writing, exclusively: a port that
    // another handle holds fails, also for root. Closes whatever this object held before.
    bool Open(const std::string& name);
    void Close();
    // What made the last Open or line setting fail; kept when the port is closed, cleared by Open.
    const TPortFailure& Failure() const { return failure_; }
    // Records a failure of the port's configuration that the port's own functions did not see.
    void NoteFailure(int error);
    bool IsOpen() const { return fd_ >= 0; }

    // Raw 8N1, receiver on, modem lines ignored, no flow control; 9600 to 230400 baud only.
    bool SetLine(int baud);
    // Buffer sizes are the driver's own on POSIX.
    bool SetupBuffers(size_t rx, size_t tx);
    bool SetTimeouts(const TSerialTimeouts& timeouts);
    // Raise or drop DTR and RTS; a port without modem lines (a pseudo-terminal) accepts silently.
    bool SetDtr(bool on);
    bool SetRts(bool on);
    // Discards what was received and not yet read; bytes still on their way out are kept.
    bool Purge();
    // False on a closed, hung-up or invalid handle (stands in for ClearCommError).
    bool CheckValid() const;
    // How many received bytes wait to be read (the input queue that ClearCommError reports); false
    // when the port cannot tell.
    bool InQueue(size_t& count) const;

    // Reads up to data.size() bytes within the read deadline; got tells how many came.
    // False only when the port failed (not on a time-out).
    bool Read(std::span<uint8_t> data, size_t& got);
    // Reads one burst: waits for a first byte up to the read deadline of an answer of `expected` bytes
    // (0: only what waits or comes within the gap), then reads on while each byte comes within gapMs
    // (line time) of the one before, until data is full. False only when the port failed.
    bool ReadBurst(std::span<uint8_t> data, size_t expected, double gapMs, size_t& got);
    // Writes within the write deadline and waits until the bytes have left; written tells how many.
    bool Write(std::span<const uint8_t> data, size_t& written);

    // The baud rate set on the line, 0 when unknown.
    int Baud() const;
    const std::string& Path() const { return path_; }

private:
    int fd_ = -1;
    bool Fail(int error);

    std::string path_;
    TSerialTimeouts timeouts_;
    TPortFailure failure_;
};

// Device path of a port name: a name with "/" is a path; any other goes through the resolver
// (the device map); without an entry there, "COMn" is /dev/ttyS(n-1) and other names lie in /dev.
// Gives no value for a name that cannot be a port.
std::optional<std::string> ResolvePortPath(const std::string& name);

using TPortResolver = std::function<std::optional<std::string>(const std::string& name)>;
// Installs the device-map lookup (empty: none). Set once at start-up or in a test.
void SetPortResolver(TPortResolver resolver);

}  // namespace axo
