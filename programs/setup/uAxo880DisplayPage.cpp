/*
 * Shows and edits the AXO880 display set-up. The start-up part chooses between a group view and a
 * single channel, and four groups each have four lines, every line a channel combo and a value
 * combo. FillDisplayCombos loads the present channels of a read record, ShowDisplay then selects
 * what the record holds, and CollectDisplay writes the page back into a record, so fill must
 * precede show. Every shown value is also kept in a TKeptValue, so a code the combos cannot show
 * goes back as read unless the user changed that combo. SetRead swaps the please-read label for
 * the tabs and enables writing.
 */
#include "programs/setup/uAxo880DisplayPage.h"

#include "common/uAxoDateTime.h"
#include "common/uAxoDlg1V0.h"
#include "common/uKeptValue.h"
#include "common/uLangText.h"
#include "common/uRegional.h"
#include "common/uSettingsValues.h"
#include "common/uValidateEdit1V0.h"
#include "common/uWidgetBuild.h"
#include "programs/setup/uAxo880SetupTexts.h"
#include "programs/setup/uChannelCal.h"
#include "programs/setup/uChannelFormat.h"
#include "programs/setup/uSetupPageBuild.h"
#include "programs/setup/uSetupRecordShared.h"
#include "programs/setup/uSetupShared.h"
#include "programs/setup/uSetupTexts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace axo::setup {
namespace {

// The two combos of a display line as one number.
int LineState(const QComboBox* channel, const QComboBox* value)
{
    // Packs both indices into one state number; the +1 keeps -1 (no choice) apart from index 0.
    // Example: channel index 2 and value index 1 give 3*8+2 = 26, and -1 and -1 give 0.
    return (channel->currentIndex() + 1) * 8 + value->currentIndex() + 1;
}

}  // namespace

TDisplayPage::TDisplayPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageDisplay");
    // Label2 is visible while nothing has been read; SetRead hides it once a record is shown.
    Label2 = MakeNamed<QLabel>(this, "Label2", text::kPleaseRead);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DisplayPages = MakeNamed<QTabWidget>(this, "DisplayPages");

    auto* startUp = MakeNamed<QWidget>(DisplayPages, "tabStartUp");
    auto* box = new QGroupBox("Anzeige nach einem Power-On-Reset", startUp);
    {
        auto* g = GroupGrid(box);
        rbnDispView = MakeNamed<QRadioButton>(box, "rbnDispView", "Gruppenanzeige");
        cbxDMV_VIEW = MakeNamed<QComboBox>(box, "cbxDMV_VIEW");
        // The view code is the combo index, so items "1" to "4" stand for codes 0 to 3.
        cbxDMV_VIEW->addItems({"1", "2", "3", "4"});
        rbnDispChannel = MakeNamed<QRadioButton>(box, "rbnDispChannel", "Kanalanzeige");
        cbxDMC_CHANNEL = MakeNamed<QComboBox>(box, "cbxDMC_CHANNEL");
        // A user action in the combo ends the kept value, so from then on the combo's own choice
        // is written.
        keptView_.ForgetOnUserAction(cbxDMV_VIEW);
        keptChannel_.ForgetOnUserAction(cbxDMC_CHANNEL);
        g->addWidget(rbnDispView, 0, 0);
        g->addWidget(cbxDMV_VIEW, 0, 1);
        g->addWidget(rbnDispChannel, 1, 0);
        g->addWidget(cbxDMC_CHANNEL, 1, 1);
        // toggled fires for the button turned off and for the one turned on. Acting only on true
        // runs each handler once per switch.
        connect(rbnDispView, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rbnDispViewClick();
        });
        connect(rbnDispChannel, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rbnDispChannelClick();
        });
    }
    {
        auto* v = new QVBoxLayout(startUp);
        v->addWidget(box);
        v->addStretch(1);
    }
    DisplayPages->addTab(startUp, "Start-up");

    auto* groups = MakeNamed<QWidget>(DisplayPages, "tabGroups");
    auto* groupsGrid = new QGridLayout(groups);
    for (int g = 0; g < 4; ++g) {
        auto* gb = new QGroupBox(QString("Gruppenanzeige %1").arg(g + 1), groups);
        auto* lines = GroupGrid(gb);
        for (int l = 0; l < 4; ++l) {
            const size_t i = static_cast<size_t>(g * 4 + l);
            const std::string suffix = std::to_string(g + 1) + "_";
            lines->addWidget(new QLabel(QString("Zeile %1").arg(l + 1), gb), l, 0);
            cbxDispA[i] = MakeNamed<QComboBox>(gb, ("cbxDisp" + suffix + "A" + std::to_string(l + 1)).c_str());
            cbxDispB[i] = MakeNamed<QComboBox>(gb, ("cbxDisp" + suffix + "B" + std::to_string(l + 1)).c_str());
            keptLines_[i].ForgetOnUserAction(cbxDispA[i], cbxDispB[i]);
            lines->addWidget(cbxDispA[i], l, 1);
            lines->addWidget(cbxDispB[i], l, 2);
        }
        // The groups sit two per row: g/2 is the grid row and g%2 the column.
        groupsGrid->addWidget(gb, g / 2, g % 2);
    }
    // Row 2 takes the spare height, so the group boxes stay at the top.
    groupsGrid->setRowStretch(2, 1);
    DisplayPages->addTab(groups, "Gruppenanzeigen");

    btnDispRead = Button(this, "btnDispRead", "Lesen");
    btnDispWrite = Button(this, "btnDispWrite", "Schreiben");
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label2);
    v->addWidget(DisplayPages, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnDispRead);
    row->addWidget(btnDispWrite);
    v->addLayout(row);
    GiveWayAboveLastRow(this);
    // The page starts in the unread state, with the tabs hidden and writing disabled.
    SetRead(false);
}

