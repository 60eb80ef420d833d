/*
 * Gives bounds-checked access to a channel's samples, raising EListError outside the list.
 */
#include "datafiles/uMemoryData.h"

#include "datafiles/uMemoryList.h"

namespace axo {

const TData& TDataChannel::GetData(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(index);
    return samples_[static_cast<std::size_t>(index)];
}

}  // namespace axo
