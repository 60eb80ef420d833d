// The common dialogs: real Qt boxes on the offscreen platform for what the user sees, the scripted
// fake for what the windows ask.
#include "common/uAxoDlg1V0.h"
#include "common/uAxoDlgFake.h"
#include "common/uLanguage1V2.h"
#include "common/uSettingsValues.h"
#include "common/uSharedTexts.h"
#include "tests/support/support_files.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace axo {
namespace {

// Runs the action once on the next modal dialog shown while it lives, from that dialog's own event
// loop. A dialog the action leaves open fails the test and is closed, so a box that ignores its key
// fails at once instead of waiting for a user; one the action never reaches (it blocks, or the box
// shows no sign) is failed and closed after kModalBound.
class WhenModal : public QObject {
public:
    // Upper bound on how long a caught dialog may stay open before it is failed and closed; 10000
    // ms is ten seconds.
    static constexpr int kModalBound = 10000;  // ms

    // The filter is installed on the application, so it sees the Show of any window. The object
    // must therefore live across the call that opens the dialog, and the destructor removes the
    // filter again.
    explicit WhenModal(std::function<void(QWidget*)> action) : action_(std::move(action))
    {
        qApp->installEventFilter(this);
    }
    ~WhenModal() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // seen_ lets only the first modal window through, so a box that the action itself opens
        // does not get the action a second time.
        if (event->type() != QEvent::Show || seen_ || !object->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(object);
        // Child widgets and non-modal windows send Show events as well; they are passed on
        // untouched.
        if (!w->isWindow() || !w->isModal())
            return false;
        seen_ = true;
        // A QPointer, because the dialog may be deleted before either timer fires; it then reads
        // as null.
        const QPointer<QWidget> dialog(w);
        // The zero-delay timer runs the action after the Show event has been handled, from the
        // event loop that the modal dialog runs.
        QTimer::singleShot(0, this, [this, dialog] { Answer(dialog); });
        QTimer::singleShot(kModalBound, this, [dialog] {
            // A dialog that was already answered and closed, or deleted, makes the bound timer do
            // nothing.
            if (!dialog || !dialog->isVisible())
                return;
            ADD_FAILURE() << "no answer closed the dialog within " << kModalBound << " ms";
            // Innermost first: a box that the action opened and left waiting, then the dialog.
            for (int i = 0; i < 8 && QApplication::activeModalWidget(); ++i)
                Close(QApplication::activeModalWidget());
            // Closing the inner boxes may already have ended the dialog, so it is closed only if
            // it is still shown.
            if (dialog && dialog->isVisible())
                Close(dialog);
        });
        // Returning false lets the Show event reach the widget as usual; the filter only watches.
        return false;
    }

private:
    // Runs the test's answer on the dialog. If the answer leaves the dialog open, for example
    // because it sends a key the box ignores, a failure is recorded and the dialog is rejected, so
    // the caller's exec returns and the test goes on.
    void Answer(const QPointer<QWidget>& dialog)
    {
        // The dialog was deleted before the zero-delay timer fired.
        if (!dialog)
            return;
        action_(dialog);
        // The action may delete or close the dialog, so the pointer and the visibility are checked
        // again.
        if (dialog && dialog->isVisible()) {
            ADD_FAILURE() << "the dialog is still open after the test's answer";
            Close(dialog);
        }
    }
    // A QDialog, including QMessageBox and the Qt pickers, is ended with done(Rejected), which
    // returns from its exec; any other window is only hidden.
    static void Close(QWidget* w)
    {
        if (auto* d = qobject_cast<QDialog*>(w))
            d->done(QDialog::Rejected);
        else
            w->hide();
    }

