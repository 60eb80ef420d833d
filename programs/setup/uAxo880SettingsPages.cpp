/*
 * Builds the AXO880 set-up window's user-settings page and its internal page, and moves their
 * values between the controls and a logger record. On the user page a notice hides the tabs until
 * SetRead(true). ShowMisc fills the name, calibration, analog start-up time and channel list, and
 * CollectMisc writes back only the groups that are not hidden. The two button handlers edit the
 * selected channel through the format and calibration dialogs. The internal page shows and
 * collects the serial number, two sensor check lists, the Intersema options and the battery
 * capacity, returning false with a message on out-of-range or inconsistent input. Kept and shown
 * values let logger values the controls cannot show pass through unchanged while the user leaves
 * the control alone.
 */
#include "programs/setup/uAxo880SettingsPages.h"

#include "common/uAxoDateTime.h"
#include "common/uAxoDlg1V0.h"
#include "common/uKeptValue.h"
#include "common/uLangText.h"
#include "common/uRegional.h"
#include "common/uSettingsValues.h"
#include "common/uTextParse.h"
#include "common/uValidateEdit1V0.h"
#include "common/uWidgetBuild.h"
#include "programs/setup/uAxo880SetupTexts.h"
#include "programs/setup/uChannelCal.h"
#include "programs/setup/uChannelFormat.h"
#include "programs/setup/uSetupPageBuild.h"
#include "programs/setup/uSetupRecordShared.h"
#include "programs/setup/uSetupShared.h"
#include "programs/setup/uSetupTexts.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace axo::setup {
namespace {

// Texts of the internal page (fixed, not translated).
constexpr const char* kSerialRange = "Seriennummer außerhalb 0..2147483647 !";
constexpr const char* kCapacityRange = "Akku-Kapazität außerhalb 0..65535 mAh !";
constexpr const char* kSensorsMissing = "Nicht vorhandene Sensoren können nicht aktiviert werden !";
// This is the largest serial number the edit accepts when typed, the top of the signed 32-bit
// range.
constexpr int64_t kMaxSerial = 2147483647;

}  // namespace

// ---- User settings page ------------------------------------------------------------------------

