// The valve-tester window against a simulated valve tester: what a read shows, the input checks and
// their notice, a write without edit sending back what was read (thresholds 2 and bits no control
// shows included) and an edit changing only its value,
// the memory-full choice, the pressure bounds, the divisors, the valve lists of each variant, a
// refused write, cancel and close.
#include "tests/programs/tools/axo7_comptest/support_comptest.h"

TEST_F(ComptestWindow, ReadShowsEverySetting)
{
    EXPECT_EQ(window->windowTitle().left(19).toStdString(), "AXO AXO7 Comptest V");
    EXPECT_EQ(Text("btnStop"), "Be&enden");
    Find<QPushButton>("btnRead")->click();
    EXPECT_EQ(Text("btnStop"), "&Abbrechen");
    EXPECT_FALSE(Find<QWidget>("SettingsArea")->isEnabled());
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(dialogs->Calls().empty());
    EXPECT_EQ(ApplicationTitle().toStdString(), "AXO7 Comptest ");
    EXPECT_EQ(Find<QProgressBar>("ProgressBar1")->value(), 100);
    EXPECT_EQ(Text("btnStop"), "Be&enden");
    EXPECT_TRUE(Find<QPushButton>("btnStop")->isEnabled());
    EXPECT_EQ(Text("ComboBox5"), "1/s");
    EXPECT_TRUE(Checked("RadioButton1"));
    EXPECT_EQ((std::vector<std::string>{Text("CheckBox2"), Text("CheckBox3"), Text("CheckBox7"), Text("CheckBox8"),
                                        Text("CheckBox9"), Text("CheckBox10"), Text("CheckBox11")}),
              (std::vector<std::string>{"D1", "D2 (Door)", "A1", "A2 (Flow)", "P", "RH", "T"}));
    // D enable 0b00101, level 0b00001.
    EXPECT_EQ((std::vector<bool>{Checked("CheckBox2"), Checked("CheckBox3"), Checked("CheckBox4"),
                                 Checked("RadioButton4"), Checked("RadioButton5"), Checked("RadioButton8")}),
              (std::vector<bool>{true, false, true, true, true, false}));
    EXPECT_TRUE(Checked("CheckBox7"));
    EXPECT_EQ(Text("ComboBoxA1"), "<");
    EXPECT_EQ(Text("ValidateEditA1"), Dec("1.5"));
    EXPECT_EQ(Text("Label_7"), "bar");
    EXPECT_FALSE(Checked("CheckBox8"));
    EXPECT_EQ(Text("ComboBoxA2"), "");
    EXPECT_EQ(Text("ComboBoxRH"), ">");
    EXPECT_EQ(Text("ValidateEditRH"), "80");
    // T is shown unticked with its direction; P is disabled and empty.
    EXPECT_FALSE(Checked("CheckBox11"));
    EXPECT_EQ(Text("ComboBoxT"), "<");
    EXPECT_EQ(Text("ValidateEditT"), "-10");
    EXPECT_EQ(Text("Label_11"), "\u00B0C");
    EXPECT_FALSE(Find<QCheckBox>("CheckBox9")->isEnabled());
    // Variant 4, configuration 5: T2, 01, falling; the work output edge 1.
    EXPECT_EQ((std::vector<std::string>{Text("ComboBox1"), Text("ComboBox2"), Text("ComboBox3"), Text("ComboBox4")}),
              (std::vector<std::string>{"T2", "abfallend", "01", "abfallend"}));
    EXPECT_EQ((std::vector<std::string>{Text("ValidateEdit1"), Text("ValidateEdit2"), Text("ValidateEdit3"),
                                        Text("ValidateEdit4"), Text("ValidateEdit5")}),
              (std::vector<std::string>{Dec("2.5"), "6", "50", "1500", "10"}));
}

TEST_F(ComptestWindow, ChannelTextsAndTheRateOfDifferentIntervals)
{
    Change([](auto& s) {
        for (uint8_t i = 0; i < 7; ++i)
            s.Modules[2].Registers[128 + i] = static_cast<uint8_t>("Feuchte"[i]);
        s.Modules[0].Registers[16] = 0x08;  // module 1 at 2048
    });
    ASSERT_NO_FATAL_FAILURE(Run("btnRead"));
    EXPECT_EQ(Text("CheckBox10"), "RH (Feuc)");  // four characters of the register text
    EXPECT_EQ(Text("ComboBox5"), "unterschiedlich");
    // Written with "unterschiedlich": the valve module's interval stays, the others as read.
    device->ClearWrites();
    ASSERT_NO_FATAL_FAILURE(Run("btnWrite"));
    EXPECT_TRUE(dialogs->Calls().empty());
    for (const auto& w : device->Writes())
        EXPECT_FALSE(w.Module == 4 && (w.Address == 16 || w.Address == 17));
    const auto s = device->State();
    EXPECT_EQ(s.Modules[0].Registers[16], 0x08);
    EXPECT_EQ(s.Modules[1].Registers[16], 0x04);
    // With "1/s" all five get 1024.
    Find<QComboBox>("ComboBox5")->setCurrentIndex(1);
    Change([](auto& s) { s.Modules[3].Registers[16] = 0x10; });
    ASSERT_NO_FATAL_FAILURE(Run("btnWrite"));
    for (const auto& m : device->State().Modules)
        EXPECT_EQ((m.Registers[16] << 8) | m.Registers[17], 1024) << m.Type;
}