    std::function<void(QWidget*)> action_;
    // Set on the first modal Show; each WhenModal answers at most one dialog.
    bool seen_ = false;
};

// Each test shows a 640x480 main window at 100,80 and registers it as the owner of the dialogs.
// TearDown unregisters it, resets the language module and clears the data folder, so no test sees
// another test's state.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        main_.resize(640, 480);
        main_.move(100, 80);
        main_.show();
        // Without this owner the centring and ownership checks below have no window to compare
        // against.
        AxoDlg().SetMainWindow(&main_);
    }
    void TearDown() override
    {
        AxoDlg().SetMainWindow(nullptr);
        ResetLanguageModule();
        RegMain().FileDir.clear();
    }
    // Resets the language module first, then applies a table of the shared dialog rows plus the
    // data-file and template rows. In the cases, 0 gives German texts, 1 English and 2 French.
    static void SwitchTo(int language)
    {
        ResetLanguageModule();
        ApplyLanguage(TLanguageTable().Add(SharedDialogRows()).Add(AxoFileRow()).Add(AxoTemplateRow()), language);
    }

    QMainWindow main_;
};

TEST_F(DialogTest, FrenchWarningBoxAnswersTheDefaultButtonOnEnter)
{
    SwitchTo(2);
    QString caption;
    QStringList buttons;
    QString focused;
    bool ownedByMain = false;
    QPoint offCentre;
    WhenModal onModal([&](QWidget* w) {
        caption = w->windowTitle();
        ownedByMain = w->parentWidget() == &main_;
        // The vector from the main window's centre to the box's centre; the check below allows
        // four pixels of x plus y.
        offCentre = w->frameGeometry().center() - main_.frameGeometry().center();
        for (auto* b : w->findChildren<QPushButton*>())
            buttons << b->objectName() + "=" + b->text();
        // The object name of the box's default button, which Return is expected to press.
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->defaultButton())
            focused = box->defaultButton()->objectName();
        // Return presses the OK default, so ShowMsg returns mrOk.
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_EQ(AxoDlg().ShowMsg("Attention", TMsgDlgType::mtWarning), TModalResult::mrOk);
    EXPECT_EQ(caption, "Avertissement");
    EXPECT_EQ(buttons, QStringList{"OK=OK"});
    EXPECT_EQ(focused, "OK");
    EXPECT_TRUE(ownedByMain);
    EXPECT_LE(offCentre.manhattanLength(), 4) << offCentre.x() << "," << offCentre.y();
}

// Return answers the default the caller named, not the first button: German Yes/No with No as
// default gives mrNo, and with Yes as default gives mrYes.
TEST_F(DialogTest, EnterAnswersTheCallersDefault)
{
    struct Case {
        int language;
        TMsgDlgButtons buttons;
        TMsgDlgBtn defaultButton;
        TModalResult result;
        const char* caption;
    };
    const Case cases[] = {
        {0, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo, TModalResult::mrNo, "Bestätigung"},
        {0, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes, TModalResult::mrYes, "Bestätigung"},
        {1, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbCancel}, TMsgDlgBtn::mbCancel, TModalResult::mrCancel, "Confirm"},
        {2,
         {TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbIgnore},
         TMsgDlgBtn::mbRetry,
         TModalResult::mrRetry,
         "Confirmer"},
    };
    for (const auto& c : cases) {
        SwitchTo(c.language);
        QString caption;
        // A new WhenModal for each case, because each one answers only the first dialog it sees.
        WhenModal onModal([&](QWidget* w) {
            caption = w->windowTitle();
            QTest::keyClick(w, Qt::Key_Return);
        });
        EXPECT_EQ(AxoDlg().MessageDlg("Weiter?", TMsgDlgType::mtConfirmation, c.buttons, c.defaultButton), c.result);
        EXPECT_EQ(caption, c.caption);
    }
}

