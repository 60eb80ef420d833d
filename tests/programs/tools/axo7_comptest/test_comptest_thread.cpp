// The valve-tester command set against a simulated valve tester on a pseudo-terminal: the module
// enumeration and its refusals, every module's registers read and written (the journal holds the
// bytes), the read-before-write steps, a refused write, and the conversions of the register values.
#include "link/uExceptions1V0.h"
#include "platform/uClock.h"
#include "platform/uMessages.h"
#include "programs/tools/axo7_comptest/uAxoData.h"
#include "programs/tools/axo7_comptest/uComptestCommThread.h"
#include "programs/tools/axo7_comptest/uComptestValues.h"
#include "programs/tools/axo7_comptest/uKModuls.h"
#include "sim/uSimAxo7Peer.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace axo;
using namespace axo::comptest;
using axo::sim::TSimAxo7;
using axo::sim::TSimAxo7State;
using axo::sim::TSimAxo7Write;
using axo::sim::TValveTesterLayout;
using Events = std::vector<std::pair<int64_t, int64_t>>;
using Writes = std::vector<TSimAxo7Write>;

namespace {

// Upper bound for waiting on a job's last message and on its thread's finish.
constexpr std::chrono::seconds kBound{60};

// Fixture for the command set. A simulated valve tester is shared with a peer on a
// pseudo-terminal, and the peer's log records each request the job sends. Tests run jobs through
// Run, then inspect the device's write journal, its state and the peer's requests.
class Comptest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.IsOpen());
        // The job reads into this global, so each test starts from a blank TAxoData.
        AxoData() = TAxoData{};
    }

    // Runs one job to its end; the events other than started, in order.
    Events Run(int mode)
    {
        TMessageQueue queue;
        auto thread = std::make_shared<TComptestCommThread>(queue.Handle(), peer.SlavePath(), nullptr);
        // The handle is taken before the pointer is dropped, so the job can still be waited for.
        const TJobHandle handle = thread->Handle();
        thread->Start(mode);
        // The test keeps no pointer to the thread after Start; only the handle is used from here
        // on.
        thread.reset();
        // EXPECT rather than ASSERT: on a timeout the events seen so far are still returned, and
        // callers then fail on their content.
        EXPECT_TRUE(
            queue.WaitFor([](const TMessage& m) { return m.WParam == evJobDone || m.WParam == evJobError; }, kBound));
        // Waits for the thread to finish before the test reads the device's journal and the peer's
        // log.
        handle.WaitFinished(kBound);
        Events out;
        // Keeps only job messages and drops the started event. Each entry is an (event, parameter)
        // pair, e.g. {evJobDone, kAxo7ModeRead}.
        for (const auto& m : queue.All())
            if (m.Msg == kMsgJob && m.WParam != evJobStarted)
                out.emplace_back(m.WParam, m.LParam);
        return out;
    }
    int64_t Failure(int mode)
    {
        const Events e = Run(mode);
        // Returns the code carried by a final evJobError. A job that ends done, or sends no event,
        // gives -1.
        return !e.empty() && e.back().first == evJobError ? e.back().second : -1;
    }
    void Change(const std::function<void(TSimAxo7State&)>& change)
    {
        auto s = device->State();
        change(s);
        device->SetState(s);
    }
    // Modules are counted from 1 here, and the word is stored big-endian. For example, 1500 =
    // 0x05DC puts 0x05 at a and 0xDC at a+1.
    static void SetWord(TSimAxo7State& s, int module, uint8_t a, uint16_t w)
    {
        s.Modules[static_cast<size_t>(module - 1)].Registers[a] = static_cast<uint8_t>(w >> 8);
        s.Modules[static_cast<size_t>(module - 1)].Registers[a + 1] = static_cast<uint8_t>(w);
    }
    // The device's write journal, filtered to one module, in the order the bytes were written.
    Writes WritesOf(int module) const
    {
        Writes out;
        for (const auto& w : device->Writes())
            if (w.Module == module)
                out.push_back(w);
        return out;
    }
    // Counts the requests with command kModule in the peer's log since the last ClearLog.
    size_t ModuleRequests() const
    {
        size_t n = 0;
        for (const auto& r : peer.Requests())
            n += r.Command == axo7::code::kModule;
        return n;
    }

    TScopedClock clock{0.1};
    std::shared_ptr<TSimAxo7> device = std::make_shared<TSimAxo7>(TSimAxo7::ValveTesterState());
    sim::TSimAxo7Peer peer{device};
};

}  // namespace