TEST_F(ComptestWindow, InputChecksRefuseBadValuesWithTheirNotice)
{
    ASSERT_NO_FATAL_FAILURE(Run("btnRead"));
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* focused;
    };
    const Case cases[] = {
        {"no rate", [&] { Find<QComboBox>("ComboBox5")->setCurrentIndex(-1); }, "ComboBox5"},
        {"A1 without direction", [&] { Find<QComboBox>("ComboBoxA1")->setCurrentIndex(-1); }, "ComboBoxA1"},
        {"A1 beyond 32000", [&] { Type("ValidateEditA1", "320.01"); }, "ValidateEditA1"},
        {"A1 below -32000", [&] { Type("ValidateEditA1", "-320.01"); }, "ValidateEditA1"},
        {"RH beyond 32000", [&] { Type("ValidateEditRH", "3200.1"); }, "ValidateEditRH"},
        {"A2 ticked without direction", [&] { Find<QCheckBox>("CheckBox8")->setChecked(true); }, "ComboBoxA2"},
        {"no trigger input", [&] { Find<QComboBox>("ComboBox1")->setCurrentIndex(-1); }, "ComboBox1"},
        {"no work output edge", [&] { Find<QComboBox>("ComboBox4")->setCurrentIndex(-1); }, "ComboBox4"},
        {"low 20000", [&] { Type("ValidateEdit1", "20000"); }, "ValidateEdit1"},
        {"low 700 wraps the register", [&] { Type("ValidateEdit1", "700"); }, "ValidateEdit1"},
        {"high 655.36", [&] { Type("ValidateEdit2", "655.36"); }, "ValidateEdit2"},
        {"high below 0", [&] { Type("ValidateEdit2", "-0.5"); }, "ValidateEdit2"},
        {"threshold 4", [&] { Type("ValidateEdit3", "4"); }, "ValidateEdit3"},
        {"threshold 96", [&] { Type("ValidateEdit3", "96"); }, "ValidateEdit3"},
        {"limit 30001", [&] { Type("ValidateEdit4", "30001"); }, "ValidateEdit4"},
        {"timeout 32", [&] { Type("ValidateEdit5", "32"); }, "ValidateEdit5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeWindow(peer.SlavePath());
        ASSERT_NO_FATAL_FAILURE(Run("btnRead"));
        c.spoil();
        dialogs->Clear();
        dialogs->PressEnter();
        peer.ClearLog();
        Find<QPushButton>("btnWrite")->click();
        ASSERT_EQ(dialogs->Calls().size(), 1u) << c.name;
        EXPECT_EQ(dialogs->Last().Message.Text, "Fehlerhafte Eingabe(n) !") << c.name;
        EXPECT_EQ(dialogs->Last().Message.Type, TMsgDlgType::mtCustom) << c.name;
        EXPECT_EQ(dialogs->Last().Message.Caption, "AXO7 Comptest ") << c.name;
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "", c.focused)
            << c.name;
        EXPECT_FALSE(window->JobRunning()) << c.name;
        EXPECT_TRUE(peer.Requests().empty()) << c.name;
    }
}

TEST_F(ComptestWindow, BoundaryValuesAreWrittenAsTheRegistersHoldThem)
{
    ASSERT_NO_FATAL_FAILURE(Run("btnRead"));
    Type("ValidateEdit1", "12.5");
    Type("ValidateEdit2", "655.35");
    Type("ValidateEditA1", "-320");
    Type("ValidateEditRH", "0.05");  // 0.5 rounds to even: 0
    Type("ValidateEdit3", "5");
    Type("ValidateEdit4", "30000");
    Type("ValidateEdit5", "31");
    device->ClearWrites();
    ASSERT_NO_FATAL_FAILURE(Run("btnWrite"));
    EXPECT_TRUE(dialogs->Calls().empty());
    const auto r = device->State().Modules;
    const auto word = [&](size_t m, size_t a) { return (r[m].Registers[a] << 8) | r[m].Registers[a + 1]; };
    EXPECT_EQ(word(3, 88), 1250);
    EXPECT_EQ(word(3, 90), 65535);
    EXPECT_EQ(r[3].Registers[87], 5);
    EXPECT_EQ(word(3, 84), 30000);
    EXPECT_EQ(r[3].Registers[111], 31);
    EXPECT_EQ(word(4, 100), 0x8300);  // -32000
    EXPECT_EQ(word(4, 102), 0x8300);
    EXPECT_EQ(word(2, 52), 0);
    // T: its disabled row cannot show its direction bits, which stay as read (0x41); bit 0 is set.
    EXPECT_EQ(r[2].Registers[51], 0x41);
}

