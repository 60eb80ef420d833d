// What the round-trip tests of the AXO880 and internal set-up windows share: between the read and
// the write the simulated logger's recording set-up gets other values, so that a register the write
// leaves out keeps them and shows in the comparison with what was read; the start and stop times
// as registers, for the modes that write them; a value a request carried; and the user's actions
// that end where they started, which the valve-tester window's round trip uses too.
#pragma once

#include "common/uAxoDateTime.h"
#include "loggers/uLoggerWire.h"
#include "sim/uSimLoggerState.h"
#include "sim/uSimPeer.h"
#include "tests/support/support_registers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <cstdint>
#include <optional>
#include <vector>

namespace axo::test {

inline int64_t ClockValue(const wire::TClockBytes& c)
{
    return (int64_t{c.Year} << 40) | (int64_t{c.Month} << 32) | (int64_t{c.Day} << 24) | (int64_t{c.Hour} << 16) |
           (int64_t{c.Minute} << 8) | c.Second;
}

// A start or stop time that many days from now; the logger keeps it to the minute.
inline wire::TClockBytes SetupTimeIn(double days)
{
    wire::TClockBytes c = wire::ClockBytesOf(DateTimeNow() + days);
    c.Second = 0;
    return c;
}

// The start time with start mode 2 (at time), the stop time with stop mode 2: only then written.
inline void AddSetupTimes(TRegisters& r, const sim::TSimCommonState& s)
{
    if (s.StartMode == 2)
        r["StartTime"] = ClockValue(s.StartTime);
    if (s.StopMode == 2)
        r["StopTime"] = ClockValue(s.StopTime);
}

// Group masks and flags, intervals, modes, times and limits, each to a value no test logger holds.
inline void ScrambleRecording(sim::TSimCommonState& s)
{
    for (size_t k = 0; k < s.GroupMask.size(); ++k) {
        s.GroupMask[k] = static_cast<uint16_t>(s.GroupMask[k] ^ 0x5A5A);
        s.GroupFlag[k] = static_cast<uint8_t>(s.GroupFlag[k] + 3);
        s.Interval[k] += 7;
    }
    s.StartMode = static_cast<uint8_t>(s.StartMode + 16);
    s.StopMode = static_cast<uint8_t>(s.StopMode + 16);
    s.Options ^= 0xF0;
    for (wire::TClockBytes* t : {&s.StartTime, &s.StopTime})
        t->Minute = static_cast<uint8_t>((t->Minute + 7) % 60);
    for (sim::TSimLimit& l : s.Limits) {
        l.Code ^= 0x3F;
        l.Raw1 = static_cast<int16_t>(l.Raw1 + 11);
        l.Raw2 = static_cast<int16_t>(l.Raw2 - 13);
    }
}

// The 32-bit little-endian value in bytes 3 to 6 of the last request of that kind in the journal.
inline std::optional<uint32_t> SentLong(const std::vector<sim::TFrame>& journal, const sim::TRequestId& request)
{
    std::optional<uint32_t> out;
    for (const sim::TFrame& f : journal)
        if (request.Is(f))
            out = f[3] | (uint32_t{f[4]} << 8) | (uint32_t{f[5]} << 16) | (uint32_t{f[6]} << 24);
    return out;
}

// The user opens the combo's list and picks the item it shows; true when the combo took it as chosen.
inline bool ChooseAgain(QComboBox* combo)
{
    const int shown = combo->currentIndex();
    QSignalSpy chosen(combo, &QComboBox::activated);
    combo->showPopup();
    QTest::keyClick(combo->view(), Qt::Key_Return);
    return chosen.size() == 1 && chosen.front().front().toInt() == shown && combo->currentIndex() == shown;
}

// The user selects the edit's text and types it again; true when the edit took it as typed.
inline bool TypeAgain(QLineEdit* edit)
{
    const QString shown = edit->text();
    QSignalSpy typed(edit, &QLineEdit::textEdited);
    edit->selectAll();
    QTest::keyClicks(edit, shown);
    return !typed.isEmpty() && edit->text() == shown;
}

// The user clicks a box twice: ticked and unticked, or the other way round.
inline bool ClickTwice(QAbstractButton* box)
{
    const bool shown = box->isChecked();
    box->click();
    box->click();
    return box->isChecked() == shown;
}

// The user ticks and unticks an item of a check list (or the other way round) with the space key.
inline bool ToggleTwice(QListWidget* list, int row)
{
    QListWidgetItem* item = list->item(row);
    const Qt::CheckState shown = item->checkState();
    list->setCurrentRow(row);
    QTest::keyClick(list, Qt::Key_Space);
    const bool toggled = item->checkState() != shown;
    QTest::keyClick(list, Qt::Key_Space);
    return toggled && item->checkState() == shown;
}

}  // namespace axo::test