TEST_F(Comptest, ReadFindsTheFiveModulesAndFillsEverySetting)
{
    // Two progress events of 100 come before evJobDone, whose parameter is the mode that ran.
    const Events events = Run(kAxo7ModeRead);
    EXPECT_EQ(events, (Events{{evProgress, 0},
                              {evProgress, 20},
                              {evProgress, 40},
                              {evProgress, 60},
                              {evProgress, 80},
                              {evProgress, 100},
                              {evProgress, 100},
                              {evJobDone, kAxo7ModeRead}}));
    const TKModuls& list = KModuls();
    // The five modules are found in the simulated layout's order, with the types and versions
    // below.
    ASSERT_EQ(list.Count(), 5);
    const int types[] = {2, 3, 8, 13, 15};
    const int versions[] = {0x0122, 0x0114, 0x0118, 0x0100, 0x0104};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.Items(i).Type, types[i]);
        EXPECT_EQ(list.Items(i).Version, versions[i]);
        EXPECT_EQ(list.IndexOfType(types[i]), i);
    }
    // A type not present gives -1.
    EXPECT_EQ(list.IndexOfType(4), -1);
    const TAxoData& d = AxoData();
    EXPECT_EQ(d.Interval, (std::array<int32_t, 5>{1024, 1024, 1024, 1024, 1024}));
    EXPECT_EQ(d.Flags, (std::array<int32_t, 5>{1, 3, 1, 1, 0}));
    EXPECT_EQ(d.RhName, "RH");
    EXPECT_EQ(d.RhUnit, "%");
    EXPECT_EQ(d.RhDivisor, 10);
    EXPECT_EQ(d.TName, "T");
    EXPECT_EQ(d.TUnit, "\xB0"
                       "C");  // register byte 16 is the degree sign
    EXPECT_EQ(d.TDivisor, 10);
    EXPECT_EQ(d.RhTrigger, 0x80);
    EXPECT_EQ(d.TTrigger, 0x41);
    EXPECT_EQ(d.RhThreshold1, 800);
    EXPECT_EQ(d.TThreshold1, -100);  // 0xFF9C
    EXPECT_EQ(d.TThreshold2, -100);
    EXPECT_EQ((std::vector<int32_t>{d.Variant, d.TriggerConfig, d.WorkOutputEdge, d.LimitTime, d.ThresholdPercent,
                                    d.LowPressure, d.HighPressure, d.Timeout}),
              (std::vector<int32_t>{4, 5, 1, 1500, 50, 250, 600, 10}));
    EXPECT_EQ(d.DName, (std::array<std::string, 5>{"D1", "Door", "D3", "D4", "D5"}));
    EXPECT_EQ(d.Unused, "v1.0");
    EXPECT_EQ(d.A1Name, "A1");
    EXPECT_EQ(d.A1Unit, "bar");
    EXPECT_EQ(d.A1Divisor, 100);
    EXPECT_EQ(d.A2Name, "Flow");
    EXPECT_EQ(d.A2Unit, "l/m");
    EXPECT_EQ(d.A2Divisor, 1);
    EXPECT_EQ((std::vector<int32_t>{d.DEnable, d.DLevel, d.A1Trigger, d.A2Trigger, d.A1Threshold1, d.A2Threshold2}),
              (std::vector<int32_t>{5, 1, 0x40, 0, 150, 20}));
    // A read writes nothing.
    EXPECT_TRUE(device->Writes().empty());
}