TSettingsPage::TSettingsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageSettings");
    Label1 = MakeNamed<QLabel>(this, "Label1", text::kPleaseRead);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SettingsPages = MakeNamed<QTabWidget>(this, "SettingsPages");

    auto* general = MakeNamed<QWidget>(SettingsPages, "tabGeneral");
    gbxSettingsInfo = MakeNamed<QGroupBox>(general, "gbxSettingsInfo");
    gbxSettingsInfo->setTitle(L(text::Info));
    {
        auto* g = GroupGrid(gbxSettingsInfo);
        auto* l = MakeNamed<QLabel>(gbxSettingsInfo, "lblSettingsName", L(text::LoggerName));
        edtAXOName = MakeNamed<QLineEdit>(gbxSettingsInfo, "edtAXOName");
        // The 12-character limit matches the left(12) in CollectMisc.
        edtAXOName->setMaxLength(12);
        g->addWidget(l, 0, 0);
        g->addWidget(edtAXOName, 0, 1);
    }
    gbxSettingsCal = MakeNamed<QGroupBox>(general, "gbxSettingsCal");
    gbxSettingsCal->setTitle(L(text::Calibration));
    {
        auto* g = GroupGrid(gbxSettingsCal);
        auto* l = MakeNamed<QLabel>(gbxSettingsCal, "lblCal", L(text::DateAndInfo));
        dtpCal = MakeDatePicker(gbxSettingsCal, "dtpCal");
        dtpCal->setDateRange(QDate(2000, 1, 1), QDate(2099, 12, 31));
        edtCalInfo = MakeNamed<QLineEdit>(gbxSettingsCal, "edtCalInfo");
        // The 8-character limit matches the left(8) in CollectMisc.
        edtCalInfo->setMaxLength(8);
        g->addWidget(l, 0, 0);
        g->addWidget(dtpCal, 0, 1);
        g->addWidget(edtCalInfo, 0, 2);
    }
    gbxSettingsAnalog = MakeNamed<QGroupBox>(general, "gbxSettingsAnalog");
    gbxSettingsAnalog->setTitle(L(text::AnalogInputs));
    {
        auto* g = GroupGrid(gbxSettingsAnalog);
        auto* l = MakeNamed<QLabel>(gbxSettingsAnalog, "lblAnalogPre4", L(text::StartUpTime));
        vedAnalogPre = NumberEdit(gbxSettingsAnalog, "vedAnalogPre", 4);
        // Once the user acts on the edit, the logger's start-up value is no longer written back.
        keptPreValue_.ForgetOnUserAction(vedAnalogPre);
        g->addWidget(l, 0, 0);
        g->addWidget(vedAnalogPre, 0, 1);
    }
    {
        auto* v = new QVBoxLayout(general);
        v->addWidget(gbxSettingsInfo);
        v->addWidget(gbxSettingsCal);
        v->addWidget(gbxSettingsAnalog);
        v->addStretch(1);
    }
    // The tab captions are fixed German texts, like those of the internal page.
    SettingsPages->addTab(general, "Allgemeines");

    auto* channels = MakeNamed<QWidget>(SettingsPages, "tabChannels");
    lvwChannels = MakeNamed<QTreeWidget>(channels, "lvwChannels");
    lvwChannels->setRootIsDecorated(false);
    lvwChannels->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwChannels->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwChannels->header()->setSectionsClickable(false);
    btnCfgFormat = Button(channels, "btnCfgFormat", "Eigenschaften ändern");
    btnCfgCal = Button(channels, "btnCfgCal", "Justieren");
    {
        auto* v = new QVBoxLayout(channels);
        v->addWidget(lvwChannels, 1);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(btnCfgFormat);
        row->addWidget(btnCfgCal);
        v->addLayout(row);
    }
    SettingsPages->addTab(channels, "Kanäle");

    btnCfgRead = Button(this, "btnCfgRead", "Lesen");
    btnCfgWrite = Button(this, "btnCfgWrite", LoadLangString(text::WriteUserSettings));
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(SettingsPages, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnCfgRead);
    row->addWidget(btnCfgWrite);
    v->addLayout(row);
    GiveWayAboveLastRow(this);
    SetRead(false);
}

void TSettingsPage::SetupChannelColumns()
{
    // There are six columns, each fixed at 80 pixels, in the order FillChannelRow fills them.
    lvwChannels->setColumnCount(6);
    lvwChannels->setHeaderLabels({"Kanal", "Name", "Einheit", "Format", "geändert", "Justierung"});
    for (int c = 0; c < 6; ++c)
        lvwChannels->setColumnWidth(c, 80);
}

void TSettingsPage::SetRead(bool read)
{
    // Until a read succeeds, only the notice shows and writing stays disabled.
    SettingsPages->setVisible(read);
    Label1->setVisible(!read);
    btnCfgWrite->setEnabled(read);
}

