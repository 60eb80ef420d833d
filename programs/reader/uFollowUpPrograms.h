// The programs a read-out program starts on the data files it wrote: the CSV converter and the
// viewer, both outside the suite, looked up in the read-out program's own folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace axo::reader {

inline constexpr const char* kCsvConverter = "axo2csv";
inline constexpr const char* kViewer = "axo_viewer";
inline constexpr int kMaxViewers = 10;

// Starting programs without waiting for them; tests put a fake in its place.
class IProgramLauncher {
public:
    virtual ~IProgramLauncher() = default;
    virtual bool ProgramExists(const std::string& program) = 0;
    // Started with an argument vector, never through a shell; false when it could not be started.
    virtual bool Start(const std::string& program, const std::vector<std::string>& args) = 0;
};

// RunProgram with a normal window and no wait.
class TRunProgramLauncher final : public IProgramLauncher {
public:
    bool ProgramExists(const std::string& program) override;
    bool Start(const std::string& program, const std::vector<std::string>& args) override;
};

// "OutputMode" 1 or 3: the converter for each file ("<file>" "<file>.csv"); 2 or 3: the viewer for
// each of the first ten files. Files without a name (passed over while naming) are left out; a
// program missing from programDir is not started; start failures are ignored.
void StartFollowUpPrograms(const std::vector<std::string>& fileNames, int outputMode, const std::string& programDir,
                           IProgramLauncher& launcher, const std::function<void()>& processMessages);

}  // namespace axo::reader
