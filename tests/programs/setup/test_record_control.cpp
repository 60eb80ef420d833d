// The recording-control group of both set-up windows: the stop mode of a push-button start under
// each family's rule for the "only start" box.
#include "programs/setup/uRecordControl.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace axo::setup::test {
namespace {

constexpr TRecordControl::TRules kAxo880Rules{};
constexpr TRecordControl::TRules kInternRules{.StopPickersWhileBoxEnabled = true, .OnlyStartWhenOffered = true};

TEST(RecordControl, OnlyStartByFamilyRule)
{
    // The AXO880 counts the ticked box as it is; the internal set-up only while the box is shown
    // and enabled.
    struct TCase {
        const char* name;
        TRecordControl::TRules rules;
        bool shown;
        bool onlyStart;
        uint8_t stopMode;
    };
    const TCase cases[] = {
        {"AXO880, shown, only start", kAxo880Rules, true, true, 0},
        {"AXO880, not shown, only start", kAxo880Rules, false, true, 0},
        {"AXO880, start and stop", kAxo880Rules, true, false, 3},
        {"internal, shown, only start", kInternRules, true, true, 0},
        {"internal, not shown, only start", kInternRules, false, true, 3},
        {"internal, start and stop", kInternRules, true, false, 3},
    };
    for (const TCase& c : cases) {
        QWidget page;
        TRecordControls controls;
        TRecordControl control(&page, controls, c.rules);
        if (c.shown)
            page.show();
        controls.rbnRecStart2->click();
        ASSERT_TRUE(controls.chkOnlyStart->isEnabled()) << c.name;
        controls.chkOnlyStart->setChecked(c.onlyStart);
        TRecordModes modes;
        ASSERT_TRUE(control.Collect(modes)) << c.name;
        EXPECT_EQ(modes.StartMode, 3) << c.name;
        EXPECT_EQ(modes.StopMode, c.stopMode) << c.name;
    }
}

TEST(RecordControl, ModesNoButtonShowsStayUntilTheUserActs)
{
    QWidget page;
    TRecordControls controls;
    TRecordControl control(&page, controls, kAxo880Rules);
    // Start mode 0 and stop mode 7 have no button: shown as immediate start.
    control.Show({0, 0, 0, 7, false});
    EXPECT_TRUE(controls.rbnRecStart0->isChecked());
    TRecordModes modes;
    ASSERT_TRUE(control.Collect(modes));
    EXPECT_EQ(modes.StartMode, 0);
    EXPECT_EQ(modes.StopMode, 7);
    // A click on the button already checked writes what the buttons say.
    controls.rbnRecStart0->click();
    ASSERT_TRUE(control.Collect(modes));
    EXPECT_EQ(modes.StartMode, 1);
    EXPECT_EQ(modes.StopMode, 0);
}

}  // namespace
}  // namespace axo::setup::test