TEST_F(Comptest, ReadAsksEachModuleForItsRegistersInOrder)
{
    // One read request per line of the module type's reading, several settings from one answer.
    const std::vector<uint8_t> expected[] = {
        {16, 21, 32},
        {16, 32},
        {16, 32, 128, 131, 144, 147, 149, 156, 159, 172, 174, 177, 50, 52, 54, 56, 58},
        {16, 21, 81, 84, 87, 90, 111},
        {16,  32,  160, 163, 166, 169, 172, 175, 178, 208, 211, 128, 131,
         184, 187, 144, 147, 196, 199, 96,  98,  100, 102, 104, 106},
    };
    // Cleared so that only this read's requests are counted.
    peer.ClearLog();
    ASSERT_EQ(Run(kAxo7ModeRead).back().first, evJobDone);
    std::vector<uint8_t> reads[5];
    // Params[0] is the module number, Params[1] the module command and Params[3] the register
    // asked for. The filter keeps the register reads of modules 1 to 5.
    for (const auto& r : peer.Requests())
        if (r.Command == axo7::code::kModule && r.Params[1] == axo7::module::kReadRegisters && r.Params[0] >= 1 && r.Params[0] <= 5)
            reads[r.Params[0] - 1].push_back(static_cast<uint8_t>(r.Params[3]));
    for (size_t m = 0; m < 5; ++m)
        EXPECT_EQ(reads[m], expected[m]) << "module " << m + 1;
}

TEST_F(Comptest, EnumerationsThatAreNoValveTesterAreRefused)
{
    struct Case {
        const char* name;
        TValveTesterLayout layout;
        int code;
    };
    const Case cases[] = {
        {"four modules", TValveTesterLayout::Four, err::kNoValveTester},
        {"six modules", TValveTesterLayout::Six, err::kNoValveTester},
        {"two of one type", TValveTesterLayout::TwoOfOneType, err::kNoValveTester},
        {"no modules", TValveTesterLayout::None, err::kNoModules},
    };
    for (const auto& c : cases) {
        for (int mode : {kAxo7ModeRead, kAxo7ModeWrite}) {
            // Each layout runs in both modes, each time on a fresh device state and a cleared log.
            device->SetState(TSimAxo7::ValveTesterState(c.layout));
            peer.ClearLog();
            EXPECT_EQ(Failure(mode), c.code) << c.name;
            EXPECT_TRUE(device->Writes().empty()) << c.name;
            // Only the identity requests of the enumeration reach the modules.
            const size_t count = device->State().Modules.size();
            // Exactly one kModule request per simulated module, so the job stops after the
            // identity requests and reads no register. With no modules the count is 0.
            EXPECT_EQ(ModuleRequests(), count) << c.name;
        }
    }
}

// ModuleCountInByte4 sets how many of the five modules the simulator counts in byte 4, with the
// rest in byte 5; e.g. 2 makes 2 + 3. Every split must still give five modules and five identity
// requests.
TEST_F(Comptest, ModuleCountIsTheSumOfAnswerBytesFourAndFive)
{
    // The same five modules, their count split between the two bytes of the enumeration's result.
    for (uint8_t inByte4 : {0, 2, 4, 5}) {
        device->SetState(TSimAxo7::ValveTesterState());
        Change([&](auto& s) { s.ModuleCountInByte4 = inByte4; });
        peer.ClearLog();
        ASSERT_EQ(Run(kAxo7ModeRead).back(), (std::pair<int64_t, int64_t>{evJobDone, kAxo7ModeRead}))
            << +inByte4 << " + " << 5 - inByte4;
        EXPECT_EQ(KModuls().Count(), 5) << +inByte4;
        size_t identities = 0;
        for (const auto& r : peer.Requests())
            identities += r.Command == axo7::code::kModule && r.Params[1] == axo7::module::kIdentity;
        EXPECT_EQ(identities, 5u) << +inByte4;
    }
}

// Each case starts from a fresh valve tester and changes one thing. Mode 3 is not a job mode and
// fails as an unknown command.
TEST_F(Comptest, OtherRefusalsOfTheJobBody)
{
    struct Case {
        const char* name;
        std::function<void(TSimAxo7State&)> change;
        int mode;
        int code;
    };
    const Case cases[] = {
        {"recording active", [](auto& s) { s.RecordingState = 2; }, kAxo7ModeRead, err::kRecording},
        {"newer base firmware", [](auto& s) { s.BaseVersion = 0x0101; }, kAxo7ModeRead, err::kUnknownModule},
        {"unknown mode", [](auto&) {}, 3, err::kUnknownCommand},
    };
    for (const auto& c : cases) {
        device->SetState(TSimAxo7::ValveTesterState());
        Change(c.change);
        EXPECT_EQ(Failure(c.mode), c.code) << c.name;
    }
    // The base module's type is not tested.
    device->SetState(TSimAxo7::ValveTesterState());
    Change([](auto& s) { s.BaseType = 9; });
    // With base type 9 the read still runs to its end.
    EXPECT_EQ(Run(kAxo7ModeRead).back(), (std::pair<int64_t, int64_t>{evJobDone, kAxo7ModeRead}));
}

