/*
 * Keeps the pages of a simulated logger flash and its RAM buffer in memory, under one mutex. Reads
 * return at most the requested length. A page number past the end reads as empty, and the logger's
 * memory read pads it with 0xFF. WriteRunningRecording splits a built recording between flash and
 * the RAM buffer, and returns the status that ApplyFlashStatus puts into a logger's registers.
 */
#include "sim/uSimFlash.h"

#include "datafiles/uPage.h"

#include <algorithm>
#include <stdexcept>

namespace axo::sim {

namespace {

constexpr uint16_t kPagesPerBlock = 8;

// A source shorter than length gives a shorter result, never padding.
std::vector<uint8_t> Head(std::span<const uint8_t> bytes, uint16_t length)
{
    const std::size_t n = std::min<std::size_t>(bytes.size(), length);
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace

std::size_t WrittenLength(const TPageBytes& page)
{
    // When both top bits of the flags byte are set, the page counts as not written at all.
    if ((page[0] >> 6) == 3)
        return 0;
    TPageBuilder layout;
    layout.SetFlagsByte(page[0]);
    // Walks 4-byte entries from the start the flags byte implies, and the offset of the first End
    // entry is the written length. If entries start at 8 and the third entry is End, the result is
    // 16. Without an End entry the walk stops at the last whole entry.
    std::size_t at = layout.EntryStart();
    for (; at + 4 <= page.size(); at += 4)
        if (page::DecodeEntry(page[at], page[at + 1], page[at + 2], page[at + 3]).Kind == page::TEntryKind::End)
            break;
    return std::min(at, page.size());
}

TSimFlash::TSimFlash() : pages_(kFlashPageCount, ErasedPage()) {}

std::vector<uint8_t> TSimFlash::ReadPage(uint16_t page, uint16_t length)
{
    std::lock_guard lock(mutex_);
    // Counted even when the page is out of range and nothing is returned.
    ++pageReads_;
    if (page >= pages_.size())
        return {};
    return Head(pages_[page], length);
}

std::vector<uint8_t> TSimFlash::ReadRam(uint16_t length)
{
    std::lock_guard lock(mutex_);
    ++ramReads_;
    return Head(ram_, length);
}

void TSimFlash::EraseBlock(uint16_t block)
{
    std::lock_guard lock(mutex_);
    // Block b covers pages 8b to 8b+7. The size_t arithmetic and the bound on pages_ keep a block
    // beyond the flash from touching anything.
    for (std::size_t p = std::size_t{block} * kPagesPerBlock;
         p < std::size_t{block + 1u} * kPagesPerBlock && p < pages_.size(); ++p)
        pages_[p] = ErasedPage();
}

void TSimFlash::Erase()
{
    std::lock_guard lock(mutex_);
    std::fill(pages_.begin(), pages_.end(), ErasedPage());
    ram_.clear();
}

void TSimFlash::WritePage(uint16_t page, const TPageBytes& bytes)
{
    std::lock_guard lock(mutex_);
    // Unlike ReadPage, at() throws for a page beyond the flash.
    pages_.at(page) = bytes;
}

TPageBytes TSimFlash::Page(uint16_t page) const
{
    std::lock_guard lock(mutex_);
    return pages_.at(page);
}

uint16_t TSimFlash::WriteRecording(const TRecordingSpec& plan)
{
    // The recording is built before locking. Taking back() assumes the build yields at least one
    // page.
    const std::vector<TBuiltPage> built = BuildRecording(plan);
    std::lock_guard lock(mutex_);
    for (const TBuiltPage& p : built)
        pages_.at(p.Page) = p.Bytes;
    return built.back().Page;
}

TFlashStatus TSimFlash::WriteRunningRecording(const TRecordingSpec& plan)
{
    const std::vector<TBuiltPage> built = BuildRecording(plan);
    const TBuiltPage& last = built.back();
    const std::size_t written = WrittenLength(last.Bytes);
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i + 1 < built.size(); ++i)
        pages_.at(built[i].Page) = built[i].Bytes;
    // The running page stays erased in flash, because its written part lives only in the RAM
    // buffer.
    pages_.at(last.Page) = ErasedPage();
    // The buffer fills in words: an odd byte count cannot occur, entries are 4 bytes.
    ram_.assign(last.Bytes.begin(), last.Bytes.begin() + static_cast<std::ptrdiff_t>(written));
    const int ringSize = plan.LastPage + 1;
    TFlashStatus status;
    // The page before the running one, wrapping in a ring of LastPage+1 pages: with LastPage 99
    // and a last page of 0, the result is (0+100-1)%100 = 99.
    status.ActualPage = static_cast<uint16_t>((last.Page + ringSize - 1) % ringSize);
    // Bytes are halved into 16-bit words, so 36 written bytes report 18.
    status.RamWords = static_cast<uint16_t>(written / 2);
    status.Recording = true;
    return status;
}

void TSimFlash::SetRam(std::vector<uint8_t> bytes)
{
    std::lock_guard lock(mutex_);
    ram_ = std::move(bytes);
}

std::vector<uint8_t> TSimFlash::Ram() const
{
    std::lock_guard lock(mutex_);
    return ram_;
}

void TSimFlash::FlushRam(uint16_t page)
{
    std::lock_guard lock(mutex_);
    TPageBytes bytes = ErasedPage();
    // Bytes beyond the buffer stay erased, and a buffer longer than a page is cut to the page
    // size.
    std::copy_n(ram_.begin(), std::min(ram_.size(), bytes.size()), bytes.begin());
    pages_.at(page) = bytes;
    ram_.clear();
}

int TSimFlash::PageReads() const
{
    std::lock_guard lock(mutex_);
    return pageReads_;
}

int TSimFlash::RamReads() const
{
    std::lock_guard lock(mutex_);
    return ramReads_;
}

}  // namespace axo::sim
