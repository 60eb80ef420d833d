// The converter's window: the two layouts, the file list and its buttons, a series over the
// list, the command-line mode, and closing during a conversion.
#include "programs/tools/axo2awd/uMain.h"

#include "common/uAxoDlgFake.h"
#include "common/uAxoReg1V0.h"
#include "common/uSettingsValues.h"
#include "common/uValidateEdit1V0.h"
#include "programs/tools/axo2awd/uConvertThread.h"
#include "tests/programs/tools/axo2awd/support_awd.h"
#include "tests/support/support_fit.h"
#include "tests/support/support_jobs.h"
#include "tests/support/support_wait.h"
#include "tests/support/support_window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

namespace axo::test {
namespace {

using awd::TForm1;

// Fixture for the converter's window. SetUp clears the stored awd settings, and tests make their
// forms through MakeForm. TearDown closes the forms through CloseForms, lets pending events run,
// then expects the fake dialogs to have recorded no problem.
class AwdWindow : public TWindowTest {
protected:
    // Each test starts from default Select, Limit and Gain, so values saved by an earlier test's
    // forms never fill this test's controls.
    void SetUp() override { RegAwd() = {}; }
    void TearDown() override
    {
        CloseForms();
        QCoreApplication::processEvents();
        // The text after << is built only when the expectation fails, so front() is read only when
        // at least one problem exists.
        EXPECT_TRUE(dialogs->Problems().empty()) << dialogs->Problems().front();
    }
    // A new form on these arguments; it lives until CloseForms, at the latest until the test's end.
    TForm1& MakeForm(std::vector<std::string> args)
    {
        // Each form sits behind a unique_ptr, so the returned reference stays valid when later
        // MakeForm calls grow the vector. Several forms can live at once, as in the clamping test.
        forms.push_back(std::make_unique<TForm1>(std::move(args)));
        return *forms.back();
    }
    // The conversions end, then the forms go (each saves the settings as it goes).
    void CloseForms() { CloseWindow(); }
    // The form made last.
    QWidget* TestWindow() const override { return forms.empty() ? nullptr : forms.back().get(); }
    TAxoDlgFake& Dialogs() override { return *dialogs; }
    bool JobsEnded() const override
    {
        // True when no form still converts, and also when no form exists.
        return std::none_of(forms.begin(), forms.end(), [](const auto& f) { return f->Converting(); });
    }
    // Destroying the forms is what saves their settings, as
    // SettingsAreSavedWhenTheWindowIsDestroyed checks.
    void ReleaseWindow() override { forms.clear(); }

    std::string Write(const std::string& name, const Bytes& bytes)
    {
        WriteFileBytes(dir.File(name), bytes);
        // Returns the full path in the scratch directory, ready for the file list or as a
        // command-line argument.
        return dir.File(name);
    }
    std::string SmallFile(const std::string& name)
    {
        // One block of six strings, then two rows with the values 20 and 30. With Gain 3 the
        // command-line test expects them as 60 and 90.
        return Write(name, DataFile({Strings(6, {"ACC dx"}), Data({Row(0, {20}), Row(1, {30})})}));
    }
    static std::string Status(QWidget& form) { return Find<QLabel>(form, "StatusLine")->text().toStdString(); }
    static QListWidget* List(QWidget& form) { return Find<QListWidget>(form, "ListBox1"); }

    TScratchDir dir;
    TScopedDialogFake dialogs;
    std::vector<std::unique_ptr<TForm1>> forms;
};

// Zero, one and three arguments all give the full layout, while the two arguments of the
// command-line test give the reduced one. Each form made in the loop stays in forms until
// TearDown.
TEST_F(AwdWindow, OneOrThreeArgumentsOpenTheFullLayout)
{
    for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"a.axo"},
                             std::vector<std::string>{"a.axo", "b.awd", "c"}}) {
        TForm1& form = MakeForm(args);
        form.show();
        EXPECT_FALSE(form.CommandLineMode());
        EXPECT_FALSE(form.Converting());
        EXPECT_TRUE(Find<QWidget>(form, "Panel1")->isVisible());
        EXPECT_TRUE(form.windowTitle().startsWith("AXO Awd V"));
    }
}

TEST_F(AwdWindow, SettingsFillTheControlsAndSelectIsClamped)
{
    // The braces fill Select, Limit and Gain in this order, as the saved-settings test confirms.
    // Select 7 is clamped so that RadioGroup1_3 is checked.
    RegAwd() = {7, 2.5, -3};
    TForm1& form = MakeForm({});
    EXPECT_TRUE(Find<QRadioButton>(form, "RadioGroup1_3")->isChecked());
    EXPECT_EQ(Find<TValidateEdit>(form, "edLimit")->AsFloat(), 2.5);
    EXPECT_EQ(Find<TValidateEdit>(form, "edGain")->AsFloat(), -3);
    // Only Select changes. The second form reads the settings at its construction, so -1 ends up
    // on RadioGroup1_0.
    RegAwd().Select = -1;
    TForm1& second = MakeForm({});
    EXPECT_TRUE(Find<QRadioButton>(second, "RadioGroup1_0")->isChecked());
}

