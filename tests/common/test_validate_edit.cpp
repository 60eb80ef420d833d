// The validated edit: verdicts per mode and decimal separator, the key filter, Enter and leaving,
// the owner's check and the number access.
#include "common/uRegional.h"
#include "common/uValidateEdit1V0.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFocusEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace axo {
namespace {

using enum TValidateMode;

// The global format settings are saved and restored because UseSeparator changes them for each
// row.
class ValidateEditTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = FormatSettings(); }
    void TearDown() override { SetFormatSettings(saved_); }
    static void UseSeparator(const char* separator)
    {
        TFormatSettings s = FormatSettings();
        s.DecimalSeparator = separator;
        // The thousands separator is set to the other character, so it never equals the decimal
        // mark.
        s.ThousandSeparator = std::string(separator) == "," ? "." : ",";
        SetFormatSettings(s);
    }
    // The edit shows its verdict as the Base palette colour.
    static QColor Background(const TValidateEdit& e) { return e.palette().color(QPalette::Base); }

    TFormatSettings saved_;
};

TEST_F(ValidateEditTest, VerdictByModeTextAndSeparator)
{
    struct Row {
        TValidateMode mode;
        const char* text;
        const char* separator;
        bool valid;
    };
    // Float mode accepts only the current decimal mark and no thousands separators. A bare point,
    // a bare sign, a missing exponent, out-of-range values such as 1e400, inf, nan and hex all
    // fail. Signed mode covers the int32 range. Unsigned mode accepts "-0" and 2147483647 but
    // rejects 4294967295.
    const Row rows[] = {
        {vmString, "", ".", true},
        {vmString, "abc", ".", true},
        {vmFloat, "1.5", ".", true},
        {vmFloat, "1,5", ".", false},
        {vmFloat, "1,5E3", ",", true},
        {vmFloat, "1.5", ",", false},
        {vmFloat, "1,000.5", ".", false},
        {vmFloat, "1.000,5", ",", false},
        {vmFloat, "-2.5e-3", ".", true},
        {vmFloat, "+7", ".", true},
        {vmFloat, "5.", ".", true},
        {vmFloat, ".5", ".", true},
        {vmFloat, ".", ".", false},
        {vmFloat, "-", ".", false},
        {vmFloat, "1E", ".", false},
        {vmFloat, "1e400", ".", false},
        {vmFloat, "inf", ".", false},
        {vmFloat, "INF", ".", false},
        {vmFloat, "nan", ".", false},
        {vmFloat, "0x10", ".", false},
        {vmFloat, " 1", ".", false},
        {vmFloat, "", ".", false},
        {vmSigned, "2147483647", ".", true},
        {vmSigned, "2147483648", ".", false},
        {vmSigned, "-2147483648", ".", true},
        {vmSigned, "-2147483649", ".", false},
        {vmSigned, "+12", ".", true},
        {vmSigned, "12a", ".", false},
        {vmSigned, "0x1F", ".", false},
        {vmSigned, "1.0", ".", false},
        {vmSigned, "-", ".", false},
        {vmSigned, "", ".", false},
        {vmUnsigned, "-5", ".", false},
        {vmUnsigned, "0", ".", true},
        {vmUnsigned, "-0", ".", true},
        {vmUnsigned, "2147483647", ".", true},
        {vmUnsigned, "4294967295", ".", false},
    };
    for (const auto& r : rows) {
        UseSeparator(r.separator);
        TValidateEdit edit;
        edit.SetMode(r.mode);
        edit.setText(r.text);
        EXPECT_EQ(edit.Validate(), r.valid) << static_cast<int>(r.mode) << " \"" << r.text << "\" " << r.separator;
        EXPECT_EQ(Background(edit), r.valid ? QColor(255, 255, 255) : QColor(255, 0, 0)) << r.text;
        // Validation only judges and colours the edit; it never rewrites the text.
        EXPECT_EQ(edit.Text(), r.text) << "the text stays as it was";
    }
}

