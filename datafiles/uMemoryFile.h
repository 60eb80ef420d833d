// The data files of one save: each the channels that go into it, in file order.
#pragma once

#include "datafiles/uMemoryData.h"
#include "datafiles/uMemoryList.h"

#include <cstdint>
#include <string>

namespace axo {

class TFile : public TOwnedList<TDataChannel> {
public:
    TDataChannel* GetChannel(int index) const { return Item(index); }

    std::string FileName;  // full path
    bool Skip = false;     // the save passes this file over
    // The name was free when it was given: the save replaces no file that took it since.
    bool FreeName = false;
};

class TFiles : public TOwnedList<TFile> {
public:
    TFile* GetFile(int index) const { return Item(index); }
    // Samples in all channels of all files: the progress base of the save.
    int64_t TotalSamples() const;
};

}  // namespace axo