TEST_F(Comptest, EachModuleIsWrittenWithItsBytesAndReadsBack)
{
    // The read fills AxoData first, along with the values the write must keep, such as bit 0 of
    // each flags register.
    ASSERT_EQ(Run(kAxo7ModeRead).back().first, evJobDone);
    TAxoData& d = AxoData();
    // Intervals go out big-endian: 2048 = 0x0800, 512 = 0x0200, 65536 as 0x0000, 3000 = 0x0BB8.
    // Module 4's kIntervalNotWritten gives no bytes for registers 16 and 17.
    d.Interval = {2048, 512, 65536, kIntervalNotWritten, 3000};
    // A written flags byte keeps bit 0 of the value read and takes bit 1 from here. Module 3 (read
    // 1, set 2) gives 0x03, module 4 (read 1, set 0) gives 0x01, and module 5, read as 0, gets no
    // write.
    d.Flags = {3, 1, 2, 0, 2};
    d.RhTrigger = 0x40;
    d.TTrigger = 0x81;
    // Words go out big-endian: 900 = 0x0384, -100 = 0xFF9C, 250 = 0x00FA, 30000 = 0x7530, 1250 =
    // 0x04E2, -32000 = 0x8300, 32000 = 0x7D00, -1 = 0xFFFF.
    d.RhThreshold1 = 900;
    d.RhThreshold2 = 901;
    d.TThreshold1 = -100;
    d.TThreshold2 = 250;
    d.Variant = 2;
    d.TriggerConfig = 3;
    d.WorkOutputEdge = 0;
    d.LimitTime = 30000;
    d.ThresholdPercent = 95;
    d.LowPressure = 1250;
    d.HighPressure = 65535;
    d.Timeout = 31;
    d.DEnable = 0x1F;
    d.DLevel = 0x0A;
    d.A1Trigger = 0x80;
    d.A2Trigger = 0x40;
    d.A1Threshold1 = -32000;
    d.A1Threshold2 = 32000;
    d.A2Threshold1 = 1;
    d.A2Threshold2 = -1;
    // Kept for comparing against what the read-back gives.
    const TAxoData written = d;
    ASSERT_EQ(Run(kAxo7ModeWrite).back(), (std::pair<int64_t, int64_t>{evJobDone, kAxo7ModeWrite}));
    struct Case {
        int module;
        Writes bytes;
    };
    const Case cases[] = {
        // Type 2: interval 2048 (register 21 holds 0), flags 1 with bit 1 set.
        {1, {{1, 16, 0x08}, {1, 17, 0x00}, {1, 32, 0x03}}},
        // Type 3: flags 3 with bit 1 cleared.
        {2, {{2, 16, 0x02}, {2, 17, 0x00}, {2, 32, 0x01}}},
        // Type 8: 65536 as 0, triggers, four signed thresholds.
        {3,
         {{3, 16, 0},
          {3, 17, 0},
          {3, 32, 0x03},
          {3, 50, 0x40},
          {3, 51, 0x81},
          {3, 52, 0x03},
          {3, 53, 0x84},
          {3, 54, 0x03},
          {3, 55, 0x85},
          {3, 56, 0xFF},
          {3, 57, 0x9C},
          {3, 58, 0x00},
          {3, 59, 0xFA}}},
        // Type 13: interval not written, flags register 21, the valve settings.
        {4,
         {{4, 21, 0x01},
          {4, 81, 2},
          {4, 82, 3},
          {4, 83, 0},
          {4, 84, 0x75},
          {4, 85, 0x30},
          {4, 87, 95},
          {4, 88, 0x04},
          {4, 89, 0xE2},
          {4, 90, 0xFF},
          {4, 91, 0xFF},
          {4, 111, 31}}},
        // Type 15: flags register without bit 0 is not written.
        {5,
         {{5, 16, 0x0B},
          {5, 17, 0xB8},
          {5, 96, 0x1F},
          {5, 97, 0x0A},
          {5, 98, 0x80},
          {5, 99, 0x40},
          {5, 100, 0x83},
          {5, 101, 0x00},
          {5, 102, 0x7D},
          {5, 103, 0x00},
          {5, 104, 0x00},
          {5, 105, 0x01},
          {5, 106, 0xFF},
          {5, 107, 0xFF}}},
    };
    // Each module's writes must match exactly, in count and in order.
    for (const auto& c : cases)
        EXPECT_EQ(WritesOf(c.module), c.bytes) << "module " << c.module;
    // The end of the service mode after the last module.
    EXPECT_EQ(peer.Requests().back().Command, 16);

    // Cleared so that every value compared next comes from the device.
    AxoData() = TAxoData{};
    ASSERT_EQ(Run(kAxo7ModeRead).back().first, evJobDone);
    const TAxoData& r = AxoData();
    // Module 4's interval reads back as the device's 1024, unchanged because it was not written.
    // Module 5's flags still read 0.
    EXPECT_EQ(r.Interval, (std::array<int32_t, 5>{2048, 512, 65536, 1024, 3000}));
    EXPECT_EQ(r.Flags, (std::array<int32_t, 5>{3, 1, 3, 1, 0}));
    EXPECT_EQ((std::vector<int32_t>{
                  r.RhTrigger,    r.TTrigger,      r.RhThreshold1,   r.RhThreshold2, r.TThreshold1,      r.TThreshold2,
                  r.Variant,      r.TriggerConfig, r.WorkOutputEdge, r.LimitTime,    r.ThresholdPercent, r.LowPressure,
                  r.HighPressure, r.Timeout,       r.DEnable,        r.DLevel,       r.A1Trigger,        r.A2Trigger,
                  r.A1Threshold1, r.A1Threshold2,  r.A2Threshold1,   r.A2Threshold2}),
              (std::vector<int32_t>{
                  written.RhTrigger,      written.TTrigger,    written.RhThreshold1,     written.RhThreshold2,
                  written.TThreshold1,    written.TThreshold2, written.Variant,          written.TriggerConfig,
                  written.WorkOutputEdge, written.LimitTime,   written.ThresholdPercent, written.LowPressure,
                  written.HighPressure,   written.Timeout,     written.DEnable,          written.DLevel,
                  written.A1Trigger,      written.A2Trigger,   written.A1Threshold1,     written.A1Threshold2,
                  written.A2Threshold1,   written.A2Threshold2}));
    // Names, units and divisors are never written.
    for (const auto& w : device->Writes())
        EXPECT_TRUE(w.Address < 128) << +w.Module << ":" << +w.Address;
}

