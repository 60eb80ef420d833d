// File names of the read-out programs: each data file is named after the serial number of its
// logger and the time of its first sample; names are taken on disk at once so that no two files of
// one save, nor of two programs, share a name.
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

// The empty files a save has made on disk to hold its names. Those that are still empty when the
// save is abandoned are removed again; a file that was there before is never touched.
class TNameReservations {
public:
    TNameReservations() = default;
    TNameReservations(const TNameReservations&) = delete;
    TNameReservations& operator=(const TNameReservations&) = delete;
    ~TNameReservations() = default;

    void Add(const std::string& name) { names_.push_back(name); }
    const std::vector<std::string>& Names() const { return names_; }
    bool Holds(const std::string& name) const;
    // Removes every reserved file that is still empty, and forgets them all.
    void RemoveUnwritten();
    // The save is done: the names are files now.
    void Forget() { names_.clear(); }

private:
    std::vector<std::string> names_;
};

// The names of the files in list order; empty for a file that has none.
std::vector<std::string> FileNamesOf(const TFiles& files);

// folder + stem + ".axo", or with "_1", "_2", ...: the first name not on disk, taken at once (an
// empty file is made and recorded in reservations). Where nothing can be made (no folder, no
// rights) the first free name is returned untaken, so that the save reports the failure.
std::string MakeFileName(const TFiles& files, const std::string& folder, int index, TNameTime rule,
                         TNameReservations& reservations);
// The first free name for a proposal in the save dialog, nothing taken.
std::string ProposeFileName(const TFiles& files, const std::string& folder, int index, TNameTime rule);

// Runs before each file is handled, so the window stays responsive (may be empty).
using TProcessMessages = std::function<void()>;

// Every file gets its name by MakeFileName from the data folder.
void NameFilesAuto(TFiles& files, const std::string& folder, TNameTime rule, TNameReservations& reservations,
                   const TProcessMessages& processMessages);

// Whether a chosen name can take a data file: an existing file is opened for writing without
// changing it, a FIFO or a device passes without being opened, a new name is made as an empty file
// (where a symbolic link points, recorded in reservations); a folder or a socket fails.
bool TestChosenName(const std::string& name, TNameReservations& reservations);

// Asks a name for every file in the save dialog, starting in folder (which follows the folder of
// each chosen file). Raises EAxo 21 when the naming is cancelled; the empty files its tests made
// are removed then. Files passed over get the skip flag and lose their channels.
void NameFilesAsk(TFiles& files, std::string& folder, TNameTime rule, TNameReservations& reservations,
                  const TProcessMessages& processMessages);

}  // namespace axo::reader