void TDisplayPage::SetRead(bool read)
{
    DisplayPages->setVisible(read);
    Label2->setVisible(!read);
    btnDispWrite->setEnabled(read);
}

void TDisplayPage::FillDisplayCombos(const axo880::TAXO& rec)
{
    // Only present channels are listed, each with its channel number as item data. When a channel
    // is absent, the combo index and the channel number therefore differ.
    cbxDMC_CHANNEL->clear();
    for (int ch = 0; ch < kChannelCount; ++ch)
        if (rec.Channels[static_cast<size_t>(ch)].Present)
            cbxDMC_CHANNEL->addItem(Q(axo880::ChannelName(rec, ch)), ch);
    for (size_t i = 0; i < cbxDispA.size(); ++i) {
        cbxDispA[i]->clear();
        // Each line combo starts with a blank item tagged kEmptyLine, so a line can be left empty.
        cbxDispA[i]->addItem(" ", kEmptyLine);
        for (int ch = 0; ch < kChannelCount; ++ch)
            if (rec.Channels[static_cast<size_t>(ch)].Present)
                cbxDispA[i]->addItem(Q(axo880::ChannelName(rec, ch)), ch);
        cbxDispB[i]->clear();
        // The value index order 0, 1, 2 is what LineCode maps to no bit, 0x80 and 0x40.
        cbxDispB[i]->addItems({"Messwert", "L1-Wert", "L2-Wert"});
    }
}

uint8_t TDisplayPage::LineCode(const QComboBox* channel, const QComboBox* value)
{
    // With no item chosen, the line counts as empty.
    if (channel->currentIndex() < 0)
        return kEmptyLine;
    const int tag = channel->currentData().toInt();
    // Without a value combo (the start-up channel), or on the blank item, the tag itself is the
    // code.
    if (!value || tag == kEmptyLine)
        return static_cast<uint8_t>(tag);
    const int v = value->currentIndex();
    // Example: channel 5 with value index 1 gives 0x85, with index 2 gives 0x45, and with index 0
    // gives 5.
    return static_cast<uint8_t>(tag + (v == 1 ? 0x80 : v == 2 ? 0x40 : 0));
}

