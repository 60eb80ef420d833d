/*
 * Holds helpers that every set-up window calls. It sets the status bar, sizes the port box, blocks
 * signals while it sets a check box, fills the label pairs and counts free ring pages. It also
 * keeps the program-wide demo flag, which RefusedInDemoMode checks before any logger job, and asks
 * the format question. It maps job failures either to the device's own error text or to the
 * invalid-answer text, and gives controls the frozen look.
 */
#include "programs/setup/uSetupShared.h"

#include "common/uAxoDlg1V0.h"
#include "common/uLangText.h"
#include "link/uExceptions1V0.h"
#include "programs/setup/uSetupTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QSignalBlocker>
#include <QStatusBar>

#include <algorithm>
#include <iterator>

namespace axo::setup {
namespace {

// Only these codes show ErrorText; FailedJobText shows the invalid-answer text for any code not
// listed.
constexpr int kShownDeviceErrors[] = {2, 4, 5, 7, 14, 30, 41, 42, 43};

void SetPairLabel(const TLabelRow& row, int pair, const std::string& text)
{
    // Pair numbers outside 0..14 and empty slots in the row are ignored instead of being indexed.
    if (pair < 0 || pair >= kLabelPairs || !row[static_cast<size_t>(pair)])
        return;
    row[static_cast<size_t>(pair)]->setText(Q(text));
}

}  // namespace

void SetStatusText(QStatusBar* bar, const std::string& text)
{
    // A null bar is skipped.
    if (bar)
        bar->showMessage(Q(text));
}

void FitPortCombo(QComboBox* box)
{
    if (!box)
        return;
    // "/dev/ttyUSB0, SN1234567890, " and a twelve-character name.
    constexpr int kPortTextLength = 40;
    // Counted in characters, so the combo's width follows the font.
    box->setMinimumContentsLength(kPortTextLength);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

void KeepRoomWhenHidden(QWidget* notebook)
{
    if (!notebook)
        return;
    QSizePolicy p = notebook->sizePolicy();
    // Without this the layout would take back the notebook's space while it is hidden, and the
    // window would open smaller.
    p.setRetainSizeWhenHidden(true);
    notebook->setSizePolicy(p);
}

void CheckSilently(QCheckBox* box, bool checked)
{
    if (!box)
        return;
    // The blocker unblocks the box's signals when it goes out of scope, and no toggled or clicked
    // handler sees this change.
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
}

void SetChannelNameLabel(const TLabelRow& names, int pair, const std::string& text)
{
    SetPairLabel(names, pair, text);
}

void SetChannelValueLabel(const TLabelRow& values, int pair, const std::string& text)
{
    SetPairLabel(values, pair, text);
}

int FreePages(uint16_t first, uint16_t second)
{
    if (first < second)
        return second - first;
    // 100 to 300 gives 200; 300 to 100 gives -200 + 8192 = 7992; equal pointers give 8192.
    return second - first + kPagesInRing;
}

namespace {
// File-local flag, false until SetDemoMode(true).
bool g_demoMode = false;
}  // namespace

bool DemoMode()
{
    return g_demoMode;
}

void SetDemoMode(bool on)
{
    g_demoMode = on;
}

bool RefusedInDemoMode()
{
    if (!g_demoMode)
        return false;
    AxoDlg().ShowMsg(LoadLangString(text::DemoRefused), TMsgDlgType::mtInformation);
    return true;
}

bool FormatConfirmed()
{
    // The dialog's default is Cancel, so only an explicit Yes returns true.
    return AxoDlg().MessageDlg(LoadLangString(text::FormatQuestion), TMsgDlgType::mtWarning,
                               {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbCancel}, TMsgDlgBtn::mbCancel) == TModalResult::mrYes;
}

std::string CloseForecastForRead(QWidget* forecast)
{
    // The forecast closes before the read starts; the caller gets the status text for the read
    // job.
    if (forecast)
        forecast->close();
    return LoadLangString(text::Reading);
}

std::string FailedJobText(const TJobFailure& failure)
{
    const bool shown = std::find(std::begin(kShownDeviceErrors), std::end(kShownDeviceErrors), failure.Code) !=
                       std::end(kShownDeviceErrors);
    return shown ? ErrorText(failure) : LoadLangString(text::InvalidAnswer);
}

void SetFrozenLook(QWidget* w, bool frozen)
{
    // Built once on first use.
    static const QColor frozenColour(0x8E, 0xD2, 0xF0);
    // The background is filled only while frozen; once unfrozen, the widget takes its parent's
    // background again.
    w->setAutoFillBackground(frozen);
    QPalette p = w->palette();
    // Unfrozen takes the application palette's Window colour, not the colour the widget had
    // before.
    p.setColor(QPalette::Window, frozen ? frozenColour : QApplication::palette().color(QPalette::Window));
    w->setPalette(p);
    w->setEnabled(!frozen);
}

}  // namespace axo::setup