// Escape on a Retry/Cancel box gives mrCancel. The object names are the button component names,
// and the texts come from the French rows, with & marking the mnemonic.
TEST_F(DialogTest, ButtonsCarryTheirComponentNamesAndTranslatedTexts)
{
    SwitchTo(2);
    QStringList buttons;
    WhenModal onModal([&](QWidget* w) {
        for (auto* b : w->findChildren<QPushButton*>())
            buttons << b->objectName() + "=" + b->text();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(AxoDlg().MessageDlg("?", TMsgDlgType::mtError, {TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbCancel},
                                  TMsgDlgBtn::mbRetry),
              TModalResult::mrCancel);
    // Sorted, so the check does not depend on the order in which the box creates its buttons.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Cancel=Annuler", "Retry=&Renouveler"}));
}

// Qt's own dialogs speak the chosen language; the message boxes keep the table's button texts.
TEST_F(DialogTest, QtDialogsInTheChosenLanguageMessageBoxesWithTheTableRows)
{
    enum class Show { Save, Colour, Font, Message };
    struct Case {
        int language;
        Show show;
        QStringList buttons;  // every push button's text, sorted
    };
    const Case cases[] = {
        {0, Show::Save, {"Abbrechen", "Speichern"}},
        {0,
         Show::Colour,
         {"&Farbe vom Bildschirm wählen", "Abbrechen", "OK", "Zu benutzerdefinierten Farben &hinzufügen"}},
        {0, Show::Font, {"Abbrechen", "OK"}},
        {0, Show::Message, {"&Alle Nein", "A&lle Ja", "Abbrechen"}},
        {2, Show::Save, {"Annuler", "Enregistrer"}},
        {2, Show::Message, {"&Renouveler", "Annuler"}},
        {1, Show::Save, {"Cancel", "Save"}},
    };
    // The save dialog opens in this scratch folder, so no real data folder is touched.
    axo::test::TScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.show));
        SCOPED_TRACE(c.language);
        SwitchTo(c.language);
        QStringList buttons;
        // Hidden push buttons are left out, so only the buttons the user sees are compared.
        WhenModal onModal([&](QWidget* w) {
            for (auto* b : w->findChildren<QPushButton*>())
                if (b->isVisible())
                    buttons << b->text();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        std::string name = dir.Path() + "/A.axo";
        TColor colour = clRed;
        QFont font;
        switch (c.show) {
        case Show::Save: AxoDlg().SaveDataFileDialog(name, false); break;
        case Show::Colour: AxoDlg().SelectColor(colour); break;
        case Show::Font: AxoDlg().SelectFont(font); break;
        case Show::Message:
            // German asks for Yes to all, No to all and Cancel, the other languages for Retry and
            // Cancel, so both the Qt button texts and the table rows are checked.
            AxoDlg().MessageDlg(
                "?", TMsgDlgType::mtConfirmation,
                c.language == 0 ? TMsgDlgButtons{TMsgDlgBtn::mbYesToAll, TMsgDlgBtn::mbNoToAll, TMsgDlgBtn::mbCancel}
                                : TMsgDlgButtons{TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbCancel},
                TMsgDlgBtn::mbCancel);
            break;
        }
        buttons.sort();
        EXPECT_EQ(buttons, c.buttons);
    }
}

// Before any load the language reads -1 and Qt strings stay English. Loading 0 and then 2 swaps
// the translator, and the reset drops it, so QPlatformTheme's Cancel reads Abbrechen, then
// Annuler, then Cancel.
TEST_F(DialogTest, QtTranslationsWaitForTheApplicationAndGoWithTheLanguage)
{
    ResetLanguageModule();
    EXPECT_EQ(QtTranslationsLanguage(), -1);
    LoadQtTranslations(0);
    EXPECT_EQ(QtTranslationsLanguage(), 0);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
    LoadQtTranslations(2);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Annuler");
    ResetLanguageModule();
    EXPECT_EQ(QtTranslationsLanguage(), -1);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

// mbOK is not among Yes/No, so the box gets no default. Return leaves the box open, which
// stillOpen records, and Escape then answers, giving mrNo.
TEST_F(DialogTest, DefaultOutsideTheButtonSetLeavesEnterWithoutEffect)
{
    bool stillOpen = false;
    WhenModal onModal([&](QWidget* w) {
        QTest::keyClick(w, Qt::Key_Return);
        stillOpen = w->isVisible();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(AxoDlg().MessageDlg("?", TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbOK),
              TModalResult::mrNo);
    EXPECT_TRUE(stillOpen);
}

// The tags stay literal text because the format is plain, and both \n\r and \r\n collapse to a
// single \n.
TEST_F(DialogTest, MessageTextIsPlainWithOneBreakPerLine)
{
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    WhenModal onModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        text = box->text();
        format = box->textFormat();
        QTest::keyClick(w, Qt::Key_Return);
    });
    AxoDlg().ShowError("<b>Port</b>\n\rzweite Zeile\r\ndritte");
    EXPECT_EQ(text, "<b>Port</b>\nzweite Zeile\ndritte");
    EXPECT_EQ(format, Qt::PlainText);
}

// The action moves the pointer while the box is open; after ShowMsg returns it is back at 200,150.
TEST_F(DialogTest, MousePointerReturnsAfterTheDialog)
{
    QCursor::setPos(200, 150);
    WhenModal onModal([&](QWidget* w) {
        QCursor::setPos(400, 300);
        QTest::keyClick(w, Qt::Key_Return);
    });
    AxoDlg().ShowMsg("Info", TMsgDlgType::mtInformation);
    EXPECT_EQ(QCursor::pos(), QPoint(200, 150));
}

// On cancel the TColor keeps its preset. The preset red is also the colour shown and the first
// custom colour.
TEST_F(DialogTest, CancelledColourDialogReturnsThePreset)
{
    QColor shown;
    QColor firstCustom;
    WhenModal onModal([&](QWidget* w) {
        shown = qobject_cast<QColorDialog*>(w)->currentColor();
        firstCustom = QColorDialog::customColor(0);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    TColor color = clRed;
    EXPECT_FALSE(AxoDlg().SelectColor(color));
    EXPECT_EQ(color, clRed);
    EXPECT_EQ(shown, QColor(255, 0, 0));
    EXPECT_EQ(firstCustom, QColor(255, 0, 0));
}

// TColor holds red in the low byte and blue in the third, so RGB 12,34,56 reads 0x563412.
TEST_F(DialogTest, AcceptedColourDialogReturnsTheChosenColour)
{
    WhenModal onModal([&](QWidget* w) {
        auto* dlg = qobject_cast<QColorDialog*>(w);
        dlg->setCurrentColor(QColor(0x12, 0x34, 0x56));
        dlg->accept();
    });
    TColor color = clRed;
    EXPECT_TRUE(AxoDlg().SelectColor(color));
    EXPECT_EQ(color, 0x563412);
}

// On cancel the font keeps its preset, and the dialog showed the preset's 11 points.
TEST_F(DialogTest, FontDialogShowsThePresetAndReturnsTheChosenFont)
{
    QFont preset("Sans Serif", 11);
    QFont shown;
    WhenModal cancel([&](QWidget* w) {
        auto* dlg = qobject_cast<QFontDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        shown = dlg->currentFont();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QFont font = preset;
    EXPECT_FALSE(AxoDlg().SelectFont(font));
    EXPECT_EQ(font, preset);
    EXPECT_EQ(shown.pointSize(), 11);
}

TEST_F(DialogTest, AcceptedFontDialogReturnsTheChosenFont)
{
    WhenModal onModal([&](QWidget* w) {
        auto* dlg = qobject_cast<QFontDialog*>(w);
        QFont f = dlg->currentFont();
        f.setPointSize(23);
        dlg->setCurrentFont(f);
        dlg->accept();
    });
    QFont font("Sans Serif", 9);
    EXPECT_TRUE(AxoDlg().SelectFont(font));
    EXPECT_EQ(font.pointSize(), 23);
}

// Script answers are used in order. ChooseFont answers the first SelectFont with the 30-point
// font, and the call records the 9-point preset it was given. Cancel answers the second call and
// leaves the font alone. The third call finds a colour answer, which does not fit a font dialog,
// so it returns false and one problem is recorded.
TEST_F(DialogTest, FakeFontDialogAnswersFromTheScript)
{
    TScopedDialogFake fake;
    QFont big("Sans Serif", 30);
    fake->ChooseFont(big).Cancel();
    QFont font("Sans Serif", 9);
    EXPECT_TRUE(AxoDlg().SelectFont(font));
    EXPECT_EQ(font, big);
    EXPECT_EQ(fake->Last().Kind, TDialogCall::TKind::Font);
    EXPECT_EQ(fake->Last().Font.Font.pointSize(), 9);
    EXPECT_FALSE(AxoDlg().SelectFont(font));
    EXPECT_EQ(font, big);
    fake->ChooseColor(clRed);
    EXPECT_FALSE(AxoDlg().SelectFont(font)) << "a colour is no answer for the font dialog";
    EXPECT_EQ(fake->Problems().size(), 1u);
}

// The real Qt file dialog is checked for its start folder, name filter and suffix, and for being
// Qt's own widget dialog rather than a native one.
TEST_F(DialogTest, RealSaveDialogStartsInTheFolderWithTheProposedName)
{
    axo::test::TScratchDir dir;
    const std::string folder = dir.Path() + "/";
    QString shownDir;
    QStringList filters;
    QString suffix;
    bool nonNative = false;
    WhenModal onModal([&](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        shownDir = dlg->directory().absolutePath();
        filters = dlg->nameFilters();
        suffix = dlg->defaultSuffix();
        nonNative = dlg->testOption(QFileDialog::DontUseNativeDialog);
        // Return in the name field accepts, as a user would; if that field is not found, the
        // dialog is accepted directly.
        if (auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit"))
            QTest::keyClick(edit, Qt::Key_Return);
        else
            static_cast<QDialog*>(dlg)->accept();
    });
    std::string name = folder + "A4711.axo";
    EXPECT_TRUE(AxoDlg().SaveDataFileDialog(name, false));
    EXPECT_EQ(name, folder + "A4711.axo");
    EXPECT_EQ(shownDir, QString::fromStdString(dir.Path()));
    EXPECT_EQ(filters, QStringList{"AXO Datei (*.axo)"});
    EXPECT_EQ(suffix, "axo");
    EXPECT_TRUE(nonNative);
}

// ---------------------------------------------------------------------------------------------
// What the windows ask, through the fake.

TEST_F(DialogTest, FileDialogHelpers)
{
    // The data folder is used only when the file name brings no folder of its own.
    RegMain().FileDir = "/home/u/AXO/data/";
    enum class Helper { SaveDataFile, SaveTemplate, OpenTemplate };
    struct Case {
        Helper helper;
        const char* fileName;
        bool startEmpty;
        TFileDialogKind kind;
        const char* folder;
        const char* proposed;
        const char* ext;
        const char* filter;
    };
    // A bare name starts in the data folder. A name that is only the extension, or startEmpty,
    // proposes no name, and an open never proposes one; an empty name for an open starts in the
    // data folder.
    const Case cases[] = {
        {Helper::SaveDataFile, "/daten/A4711.axo", false, TFileDialogKind::Save, "/daten/", "A4711.axo", "axo",
         "AXO Datei (*.axo)|*.axo"},
        {Helper::SaveDataFile, "/daten/.axo", false, TFileDialogKind::Save, "/daten/", "", "axo",
         "AXO Datei (*.axo)|*.axo"},
        {Helper::SaveDataFile, "/daten/A4711.axo", true, TFileDialogKind::Save, "/daten/", "", "axo",
         "AXO Datei (*.axo)|*.axo"},
        {Helper::SaveDataFile, "A4711.axo", false, TFileDialogKind::Save, "/home/u/AXO/data/", "A4711.axo", "axo",
         "AXO Datei (*.axo)|*.axo"},
        {Helper::SaveTemplate, "/vorlagen/T1.axs", true, TFileDialogKind::Save, "/vorlagen/", "", "axs",
         "AXO Vorlage (*.axs)|*.axs"},
        {Helper::SaveTemplate, "/vorlagen/T1.axs", false, TFileDialogKind::Save, "/vorlagen/", "T1.axs", "axs",
         "AXO Vorlage (*.axs)|*.axs"},
        {Helper::OpenTemplate, "/vorlagen/T1.axs", false, TFileDialogKind::Open, "/vorlagen/", "", "axs",
         "AXO Vorlage (*.axs)|*.axs"},
        {Helper::OpenTemplate, "", false, TFileDialogKind::Open, "/home/u/AXO/data/", "", "axs",
         "AXO Vorlage (*.axs)|*.axs"},
    };
    for (const auto& c : cases) {
        TScopedDialogFake fake;
        // Every helper gets a cancel, so each returns false and only the recorded request is
        // checked.
        fake->Cancel();
        std::string name = c.fileName;
        bool ok = true;
        switch (c.helper) {
        case Helper::SaveDataFile: ok = AxoDlg().SaveDataFileDialog(name, c.startEmpty); break;
        case Helper::SaveTemplate: ok = AxoDlg().SaveTemplateDialog(name, c.startEmpty); break;
        case Helper::OpenTemplate: ok = AxoDlg().OpenTemplateDialog(name); break;
        }
        EXPECT_FALSE(ok);
        ASSERT_EQ(fake->Calls().size(), 1u) << c.fileName;
        const TFileRequest& r = fake->Last().File;
        EXPECT_EQ(r.Kind, c.kind) << c.fileName;
        EXPECT_EQ(r.StartFolder, c.folder) << c.fileName;
        EXPECT_EQ(r.FileName, c.proposed) << c.fileName;
        EXPECT_EQ(r.DefaultExt, c.ext) << c.fileName;
        EXPECT_EQ(r.Filter, c.filter) << c.fileName;
        EXPECT_EQ(r.Title, "");
        // Opening a template and saving use different option sets.
        EXPECT_EQ(r.Options, c.kind == TFileDialogKind::Open ? kTemplateOpenOptions : kSaveOptions);
        EXPECT_EQ(name, c.proposed) << "after a cancel: the proposal of a save, nothing for an open";
        EXPECT_EQ(fake->Last().Owner, &main_);
    }
}

// TearDown has cleared the data folder, so with no name and no data folder the dialog starts at
// the root.
TEST_F(DialogTest, StartFolderWithoutDataFolderIsTheRoot)
{
    TScopedDialogFake fake;
    fake->Cancel();
    std::string name;
    AxoDlg().OpenTemplateDialog(name);
    EXPECT_EQ(fake->Last().File.StartFolder, "/");
}

TEST_F(DialogTest, ChosenFileAndTranslatedFilter)
{
    SwitchTo(1);
    TScopedDialogFake fake;
    // The bare answer B takes the proposal's folder and extension, becoming /daten/B.axo; an
    // absolute path answer is kept as it is.
    fake->ChooseFile("B").ChooseFile("/elsewhere/C.axs");
    std::string name = "/daten/A.axo";
    EXPECT_TRUE(AxoDlg().SaveDataFileDialog(name, false));
    EXPECT_EQ(name, "/daten/B.axo");
    EXPECT_EQ(fake->Last().File.Filter, "AXO file (*.axo)|*.axo");
    EXPECT_TRUE(AxoDlg().OpenTemplateDialog(name));
    EXPECT_EQ(name, "/elsewhere/C.axs");
    EXPECT_EQ(fake->Last().File.Filter, "AXO template (*.axs)|*.axs");
    EXPECT_TRUE(fake->Problems().empty());
}

// Filters are pipe-separated pairs of description and pattern. Semicolons in a pattern become
// spaces, a description without parentheses gets its pattern appended, and an empty filter or one
// without a pattern gives no filters.
TEST_F(DialogTest, QtNameFiltersFromDialogFilters)
{
    const std::pair<const char*, std::vector<std::string>> rows[] = {
        {"AXO Datei (*.axo)|*.axo", {"AXO Datei (*.axo)"}},
        {"Text|*.txt;*.csv", {"Text (*.txt *.csv)"}},
        {"A (*.a)|*.a|B|*.b", {"A (*.a)", "B (*.b)"}},
        {"", {}},
        {"no pattern", {}},
    };
    for (const auto& [filter, expected] : rows)
        EXPECT_EQ(FileDialogNameFilters(filter), expected) << filter;
}

TEST_F(DialogTest, FakeRecordsMessagesAndAnswersFromItsScript)
{
    TScopedDialogFake fake;
    // PressEnter answers with the default, No. Cancel on a Yes/No box gives mrNo, and on a
    // Yes/Cancel box it gives mrCancel.
    fake->Press(TMsgDlgBtn::mbYes).PressEnter().Cancel().Cancel();
    const TMsgDlgButtons yesNo{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo};
    const TMsgDlgButtons yesCancel{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbCancel};
    EXPECT_EQ(AxoDlg().MessageDlg("eins", TMsgDlgType::mtWarning, yesNo, TMsgDlgBtn::mbNo), TModalResult::mrYes);
    EXPECT_EQ(AxoDlg().MessageDlg("zwei", TMsgDlgType::mtWarning, yesNo, TMsgDlgBtn::mbNo), TModalResult::mrNo);
    EXPECT_EQ(AxoDlg().MessageDlg("drei", TMsgDlgType::mtWarning, yesNo, TMsgDlgBtn::mbYes), TModalResult::mrNo);
    EXPECT_EQ(AxoDlg().MessageDlg("vier", TMsgDlgType::mtWarning, yesCancel, TMsgDlgBtn::mbYes),
              TModalResult::mrCancel);
    ASSERT_EQ(fake->Calls().size(), 4u);
    const TMessageRequest& first = fake->Calls()[0].Message;
    EXPECT_EQ(first.Text, "eins");
    // No language has been applied, so the caption is the German one.
    EXPECT_EQ(first.Caption, "Warnung");
    EXPECT_EQ(first.Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(first.Buttons, yesNo);
    EXPECT_EQ(first.Default, TMsgDlgBtn::mbNo);
    // Every scripted answer fitted its dialog and was used up.
    EXPECT_TRUE(fake->Problems().empty());
    EXPECT_EQ(fake->Pending(), 0u);
}

TEST_F(DialogTest, FakeReportsDialogsItCannotAnswer)
{
    TScopedDialogFake fake;
    // Retry does not fit an OK-only box, a file answer does not fit a message box, and the colour
    // dialog finds the script empty; each counts as one problem.
    fake->Press(TMsgDlgBtn::mbRetry).ChooseFile("x");
    EXPECT_EQ(AxoDlg().ShowError("kein Retry"), TModalResult::mrOk);  // Escape of an OK box is OK
    EXPECT_EQ(AxoDlg().ShowMsg("Datei statt Knopf", TMsgDlgType::mtInformation), TModalResult::mrOk);
    TColor color = clBlue;
    EXPECT_FALSE(AxoDlg().SelectColor(color));
    // An unanswered colour dialog leaves the colour as it was.
    EXPECT_EQ(color, clBlue);
    EXPECT_EQ(fake->Problems().size(), 3u);
}

TEST_F(DialogTest, FakeColourAndMousePointer)
{
    TScopedDialogFake fake;
    fake->ChooseColor(clLime);
    // The fake runs OnShow while the dialog counts as shown, and like the real dialogs it puts the
    // pointer back afterwards.
    fake->OnShow = [](const TDialogCall&) { QCursor::setPos(10, 10); };
    QCursor::setPos(321, 123);
    TColor color = clRed;
    EXPECT_TRUE(AxoDlg().SelectColor(color));
    EXPECT_EQ(color, clLime);
    // The recorded request holds the colour passed in, not the scripted answer.
    EXPECT_EQ(fake->Last().Color.Color, clRed);
    EXPECT_EQ(QCursor::pos(), QPoint(321, 123));
}

// TColor is laid out as 0x00BBGGRR, the reverse byte order of a QColor's red, green and blue.
TEST(ColorTest, ConversionBothWays)
{
    const std::pair<TColor, QColor> rows[] = {
        {clRed, QColor(255, 0, 0)},       {clBlue, QColor(0, 0, 255)},
        {clLime, QColor(0, 255, 0)},      {0x00563412, QColor(0x12, 0x34, 0x56)},
        {clWhite, QColor(255, 255, 255)}, {clBlack, QColor(0, 0, 0)},
    };
    for (const auto& [color, qcolor] : rows) {
        EXPECT_EQ(ColorToQColor(color), qcolor) << std::hex << color;
        EXPECT_EQ(QColorToColor(qcolor), color) << std::hex << color;
    }
    // The high byte is dropped, so 0xFF0000FF converts as plain red.
    EXPECT_EQ(ColorToQColor(static_cast<TColor>(0xFF0000FFu)), QColor(255, 0, 0));
}

}  // namespace
}  // namespace axo
