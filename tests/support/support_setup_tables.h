// What the tests of the set-up pages' tables share: choosing a combo item and finding a check-list
// item by the text the user sees, the frozen look of a panel, a combo's item texts in order, the timers a channel group is on
// in the group masks a simulated logger received, and the internal mode of the test build.
#pragma once

#include "common/uSettingsValues.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPalette>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace axo::test {

// Whether a panel the freeze check box holds looks frozen: the colour value 15782542 (blue 0xF0,
// green 0xD2, red 0x8E), painted and disabled; else the panel's face colour (the window colour of
// the palette) and enabled.
inline bool LooksFrozen(const QWidget* panel)
{
    constexpr unsigned kFrozen = 15782542;
    const QColor frozen(kFrozen & 0xFF, (kFrozen >> 8) & 0xFF, (kFrozen >> 16) & 0xFF);
    return panel->autoFillBackground() && panel->palette().color(QPalette::Window) == frozen && !panel->isEnabled();
}
inline bool LooksUnfrozen(const QWidget* panel)
{
    return panel->palette().color(QPalette::Window) == QApplication::palette().color(QPalette::Window) &&
           panel->isEnabled();
}

// Selects the item with this text; false when the combo has none.
inline bool ChooseItem(QComboBox* combo, const char* text)
{
    const int i = combo->findText(QString::fromUtf8(text));
    if (i < 0)
        return false;
    combo->setCurrentIndex(i);
    return true;
}

// The texts of the combo's items in their order.
inline std::vector<std::string> ItemTexts(const QComboBox* combo)
{
    std::vector<std::string> out;
    for (int i = 0; i < combo->count(); ++i)
        out.push_back(combo->itemText(i).toStdString());
    return out;
}

// The one item with this text; nullptr when there is none or more than one.
inline QListWidgetItem* ListItem(QListWidget* list, const char* text)
{
    const auto found = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
    return found.size() == 1 ? found.front() : nullptr;
}

// The timers whose group mask holds the group.
inline std::vector<int> TimersOfGroup(const std::array<uint16_t, 8>& masks, int group)
{
    std::vector<int> out;
    for (int k = 0; k < 8; ++k)
        if (masks[static_cast<size_t>(k)] & (1u << group))
            out.push_back(k);
    return out;
}
// The timer of a group timer value (timer number + 1), none for 0.
inline std::vector<int> TimersOfValue(uint8_t timerValue)
{
    return timerValue == 0 ? std::vector<int>{} : std::vector<int>{timerValue - 1};
}

// Switches the internal mode on with the test build's access code (restoring the start settings
// switches it off again); false in a build without a code.
inline bool EnterInternalMode()
{
    RegMain().intern = 4711;
    return InternalMode();
}

}  // namespace axo::test