TEST_F(ValidateEditTest, KeyFilterByMode)
{
    struct Row {
        TValidateMode mode;
        const char* separator;
        const char* typed;
        const char* shown;
    };
    // Keys the mode does not allow are dropped. In float mode either "." or "," becomes the
    // current decimal mark, and "abc1E3 +x" leaves only "1E3". Signed mode drops "+", unsigned
    // mode drops "-" and blanks, and text mode keeps everything.
    const Row rows[] = {
        {vmFloat, ",", "1.5", "1,5"},        {vmFloat, ",", "1,5", "1,5"},       {vmFloat, ".", "1,5", "1.5"},
        {vmFloat, ".", "-1.5e3", "-1.5e3"},  {vmFloat, ".", "abc1E3 +x", "1E3"}, {vmSigned, ".", "-12a.3", "-123"},
        {vmSigned, ".", "+7", "7"},          {vmUnsigned, ".", "-5", "5"},       {vmUnsigned, ".", "4 2", "42"},
        {vmString, ".", "a.b, c", "a.b, c"},
    };
    for (const auto& r : rows) {
        UseSeparator(r.separator);
        TValidateEdit edit;
        edit.SetMode(r.mode);
        QTest::keyClicks(&edit, r.typed);
        EXPECT_EQ(edit.Text(), r.shown) << r.typed;
    }
}

TEST_F(ValidateEditTest, BackspaceAndCursorKeysStillEdit)
{
    TValidateEdit edit;
    edit.SetMode(vmUnsigned);
    // Backspace removes "3", then Home and Delete remove "1", leaving "2", so the editing keys
    // pass the filter.
    QTest::keyClicks(&edit, "123");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.Text(), "2");
}

TEST_F(ValidateEditTest, PasteByKeyboardOnlyInTextMode)
{
    QApplication::clipboard()->setText("77");
    const std::pair<TValidateMode, const char*> rows[] = {{vmString, "77"}, {vmFloat, ""}, {vmUnsigned, ""}};
    for (const auto& [mode, shown] : rows) {
        TValidateEdit edit;
        edit.SetMode(mode);
        // Ctrl+V pastes only in text mode; the number modes stay empty.
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit.Text(), shown) << static_cast<int>(mode);
    }
}

TEST_F(ValidateEditTest, EnterValidatesAndReachesTheWindowOnlyInTextMode)
{
    // Enter runs the check once in every mode, but only in text mode does it reach the dialog and
    // click the default button. In unsigned mode "-5" turns red.
    const std::pair<TValidateMode, int> rows[] = {{vmString, 1}, {vmUnsigned, 0}, {vmFloat, 0}};
    for (const auto& [mode, defaultClicks] : rows) {
        QDialog dlg;
        // The widgets are children of dlg and are deleted with it at the end of each iteration.
        auto* edit = new TValidateEdit(&dlg);
        auto* ok = new QPushButton("OK", &dlg);
        auto* layout = new QVBoxLayout(&dlg);
        layout->addWidget(edit);
        layout->addWidget(ok);
        ok->setDefault(true);
        int clicks = 0;
        QObject::connect(ok, &QPushButton::clicked, [&clicks] { ++clicks; });
        dlg.show();
        edit->SetMode(mode);
        edit->setText("-5");
        int checks = 0;
        edit->OnValidInput = [&checks](TValidateEdit&, std::string&, bool&, bool&) { ++checks; };
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(checks, 1) << static_cast<int>(mode);
        EXPECT_EQ(clicks, defaultClicks) << static_cast<int>(mode);
        EXPECT_EQ(Background(*edit), mode == vmUnsigned ? QColor(255, 0, 0) : QColor(255, 255, 255));
    }
}