TEST_F(ComptestWindow, WriteWithoutEditSendsBackWhatWasRead)
{
    const TSimAxo7State read = UnshownValues();
    // The device's thresholds 2 differ from thresholds 1 (A1 12345/1, A2 20/21, RH 800/700, T -100/-256)
    // and T's bit 0 is clear: none of it shows, so a write without edit sends all of it as read.
    const std::vector<TPut> fixed = {};
    struct Case {
        const char* name;
        std::function<void()> edit;
        std::vector<TPut> changes;
        // One answer of the read or of the write comes after its deadline (1000 ms) and is retried.
        std::optional<sim::TAxo7Fault> lateInRead = std::nullopt;
        std::optional<sim::TAxo7Fault> lateInWrite = std::nullopt;
    };
    const auto late = [](uint8_t command, std::optional<uint8_t> p2, int after, double times) {
        sim::TAxo7Fault f(sim::TAxo7FaultKind::Late, 1, command, p2);
        f.DelayMs = static_cast<int64_t>(times * 1000);
        f.After = after;
        // In time, but not at once and on past the late answer: an answer taken a request late
        // would show.
        f.ThenLate = 6;
        f.ThenDelayMs = 300;
        return f;
    };
    const Case cases[] = {
        {"no edit", [] {}, {}},
        {"no edit, a register read late", [] {}, {}, late(47, 22, 5, 1.2)},
        {"no edit, the poll of a register read late", [] {}, {}, late(kAxo7PollCommand, std::nullopt, 9, 2.0)},
        {"no edit, a register write late", [] {}, {}, std::nullopt, late(47, 23, 5, 2.0)},
        {"no edit, the poll of a register write late",
         [] {},
         {},
         std::nullopt,
         late(kAxo7PollCommand, std::nullopt, 9, 1.2)},
        {"memory full stops all modules",
         [&] { Find<QRadioButton>("RadioButton2")->setChecked(true); },
         {{1, 32, {0x01}}, {3, 21, {0x01}}}},
        {"memory full overwrites in all modules",
         [&] {
             Find<QRadioButton>("RadioButton2")->setChecked(true);
             Find<QRadioButton>("RadioButton1")->setChecked(true);
         },
         {}},
        {"memory full overwrite clicked again", [&] { Find<QRadioButton>("RadioButton1")->click(); }, {}},
        {"RH above", [&] { Find<QComboBox>("ComboBoxRH")->setCurrentIndex(1); }, {{2, 50, {0x85}}}},
        // RH's both direction bits show as "<": chosen again, or the box clicked twice, the row writes "<".
        {"RH below chosen again",
         [&] { EXPECT_TRUE(axo::test::ChooseAgain(Find<QComboBox>("ComboBoxRH"))); },
         {{2, 50, {0x45}}}},
        {"RH unticked and ticked again",
         [&] { EXPECT_TRUE(axo::test::ClickTwice(Find<QCheckBox>("CheckBox10"))); },
         {{2, 50, {0x45}}}},
        {"A2 ticked below",
         [&] {
             Find<QCheckBox>("CheckBox8")->setChecked(true);
             Find<QComboBox>("ComboBoxA2")->setCurrentIndex(0);
         },
         {{4, 99, {0x7F}}}},
        {"A1 unticked", [&] { Find<QCheckBox>("CheckBox7")->setChecked(false); }, {{4, 98, {0x1F}}}},
        {"D2 ticked", [&] { Find<QCheckBox>("CheckBox3")->setChecked(true); }, {{4, 96, {0xE7}}}},
        {"D3 high", [&] { Find<QRadioButton>("RadioButton8")->setChecked(true); }, {{4, 97, {0xA5}}}},
        {"trigger edge rising", [&] { Find<QComboBox>("ComboBox2")->setCurrentIndex(0); }, {{3, 82, {0xFC}}}},
        {"trigger input T1", [&] { Find<QComboBox>("ComboBox1")->setCurrentIndex(0); }, {{3, 82, {0xF9}}}},
        {"work output edge falling", [&] { Find<QComboBox>("ComboBox4")->setCurrentIndex(1); }, {{3, 83, {0xFF}}}},
        {"low pressure 2.5", [&] { Type("ValidateEdit1", "2.5"); }, {{3, 88, {0x00, 0xFA}}}},
        {"timeout 20", [&] { Type("ValidateEdit5", "20"); }, {{3, 111, {20}}}},
        // An edited threshold goes to both thresholds of its channel, and only of its channel.
        {"A1 threshold 1.5", [&] { Type("ValidateEditA1", "1.5"); }, {{4, 100, {0x3A, 0x98, 0x3A, 0x98}}}},
        {"RH threshold typed as it was shown",
         [&] {
             auto* e = Find<TValidateEdit>("ValidateEditRH");
             const QString shown = e->text();
             e->selectAll();
             QTest::keyClicks(e, shown);
             ASSERT_EQ(e->text(), shown);
         },
         {{2, 54, {0x03, 0x20}}}},
        // Type 2 is written half of 1024; the valve module gets 1024 too.
        {"rate 1/s",
         [&] { Find<QComboBox>("ComboBox5")->setCurrentIndex(1); },
         {{0, 16, {0x02, 0x00}}, {1, 16, {0x04, 0x00}}, {3, 16, {0x04, 0x00}}}},
    };
    // The overwrite cases: every module that offers the choice ends at the overwrite value.
    const std::vector<TPut> overwrite = {{0, 32, {0x03}}, {2, 32, {0x07}}, {3, 21, {0x03}}};
    // What every write sends: the intervals but the valve module's, the flags of the modules whose
    // bit 0 offers the choice (module 5's does not), the trigger and the valve-tester registers.
    struct TRange {
        size_t module;
        uint8_t first, last;
    };
    const TRange everyWrite[] = {{0, 16, 17},   {0, 32, 32}, {1, 16, 17}, {1, 32, 32}, {2, 16, 17},
                                 {2, 32, 32},   {2, 50, 59}, {3, 21, 21}, {3, 81, 85}, {3, 87, 91},
                                 {3, 111, 111}, {4, 16, 17}, {4, 96, 107}};
    // Between the read and the write the device gets other values in these registers and in the
    // valve module's interval, so that one the write leaves out shows; the flags stay, as the write
    // reads them to decide what it sends (and so does module 1's register 21, which it does not send).
    auto scrambled = read;
    const auto scramble = [&](size_t m, uint8_t a) {
        if (a != 32 && !(m == 3 && a == 21))
            scrambled.Modules[m].Registers[a] ^= 0x5A;
    };
    for (const TRange& r : everyWrite)
        for (int a = r.first; a <= r.last; ++a)
            scramble(r.module, static_cast<uint8_t>(a));
    scramble(3, 16);
    scramble(3, 17);
    using TPosition = std::pair<size_t, int>;  // module index, register
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device->SetState(read);
        peer.ClearFaults();
        peer.ClearLog();
        if (c.lateInRead)
            peer.InjectFault(*c.lateInRead);
        ASSERT_NO_FATAL_FAILURE(Run("btnRead"));
        if (c.lateInRead) {
            EXPECT_GE(Retries(peer.Requests()), 1u) << "the read retried the late request";
        }
        ASSERT_EQ(Text("ComboBox5"), "unterschiedlich");
        ASSERT_TRUE(Checked("RadioButton1"));
        c.edit();
        device->SetState(scrambled);
        device->ClearWrites();
        peer.ClearLog();
        if (c.lateInWrite)
            peer.InjectFault(*c.lateInWrite);
        ASSERT_NO_FATAL_FAILURE(Run("btnWrite"));
        if (c.lateInWrite) {
            EXPECT_GE(Retries(peer.Requests()), 1u) << "the write retried the late request";
        }
        ASSERT_TRUE(dialogs->Calls().empty()) << dialogs->Last().Message.Text;
        auto expected = scrambled.Modules;
        std::set<TPosition> sent;
        for (const TRange& r : everyWrite)
            for (int a = r.first; a <= r.last; ++a) {
                expected[r.module].Registers[a] = read.Modules[r.module].Registers[a];
                sent.insert({r.module, a});
            }
        const bool overwriting = std::string(c.name).starts_with("memory full overwrite");
        for (const auto* puts : {&fixed, &c.changes, overwriting ? &overwrite : &c.changes})
            for (const auto& p : *puts)
                for (size_t k = 0; k < p.bytes.size(); ++k) {
                    expected[p.module].Registers[p.address + k] = p.bytes[k];
                    sent.insert({p.module, static_cast<int>(p.address + k)});
                }
        const auto written = device->State().Modules;
        for (size_t m = 0; m < expected.size(); ++m)
            for (size_t a = 0; a < expected[m].Registers.size(); ++a)
                EXPECT_EQ(+written[m].Registers[a], +expected[m].Registers[a])
                    << "module " << m + 1 << " register " << a;
        // Each write request carries the value the register ends with, and only those registers go out.
        std::set<TPosition> journal;
        for (const sim::TSimAxo7Write& w : device->Writes()) {
            const TPosition at{w.Module - 1u, w.Address};
            journal.insert(at);
            EXPECT_EQ(+w.Value, +expected.at(at.first).Registers.at(static_cast<size_t>(at.second)))
                << "module " << +w.Module << " register " << +w.Address;
        }
        EXPECT_EQ(journal, sent);
    }
}

// A port that will not open: the text of code 2, then the port and the system's reason.
TEST_F(ComptestWindow, APortThatWillNotOpenIsNamedWithTheReason)
{
    axo::test::TScratchDir dir;
    axo::test::WriteText(dir.File("file"), "x");
    const std::pair<std::string, int> ports[] = {{dir.File("ttyUSB7"), ENOENT}, {dir.File("file"), ENOTTY}};
    for (const auto& [port, error] : ports) {
        SCOPED_TRACE(port);
        dialogs->Clear();
        dialogs->PressEnter();
        Find<QComboBox>("cbxPort")->setCurrentText(QString::fromStdString(port));
        ASSERT_NO_FATAL_FAILURE(Run("btnRead"));
        ASSERT_EQ(dialogs->Calls().size(), 1u);
        EXPECT_EQ(dialogs->Last().Message.Text,
                  "Kann seriellen Port nicht öffnen !\n\r" + port + ": " + std::strerror(error));
    }
}

