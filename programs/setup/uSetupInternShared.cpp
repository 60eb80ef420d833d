/*
 * Builds the info area's clock-difference and free-capacity texts, and moves a logger's sensor
 * word into a check list and back. ShowSensorWord fills the list and returns what it showed.
 * TrackSensorItems, connected once, marks in that same TShownSensorWord each item the user
 * changes. CollectSensorWord then merges the checks with the read word.
 */
#include "programs/setup/uSetupInternShared.h"

#include "common/uAxoDateTime.h"
#include "programs/setup/uSetupShared.h"

#include <QListWidget>

namespace axo::setup {

std::string ClockOffsetText(bool valid, int64_t d)
{
    if (!valid)
        return "?";
    const int64_t magnitude = d < 0 ? -d : d;
    if (magnitude < 100)
        return std::to_string(d) + "s";
    // Hours come from the signed offset by integer division, so 90000 s gives ">25h" and -90000 s
    // gives ">-25h".
    if (magnitude >= 86400)
        return ">" + std::to_string(d / 3600) + "h";
    // A fraction of a day, for example 3600 s as 3600/86400, with the sign put in front by hand.
    return (d < 0 ? "-" : "") + FormatDateTimeKind(2, static_cast<double>(magnitude) / 86400.0);
}

std::string FreeCapacityText(uint8_t memoryState, uint8_t status, uint16_t actualPage, uint16_t limitPage,
                             const std::string& durationText)
{
    if (memoryState & 1)
        return "100%";
    if (status & 0x40)
        return "0%";
    if ((status & 3) == 1)
        return "100% " + durationText;
    const int pages = FreePages(actualPage, limitPage);
    // Out of the 8192 ring pages: 4096 free pages give 50%, and equal pointers give 8192 pages and
    // so 100%.
    return std::to_string(pages * 100 / 8192) + "% " + durationText;
}

TShownSensorWord ShowSensorWord(QListWidget* list, uint16_t word, std::span<const uint16_t> shownBits)
{
    TShownSensorWord shown{word, 0, true, 0};
    for (size_t k = 0; k < shownBits.size(); ++k) {
        // An item whose mask is 0x0003 is checked only when both bits are set; a mask of 0 would
        // always show checked.
        const bool on = (word & shownBits[k]) == shownBits[k];
        if (QListWidgetItem* item = list->item(static_cast<int>(k)))
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        shown.ShownChecked |= on ? 1u << k : 0u;
    }
    return shown;
}

void TrackSensorItems(QListWidget* list, TShownSensorWord& shown)
{
    // The lambda keeps a reference to shown, which must live as long as the list; rows past 31
    // have no bit and are not marked.
    QObject::connect(list, &QListWidget::itemChanged, list, [list, &shown](QListWidgetItem* item) {
        const int row = list->row(item);
        if (row >= 0 && row < 32)
            shown.Touched |= 1u << row;
    });
}

uint16_t CollectSensorWord(const QListWidget* list, const TShownSensorWord& shown, std::span<const uint16_t> itemBits)
{
    uint16_t word = 0;
    uint16_t items = 0;
    for (size_t k = 0; k < itemBits.size(); ++k) {
        const uint32_t bit = 1u << k;
        const QListWidgetItem* item = list->item(static_cast<int>(k));
        items = static_cast<uint16_t>(items | itemBits[k]);
        // A mask of 0x0004 with Read 0x0004, shown unchecked and untouched, keeps 0x0004 even
        // though the item is unchecked now.
        if (item && item->checkState() == Qt::Checked)
            word = static_cast<uint16_t>(word | itemBits[k]);
        else if (shown.Valid && !(shown.ShownChecked & bit) && !(shown.Touched & bit))
            word = static_cast<uint16_t>(word | (shown.Read & itemBits[k]));
    }
    if (shown.Valid)
        word = static_cast<uint16_t>(word | (shown.Read & ~items));
    return word;
}

}  // namespace axo::setup
