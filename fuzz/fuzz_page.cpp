// Page parser on untrusted page bytes of any length, for the three families.
#include "datafiles/uPage.h"

#include "common/uSettingsValues.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static axo::axo880::TAXO logger880 = [] {
        axo::axo880::TAXO l;
        for (auto& c : l.Channels) {
            c.Present = true;
            c.Gain = 0.01;
            c.Offset = -5;
        }
        return l;
    }();
    static axo::axo42::TAXO logger42;
    static axo::axo40::TAXO logger40;

    axo::RegMain().CheckRange = size % 2 == 0;
    auto page = axo::TPage::PageClass();
    page->SetData(static_cast<uint16_t>(size), std::span(data, size));
    // The parse takes every whole entry after the header, the limit entries and the two skipped
    // bytes, as far as the content goes: 261 on a plain page of 1056 bytes, more on longer content.
    const std::size_t entriesFrom = axo::kPageHeaderSize + 6 * static_cast<std::size_t>(page->LimitEntryCount()) + 2;
    const std::size_t maxSamples = page->Size() > entriesFrom ? (page->Size() - entriesFrom) / 4 : 0;
    (void)page->SampleInterval();
    (void)page->PageFlags();
    (void)page->TimeHighByte();
    (void)page->IsValidHeader();
    const axo::TLoggerRef loggers[] = {&logger880, &logger42, &logger40};
    for (const auto& logger : loggers) {
        axo::TRecord record;
        page->ParsePage(record, logger, INT64_MAX, page->RecordId());
        std::size_t samples = 0;
        for (int c = 0; c < 15; ++c)
            samples += static_cast<std::size_t>(record.GetChannel(c)->Count());
        if (samples > maxSamples)
            std::abort();  // more samples than the content has entries
    }
    return 0;
}
