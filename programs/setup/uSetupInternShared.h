// What the AXO880 set-up window and the internal set-up window show alike: the clock difference and
// the free capacity of the memory in the info area, and the sensor words of their internal pages.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class QListWidget;

namespace axo::setup {

// PC time minus logger time: "?" when unknown, "-99s" below 100 s, ">25h" from a day on, else the
// long time of the magnitude with a leading "-" when negative.
std::string ClockOffsetText(bool valid, int64_t offsetSeconds);

// "100%" for an empty memory, "0%" when full, "100% " + duration while armed, else the free share
// of the ring from the page pointers followed by the duration text.
std::string FreeCapacityText(uint8_t memoryState, uint8_t status, uint16_t actualPage, uint16_t limitPage,
                             const std::string& durationText);

// A sensor word of an internal page as its check list showed it: the word read, the items shown
// checked and the items ticked or unticked since (bit k for item k).
struct TShownSensorWord {
    uint16_t Read = 0;
    uint32_t ShownChecked = 0;
    bool Valid = false;  // shown from a logger
    uint32_t Touched = 0;
};

// The first items of a check list show a word: an item is checked when all of its shown bits are set.
TShownSensorWord ShowSensorWord(QListWidget* list, uint16_t word, std::span<const uint16_t> shownBits);
// Once, when the page builds the list: each later change of an item's check state marks the item as
// touched in `shown` (ShowSensorWord gives a word none is touched in).
void TrackSensorItems(QListWidget* list, TShownSensorWord& shown);
// The word a check list gives: a checked item its bits; an unchecked item the read word's bits of
// it while it is still shown unchecked and untouched; and the read word's bits that no item stands for.
uint16_t CollectSensorWord(const QListWidget* list, const TShownSensorWord& shown, std::span<const uint16_t> itemBits);

}  // namespace axo::setup