TEST_F(ValidateEditTest, LeavingValidatesButMenusAndOtherWindowsDoNot)
{
    // Tab, mouse and other focus losses validate; a popup menu or another window taking focus does
    // not.
    const std::pair<Qt::FocusReason, bool> rows[] = {
        {Qt::TabFocusReason, true},    {Qt::MouseFocusReason, true},         {Qt::OtherFocusReason, true},
        {Qt::PopupFocusReason, false}, {Qt::ActiveWindowFocusReason, false},
    };
    for (const auto& [reason, validates] : rows) {
        TValidateEdit edit;
        edit.SetMode(vmSigned);
        edit.setText("x");
        int checks = 0;
        edit.OnValidInput = [&checks](TValidateEdit&, std::string&, bool&, bool&) { ++checks; };
        QFocusEvent leave(QEvent::FocusOut, reason);
        QApplication::sendEvent(&edit, &leave);
        EXPECT_EQ(checks, validates ? 1 : 0) << reason;
    }
}

TEST_F(ValidateEditTest, OwnerCheckCorrectsAndOverrules)
{
    TValidateEdit edit;
    edit.SetMode(vmSigned);
    // The owner gets the text plus change and valid flags. Setting bChange applies sText, so "120"
    // becomes "100". Clearing bValid without bChange fails the check but keeps "13". "abc" is
    // already invalid before the owner sees it.
    edit.OnValidInput = [](TValidateEdit& sender, std::string& sText, bool& bChange, bool& bValid) {
        EXPECT_EQ(sender.Mode(), vmSigned);
        if (bValid && sender.AsInteger() > 100) {
            sText = "100";
            bChange = true;
        }
        if (sText == "13") {
            bValid = false;
            sText = "ignored without bChange";
        }
    };
    struct Row {
        const char* text;
        bool valid;
        const char* shown;
    };
    const Row rows[] = {{"120", true, "100"}, {"50", true, "50"}, {"13", false, "13"}, {"abc", false, "abc"}};
    for (const auto& r : rows) {
        edit.setText(r.text);
        EXPECT_EQ(edit.Validate(), r.valid) << r.text;
        EXPECT_EQ(edit.Text(), r.shown) << r.text;
    }
}

TEST_F(ValidateEditTest, OwnColours)
{
    TValidateEdit edit;
    edit.SetMode(vmUnsigned);
    // The low byte is red: 0x00FFFF shows as (255, 255, 0).
    edit.SetColorOk(0x00FFFF);
    edit.SetColorError(0x808080);
    // SetAsInteger validates too: -1 is not unsigned and gets the error colour.
    edit.SetAsInteger(-1);
    EXPECT_EQ(Background(edit), QColor(0x80, 0x80, 0x80));
    edit.SetAsInteger(1);
    EXPECT_EQ(Background(edit), QColor(255, 255, 0));
}

TEST_F(ValidateEditTest, NumberAccess)
{
    UseSeparator(",");
    TValidateEdit edit;
    edit.SetMode(vmFloat);
    // An empty or non-number text reads as 0 through both accessors.
    EXPECT_EQ(edit.AsInteger(), 0);
    EXPECT_EQ(edit.AsFloat(), 0.0);
    edit.setText("abc");
    EXPECT_EQ(edit.AsFloat(), 0.0);
    // AsFloat reads with the current comma decimal mark: "-1,25E2" gives -125.
    edit.setText("-1,25E2");
    EXPECT_EQ(edit.AsFloat(), -125.0);
    edit.SetAsInteger(-42);
    EXPECT_EQ(edit.Text(), "-42");
    EXPECT_EQ(edit.AsInteger(), -42);
    // The sum overflows to infinity, and SetAsFloat turns it into a text that fails validation,
    // shown in red.
    edit.SetAsFloat(0.0 / 1.0 + 1e300 * 1e300);  // infinity is not a number text
    EXPECT_EQ(Background(edit), QColor(255, 0, 0));
}

}  // namespace
}  // namespace axo
