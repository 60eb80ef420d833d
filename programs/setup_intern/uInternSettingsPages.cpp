/*
 * Two pages of the internal set-up window, each built in its constructor, filled from a logger
 * record by its Show methods and written back by its Collect methods. TSettingsPage covers the
 * logger name, the calibration date and text, the acceleration range and the humidity and
 * temperature adjustment points. TInternPage covers the serial number, the two sensor lists, the
 * hardware flag bits and the battery capacity. A Collect method returns false after Refuse has
 * shown its message, and in that case it leaves the record as it was. Each Show method has to run
 * before the matching Collect, because the kept adjustment values and the shown sensor words are
 * recorded when the page is shown.
 */
#include "programs/setup_intern/uInternSettingsPages.h"

#include "common/uAxoDateTime.h"
#include "common/uAxoDlg1V0.h"
#include "common/uLangText.h"
#include "common/uQtText.h"
#include "common/uRegional.h"
#include "common/uSettingsValues.h"
#include "common/uTextParse.h"
#include "common/uValidateEdit1V0.h"
#include "common/uWidgetBuild.h"
#include "programs/setup/uSetupPageBuild.h"
#include "programs/setup/uSetupRecordShared.h"
#include "programs/setup/uSetupShared.h"
#include "programs/setup/uSetupTexts.h"
#include "programs/setup_intern/uInternTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace axo::intern {
namespace {

namespace st = setup::text;
using setup::Button;
using setup::Edit;
using setup::Items;
using setup::Refuse;

// The value is scaled to hundredths and rounded with the current rounding mode, then checked
// against the int16 range of -32768 to 32767. For example, 327.67 gives 32767 and fits, while
// 327.68 gives 32768 and does not. A NaN fails both comparisons and is refused.
bool HundredthsFit(float v)
{
    const double r = std::nearbyint(double{v} * 100);
    return r >= std::numeric_limits<int16_t>::min() && r <= std::numeric_limits<int16_t>::max();
}

// A whole decimal number from 0 to max, blanks around it allowed; no value for anything else.
std::optional<int64_t> WholeNumber(const QString& text, int64_t max)
{
    // Leading and trailing blanks are trimmed before the text is parsed. The lower bound is always
    // 0, so a minus sign cannot produce a value.
    return axo::WholeNumber(text.trimmed().toStdString(), 0, max);
}

}  // namespace