void TDisplayPage::SelectLineCode(QComboBox* channel, QComboBox* value, uint8_t code)
{
    // Both combos first fall back to their first item, so a code with no matching item leaves the
    // blank line, or the first present channel, selected.
    channel->setCurrentIndex(channel->count() > 0 ? 0 : -1);
    if (value)
        value->setCurrentIndex(value->count() > 0 ? 0 : -1);
    for (int i = 0; i < channel->count(); ++i) {
        const int tag = channel->itemData(i).toInt();
        // Only the low four bits name the channel, so 0x85 matches the item tagged 5. kEmptyLine
        // matches only the blank item.
        const bool fits = code == kEmptyLine ? tag == kEmptyLine : tag != kEmptyLine && tag == (code & 0x0F);
        if (!fits)
            continue;
        channel->setCurrentIndex(i);
        // Value bits are read only for a channel code; if both bits are set, 0x80 wins.
        if (value && code != kEmptyLine) {
            if (code & 0x80)
                value->setCurrentIndex(1);
            else if (code & 0x40)
                value->setCurrentIndex(2);
        }
        return;
    }
}

void TDisplayPage::ShowDisplay(const axo880::TAXO& rec)
{
    // Bit 0 of DisplayMode picks the group view; the other bits are kept further down.
    if (rec.DisplayMode & 1) {
        rbnDispView->setChecked(true);
        // The handler is called directly as well, because setChecked on a button that is already
        // checked emits no toggled signal.
        rbnDispViewClick();
    } else {
        rbnDispChannel->setChecked(true);
        rbnDispChannelClick();
    }
    SetComboIndexSafe(cbxDMV_VIEW, rec.DisplayView);
    SelectLineCode(cbxDMC_CHANNEL, nullptr, rec.DisplayChannel);
    for (size_t i = 0; i < cbxDispA.size(); ++i)
        SelectLineCode(cbxDispA[i], cbxDispB[i], rec.DisplaySlots[i]);
    // A view, channel or line code the combos cannot show goes back as read until the user chooses.
    keptModeBits_ = static_cast<uint8_t>(rec.DisplayMode & ~1u);
    // Keep stores the code as read together with the combo state it produced. CollectDisplay later
    // hands Or the current state and the code the combos now give.
    keptView_.Keep(rec.DisplayView, cbxDMV_VIEW->currentIndex());
    keptChannel_.Keep(rec.DisplayChannel, cbxDMC_CHANNEL->currentIndex());
    for (size_t i = 0; i < cbxDispA.size(); ++i)
        keptLines_[i].Keep(rec.DisplaySlots[i], LineState(cbxDispA[i], cbxDispB[i]));
}

void TDisplayPage::CollectDisplay(axo880::TAXO& rec) const
{
    // Only bit 0 comes from the radio buttons; the remaining bits are those ShowDisplay read.
    rec.DisplayMode = static_cast<uint8_t>(keptModeBits_ | (rbnDispView->isChecked() ? 1 : 0));
    // An empty start-up channel combo gives the code 0 rather than kEmptyLine.
    rec.DisplayChannel = keptChannel_.Or(cbxDMC_CHANNEL->currentIndex(),
                                         cbxDMC_CHANNEL->currentIndex() < 0 ? 0 : LineCode(cbxDMC_CHANNEL, nullptr));
    // The written view code is the combo index itself.
    rec.DisplayView = keptView_.Or(cbxDMV_VIEW->currentIndex(), static_cast<uint8_t>(cbxDMV_VIEW->currentIndex()));
    for (size_t i = 0; i < cbxDispA.size(); ++i)
        rec.DisplaySlots[i] = keptLines_[i].Or(LineState(cbxDispA[i], cbxDispB[i]), LineCode(cbxDispA[i], cbxDispB[i]));
}

// Only the combo of the chosen start-up kind is enabled; rbnDispChannelClick does the reverse.
void TDisplayPage::rbnDispViewClick()
{
    cbxDMV_VIEW->setEnabled(true);
    cbxDMC_CHANNEL->setEnabled(false);
}

void TDisplayPage::rbnDispChannelClick()
{
    cbxDMV_VIEW->setEnabled(false);
    cbxDMC_CHANNEL->setEnabled(true);
}

}  // namespace axo::setup