TEST_F(ComptestWindow, MemoryFullChoiceShownAfterARead)
{
    // The overwrite value is bit 1 set; a module counts only when bit 0 offers the choice.
    struct Case {
        const char* name;
        std::array<uint8_t, 5> flags;  // registers 32, 32, 32, 21 (the valve module), 32
        uint8_t valveRegister32;
        bool overwrite;
    };
    const Case cases[] = {
        {"one module overwrites", {0x03, 0x01, 0x01, 0x01, 0x00}, 0, true},
        {"only the last module", {0x00, 0x00, 0x00, 0x00, 0x03}, 0, true},
        {"only the valve module", {0x00, 0x00, 0x00, 0x03, 0x00}, 0, true},
        {"all stop", {0x01, 0x01, 0x01, 0x01, 0x01}, 0, false},
        {"overwrite value without the choice", {0x02, 0x02, 0x02, 0x02, 0x02}, 0, false},
        {"no module offers the choice", {0x00, 0x00, 0x00, 0x00, 0x00}, 0, false},
        {"valve module's register 32 does not count", {0x00, 0x00, 0x00, 0x01, 0x00}, 0x03, false},
    };
    for (const auto& c : cases) {
        Change([&](auto& s) {
            for (size_t m = 0; m < 5; ++m)
                s.Modules[m].Registers[m == 3 ? 21 : 32] = c.flags[m];
            s.Modules[3].Registers[32] = c.valveRegister32;
        });
        Find<QRadioButton>(c.overwrite ? "RadioButton2" : "RadioButton1")->setChecked(true);
        ASSERT_NO_FATAL_FAILURE(Run("btnRead"));
        EXPECT_EQ(Checked("RadioButton1"), c.overwrite) << c.name;
        EXPECT_EQ(Checked("RadioButton2"), !c.overwrite) << c.name;
    }
    // Written: bit 1 of every module that offers the choice, the other bits as they are.
    struct Write {
        const char* choice;
        std::array<uint8_t, 5> before, after;
    };
    const Write writes[] = {
        {"RadioButton1", {0x01, 0x01, 0x05, 0x01, 0x02}, {0x03, 0x03, 0x07, 0x03, 0x02}},
        {"RadioButton2", {0x03, 0x03, 0x07, 0x03, 0x02}, {0x01, 0x01, 0x05, 0x01, 0x02}},
    };
    for (const auto& w : writes) {
        Change([&](auto& s) {
            for (size_t m = 0; m < 5; ++m)
                s.Modules[m].Registers[m == 3 ? 21 : 32] = w.before[m];
            s.Modules[3].Registers[32] = 0;
        });
        ASSERT_NO_FATAL_FAILURE(Run("btnRead"));
        Find<QRadioButton>(w.choice)->setChecked(true);
        device->ClearWrites();
        ASSERT_NO_FATAL_FAILURE(Run("btnWrite"));
        const auto s = device->State();
        for (size_t m = 0; m < 5; ++m)
            EXPECT_EQ(+s.Modules[m].Registers[m == 3 ? 21 : 32], +w.after[m]) << w.choice << " module " << m + 1;
        for (const auto& x : device->Writes())
            EXPECT_FALSE(x.Module == 5 && x.Address == 32) << w.choice;
    }
    EXPECT_TRUE(dialogs->Calls().empty());
}

TEST_F(ComptestWindow, PressureEntriesMustFitTheirRegister)
{
    ASSERT_NO_FATAL_FAILURE(Run("btnRead"));
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {{"0", true},       {"655.35", true}, {"-1", false},
                          {"655.36", false}, {"700", false},   {"16001", false}};
    for (const char* edit : {"ValidateEdit1", "ValidateEdit2"}) {
        for (const auto& c : cases) {
            Type(edit, c.text);
            EXPECT_EQ(Find<TValidateEdit>(edit)->Validate(), c.valid) << edit << " " << c.text;
            if (c.valid)
                continue;
            dialogs->Clear();
            dialogs->PressEnter();
            peer.ClearLog();
            Find<QPushButton>("btnWrite")->click();
            ASSERT_EQ(dialogs->Calls().size(), 1u) << edit << " " << c.text;
            EXPECT_EQ(dialogs->Last().Message.Text, "Fehlerhafte Eingabe(n) !");
            EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>(edit)) << edit << " " << c.text;
            EXPECT_TRUE(peer.Requests().empty()) << edit << " " << c.text;
        }
        Type(edit, "1");
    }
    // The accepted bounds as the registers 88..89 (low) and 90..91 (high) hold them.
    struct Write {
        const char *low, *high;
        std::array<uint8_t, 4> bytes;
    };
    const Write writes[] = {{"0", "655.35", {0x00, 0x00, 0xFF, 0xFF}}, {"655.35", "0", {0xFF, 0xFF, 0x00, 0x00}}};
    for (const auto& w : writes) {
        Type("ValidateEdit1", w.low);
        Type("ValidateEdit2", w.high);
        dialogs->Clear();
        ASSERT_NO_FATAL_FAILURE(Run("btnWrite"));
        EXPECT_TRUE(dialogs->Calls().empty()) << w.low;
        const auto state = device->State();
        const auto& r = state.Modules[3].Registers;
        EXPECT_EQ((std::array<uint8_t, 4>{r[88], r[89], r[90], r[91]}), w.bytes) << w.low;
    }
}