TSettingsPage::TSettingsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("tsSettings");
    gbxSettingsInfo = MakeNamed<QGroupBox>(this, "gbxSettingsInfo");
    gbxSettingsInfo->setTitle(L(st::Info));
    edtAXOName = MakeNamed<QLineEdit>(gbxSettingsInfo, "edtAXOName");
    edtAXOName->setMaxLength(12);
    {
        auto* h = new QHBoxLayout(gbxSettingsInfo);
        h->addWidget(new QLabel(L(st::LoggerName), gbxSettingsInfo));
        h->addWidget(edtAXOName, 1);
    }
    gbxSettingsCal = MakeNamed<QGroupBox>(this, "gbxSettingsCal");
    gbxSettingsCal->setTitle(L(st::Calibration));
    dtpCal = MakeDatePicker(gbxSettingsCal, "dtpCal");
    edtCalInfo = MakeNamed<QLineEdit>(gbxSettingsCal, "edtCalInfo");
    edtCalInfo->setMaxLength(8);
    {
        auto* h = new QHBoxLayout(gbxSettingsCal);
        h->addWidget(new QLabel(L(st::DateAndInfo), gbxSettingsCal));
        h->addWidget(dtpCal);
        h->addWidget(edtCalInfo, 1);
    }
    gbxSettingsACC = MakeNamed<QGroupBox>(this, "gbxSettingsACC");
    gbxSettingsACC->setTitle(L(st::AccelerationSensor));
    rbn2g = MakeNamed<QRadioButton>(gbxSettingsACC, "rbn2g", L(text::RangeLow));
    // The label is left empty here because ArrangeSettingsPage sets it once the logger's peak
    // variant is known.
    rbn10g = MakeNamed<QRadioButton>(gbxSettingsACC, "rbn10g");
    btnUserDefaultSMB = Button(gbxSettingsACC, "btnUserDefaultSMB", L(st::FactorySetting));
    btnUserCal = Button(gbxSettingsACC, "btnUserCal", L(st::Adjust));
    {
        auto* g = new QGridLayout(gbxSettingsACC);
        g->addWidget(new QLabel(L(st::MeasuringRange), gbxSettingsACC), 0, 0);
        g->addWidget(rbn2g, 0, 1);
        g->addWidget(rbn10g, 0, 2);
        g->addWidget(btnUserDefaultSMB, 1, 1);
        g->addWidget(btnUserCal, 1, 2);
    }
    gbxSettingsRH_T = MakeNamed<QGroupBox>(this, "gbxSettingsRH_T");
    gbxSettingsRH_T->setTitle(L(st::HumidityTemperature));
    chkSetupCalEn = MakeNamed<QCheckBox>(gbxSettingsRH_T, "chkSetupCalEn", L(st::ChangeValues));
    cbxSetupCalRH = MakeNamed<QComboBox>(gbxSettingsRH_T, "cbxSetupCalRH");
    cbxSetupCalRH->addItems({L(st::Inactive), "RH/%"});
    cbxSetupCalT = MakeNamed<QComboBox>(gbxSettingsRH_T, "cbxSetupCalT");
    cbxSetupCalT->addItems({L(st::Inactive), QString::fromUtf8("T/°C"), QString::fromUtf8("T(RH)/°C")});
    // The names come in target and actual pairs. Index i is placed at row 3 + i / 4 and column 1 +
    // i % 4, so entries 0 to 3 form the RH row and entries 4 to 7 form the T row. For example, i =
    // 5 (vedCalT1Act) lands at row 4, column 2.
    const char* names[8] = {"vedCalRH1Set", "vedCalRH1Act", "vedCalRH2Set", "vedCalRH2Act",
                            "vedCalT1Set",  "vedCalT1Act",  "vedCalT2Set",  "vedCalT2Act"};
    {
        auto* g = new QGridLayout(gbxSettingsRH_T);
        g->addWidget(new QLabel(L(st::Adjustment), gbxSettingsRH_T), 0, 0);
        g->addWidget(chkSetupCalEn, 0, 1, 1, 2);
        g->addWidget(new QLabel(L(st::Point1), gbxSettingsRH_T), 1, 1, 1, 2);
        g->addWidget(new QLabel(L(st::Point2), gbxSettingsRH_T), 1, 3, 1, 2);
        const TTextRef* heads[4] = {&st::Target, &st::Actual, &st::Target2, &st::Actual2};
        for (int i = 0; i < 4; ++i)
            g->addWidget(new QLabel(L(*heads[i]), gbxSettingsRH_T), 2, 1 + i);
        g->addWidget(cbxSetupCalRH, 3, 0);
        g->addWidget(cbxSetupCalT, 4, 0);
        for (int i = 0; i < 8; ++i) {
            vedCal[static_cast<size_t>(i)] = Edit(gbxSettingsRH_T, names[i], TValidateMode::vmFloat, 0);
            // Each edit is tied to its kept value, so that a user action on that edit stops the
            // value read from the logger from being written back.
            keptAdjust_[static_cast<size_t>(i)].ForgetOnUserAction(vedCal[static_cast<size_t>(i)]);
            g->addWidget(vedCal[static_cast<size_t>(i)], 3 + i / 4, 1 + i % 4);
        }
    }
    btnCfgWrite = Button(this, "btnCfgWrite", L(st::WriteUserSettings));

    auto* grid = new QGridLayout;
    grid->addWidget(gbxSettingsInfo, 0, 0);
    grid->addWidget(gbxSettingsACC, 1, 0);
    grid->addWidget(gbxSettingsCal, 0, 1);
    grid->addWidget(gbxSettingsRH_T, 1, 1);
    grid->setRowStretch(2, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid, 1);
    v->addWidget(btnCfgWrite, 0, Qt::AlignRight);
    setup::GiveWayAboveLastRow(this);
    setTabOrder(edtAXOName, rbn2g);
    setTabOrder(btnUserCal, dtpCal);
    connect(chkSetupCalEn, &QCheckBox::clicked, this, [this] { chkSetupCalEnClick(); });
    // The adjustment controls start locked and only unlock when chkSetupCalEn is clicked.
    EnableAdjustment(false);
}

