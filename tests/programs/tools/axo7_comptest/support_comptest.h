// The valve-tester window fixture of the window tests: a simulated valve tester on a pseudo-terminal,
// the window against it, and the register values no control shows.
#pragma once

#include "common/uAxoDlgFake.h"
#include "common/uRegional.h"
#include "common/uStatusArea.h"
#include "common/uValidateEdit1V0.h"
#include "link/uExceptions1V0.h"
#include "link/uJobEvents.h"
#include "platform/uClock.h"
#include "programs/tools/axo7_comptest/uAxoData.h"
#include "programs/tools/axo7_comptest/uMain.h"
#include "sim/uSimAxo7Peer.h"
#include "tests/support/support_files.h"
#include "tests/support/support_fit.h"
#include "tests/support/support_interrupted_write.h"
#include "tests/support/support_jobs.h"
#include "tests/support/support_keys.h"
#include "tests/support/support_late.h"
#include "tests/support/support_roundtrip.h"
#include "tests/support/support_timer.h"
#include "tests/support/support_wait.h"
#include "tests/support/support_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <vector>

using namespace axo;
using namespace axo::comptest;
using axo::sim::TSimAxo7;
using axo::sim::TSimAxo7State;

namespace {

inline std::string Dec(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c == '.')
            c = FormatSettings().DecimalSeparator.front();
    return out;
}

inline void PutWord(TSimAxo7State& s, size_t module, uint8_t a, uint16_t w)
{
    s.Modules[module].Registers[a] = static_cast<uint8_t>(w >> 8);
    s.Modules[module].Registers[a + 1] = static_cast<uint8_t>(w);
}

// A valve tester (modules 2, 3, 8, 13, 15 in this order) holding values its window cannot show.
inline TSimAxo7State UnshownValues()
{
    auto s = TSimAxo7::ValveTesterState();
    auto& m = s.Modules;
    m[0].Registers[21] = 1;  // type 2 keeps half its interval: 1500 reads as 3000
    PutWord(s, 0, 16, 1500);
    PutWord(s, 1, 16, 2048);
    PutWord(s, 3, 16, 4000);  // the valve module's interval, never written
    // The modules disagree on the memory-full behaviour (module 2 overwrites, 1, 3 and 4 stop).
    m[0].Registers[32] = 0x01;
    m[1].Registers[32] = 0x03;
    m[2].Registers[32] = 0x05;
    m[3].Registers[21] = 0x01;
    m[4].Registers[32] = 0x02;
    // RH: both direction bits and low bits; T: below with bit 1; threshold 2 other than threshold 1.
    m[2].Registers[50] = 0xC5;
    m[2].Registers[51] = 0x42;
    PutWord(s, 2, 52, 800);
    PutWord(s, 2, 54, 700);
    PutWord(s, 2, 56, 0xFF9C);
    PutWord(s, 2, 58, 0xFF00);
    // Variant 4 shows every configuration, but only its bits 2..0; the edge shows only bit 0.
    m[3].Registers[81] = 4;
    m[3].Registers[82] = 0xFD;
    m[3].Registers[83] = 0xFE;
    PutWord(s, 3, 88, 65535);
    PutWord(s, 3, 90, 1);
    // D bits 7..5 set; A1 above with low bits, A2 off with low bits; A1 divisor 10000.
    m[4].Registers[96] = 0xE5;
    m[4].Registers[97] = 0xA1;
    m[4].Registers[98] = 0x9F;
    m[4].Registers[99] = 0x3F;
    m[4].Registers[189] = 4;
    PutWord(s, 4, 100, 12345);
    PutWord(s, 4, 102, 1);
    PutWord(s, 4, 104, 20);
    PutWord(s, 4, 106, 21);
    return s;
}

// Register bytes put at an address of a module (index from 0).
// The requests the journal holds twice in a row: each a retry (the device answers busy to none here).
inline size_t Retries(const std::vector<axo::TAxo7Request>& journal)
{
    size_t n = 0;
    for (size_t i = 0; i + 1 < journal.size(); ++i)
        n += journal[i].Command == journal[i + 1].Command && journal[i].Params == journal[i + 1].Params;
    return n;
}

struct TPut {
    size_t module;
    uint8_t address;
    std::vector<uint8_t> bytes;
};

class ComptestWindow : public axo::test::TInterruptedWriteTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.IsOpen());
        AxoData() = TAxoData{};
        MakeWindow(peer.SlavePath());
    }
    void TearDown() override
    {
        CloseWindow();
        EXPECT_TRUE(dialogs->Problems().empty()) << dialogs->Problems().front();
    }
    // The window has handled the end of its job.
    bool Idle() const { return !window->JobRunning() && Find<QPushButton>("btnRead")->isEnabled(); }
    // A new window on that port, shown; one made before ends with its jobs first.
    void MakeWindow(const std::string& port)
    {
        CloseWindow();
        window = std::make_unique<TfrmMain>();
        window->show();
        Find<QComboBox>("cbxPort")->setCurrentText(QString::fromStdString(port));
    }
    QWidget* TestWindow() const override { return window.get(); }
    TAxoDlgFake& Dialogs() override { return *dialogs; }
    bool JobsEnded() const override { return Idle(); }
    void ReleaseWindow() override { window.reset(); }
    // Presses the button and waits for the job's end (the idle state).
    void Run(const char* button)
    {
        Find<QPushButton>(button)->click();
        ASSERT_TRUE(WaitIdle());
    }
    void Change(const std::function<void(TSimAxo7State&)>& change)
    {
        auto s = device->State();
        change(s);
        device->SetState(s);
    }
    std::string Text(const char* name) const
    {
        if (auto* b = window->findChild<QAbstractButton*>(name))
            return b->text().toStdString();
        if (auto* c = window->findChild<QComboBox*>(name))
            return c->currentText().toStdString();
        if (auto* e = window->findChild<TValidateEdit*>(name))
            return e->Text();
        return Find<QLabel>(name)->text().toStdString();
    }
    bool Checked(const char* name) const { return Find<QAbstractButton>(name)->isChecked(); }
    void Type(const char* edit, const std::string& text)
    {
        Find<TValidateEdit>(edit)->setText(QString::fromStdString(Dec(text)));
    }

    TScopedClock clock{0.1};
    TScopedDialogFake dialogs;
    std::shared_ptr<TSimAxo7> device = std::make_shared<TSimAxo7>(TSimAxo7::ValveTesterState());
    sim::TSimAxo7Peer peer{device};
    std::unique_ptr<TfrmMain> window;
};

}  // namespace