TEST_F(ComptestWindow, ThresholdsAreShownAndWrittenWithTheirChannelsDivisor)
{
    // Decimals code to divisor: 1 10, 2 100, 3 1000, 4 10000, any other 1. Raw threshold 1234 in each
    // channel; -1.5 typed is written as -1.5 times the divisor, halves to even (-2 for divisor 1).
    struct Case {
        std::array<uint8_t, 4> codes;  // A1 (register 189), A2 (201), RH (149), T (177)
        std::array<const char*, 4> shown;
        std::array<uint16_t, 4> written;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, {"123.4", "12.34", "1.234", "0.1234"}, {0xFFF1, 0xFF6A, 0xFA24, 0xC568}},
        {{4, 3, 2, 1}, {"0.1234", "1.234", "12.34", "123.4"}, {0xC568, 0xFA24, 0xFF6A, 0xFFF1}},
        {{0, 5, 255, 6}, {"1234", "1234", "1234", "1234"}, {0xFFFE, 0xFFFE, 0xFFFE, 0xFFFE}},
    };
    const char* edits[] = {"ValidateEditA1", "ValidateEditA2", "ValidateEditRH", "ValidateEditT"};
    // Module index and address of threshold 1 (threshold 2 follows) of A1, A2, RH and T.
    const std::pair<size_t, uint8_t> thresholds[] = {{4, 100}, {4, 104}, {2, 52}, {2, 56}};
    for (const auto& c : cases) {
        const std::string codes = std::to_string(c.codes[0]) + "/" + std::to_string(c.codes[1]) + "/" +
                                  std::to_string(c.codes[2]) + "/" + std::to_string(c.codes[3]);
        Change([&](auto& s) {
            s.Modules[4].Registers[189] = c.codes[0];
            s.Modules[4].Registers[201] = c.codes[1];
            s.Modules[2].Registers[149] = c.codes[2];
            s.Modules[2].Registers[177] = c.codes[3];
            for (const auto& [m, a] : thresholds)
                PutWord(s, m, a, 1234);
        });
        ASSERT_NO_FATAL_FAILURE(Run("btnRead"));
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(Text(edits[k]), Dec(c.shown[k])) << codes << " " << edits[k];
            Type(edits[k], "-1.5");
        }
        ASSERT_NO_FATAL_FAILURE(Run("btnWrite"));
        EXPECT_TRUE(dialogs->Calls().empty()) << codes;
        const auto s = device->State();
        for (size_t k = 0; k < 4; ++k) {
            const auto& [m, a] = thresholds[k];
            const auto& r = s.Modules[m].Registers;
            EXPECT_EQ((r[a] << 8) | r[a + 1], c.written[k]) << codes << " " << edits[k];
            EXPECT_EQ((r[a + 2] << 8) | r[a + 3], c.written[k]) << codes << " " << edits[k];
        }
    }
}

TEST_F(ComptestWindow, VariantFiveLeavesTheValveListsEmpty)
{
    Change([](auto& s) { s.Modules[3].Registers[81] = 5; });
    ASSERT_NO_FATAL_FAILURE(Run("btnRead"));
    EXPECT_EQ(Find<QComboBox>("ComboBox1")->count(), 0);
    EXPECT_EQ(Find<QComboBox>("ComboBox3")->count(), 0);
    dialogs->PressEnter();
    Find<QPushButton>("btnWrite")->click();
    ASSERT_EQ(dialogs->Calls().size(), 1u);
    EXPECT_EQ(dialogs->Last().Message.Text, "Fehlerhafte Eingabe(n) !");
}

// The valve lists of variants 0 to 3 and the items a read of trigger configurations 0 to 7 selects
// in them ("" none); a configuration the variant has no items for stops a write at the input check.
TEST_F(ComptestWindow, VariantsZeroToThreeOfferTheirItemsAndAReadSelectsThem)
{
    using TList = std::vector<std::string>;
    struct TVariant {
        uint8_t variant;
        TList inputs, outputs;
        std::array<const char*, 8> input, output;
    };
    const TVariant variants[] = {
        {0, {"T1"}, {"01"}, {"T1", "T1", "", "", "", "", "", ""}, {"01", "01", "", "", "", "", "", ""}},
        {1, {"T1"}, {"01"}, {"T1", "T1", "", "", "", "", "", ""}, {"01", "01", "", "", "", "", "", ""}},
        {2, {"T1"}, {"01", "02"}, {"T1", "T1", "T1", "T1", "", "", "", ""}, {"01", "01", "02", "02", "", "", "", ""}},
        {3, {"T1", "T2"}, {"01"}, {"T1", "T1", "", "", "T2", "T2", "", ""}, {"01", "01", "", "", "01", "01", "", ""}},
    };
    const auto items = [&](const char* name) {
        TList out;
        for (int i = 0; i < Find<QComboBox>(name)->count(); ++i)
            out.push_back(Find<QComboBox>(name)->itemText(i).toStdString());
        return out;
    };
    for (const TVariant& v : variants) {
        for (uint8_t c = 0; c < 8; ++c) {
            SCOPED_TRACE("variant " + std::to_string(v.variant) + ", configuration " + std::to_string(c));
            Change([&](auto& s) {
                s.Modules[3].Registers[81] = v.variant;
                s.Modules[3].Registers[82] = c;
            });
            ASSERT_NO_FATAL_FAILURE(Run("btnRead"));
            EXPECT_EQ(items("ComboBox1"), v.inputs);
            EXPECT_EQ(items("ComboBox3"), v.outputs);
            EXPECT_EQ(Text("ComboBox1"), v.input[c]);
            EXPECT_EQ(Text("ComboBox3"), v.output[c]);
            EXPECT_EQ(Text("ComboBox2"), c % 2 ? "abfallend" : "ansteigend");
            if (*v.input[c] && *v.output[c])
                continue;
            device->ClearWrites();
            dialogs->Clear();
            dialogs->PressEnter();
            Find<QPushButton>("btnWrite")->click();
            ASSERT_EQ(dialogs->Calls().size(), 1u);
            EXPECT_EQ(dialogs->Last().Message.Text, "Fehlerhafte Eingabe(n) !");
            EXPECT_FALSE(window->JobRunning());
            EXPECT_TRUE(device->Writes().empty());
        }
    }
}

// Each choice the lists of variants 0 to 3 offer, and the trigger configuration a write sends.
TEST_F(ComptestWindow, EachValveChoiceOfVariantsZeroToThreeWritesItsConfiguration)
{
    struct TChoice {
        uint8_t variant;
        const char *input, *output, *edge;
        uint8_t config;
    };
    const TChoice choices[] = {
        {0, "T1", "01", "ansteigend", 0}, {0, "T1", "01", "abfallend", 1},  {1, "T1", "01", "ansteigend", 0},
        {1, "T1", "01", "abfallend", 1},  {2, "T1", "01", "ansteigend", 0}, {2, "T1", "01", "abfallend", 1},
        {2, "T1", "02", "ansteigend", 2}, {2, "T1", "02", "abfallend", 3},  {3, "T1", "01", "ansteigend", 0},
        {3, "T1", "01", "abfallend", 1},  {3, "T2", "01", "ansteigend", 4}, {3, "T2", "01", "abfallend", 5},
    };
    int shown = -1;
    for (const TChoice& c : choices) {
        SCOPED_TRACE("variant " + std::to_string(c.variant) + ": " + c.input + ", " + c.output + ", " + c.edge);
        if (c.variant != shown) {
            Change([&](auto& s) {
                s.Modules[3].Registers[81] = c.variant;
                s.Modules[3].Registers[82] = 0;
            });
            ASSERT_NO_FATAL_FAILURE(Run("btnRead"));
            shown = c.variant;
        }
        for (const auto& [name, text] :
             {std::pair{"ComboBox1", c.input}, std::pair{"ComboBox3", c.output}, std::pair{"ComboBox2", c.edge}}) {
            const int i = Find<QComboBox>(name)->findText(QString::fromUtf8(text));
            ASSERT_GE(i, 0) << name << " has no " << text;
            Find<QComboBox>(name)->setCurrentIndex(i);
        }
        ASSERT_NO_FATAL_FAILURE(Run("btnWrite"));
        ASSERT_TRUE(dialogs->Calls().empty()) << dialogs->Last().Message.Text;
        EXPECT_EQ(+device->State().Modules[3].Registers[82], +c.config);
        EXPECT_EQ(+device->State().Modules[3].Registers[81], +c.variant) << "the variant is never written";
    }
}

