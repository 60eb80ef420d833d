// The placeholder window: its labels, caption and the memo of the command line.
#include "programs/tools/axo_output/uMain.h"

#include "common/uFiles1V1.h"
#include "tests/support/support_fit.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace axo::test {
namespace {

using Lines = std::vector<std::string>;

// Every test starts with the same program path, so the memo's first line is known in advance;
// TearDown clears the path so it cannot leak into later tests.
class OutputWindow : public ::testing::Test {
protected:
    void SetUp() override { SetProgramFileName("/opt/axo/axo_output"); }
    void TearDown() override { SetProgramFileName(""); }
};

TEST_F(OutputWindow, WithoutArgumentsTheMemoHoldsTheProgramPath)
{
    output::TForm4 form({});
    // With no arguments the memo holds a single line, numbered 0, which is the program path set in
    // SetUp.
    EXPECT_EQ(form.MemoLines(), Lines{"0> /opt/axo/axo_output"});
    EXPECT_TRUE(form.windowTitle().startsWith("AXO Output Manager V"));
    EXPECT_EQ(form.findChild<QLabel*>("Label1")->text().toStdString(), "Noch nicht verfügbar !");
    EXPECT_EQ(form.findChild<QLabel*>("Label2")->text().toStdString(), "Not yet available !");
    auto* memo = form.findChild<QPlainTextEdit*>("Memo1");
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
}

TEST_F(OutputWindow, TwoArgumentsGiveThreeNumberedLines)
{
    output::TForm4 form({"a", "b c"});
    // Each argument gets its own line, numbered from 1 after the path at 0; an argument with a
    // space, such as "b c", stays whole on one line.
    EXPECT_EQ(form.MemoLines(), (Lines{"0> /opt/axo/axo_output", "1> a", "2> b c"}));
}

TEST_F(OutputWindow, MemoOpensAtItsLeftEdgeWhateverTheWidthOfItsLines)
{
    output::TForm4 form(
        {"a", "/a/long/folder/path/that/is/much/wider/than/the/memo/of/the/window/AXO12345_240101.axo"});
    // The scroll bars get their ranges only once the window is shown and its pending layout events
    // have run.
    form.show();
    QCoreApplication::processEvents();
    auto* memo = form.findChild<QPlainTextEdit*>("Memo1");
    // Without a horizontal range the value check below would pass trivially, so the test stops
    // here if the long line fits.
    ASSERT_GT(memo->horizontalScrollBar()->maximum(), 0) << "the last line is wider than the memo";
    EXPECT_EQ(memo->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(memo->verticalScrollBar()->value(), 0);
}

TEST_F(OutputWindow, EveryTextFitsAtTheDefaultSize)
{
    output::TForm4 form({"a", "b c"});
    form.show();
    // An empty result means no text is cut off; otherwise JoinLines puts every cut text into the
    // failure message.
    const auto cut = CutTextsOnEveryPage(&form);
    EXPECT_TRUE(cut.empty()) << JoinLines(cut);
}

}  // namespace
}  // namespace axo::test