// The info, calibration and RH/T groups appear only on loggers with extended features, and the
// acceleration group appears only when channel 2 is present. The high range label follows the peak
// variant: 1 gives 8, 2 gives 16 and anything else gives 10. The unit letter copies the case of
// the translated low range label. For example, variant 2 with a label containing "g" gives "16g",
// and a label without a lowercase g gives "16G".
void TSettingsPage::ArrangeSettingsPage(const axo42::TAXO& rec)
{
    gbxSettingsInfo->setVisible(axo42::HasExtendedFeatures());
    gbxSettingsCal->setVisible(axo42::HasExtendedFeatures());
    gbxSettingsACC->setVisible(rec.ChannelPresent[2]);
    gbxSettingsRH_T->setVisible(axo42::HasExtendedFeatures());
    const int variant = axo42::PeakVariant();
    const QString range = variant == 1 ? "8" : variant == 2 ? "16" : "10";
    rbn10g->setText(range + (rbn2g->text().contains('g') ? "g" : "G"));
}

void TSettingsPage::ShowAcc(const axo42::TAXO& rec)
{
    // Bit 0 of AccOptions selects the high range. The two radios share a parent, so checking one
    // clears the other.
    if (rec.AccOptions & 1)
        rbn10g->setChecked(true);
    else
        rbn2g->setChecked(true);
}

void TSettingsPage::ShowSettings(const axo42::TAXO& rec)
{
    ShowAcc(rec);
    edtAXOName->setText(Q(rec.LoggerName));
    edtCalInfo->setText(Q(rec.CalibrationText));
    dtpCal->setDate(DateTimeToQDateTime(rec.CalibrationDate).date());
    ShowAdjustment(rec);
}

// Every call unchecks the change box and locks the controls again, so a refresh always starts from
// the read values. The lambda fills four edits starting at first. Each value is formatted for its
// channel, or shown as "0" when that adjustment is off. Each kept value stores both the number and
// the text shown, so that CollectAdjustment can tell whether the user has typed into the edit.
void TSettingsPage::ShowAdjustment(const axo42::TAXO& rec)
{
    chkSetupCalEn->setChecked(false);
    EnableAdjustment(false);
    const auto show = [&](size_t first, int channel, bool on) {
        for (size_t i = first; i < first + 4; ++i) {
            vedCal[i]->setText(on ? Q(axo42::FormatValue(rec, channel, rec.AdjustValues[i])) : "0");
            keptAdjust_[i].Keep(on ? rec.AdjustValues[i] : 0.0f, vedCal[i]->text());
        }
    };
    cbxSetupCalRH->setCurrentIndex(rec.AdjustRH ? 1 : 0);
    show(0, 5, rec.AdjustRH);
    // AdjustT takes priority over AdjustTRH. With only AdjustTRH set, the combo shows index 2 and
    // the values are formatted as channel 6. With AdjustT set, the values are formatted as channel
    // 7.
    cbxSetupCalT->setCurrentIndex(rec.AdjustT ? 1 : rec.AdjustTRH ? 2 : 0);
    show(4, rec.AdjustT ? 7 : 6, rec.AdjustT || rec.AdjustTRH);
}

