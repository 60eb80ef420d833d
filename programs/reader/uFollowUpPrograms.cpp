/*
 * Starts the CSV converter and the viewer on the written data files. Each program is looked up in
 * the program folder and started only when it exists and is executable. The launcher interface
 * lets tests replace the real process start.
 */
#include "programs/reader/uFollowUpPrograms.h"

#include "common/uFiles1V1.h"
#include "common/uWinTools1V4.h"

#include <unistd.h>

#include <algorithm>

namespace axo::reader {

bool TRunProgramLauncher::ProgramExists(const std::string& program)
{
    return FileExists(program) && ::access(program.c_str(), X_OK) == 0;
}

bool TRunProgramLauncher::Start(const std::string& program, const std::vector<std::string>& args)
{
    return RunProgram(program, args, SW_SHOWNORMAL, 0);
}

void StartFollowUpPrograms(const std::vector<std::string>& fileNames, int outputMode, const std::string& programDir,
                           IProgramLauncher& launcher, const std::function<void()>& processMessages)
{
    const std::string converter = AddBackslash(programDir) + kCsvConverter;
    const std::string viewer = AddBackslash(programDir) + kViewer;
    // Mode 0, or any value other than 1 to 3, starts nothing.
    if ((outputMode == 1 || outputMode == 3) && launcher.ProgramExists(converter)) {
        for (const auto& name : fileNames) {
            if (processMessages)
                processMessages();
            if (!name.empty())
                launcher.Start(converter, {name, ReplaceFileExt(name, ".csv")});
        }
    }
    if ((outputMode == 2 || outputMode == 3) && launcher.ProgramExists(viewer)) {
        // Empty names still use up one of the ten places: with 12 files, of which the second is
        // empty, 9 viewers start.
        const size_t n = std::min(fileNames.size(), static_cast<size_t>(kMaxViewers));
        for (size_t i = 0; i < n; ++i)
            if (!fileNames[i].empty())
                launcher.Start(viewer, {fileNames[i]});
    }
}

}  // namespace axo::reader