void TSettingsPage::ShowMisc(const axo880::TAXO& rec)
{
    // A hidden group is neither shown nor collected, since CollectMisc checks the same isHidden.
    if (!gbxSettingsInfo->isHidden())
        edtAXOName->setText(Q(rec.LoggerName));
    if (!gbxSettingsCal->isHidden()) {
        edtCalInfo->setText(Q(rec.CalibrationText));
        dtpCal->setDate(DateTimeToQDateTime(rec.CalibrationDate).date());
    }
    // The value is forgotten first, so a value kept from an earlier record does not survive when
    // the analog group is hidden.
    keptPreValue_.Forget();
    if (!gbxSettingsAnalog->isHidden()) {
        vedAnalogPre->SetAsInteger(rec.AnalogPreValue);
        // Four digits show no more than 9999 s of the logger's up to 60000.
        keptPreValue_.Keep(rec.AnalogPreValue, vedAnalogPre->text());
    }
    lvwChannels->clear();
    for (int ch = 0; ch < kChannelCount; ++ch) {
        const axo880::TChannelRecord& c = rec.Channels[static_cast<size_t>(ch)];
        // Only present channels with InputByte below 3 are listed. Each row stores its channel
        // number, because rows and channels differ once a channel is skipped. For example, if
        // channel 0 is absent, row 0 holds channel 1, shown as "2".
        if (!c.Present || c.InputByte >= 3)
            continue;
        auto* item = new QTreeWidgetItem(lvwChannels);
        item->setData(0, Qt::UserRole, ch);
        FillChannelRow(lvwChannels->indexOfTopLevelItem(item), rec, ch);
    }
    if (lvwChannels->topLevelItemCount() > 0)
        lvwChannels->setCurrentItem(lvwChannels->topLevelItem(0));
}

void TSettingsPage::FillChannelRow(int row, const axo880::TAXO& rec, int channel)
{
    QTreeWidgetItem* item = lvwChannels->topLevelItem(row);
    if (!item)
        return;
    const axo880::TChannelRecord& c = rec.Channels[static_cast<size_t>(channel)];
    // With a user format, every shown field comes from the user set; otherwise it comes from the
    // base set.
    const bool user = c.UserFormat;
    item->setText(0, QString::number(channel + 1));
    item->setText(1, Q(user ? c.UserName : c.BaseName));
    item->setText(2, Q(user ? c.UserUnit : c.BaseUnit));
    item->setText(3, Q(axo880::DecimalsFormat(user ? c.UserDecimals : c.BaseDecimals)));
    item->setText(4, user ? "ja" : "nein");
    // Channels with InputByte 1 or 2 are shown as not adjustable. btnCfgCalClick acts only on
    // InputByte 0.
    item->setText(5, c.InputByte == 1 || c.InputByte == 2 ? "nicht änderbar" : (c.UserCalOn ? "ja" : "nein"));
}

int TSettingsPage::SelectedChannel() const
{
    const QTreeWidgetItem* item = lvwChannels->currentItem();
    // The result is -1 when there is no current item or it is not selected, and both handlers then
    // do nothing.
    return item && item->isSelected() ? item->data(0, Qt::UserRole).toInt() : -1;
}

void TSettingsPage::CollectMisc(axo880::TAXO& rec) const
{
    if (!gbxSettingsInfo->isHidden())
        rec.LoggerName = edtAXOName->text().left(12).toStdString();
    if (!gbxSettingsCal->isHidden()) {
        rec.CalibrationText = edtCalInfo->text().left(8).toStdString();
        // The date is taken at midnight, then converted and floored, so CalibrationDate holds a
        // whole day.
        rec.CalibrationDate = std::floor(QDateTimeToDateTime(QDateTime(dtpCal->date(), QTime(0, 0))));
    }
    if (!gbxSettingsAnalog->isHidden()) {
        // While the text is still what ShowMisc showed, the logger's own value is returned, so a
        // value above 9999 survives. The result is then clamped to 0..60000.
        const int value = keptPreValue_.Or(vedAnalogPre->text(), vedAnalogPre->AsInteger());
        rec.AnalogPreValue = static_cast<uint16_t>(std::clamp(value, 0, 60000));
    }
}

void TSettingsPage::btnCfgFormatClick(axo880::TAXO& rec, TfrmChannelFormat& dialog)
{
    const int ch = SelectedChannel();
    if (ch < 0)
        return;
    axo880::TChannelRecord& c = rec.Channels[static_cast<size_t>(ch)];
    // The dialog gets the channel's base and user format. Only when the dialog is accepted are the
    // four user fields copied into the record and the current row redrawn.
    TChannelFormatData d{ch,         c.UserFormat, c.BaseName,    c.BaseUnit, c.BaseDecimals,
                         c.UserName, c.UserUnit,   c.UserDecimals};
    if (!dialog.EditFormat(d))
        return;
    c.UserFormat = d.UserOn;
    c.UserName = d.UserName;
    c.UserUnit = d.UserUnit;
    c.UserDecimals = d.UserDecimals;
    FillChannelRow(lvwChannels->indexOfTopLevelItem(lvwChannels->currentItem()), rec, ch);
}