void TSettingsPage::EnableAdjustment(bool on)
{
    cbxSetupCalRH->setEnabled(on);
    cbxSetupCalT->setEnabled(on);
    for (TValidateEdit* e : vedCal)
        e->setEnabled(on);
}

void TSettingsPage::chkSetupCalEnClick()
{
    EnableAdjustment(chkSetupCalEn->isChecked());
}

bool TSettingsPage::CollectSettings(axo42::TAXO& rec) const
{
    // The page is collected into a copy, and rec is assigned only after every check has passed. A
    // refused page therefore leaves the caller's record untouched.
    axo42::TAXO collected = rec;
    CollectAdjustment(collected);
    // The points go to the logger in hundredths in a signed word.
    const auto fits = [&](size_t first) {
        for (size_t i = first; i < first + 4; ++i)
            if (!HundredthsFit(collected.AdjustValues[i]))
                return false;
        return true;
    };
    // Only the groups that stay enabled after collection are range checked. Points belonging to an
    // inactive group are never tested.
    if ((collected.AdjustRH && !fits(0)) || ((collected.AdjustT || collected.AdjustTRH) && !fits(4)))
        return Refuse(text::AdjustValueRange);
    // When the acceleration group is hidden and channel 2 is absent, bit 0 is carried over from
    // rec. Every other AccOptions bit is always carried over.
    if (gbxSettingsACC->isVisibleTo(this) || rec.ChannelPresent[2])
        collected.AccOptions = static_cast<uint8_t>((collected.AccOptions & ~1u) | (rbn10g->isChecked() ? 1u : 0u));
    collected.LoggerName = edtAXOName->text().toStdString();
    collected.CalibrationText = edtCalInfo->text().toStdString();
    // Only the date is taken from the picker, with the time fixed at midnight.
    collected.CalibrationDate = QDateTimeToDateTime(QDateTime(dtpCal->date(), QTime(0, 0)));
    rec = collected;
    return true;
}

void TSettingsPage::CollectAdjustment(axo42::TAXO& rec) const
{
    // A point the user has not typed into, still showing its shown text, keeps the hundredths it was read with.
    const auto take = [&](size_t first) {
        for (size_t i = first; i < first + 4; ++i)
            rec.AdjustValues[i] = keptAdjust_[i].Or(vedCal[i]->text(), static_cast<float>(vedCal[i]->AsFloat()));
    };
    // Combo index 0 clears the flags, index 1 sets AdjustRH or AdjustT, and index 2 sets
    // AdjustTRH. The values of a group that is off are not touched, so they keep whatever the
    // record already held.
    rec.AdjustRH = cbxSetupCalRH->currentIndex() == 1;
    if (rec.AdjustRH)
        take(0);
    rec.AdjustT = cbxSetupCalT->currentIndex() == 1;
    rec.AdjustTRH = cbxSetupCalT->currentIndex() == 2;
    if (rec.AdjustT || rec.AdjustTRH)
        take(4);
}

// Only the record changes here. No control is updated, so the page has to be shown again to
// reflect the copy.
void TSettingsPage::CopyFactoryAccCalibration(axo42::TAXO& rec)
{
    rec.UserCal = rec.FactoryCal;
}