// Type 2 with register 21 at 1: the stored word 1500 reads as 3000.
TEST_F(Comptest, HalvedIntervalOfTypeTwoIsReadBeforeItIsWritten)
{
    Change([](auto& s) {
        s.Modules[0].Registers[21] = 1;
        SetWord(s, 1, 16, 1500);
    });
    ASSERT_EQ(Run(kAxo7ModeRead).back().first, evJobDone);
    EXPECT_EQ(AxoData().Interval[0], 3000);
    // Two writes in a row write the same register value; the held value stays.
    for (int k = 0; k < 2; ++k) {
        device->ClearWrites();
        peer.ClearLog();
        ASSERT_EQ(Run(kAxo7ModeWrite).back().first, evJobDone);
        EXPECT_EQ(AxoData().Interval[0], 3000);
        // The held 3000 goes back out as 1500 (0x05, 0xDC) on each of the two writes, not halved
        // or doubled again.
        const Writes w = WritesOf(1);
        ASSERT_GE(w.size(), 2u);
        EXPECT_EQ(w[0], (TSimAxo7Write{1, 16, 1500 >> 8}));
        EXPECT_EQ(w[1], (TSimAxo7Write{1, 17, 1500 & 0xFF}));
        // Register 21 read before the interval was written.
        std::vector<uint8_t> module1;
        // Each non-identity request of module 1 is logged as its register, with 0x80 added for
        // writes. So 21 followed by 0x90 means register 21 was read before register 16 was
        // written.
        for (const auto& r : peer.Requests())
            if (r.Command == axo7::code::kModule && r.Params[0] == 1 && r.Params[1] != axo7::module::kIdentity)
                module1.push_back(
                    static_cast<uint8_t>(r.Params[1] == axo7::module::kReadRegisters ? r.Params[3] : 0x80 | r.Params[3]));
        ASSERT_GE(module1.size(), 3u);
        EXPECT_EQ(module1[0], 21);
        EXPECT_EQ(module1[1], 0x80 | 16);
    }
    // Register 21 back at 0: the held value is written as it is.
    Change([](auto& s) { s.Modules[0].Registers[21] = 0; });
    device->ClearWrites();
    ASSERT_EQ(Run(kAxo7ModeWrite).back().first, evJobDone);
    // With register 21 at 0 the held 3000 is written unchanged, giving a high byte of 0x0B.
    EXPECT_EQ(WritesOf(1)[0], (TSimAxo7Write{1, 16, 3000 >> 8}));
}