void TSettingsPage::btnCfgCalClick(axo880::TAXO& rec, TfrmChannelCal& dialog, const std::string& portName)
{
    const int ch = SelectedChannel();
    // Only channels with InputByte 0 can be adjusted. The dialog gets the port name and channel,
    // and the row is redrawn only on success.
    if (ch < 0 || rec.Channels[static_cast<size_t>(ch)].InputByte != 0)
        return;
    if (dialog.EditCalibration({portName, static_cast<uint8_t>(ch)}))
        FillChannelRow(lvwChannels->indexOfTopLevelItem(lvwChannels->currentItem()), rec, ch);
}
// ---- Internal page -----------------------------------------------------------------------------

TInternPage::TInternPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageIntern");
    auto* g = new QGridLayout;
    g->addWidget(new QLabel("SN", this), 0, 0);
    osfSN = NumberEdit(this, "osfSN", 11);
    osfSN->OnValidInput = [this](TValidateEdit&, std::string& t, bool&, bool& valid) {
        // The serial number shown as read stays valid, also one beyond the field's range.
        if (keptSerial_.Applies(QString::fromStdString(t))) {
            valid = true;
            return;
        }
        const auto v = WholeNumber(t);
        // Otherwise the text must parse as a whole number in 0..kMaxSerial, and the edit's own
        // earlier check must also have passed.
        valid = valid && v && *v >= 0 && *v <= kMaxSerial;
    };
    keptSerial_.ForgetOnUserAction(osfSN);
    g->addWidget(osfSN, 0, 1);
    // Both lists use these six items in the same order, which ShowSensorWord and CollectSensorWord
    // map through kSensorMasks.
    const QStringList sensors{"p, T (p)", "x, y, z", "RH, T (RH)", "RH2, T (RH2)", "Light", "A1..4"};
    auto list = [&](const char* name, const char* caption, int col) {
        auto* box = new QGroupBox(caption, this);
        auto* l = MakeNamed<QListWidget>(box, name);
        for (const QString& s : sensors) {
            auto* item = new QListWidgetItem(s, l);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        (new QVBoxLayout(box))->addWidget(l);
        g->addWidget(box, 1, col);
        return l;
    };
    clbChannelsActive = list("clbChannelsActive", "verfügbare Sensoren", 0);
    clbChannelsHW = list("clbChannelsHW", "Hardware Sensoren", 1);
    TrackSensorItems(clbChannelsActive, shownActive_);
    TrackSensorItems(clbChannelsHW, shownHardware_);
    auto* intersema = new QGroupBox("Intersema", this);
    {
        auto* v = new QVBoxLayout(intersema);
        rbnBaro = MakeNamed<QRadioButton>(intersema, "rbnBaro", "Barometer");
        rbn14 = MakeNamed<QRadioButton>(intersema, "rbn14", "14 bar");
        chkInternTK = MakeNamed<QCheckBox>(intersema, "chkInternTK", "T-Kompensation 2.Ordnung");
        chkInternNeg = MakeNamed<QCheckBox>(intersema, "chkInternNeg", "negierte Datenleitung");
        for (QWidget* w : std::initializer_list<QWidget*>{rbnBaro, rbn14, chkInternTK, chkInternNeg})
            v->addWidget(w);
    }
    g->addWidget(intersema, 2, 0);
    gbxAccu = MakeNamed<QGroupBox>(this, "gbxAccu");
    gbxAccu->setTitle("Akku-Kapazität");
    {
        auto* h = new QHBoxLayout(gbxAccu);
        vedInternAccu = NumberEdit(gbxAccu, "vedInternAccu", 5);
        // Five digits would reach past the 16-bit word the logger keeps.
        vedInternAccu->OnValidInput = [](TValidateEdit&, std::string& t, bool&, bool& valid) {
            const auto v = TextToInt32(t);
            // The range is 0..65535, so the value fits the uint16_t that CollectInternal casts it
            // to.
            valid = valid && v && *v >= 0 && *v <= 0xFFFF;
        };
        h->addWidget(vedInternAccu);
        h->addWidget(new QLabel("mAh", gbxAccu));
    }
    g->addWidget(gbxAccu, 2, 1);
    g->addWidget(new QLabel("Hinweis: Die Einstellungen werden erst nach einem Power-On-Reset übernommen !", this), 3,
                 0, 1, 2);
    btnInternRead = Button(this, "btnInternRead", "Lesen");
    btnInternWrite = Button(this, "btnInternWrite", "Schreiben");
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnInternRead);
    row->addWidget(btnInternWrite);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g, 1);
    v->addLayout(row);
    GiveWayAboveLastRow(this);
    // Barometer is the default until a record says otherwise.
    rbnBaro->setChecked(true);
    SetRead(false);
}

