/*
 * Maps between physical ring pages and their age order, counted from a module's actual page, and
 * from that derives a record's page span. It also gives every channel of a record this module's
 * logger and its channel number.
 */
#include "datafiles/uMemoryModul.h"

namespace axo {

uint16_t TModul::PageOfIndex(uint16_t index) const
{
    const int l = LastPage();
    const int a = ActualPage;
    // Example with LastPage 8191 and ActualPage 100: index 0 gives page 101, index 8090 gives
    // 8191, index 8091 wraps to page 0, and index 8191 gives page 100.
    return static_cast<uint16_t>(index < l - a ? a + index + 1 : index - (l - a));
}

uint16_t TModul::IndexOfPage(uint16_t page) const
{
    const int l = LastPage();
    const int a = ActualPage;
    return static_cast<uint16_t>(page > a ? page - a - 1 : l - a + page);
}

int32_t TModul::RecordPageCount(int recordIndex) const
{
    if (recordIndex < 0 || recordIndex >= Count())
        return 0;
    const TRecord* r = GetRecord(recordIndex);
    if (!r)
        return 0;
    // Logical indices make the count work for records that wrap past the end of the ring: with
    // LastPage 8191 and ActualPage 100, pages 8190 to 5 have indices 8089 to 8096, which gives 8
    // pages.
    return int32_t{IndexOfPage(static_cast<uint16_t>(r->LastPage))} -
           int32_t{IndexOfPage(static_cast<uint16_t>(r->FirstPage))} + 1;
}

void TModul::BindChannels(int recordIndex)
{
    if (recordIndex < 0 || recordIndex >= Count())
        return;
    TRecord* r = GetRecord(recordIndex);
    if (!r)
        return;
    for (int c = 0; c < r->Count(); ++c)
        if (TDataChannel* ch = r->GetChannel(c))
            ch->SetOwner(Logger, c);
}

}  // namespace axo