TInternPage::TInternPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("tsIntern");
    // Fixed texts: this page is not translated.
    auto* gbxIntern = MakeNamed<QGroupBox>(this, "gbxIntern");
    gbxIntern->setTitle("Allgemein");
    osfSN = Edit(gbxIntern, "osfSN", TValidateMode::vmString, 11);
    // Clearing the input mask lets the serial number field take free text. The value is checked by
    // WholeNumber when the page is collected.
    osfSN->setInputMask(QString());
    {
        auto* h = new QHBoxLayout(gbxIntern);
        h->addWidget(new QLabel("SN:", gbxIntern));
        h->addWidget(osfSN, 1);
    }
    auto* GroupBox5 = MakeNamed<QGroupBox>(this, "GroupBox5");
    GroupBox5->setTitle("Intersema");
    rbnBaro = MakeNamed<QRadioButton>(GroupBox5, "rbnBaro", "Barometer");
    rbn14 = MakeNamed<QRadioButton>(GroupBox5, "rbn14", "14 bar");
    chkInternTK = MakeNamed<QCheckBox>(GroupBox5, "chkInternTK", "T-Kompensation 2.Ordnung");
    chkInternNeg = MakeNamed<QCheckBox>(GroupBox5, "chkInternNeg", "negierte Datenleitung");
    {
        auto* v = new QVBoxLayout(GroupBox5);
        for (QWidget* w : std::initializer_list<QWidget*>{rbnBaro, rbn14, chkInternTK, chkInternNeg})
            v->addWidget(w);
    }
    auto* GroupBox6 = MakeNamed<QGroupBox>(this, "GroupBox6");
    GroupBox6->setTitle("SMB");
    btnInternCal = Button(GroupBox6, "btnInternCal", "Kalibrieren");
    chkInternSMBPeak = MakeNamed<QCheckBox>(GroupBox6, "chkInternSMBPeak", "SMB380 Peak");
    {
        auto* v = new QVBoxLayout(GroupBox6);
        v->addWidget(btnInternCal);
        v->addWidget(chkInternSMBPeak);
    }
    auto* GroupBox1 = MakeNamed<QGroupBox>(this, "GroupBox1");
    GroupBox1->setTitle(QString::fromUtf8("verfügbare Sensoren"));
    CheckListBox1 = MakeNamed<QListWidget>(GroupBox1, "CheckListBox1");
    (new QVBoxLayout(GroupBox1))->addWidget(CheckListBox1);
    GroupBox2 = MakeNamed<QGroupBox>(this, "GroupBox2");
    GroupBox2->setTitle("Hardware Sensoren");
    CheckListBox2 = MakeNamed<QListWidget>(GroupBox2, "CheckListBox2");
    setup::TrackSensorItems(CheckListBox1, shownAvailable_);
    setup::TrackSensorItems(CheckListBox2, shownFitted_);
    (new QVBoxLayout(GroupBox2))->addWidget(CheckListBox2);
    auto* RadioGroup1 = MakeNamed<QGroupBox>(this, "RadioGroup1");
    RadioGroup1->setTitle("T-Sensor");
    rbnTSIC = MakeNamed<QRadioButton>(RadioGroup1, "rbnTSIC", "TSIC");
    rbnDS620 = MakeNamed<QRadioButton>(RadioGroup1, "rbnDS620", "DS620");
    {
        auto* v = new QVBoxLayout(RadioGroup1);
        v->addWidget(rbnTSIC);
        v->addWidget(rbnDS620);
    }
    // The two buttons of this group are not stored anywhere, and the group is always hidden. It
    // shares grid cell (1, 3) with gbxInternLight.
    RadioGroup2 = MakeNamed<QGroupBox>(this, "RadioGroup2");
    RadioGroup2->setTitle(QString::fromUtf8("Analoge Eingänge"));
    {
        auto* v = new QVBoxLayout(RadioGroup2);
        v->addWidget(new QRadioButton("2x (Standard)", RadioGroup2));
        v->addWidget(new QRadioButton("4x (ohne ACC)", RadioGroup2));
    }
    RadioGroup2->setVisible(false);
    gbxInternLight = MakeNamed<QGroupBox>(this, "gbxInternLight");
    gbxInternLight->setTitle("Lichtsensor");
    chkInternLight = MakeNamed<QCheckBox>(gbxInternLight, "chkInternLight", "ein");
    {
        auto* h = new QHBoxLayout(gbxInternLight);
        h->addWidget(chkInternLight);
        h->addWidget(new QLabel("= A1", gbxInternLight));
    }
    gbxInternAccu = MakeNamed<QGroupBox>(this, "gbxInternAccu");
    gbxInternAccu->setTitle(QString::fromUtf8("Akku-Kapazität"));
    vedInternAccu = Edit(gbxInternAccu, "vedInternAccu", TValidateMode::vmUnsigned, 5);
    {
        auto* h = new QHBoxLayout(gbxInternAccu);
        h->addWidget(vedInternAccu, 1);
        h->addWidget(new QLabel("mAh", gbxInternAccu));
    }
    auto* GroupBox3 = MakeNamed<QGroupBox>(this, "GroupBox3");
    GroupBox3->setTitle("ADC");
    chkInternExtRef = MakeNamed<QCheckBox>(GroupBox3, "chkInternExtRef", "externe Referenz");
    // The write job sends no external-reference flag: the box only shows that.
    chkInternExtRef->setEnabled(false);
    (new QVBoxLayout(GroupBox3))->addWidget(chkInternExtRef);
    btnInternRead = Button(this, "btnInternRead", "Lesen");
    btnInternWrite = Button(this, "btnInternWrite", "Schreiben");
    auto* hint = MakeNamed<QLabel>(this, "lblInternHint",
                                   QString::fromUtf8("Hinweis: Die Einstellungen werden erst nach einem Power-On-Reset "
                                                     "übernommen !"));
    hint->setWordWrap(true);

    auto* grid = new QGridLayout;
    grid->addWidget(gbxIntern, 0, 0);
    grid->addWidget(GroupBox5, 1, 0);
    grid->addWidget(GroupBox6, 2, 0);
    grid->addWidget(GroupBox1, 0, 1, 3, 1);
    grid->addWidget(GroupBox2, 0, 2, 3, 1);
    grid->addWidget(RadioGroup1, 0, 3);
    grid->addWidget(RadioGroup2, 1, 3);
    grid->addWidget(gbxInternLight, 1, 3);
    grid->addWidget(gbxInternAccu, 2, 3);
    grid->addWidget(GroupBox3, 3, 3);
    auto* panel = new QHBoxLayout;
    panel->addWidget(hint, 1);
    panel->addWidget(btnInternRead);
    panel->addWidget(btnInternWrite);
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid, 1);
    v->addLayout(panel);
    setup::GiveWayAboveLastRow(this);
}

