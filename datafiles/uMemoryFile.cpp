/*
 * Sums the samples of every channel in every file, passing over emptied file and channel slots.
 */
#include "datafiles/uMemoryFile.h"

namespace axo {

int64_t TFiles::TotalSamples() const
{
    int64_t total = 0;
    for (const auto& file : *this)
        if (file)
            for (const auto& channel : *file)
                if (channel)
                    total += channel->Count();
    return total;
}

}  // namespace axo