TEST_F(ComptestWindow, ExceptionDuringAWriteShowsItsTextAndKeepsEarlierModules)
{
    ASSERT_NO_FATAL_FAILURE(Run("btnRead"));
    Find<QComboBox>("ComboBox5")->setCurrentIndex(0);
    Type("ValidateEdit5", "20");
    // Module 1 takes three writes; the 4th (module 2's interval) is refused.
    device->FailModuleWrite(4, 5);
    Find<QRadioButton>("RadioButton2")->setChecked(true);
    dialogs->PressEnter();
    ASSERT_NO_FATAL_FAILURE(Run("btnWrite"));
    ASSERT_EQ(dialogs->Calls().size(), 1u);
    EXPECT_EQ(dialogs->Last().Message.Text,
              "Der AXO erhielt falsche Parameter !"
              "\r\nDer Schreibvorgang wurde nicht beendet: das Gerät enthält jetzt möglicherweise unvollständige "
              "Einstellungen. Bitte erneut schreiben !");
    EXPECT_EQ(dialogs->Last().Message.Type, TMsgDlgType::mtError);
    EXPECT_EQ(Text("btnStop"), "Be&enden");
    EXPECT_TRUE(Find<QWidget>("SettingsArea")->isEnabled());
    const auto s = device->State();
    EXPECT_EQ(s.Modules[0].Registers[32], 0x01);  // module 1's flags written (bit 1 cleared)
    EXPECT_EQ(s.Modules[1].Registers[32], 0x03);  // module 2 untouched
    EXPECT_EQ(s.Modules[3].Registers[111], 10);
    EXPECT_EQ(Text("ValidateEdit5"), "20");  // the controls keep what they showed
}

TEST_F(ComptestWindow, MemoryFullChoiceIsWrittenAndReadBack)
{
    ASSERT_NO_FATAL_FAILURE(Run("btnRead"));
    for (const char* choice : {"RadioButton2", "RadioButton1", "RadioButton2"}) {
        Find<QRadioButton>(choice)->setChecked(true);
        ASSERT_NO_FATAL_FAILURE(Run("btnWrite"));
        Find<QRadioButton>(choice == std::string("RadioButton1") ? "RadioButton2" : "RadioButton1")->setChecked(true);
        ASSERT_NO_FATAL_FAILURE(Run("btnRead"));
        EXPECT_TRUE(Checked(choice)) << choice;
    }
    // Module 5 offers no choice: its flags register is never written.
    for (const auto& w : device->Writes())
        EXPECT_FALSE(w.Module == 5 && w.Address == 32);
    EXPECT_TRUE(dialogs->Calls().empty());
}

TEST_F(ComptestWindow, ProgressAndTheExceptionHandler)
{
    window->WMCommThread(TMessage{kMsgJob, evProgress, 40});
    EXPECT_EQ(ApplicationTitle().toStdString(), "40 %");
    EXPECT_EQ(Find<QProgressBar>("ProgressBar1")->value(), 40);
    window->WMCommThread(TMessage{kMsgJob, evProgress, 101});
    EXPECT_EQ(ApplicationTitle().toStdString(), "40 %");
    window->WMCommThread(TMessage{kMsgJob, evJobError, err::kCancelled});
    EXPECT_EQ(ApplicationTitle().toStdString(), "AXO7 Comptest ");
    EXPECT_TRUE(dialogs->Calls().empty());

    window->ApplicationException(std::make_exception_ptr(EAxo(err::kCancelled)));
    window->ApplicationException(std::make_exception_ptr(EAxo(err::kNamingCancelled)));
    EXPECT_TRUE(dialogs->Calls().empty());
    dialogs->PressEnter().PressEnter();
    window->ApplicationException(std::make_exception_ptr(EAxo(err::kUnknownModule)));
    window->ApplicationException(std::make_exception_ptr(std::runtime_error("kaputt")));
    ASSERT_EQ(dialogs->Calls().size(), 2u);
    EXPECT_EQ(dialogs->Calls()[0].Message.Text,
              "Unbekannte Modulversion !\n\rBitte installieren Sie die aktuelle AXO-Software.");
    EXPECT_EQ(dialogs->Calls()[1].Message.Text, "Es ist die Exception 0 aufgetreten !\n\r\n\rkaputt");
    EXPECT_EQ(dialogs->Calls()[1].Message.Type, TMsgDlgType::mtError);
}

TEST_F(ComptestWindow, CancelLeavesTheStopButtonReadyAndShowsNothing)
{
    peer.InjectFault({sim::TAxo7FaultKind::Silence, -1, std::nullopt});
    Find<QPushButton>("btnRead")->click();
    ASSERT_TRUE(peer.WaitForRequests(1, std::chrono::seconds(30)));
    Find<QPushButton>("btnStop")->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Text("btnStop"), "Be&enden");
    EXPECT_TRUE(Find<QPushButton>("btnStop")->isEnabled());
    EXPECT_TRUE(dialogs->Calls().empty());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ComptestWindow, ClosingDuringAJobClosesASecondLater)
{
    peer.InjectFault({sim::TAxo7FaultKind::Silence, -1, std::nullopt});
    Find<QPushButton>("btnRead")->click();
    ASSERT_TRUE(peer.WaitForRequests(1, std::chrono::seconds(30)));
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->CloseState(), csAsked);
    EXPECT_FALSE(Find<QPushButton>("btnStop")->isEnabled());
    window->close();
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
    EXPECT_EQ(window->CloseState(), csTimerFired);
    EXPECT_TRUE(dialogs->Calls().empty());
}

// ---- Interrupted writes, closing during a write, Enter after a job