void TInternPage::ShowInternal(const axo42::TAXO& rec)
{
    osfSN->setText(QString::number(rec.SerialNumber));
    const char* items[7] = {"p, T (p)", "x, y, z", "RH, T (RH)", "T", "Marker", "BAT", "Record Eingang"};
    // Each refill clears the list and adds the sensor items as checkable entries. ShowSensorWord
    // then sets their checks from the mask and returns the word it showed, and that word is later
    // passed to CollectSensorWord.
    const auto fill = [&](QListWidget* list, uint16_t mask, bool withInput, setup::TShownSensorWord& shown) {
        list->clear();
        for (size_t i = 0; i < kShownBits.size(); ++i) {
            auto* item = new QListWidgetItem(QString::fromUtf8(items[i]), list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
        // Only the fitted list gets the seventh "Record Eingang" entry. Its check comes from the
        // control input flag, not from the sensor mask.
        if (withInput) {
            auto* item = new QListWidgetItem(items[6], list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState((rec.HardwareFlags & axo42::kHwControlInput) ? Qt::Checked : Qt::Unchecked);
        }
        shown = setup::ShowSensorWord(list, mask, kShownBits);
    };
    GroupBox2->setVisible(axo42::HasSensorLists());
    fill(CheckListBox1, rec.SensorMask[0], false, shownAvailable_);
    // Without sensor lists, the fitted list and its shown word keep their earlier contents.
    if (axo42::HasSensorLists())
        fill(CheckListBox2, rec.SensorMask[1], true, shownFitted_);
    RadioGroup2->setVisible(false);
    (rec.HardwareFlags & axo42::kHwPressure14Bar ? rbn14 : rbnBaro)->setChecked(true);
    chkInternTK->setChecked(rec.HardwareFlags & 0x02);
    chkInternNeg->setChecked(rec.HardwareFlags & 0x04);
    (rec.HardwareFlags & axo42::kHwDS620 ? rbnDS620 : rbnTSIC)->setChecked(true);
    // Only variants 1 and 2 offer the peak bit. On other variants the box is disabled and
    // unchecked, so bit 0x10 is collected as 0.
    const bool peak = axo42::PeakVariant() == 1 || axo42::PeakVariant() == 2;
    chkInternSMBPeak->setEnabled(peak);
    chkInternSMBPeak->setChecked(peak && (rec.HardwareFlags & 0x10));
    gbxInternLight->setEnabled(axo42::HasLightSensor());
    chkInternLight->setEnabled(axo42::HasLightSensor());
    chkInternLight->setChecked(rec.HardwareFlags & 0x40);
    chkInternExtRef->setChecked(rec.HardwareFlags & 0x80);
    gbxInternAccu->setEnabled(axo42::HasBatteryCapacity());
    vedInternAccu->setEnabled(axo42::HasBatteryCapacity());
    // The capacity is shown only on loggers that support it. On other loggers the field is emptied
    // and disabled.
    if (axo42::HasBatteryCapacity())
        vedInternAccu->SetAsInteger(rec.BatteryCapacity);
    else
        vedInternAccu->clear();
}

bool TInternPage::CollectInternal(axo42::TAXO& rec) const
{
    // The serial number must be a whole number from 0 to 4294967295. It is stored as
    // NewSerialNumber, and SerialNumber is left as it is.
    const auto serial = WholeNumber(osfSN->text(), std::numeric_limits<uint32_t>::max());
    if (!serial)
        return Refuse(text::SerialNumberRange);
    const bool accu = vedInternAccu->isEnabled();
    // A disabled field yields an optional that holds 0, which passes the check and writes a
    // capacity of 0. An enabled field with empty or out of range text has no value and is refused.
    // Both checks run before anything is written, so rec stays unchanged on refusal.
    const auto capacity = accu ? WholeNumber(vedInternAccu->text(), std::numeric_limits<uint16_t>::max()) : 0;
    if (!capacity)
        return Refuse(text::BatteryCapacityRange);
    const auto checked = [](const QListWidget* list, int i) {
        // Returns false when the list has no item at that row, as happens when the seventh entry
        // was never added.
        const QListWidgetItem* item = list->item(i);
        return item && item->checkState() == Qt::Checked;
    };
    // HardwareFlags is rebuilt from scratch, so any bit without a control or list entry is
    // cleared. For example, checking only rbn14 and chkInternTK gives 0x01 | 0x02 = 0x03.
    rec.HardwareFlags = 0;
    rec.NewSerialNumber = static_cast<uint32_t>(*serial);
    if (axo42::HasSensorLists()) {
        rec.SensorMask[1] = setup::CollectSensorWord(CheckListBox2, shownFitted_, kItemBits);
        if (checked(CheckListBox2, 6))
            rec.HardwareFlags |= axo42::kHwControlInput;
    }
    // SensorMask[1] is collected only when the logger has sensor lists, while SensorMask[0] is
    // always collected from the available list.
    rec.SensorMask[0] = setup::CollectSensorWord(CheckListBox1, shownAvailable_, kItemBits);
    const std::pair<const QAbstractButton*, uint8_t> flags[] = {
        {rbn14, 0x01},    {chkInternTK, 0x02},     {chkInternNeg, 0x04},  {chkInternSMBPeak, 0x10},
        {rbnDS620, 0x08}, {chkInternExtRef, 0x80}, {chkInternLight, 0x40}};
    for (const auto& [box, bit] : flags)
        if (box->isChecked())
            rec.HardwareFlags |= bit;
    rec.BatteryCapacity = static_cast<uint16_t>(*capacity);
    return true;
}

}  // namespace axo::intern