// Register value 0 stands for 65536 when read and goes back out as 0x00 0x00.
TEST_F(Comptest, IntervalZeroReadsAs65536AndIsWrittenBackAsZero)
{
    Change([](auto& s) { SetWord(s, 2, 16, 0); });
    ASSERT_EQ(Run(kAxo7ModeRead).back().first, evJobDone);
    EXPECT_EQ(AxoData().Interval[1], 65536);
    ASSERT_EQ(Run(kAxo7ModeWrite).back().first, evJobDone);
    EXPECT_EQ(WritesOf(2)[0], (TSimAxo7Write{2, 16, 0}));
    EXPECT_EQ(WritesOf(2)[1], (TSimAxo7Write{2, 17, 0}));
}

TEST_F(Comptest, RefusedWriteStopsAndKeepsWhatWasWrittenBefore)
{
    ASSERT_EQ(Run(kAxo7ModeRead).back().first, evJobDone);
    // 1000 = 0x03E8 for each written interval; module 4's interval is not written.
    AxoData().Interval = {1000, 1000, 1000, kIntervalNotWritten, 1000};
    // Module 1 takes three writes, module 2 three; the 5th write (module 2's low interval byte) fails.
    device->FailModuleWrite(5, 5);
    EXPECT_EQ(Failure(kAxo7ModeWrite), err::kWrongParameters);
    // The journal holds only the four accepted writes; the refused one is not in it.
    EXPECT_EQ(device->Writes(), (Writes{{1, 16, 0x03}, {1, 17, 0xE8}, {1, 32, 0x01}, {2, 16, 0x03}}));
    const auto s = device->State();
    EXPECT_EQ(s.Modules[0].Registers[16], 0x03);
    EXPECT_EQ(s.Modules[0].Registers[17], 0xE8);
    EXPECT_EQ(s.Modules[1].Registers[17], 0x00);  // refused, not taken
    // No request after the refused one: not even the end of the service mode.
    EXPECT_EQ(peer.Requests().back().Command, axo7::code::kModule);
}

// IntervalValue maps 0 to 65536 and leaves 1 to 65535 as they are.
TEST(ComptestValues, RegisterConversions)
{
    EXPECT_EQ(IntervalValue(0), 65536);
    EXPECT_EQ(IntervalValue(1), 1);
    EXPECT_EQ(IntervalValue(65535), 65535);
    for (int code = 0; code < 256; ++code) {
        // Codes 1 to 4 give 10, 100, 1000 and 10000; every other byte gives 1.
        const int expected = code == 1 ? 10 : code == 2 ? 100 : code == 3 ? 1000 : code == 4 ? 10000 : 1;
        EXPECT_EQ(DecimalDivisor(static_cast<uint8_t>(code)), expected) << code;
    }
    // The value times the scale is rounded, with halves going to the even neighbour: 0.125 × 100 =
    // 12.5 becomes 12, -2.5 becomes -2, 3.5 becomes 4.
    EXPECT_EQ(ScaledRound(12.5, 100), 1250);
    EXPECT_EQ(ScaledRound(0.125, 100), 12);  // halves to even
    EXPECT_EQ(ScaledRound(0.135, 100), 14);
    EXPECT_EQ(ScaledRound(-2.5, 1), -2);
    EXPECT_EQ(ScaledRound(3.5, 1), 4);
    // 1e300 × 10 gives a result that tests false.
    EXPECT_FALSE(ScaledRound(1e300, 10));
}