TEST_F(AwdWindow, CommandLineConvertsShowsOnlyTheStatusAndCloses)
{
    RegAwd().Gain = 3;
    const std::string in = SmallFile("in.axo");
    // Two arguments, input and output, put the form in command-line mode. The panel is hidden, the
    // list stays empty, and the conversion runs without any click.
    TForm1& form = MakeForm({in, dir.File("out.awd")});
    form.show();
    EXPECT_TRUE(form.CommandLineMode());
    EXPECT_FALSE(Find<QWidget>(form, "Panel1")->isVisible());
    EXPECT_EQ(List(form)->count(), 0);
    // The form hides itself when it is done. It still lives in forms, so its exit status and
    // status line can be read afterwards.
    ASSERT_TRUE(WaitUntil([&] { return !form.isVisible(); }));
    EXPECT_EQ(form.ExitStatus(), awd::awdDone);
    EXPECT_EQ(Status(form), "\"2\" Messwerte konvertiert.");
    EXPECT_EQ(AwdLines(dir.File("out.awd")), (std::vector<std::string>{"60", "90"}));
}

TEST_F(AwdWindow, ListButtons)
{
    // The trailing slash matters. StartFolder must equal this value, and the relative names chosen
    // from the fake come back as paths inside dir.
    RegMain().FileDir = dir.Path() + "/";
    TForm1& form = MakeForm({});
    dialogs->ChooseFiles({"a.axo", "b.axo", "c.axo"});
    Find<QPushButton>(form, "Button1")->click();
    ASSERT_EQ(dialogs->Calls().size(), 1u);
    EXPECT_TRUE(dialogs->Last().File.MultiSelect);
    EXPECT_EQ(dialogs->Last().File.StartFolder, dir.Path() + "/");
    EXPECT_TRUE(dialogs->Last().File.Filter.empty());
    ASSERT_EQ(List(form)->count(), 3);
    EXPECT_EQ(List(form)->item(2)->text().toStdString(), dir.File("c.axo"));

    // An absolute path is added as it is and moves FileDir to its folder, keeping the trailing
    // slash.
    dialogs->ChooseFiles({"/elsewhere/d.axo"});
    Find<QPushButton>(form, "Button1")->click();
    EXPECT_EQ(RegMain().FileDir, "/elsewhere/");
    // A cancelled dialog adds nothing, so the list keeps its three items plus the one added
    // before.
    dialogs->Cancel();
    Find<QPushButton>(form, "Button1")->click();
    EXPECT_EQ(List(form)->count(), 4);

    // Button2 removes every selected item. Selecting items 0 and 2 leaves b.axo and d.axo, in
    // their order.
    List(form)->item(0)->setSelected(true);
    List(form)->item(2)->setSelected(true);
    Find<QPushButton>(form, "Button2")->click();
    ASSERT_EQ(List(form)->count(), 2);
    EXPECT_EQ(List(form)->item(0)->text().toStdString(), dir.File("b.axo"));
    EXPECT_EQ(List(form)->item(1)->text().toStdString(), "/elsewhere/d.axo");
    Find<QPushButton>(form, "Button3")->click();
    EXPECT_EQ(List(form)->count(), 0);

    Find<QPushButton>(form, "btnStart")->click();  // empty list: nothing happens
    EXPECT_FALSE(form.Converting());
    EXPECT_EQ(form.ExitStatus(), 0);
}

// A readable file that is no data file, after a file that converted: the status line says it
// failed and does not keep the success of the file before.
TEST_F(AwdWindow, AFileThatIsNoDataFileAfterASuccessShowsTheFailure)
{
    TForm1& form = MakeForm({});
    form.show();
    List(form)->addItem(QString::fromStdString(SmallFile("a.axo")));
    // A single byte 'x' makes a file that can be read but is no data file.
    List(form)->addItem(QString::fromStdString(Write("bad.axo", {'x'})));
    Find<QPushButton>(form, "btnStart")->click();
    ASSERT_TRUE(WaitUntil([&] { return !form.Converting(); }));
    EXPECT_EQ(Status(form), "FEHLER !");
    EXPECT_EQ(form.ExitStatus(), awd::awdFailed);
    // The failed file leaves no output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("bad.awd")));
}