const std::string kLine = "Der Schreibvorgang wurde nicht beendet: das Gerät enthält jetzt möglicherweise "
                          "unvollständige Einstellungen. Bitte erneut schreiben !";
// The texts of the device's refusal of a parameter (its exception code 5) and of a port failure.
const std::string kWrongParameters = "Der AXO erhielt falsche Parameter !";
const std::string kPortIo = "Fehler beim Lesen/Schreiben des seriellen Ports !";

// A valve tester of its own for one case: a lost port cannot be used again.
struct TOwnTester {
    std::shared_ptr<TSimAxo7> Device = std::make_shared<TSimAxo7>(TSimAxo7::ValveTesterState());
    sim::TSimAxo7Peer Peer{Device};
};

TEST_F(ComptestWindow, AWriteThatStopsHalfwaySaysSo)
{
    using axo::test::TJobStop;
    struct Case {
        axo::test::TWriteCase Stop;  // a silent device is cancelled
        std::string box;             // empty: none
        size_t written;              // distinct registers in the journal of the device's writes
    };
    // The first write is the register write [47 | 1 23 0 16 ...] of module 1's interval; the
    // module count [42] is asked before it. An exception refuses the fourth write; a lost port or
    // a silent device comes at the first one, which the device took.
    const Case cases[] = {
        {{TJobStop::Exception, false}, kWrongParameters, 0},
        {{TJobStop::Exception, true}, kWrongParameters + "\r\n" + kLine, 3},
        {{TJobStop::PortLost, false}, kPortIo, 0},
        {{TJobStop::PortLost, true}, kPortIo + "\r\n" + kLine, 1},
        {{TJobStop::Silent, false}, "", 0},
        {{TJobStop::Silent, true}, "", 1},
    };
    const auto of = [&](const axo::test::TWriteCase& c) -> const Case& { return axo::test::RowOf(cases, c); };
    const auto at = [](const axo::test::TWriteCase& c) {
        return c.AfterFirstWrite ? sim::TAxo7Fault(sim::TAxo7FaultKind::Silence, 1, 47, 23)
                                 : sim::TAxo7Fault(sim::TAxo7FaultKind::Silence, 1, 42);
    };
    std::shared_ptr<TOwnTester> own;
    axo::test::TInterruptedWrite<axo::test::TOneWrite> rig;
    rig.Open = [&](const axo::test::TOneWrite&) -> std::shared_ptr<void> {
        own = std::make_shared<TOwnTester>();
        EXPECT_TRUE(own->Peer.IsOpen());
        MakeWindow(own->Peer.SlavePath());
        Run("btnRead");
        own->Device->ClearWrites();
        dialogs->Clear();
        return own;
    };
    rig.Inject = [&](const axo::test::TOneWrite&, const axo::test::TWriteCase& c) {
        const sim::TAxo7Fault fault = at(c);
        switch (c.How) {
        case TJobStop::Exception:
            if (c.AfterFirstWrite)
                own->Device->FailModuleWrite(4, 5);
            else
                own->Device->InjectException({42, 5, false, 1});
            break;
        case TJobStop::PortLost: own->Peer.InjectFault({sim::TAxo7FaultKind::HangUp, 1, fault.Command, fault.P2}); break;
        case TJobStop::Silent: own->Peer.InjectFault({sim::TAxo7FaultKind::Silence, -1, fault.Command, fault.P2}); break;
        }
    };
    rig.Start = [&](const axo::test::TOneWrite&) { Find<QPushButton>("btnWrite")->click(); };
    rig.Retried = [&](const axo::test::TOneWrite&, const axo::test::TWriteCase& c) {
        const sim::TAxo7Fault fault = at(c);
        const auto r = own->Peer.Requests();
        return std::count_if(r.begin(), r.end(), [&](const auto& q) {
                   return q.Command == *fault.Command && (!fault.P2 || q.Params[1] == *fault.P2);
               }) >= 2;
    };
    rig.Cancel = [&](const axo::test::TWriteCase&) { Find<QPushButton>("btnStop")->click(); };
    rig.Expect = [&](const axo::test::TOneWrite&, const axo::test::TWriteCase& c) {
        std::vector<std::string> boxes;
        for (const auto& call : dialogs->Calls())
            boxes.push_back(call.Message.Text);
        std::string box = of(c).box;
        // A line that hangs up names its port and the system's reason.
        if (c.How == TJobStop::PortLost)
            box.insert(kPortIo.size(), "\n\r" + own->Peer.SlavePath() + ": " + std::strerror(EIO));
        EXPECT_EQ(boxes, box.empty() ? std::vector<std::string>{} : std::vector<std::string>{box});
        EXPECT_EQ(Find<QLabel>("edStatus")->text().toStdString(), c.AfterFirstWrite ? kLine : "");
        // The line is shown whole in the status box at the window's size, and as its tooltip.
        const auto cut = axo::test::CutStatusTexts(Find<QLabel>("edStatus"));
        EXPECT_TRUE(cut.empty()) << axo::test::JoinLines(cut);
        std::set<std::pair<uint8_t, uint8_t>> written;
        for (const auto& w : own->Device->Writes())
            written.insert({w.Module, w.Address});
        EXPECT_EQ(written.size(), of(c).written);
    };
    DriveInterruptedWrites(rig);
}

// Closing during a write waits for its end: every module gets its settings, and the window closes
// after the job's message.
TEST_F(ComptestWindow, ClosingDuringAWriteWaitsForItsEnd)
{
    ASSERT_NO_FATAL_FAILURE(Run("btnRead"));
    device->ClearWrites();
    const size_t silenced = peer.SilencedCount();
    peer.InjectFault({sim::TAxo7FaultKind::Silence, -1, 47, 23});
    Find<QPushButton>("btnWrite")->click();
    const auto begun = [&] { return window->WriteBegun(); };
    ASSERT_TRUE(WaitDuringSilence(begun, [&] { return peer.SilencedCount() - silenced; }, "its write began"));
    // The write's bound in real time: the job, whose exchanges keep their real deadlines, ends
    // before it however busy the machine is.
    const TScopedClock realBound(1.0);
    window->close();
    EXPECT_TRUE(window->isVisible());
    peer.ClearFaults();
    ASSERT_TRUE(WaitDuringJob([&] { return !window->isVisible(); }, "the window closed"));
    // The last register of the write: module 5's threshold 2 of A2, low byte.
    bool last = false;
    for (const auto& w : device->Writes())
        last = last || (w.Module == 5 && w.Address == 107);
    EXPECT_TRUE(last);
    EXPECT_TRUE(dialogs->Calls().empty());
}