TEST(ComptestValues, MemoryFullShowAndTakeAreInverse)
{
    // Flags as read: bit 0 offers the choice; at least one module must offer it.
    const std::array<int32_t, 5> reads[] = {{1, 1, 1, 1, 1}, {0, 3, 0, 0, 0}, {1, 0, 0, 0, 2}, {3, 3, 3, 3, 3}};
    // Each set of flags is taken with both choices, shown back, then taken again, which must
    // change nothing.
    for (const auto& flags : reads) {
        for (bool overwrite : {true, false}) {
            TAxoData d;
            d.Flags = flags;
            TakeOverwrite(d, overwrite);
            EXPECT_EQ(ShowOverwrite(d), overwrite);
            // Bit 0 is left as it was.
            for (size_t i = 0; i < flags.size(); ++i)
                EXPECT_EQ(d.Flags[i] & 1, flags[i] & 1);
            TAxoData again = d;
            TakeOverwrite(again, ShowOverwrite(d));
            EXPECT_EQ(again.Flags, d.Flags);
        }
    }
}

TEST(ComptestValues, TriggerBytesAndValveLists)
{
    struct TriggerCase {
        int32_t byte;
        TTriggerView view;
    };
    // Bit 7 (0x80) shows Above and bit 6 (0x40) Below. Both bits set (0xC1) shows Below, and
    // neither (0x00, 0x3F) shows off.
    const TriggerCase triggers[] = {{0x00, {false, TTriggerDir::None}},
                                    {0x40, {true, TTriggerDir::Below}},
                                    {0x80, {true, TTriggerDir::Above}},
                                    {0xC1, {true, TTriggerDir::Below}},
                                    {0x3F, {false, TTriggerDir::None}}};
    for (const auto& c : triggers)
        EXPECT_EQ(ShowTrigger(c.byte), c.view) << c.byte;
    // Taking gives 64 for Below, 128 for Above, and 0 when the trigger is off or has no direction.
    EXPECT_EQ(TakeTrigger({true, TTriggerDir::Below}), 64);
    EXPECT_EQ(TakeTrigger({true, TTriggerDir::Above}), 128);
    EXPECT_EQ(TakeTrigger({true, TTriggerDir::None}), 0);
    EXPECT_EQ(TakeTrigger({false, TTriggerDir::Above}), 0);

    struct ValveCase {
        int32_t variant, c;
        size_t inputs, outputs;
        int input, output;
    };
    // Counts of trigger inputs and work outputs per variant: 0 and 1 give one each, 2 gives one
    // and two, 3 two and one, 4 two and two, 5 and 200 none. A configuration not in the lists
    // gives index -1, e.g. variant 2 with 4.
    const ValveCase valves[] = {
        {0, 1, 1, 1, 0, 0},   {1, 2, 1, 1, -1, -1}, {2, 3, 1, 2, 0, 1},   {2, 1, 1, 2, 0, 0},
        {2, 4, 1, 2, -1, -1}, {3, 5, 2, 1, 1, 0},   {3, 2, 2, 1, -1, -1}, {3, 0, 2, 1, 0, 0},
        {4, 6, 2, 2, 1, 1},   {4, 1, 2, 2, 0, 0},   {5, 0, 0, 0, -1, -1}, {200, 0, 0, 0, -1, -1},
    };
    for (const auto& c : valves) {
        const TValveView v = ShowValve(c.variant, c.c);
        EXPECT_EQ(v.TriggerInputs.size(), c.inputs) << c.variant << "/" << c.c;
        EXPECT_EQ(v.WorkOutputs.size(), c.outputs) << c.variant << "/" << c.c;
        EXPECT_EQ(v.TriggerInput, c.input) << c.variant << "/" << c.c;
        EXPECT_EQ(v.WorkOutput, c.output) << c.variant << "/" << c.c;
    }
    EXPECT_EQ(TakeTriggerConfig(1, 1, 1), 7);
    EXPECT_EQ(ChannelCaption("RH", "RH"), "RH");
    // The name appears once when both texts agree; otherwise the second follows in parentheses.
    EXPECT_EQ(ChannelCaption("RH", "Feuchte"), "RH (Feuchte)");
}