void TInternPage::SetRead(bool read)
{
    // Unlike the user page, only the write button changes here.
    btnInternWrite->setEnabled(read);
}

void TInternPage::ShowInternal(const axo880::TAXO& rec)
{
    osfSN->setText(QString::number(rec.SerialNumber));
    // The serial is kept before Validate, so a serial read from the logger passes even when it
    // lies beyond kMaxSerial.
    keptSerial_.Keep(rec.SerialNumber, osfSN->text());
    osfSN->Validate();
    shownActive_ = ShowSensorWord(clbChannelsActive, rec.ActiveChannels, kSensorMasks);
    shownHardware_ = ShowSensorWord(clbChannelsHW, rec.HardwareChannels, kSensorMasks);
    (rec.InternalFlags & 1 ? rbn14 : rbnBaro)->setChecked(true);
    chkInternTK->setChecked(rec.InternalFlags & 2);
    chkInternNeg->setChecked(rec.InternalFlags & 4);
    vedInternAccu->SetAsInteger(rec.BatteryCapacity);
}

bool TInternPage::CollectInternal(axo880::TAXO& rec)
{
    // The capacity is checked and written only while gbxAccu is enabled; otherwise 0 is written.
    const bool accuUsed = gbxAccu->isEnabled();
    if (!osfSN->Validate()) {
        AxoDlg().ShowError(kSerialRange);
        return false;
    }
    if (accuUsed && !vedInternAccu->Validate()) {
        AxoDlg().ShowError(kCapacityRange);
        return false;
    }
    // While the edit shows the text it was given, the logger's serial is written unchanged.
    rec.NewSerialNumber = keptSerial_.Or(osfSN->text(), static_cast<uint32_t>(osfSN->AsInteger()));
    // The battery bit is always set in both words, whatever the lists show.
    const uint16_t hardware = kBatteryBit | CollectSensorWord(clbChannelsHW, shownHardware_, kSensorMasks);
    const uint16_t active = kBatteryBit | CollectSensorWord(clbChannelsActive, shownActive_, kSensorMasks);
    rec.HardwareChannels = hardware;
    rec.ActiveChannels = active;
    // An active sensor that the hardware word lacks is refused. Both words have already been
    // written to the record by then.
    if (active & ~hardware) {
        AxoDlg().MessageDlg(kSensorsMissing, TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
        return false;
    }
    rec.InternalFlags = static_cast<uint8_t>((rbn14->isChecked() ? 1 : 0) | (chkInternTK->isChecked() ? 2 : 0) |
                                             (chkInternNeg->isChecked() ? 4 : 0));
    rec.BatteryCapacity = accuUsed ? static_cast<uint16_t>(vedInternAccu->AsInteger()) : 0;
    return true;
}

}  // namespace axo::setup