TEST_F(AwdWindow, StartRunsTheSeriesWithTheEditedValuesAndAFailureDoesNotStopIt)
{
    TForm1& form = MakeForm({});
    form.show();
    List(form)->addItem(QString::fromStdString(SmallFile("a.axo")));
    List(form)->addItem(QString::fromStdString(Write("bad.axo", {'x'})));
    List(form)->addItem(QString::fromStdString(SmallFile("c.axo")));
    List(form)->addItem(QString::fromStdString(dir.File("missing.axo")));
    // The edited values, not the stored settings, drive the series. They are also written back to
    // RegAwd, as the last three expectations check.
    Find<TValidateEdit>(form, "edLimit")->setText("25");
    Find<TValidateEdit>(form, "edGain")->setText("-1");
    Find<QRadioButton>(form, "RadioGroup1_1")->setChecked(true);
    Find<QPushButton>(form, "btnStart")->click();
    // The series runs to its end; the last file's failure is what stays on show.
    ASSERT_TRUE(WaitUntil([&] { return !form.Converting(); }));
    // bad.axo fails in the middle, yet c.axo is still converted. The status names missing.axo, the
    // last failure.
    EXPECT_NE(Status(form).find("missing.axo"), std::string::npos) << Status(form);
    EXPECT_EQ(form.ExitStatus(), awd::awdInputError);
    // With Limit 25, Gain -1 and the second option, the values 20 and 30 come out as 0 and -30.
    EXPECT_EQ(AwdLines(dir.File("a.awd")), (std::vector<std::string>{"0", "-30"}));
    EXPECT_EQ(AwdLines(dir.File("c.awd")), (std::vector<std::string>{"0", "-30"}));
    EXPECT_FALSE(std::filesystem::exists(dir.File("bad.awd")));
    EXPECT_EQ(RegAwd().Limit, 25);
    EXPECT_EQ(RegAwd().Gain, -1);
    EXPECT_EQ(RegAwd().Select, 1);
}

TEST_F(AwdWindow, ClosingDuringAConversionCancelsItAndClosesLater)
{
    // A header block of six strings, followed by 50 data blocks of one row each. This is long
    // enough to cancel while the conversion still runs.
    std::vector<Bytes> blocks{Strings(6, {"ACC dx"})};
    for (int i = 0; i < 50; ++i)
        blocks.push_back(Data({Row(i, {20})}));
    const std::string in = Write("big.axo", DataFile(blocks));
    TForm1& form = MakeForm({});
    form.show();
    List(form)->addItem(QString::fromStdString(in));
    List(form)->addItem(QString::fromStdString(SmallFile("next.axo")));
    Find<QPushButton>(form, "btnStart")->click();
    // Each block waits for its report, so the conversion stands at the third block while the test runs.
    ASSERT_TRUE(
        WaitUntil([&] { return Status(form) == "Block \"3\" gelesen .."; },
                  {WrongWhen([&] { return !form.Converting(); }, "the conversion ended before its third block")}));
    // close() is refused while a conversion runs: it returns false, the form stays shown, and the
    // request cancels the conversion.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    ASSERT_TRUE(WaitUntil([&] { return !form.Converting(); }));
    EXPECT_EQ(form.ExitStatus(), awd::awdCancelled);
    EXPECT_EQ(Status(form), "Abbruch..");
    // After the cancel the form is still shown, until the later close hides it.
    EXPECT_TRUE(form.isVisible());
    ASSERT_TRUE(WaitUntil([&] { return !form.isVisible(); }));
    // The lines written before the cancel stay; no further file was started.
    const auto lines = AwdLines(dir.File("big.awd"));
    // At least two lines and fewer than 50: the lines written before the cancel stay, but the file
    // was not finished.
    EXPECT_GE(lines.size(), 2u);
    EXPECT_LT(lines.size(), 50u);
    // next.axo was never started after the cancel.
    EXPECT_FALSE(std::filesystem::exists(dir.File("next.awd")));
}

TEST_F(AwdWindow, SettingsAreSavedWhenTheWindowIsDestroyed)
{
    MakeForm({});
    // These values are set after construction, and these are the values that load back. So the
    // save at destruction takes RegAwd as it stands at that moment.
    RegAwd() = {2, 4.5, 0.25};
    CloseForms();
    // Cleared so that only the load can bring the values back.
    RegAwd() = {};
    LoadProgramSettings(TAxoProgram::axo2awd);
    EXPECT_EQ(RegAwd().Select, 2);
    EXPECT_EQ(RegAwd().Limit, 4.5);
    EXPECT_EQ(RegAwd().Gain, 0.25);
}

TEST_F(AwdWindow, EveryTextFitsAtTheDefaultSize)
{
    TForm1& form = MakeForm({});
    form.show();
    // Lists the texts that do not fit their controls at the default size; JoinLines puts them into
    // the failure message.
    const auto cut = CutTextsOnEveryPage(&form);
    EXPECT_TRUE(cut.empty()) << JoinLines(cut);
}

}  // namespace
}  // namespace axo::test