// A device that falls silent during a write keeps the window open for at most 30 s; then the job
// is told to stop, the window says that the device may be partly written, and closes.
TEST_F(ComptestWindow, ClosingDuringAWriteGivesUpAfterItsBound)
{
    ASSERT_NO_FATAL_FAILURE(Run("btnRead"));
    const TScopedClock fast(0.01);
    device->ClearWrites();
    // Silent from the first register write [47 | 1 23 0 16 ...] on.
    const sim::TAxo7Fault silent(sim::TAxo7FaultKind::Silence, -1, 47, 23);
    peer.InjectFault(silent);
    Find<QPushButton>("btnWrite")->click();
    ASSERT_TRUE(WaitDuringJob(
        [&] {
            const auto r = peer.Requests();
            return std::count_if(r.begin(), r.end(),
                                 [](const auto& q) { return q.Command == 47 && q.Params[1] == 23; }) >= 2;
        },
        "its request was tried again"));
    dialogs->PressEnter();
    ASSERT_NO_FATAL_FAILURE(axo::test::ExpectCloseWaitsForTheWriteBound(
        *window, [] {}, [&](std::function<bool()> closed) { return WaitDuringJob(closed, "the window closed"); }));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Find<QLabel>("edStatus")->text().toStdString(), kLine) << "the job was told to stop";
    ASSERT_EQ(dialogs->Calls().size(), 1u);
    EXPECT_EQ(dialogs->Last().Message.Text, "Abbruch durch Anwender\r\n" + kLine);
    // Only the first register, which the device took at every try.
    std::set<std::pair<uint8_t, uint8_t>> written;
    for (const auto& w : device->Writes())
        written.insert({w.Module, w.Address});
    EXPECT_EQ(written, (std::set<std::pair<uint8_t, uint8_t>>{{1, 16}}));
    peer.ClearFaults();
}

// After a job, done or failed, the focus is on the read button, not on the stop button that reads
// "Beenden" again: Enter reads.
TEST_F(ComptestWindow, EnterAfterAJobReadsAtMost)
{
    for (bool fails : {false, true})
        for (const char* button : {"btnRead", "btnWrite"}) {
            SCOPED_TRACE(std::string(button) + (fails ? " failed" : " done"));
            dialogs->Clear();
            window->activateWindow();
            // Both jobs ask the module count [42] first; an exception answer to it fails the job.
            if (fails) {
                device->InjectException({42, 5, false, 1});
                dialogs->PressEnter();
            }
            ASSERT_NO_FATAL_FAILURE(Run(button));
            std::vector<std::string> boxes;
            for (const auto& call : dialogs->Calls())
                boxes.push_back(call.Message.Text);
            EXPECT_EQ(boxes, fails ? std::vector<std::string>{kWrongParameters} : std::vector<std::string>{});
            QWidget* focus = window->focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_EQ(focus->objectName().toStdString(), "btnRead");
            device->ClearWrites();
            QTest::keyClick(focus, Qt::Key_Return);
            EXPECT_TRUE(window->JobRunning());
            ASSERT_TRUE(WaitIdle());
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(device->Writes().empty());
            EXPECT_EQ(dialogs->Calls().size(), boxes.size()) << "the read after it shows nothing";
        }
}

TEST_F(ComptestWindow, EveryTextFitsAtTheDefaultSize)
{
    ASSERT_NO_FATAL_FAILURE(Run("btnRead"));
    Find<QComboBox>("cbxPort")->setEditText("/dev/ttyUSB10");  // a long name of a real port
    const auto cut = axo::test::CutTextsOnEveryPage(window.get());
    EXPECT_TRUE(cut.empty()) << axo::test::JoinLines(cut);
}

// The status box grows with its text, so that no line of it is hidden: a text of several lines at the
// window's size, in a wider window, then in a window made as small as it goes (the box grows again
// as the width shrinks), given again there, and back at the window's size.
TEST_F(ComptestWindow, TheStatusBoxShowsALongTextWholeAtEverySize)
{
    auto* box = Find<TStatusBox>("edStatus");
    const QSize normal = window->size();
    const QSize wide(1000, 740);
    const QSize small(300, 200);
    const auto resize = [&](QSize size) {
        window->resize(size);
        const int width = std::max(size.width(), window->minimumWidth());
        ASSERT_TRUE(axo::test::WaitUntil([&] { return window->width() == width; }, std::chrono::seconds(10)))
            << window->width() << " wide, not " << width;
        QApplication::processEvents();
    };
    const auto expectWhole = [&](const char* where) {
        const auto cut = axo::test::CutStatusTexts(box);
        EXPECT_TRUE(cut.empty()) << where << "\n" << axo::test::JoinLines(cut);
    };
    for (const std::string& text : {kLine, kLine + " " + kLine + " " + kLine}) {
        SCOPED_TRACE(text.size());
        box->SetStatus(QString::fromStdString(text));
        expectWhole("at the window's size");
        ASSERT_NO_FATAL_FAILURE(resize(wide));
        expectWhole("in a wider window");
        ASSERT_NO_FATAL_FAILURE(resize(small));
        expectWhole("once the window is small");
        box->SetStatus({});
        box->SetStatus(QString::fromStdString(text));
        expectWhole("given in the small window");
        ASSERT_NO_FATAL_FAILURE(resize(normal));
        expectWhole("back at the window's size");
    }
}

// Return pressed twice during a job, as a habit, presses nothing: not the stop button, which cancels
// the job, nor anything else; only the one read that Return starts after the job follows.
TEST_F(ComptestWindow, ReturnDuringAJobPressesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Run("btnRead"));
    for (const char* button : {"btnRead", "btnWrite"}) {
        SCOPED_TRACE(button);
        const bool write = std::string(button) == "btnWrite";
        dialogs->Clear();
        device->ClearWrites();
        window->activateWindow();
        Find<QPushButton>(button)->setFocus();
        QTest::keyClick(Find<QPushButton>(button), Qt::Key_Return);
        EXPECT_FALSE(Find<QPushButton>("btnRead")->isEnabled()) << "busy";
        ASSERT_NO_FATAL_FAILURE(axo::test::PressReturnTwiceDuringAJob(*window));
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->CloseState(), csNone);
        ASSERT_TRUE(WaitIdle());
        EXPECT_TRUE(Find<QLabel>("edStatus")->text().isEmpty());
        EXPECT_EQ(device->Writes().empty(), !write);
        device->ClearWrites();
        QTest::keyClick(window->focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(Find<QPushButton>("btnRead")->isEnabled()) << "busy";
        ASSERT_TRUE(WaitIdle());
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(device->Writes().empty());
        EXPECT_TRUE(dialogs->Calls().empty());
    }
}
