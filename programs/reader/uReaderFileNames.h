// File names of the read-out programs: each data file is named after the serial number of its
// logger and the time of its first sample; no two files of one save share a name, and a save never
// replaces a file that another program put under a name meanwhile.
#pragma once

#include "datafiles/uMemoryData.h"
#include "datafiles/uMemoryFile.h"
#include "programs/reader/uReaderConfig.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace axo::reader {

// The first-sample time that names the file (latest or earliest over its channels); 0 without samples.
int64_t FileNameTime(const TFile& file, TNameTime rule);
// "AXO" + serial ("x" in front when another logger's channels are in the file) + "_" + yymmdd_hhnnss.
std::string FileNameStem(const TFile& file, TNameTime rule);

// The names of the files in list order; empty for a file that has none.
std::vector<std::string> FileNamesOf(const TFiles& files);

// folder + stem + ".axo", or with "_1", "_2", ...: the first name that is not on disk and not given
// to a file before index in the list. Nothing is made on disk: the save writes each file under a
// temporary name, puts it under its name only once it is complete and never over a file that took
// the name meanwhile (the file's FreeName).
std::string MakeFileName(const TFiles& files, const std::string& folder, int index, TNameTime rule);

// Runs before each file is handled, so the window stays responsive (may be empty).
using TProcessMessages = std::function<void()>;

// Every file gets its name by MakeFileName from the data folder.
void NameFilesAuto(TFiles& files, const std::string& folder, TNameTime rule, const TProcessMessages& processMessages);

// Whether a chosen name can take a data file, and the system's reason when not.
struct TNameTest {
    int Error = 0;      // errno; 0 when the name can take the file
    bool Free = false;  // nothing is there yet: the save replaces nothing under it
};
// An existing file is opened for writing without changing it, a FIFO or a device passes without
// being opened, a new name is made as an empty file and removed again (where a symbolic link
// points); a folder or a socket fails. Nothing is left on disk.
TNameTest TestChosenName(const std::string& name);

// The box of a data file that cannot be created or written: its name, and on a line of its own the
// system's reason (when there is one).
std::string FileNotCreatedText(const std::string& name, const std::string& reason);

// Asks a name for every file in the save dialog, starting in folder (which follows the folder of
// each chosen file). Raises EAxo 21 when the naming is cancelled. Files passed over get the skip
// flag and lose their channels.
void NameFilesAsk(TFiles& files, std::string& folder, TNameTime rule, const TProcessMessages& processMessages);

}  // namespace axo::reader
