/*
 * Runs the suite's message, open, save, colour and font dialogs. A TAxoDlg method packs its
 * arguments into a request struct and hands it to Dialogs(), which is either the installed layer
 * or the Qt widgets of TQtDialogs, with MainWindow() as owner. It then turns the answer back into
 * the caller's result or out-parameter. MessageDlg and the file, colour and font methods save the
 * mouse cursor position before the dialog and restore it afterwards. All of this state (main
 * window, dialog layer, cursor position) lives in the one instance returned by AxoDlg().
 */
#include "common/uAxoDlg1V0.h"

#include "common/uCloseOnSignal.h"
#include "common/uCloseWait.h"
#include "common/uFiles1V1.h"
#include "common/uLangText.h"
#include "common/uQtText.h"
#include "common/uSettingsValues.h"
#include "common/uSharedTexts.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QFileDialog>
#include <QFontDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

#include <iostream>

namespace axo {

// Ordered like TMsgDlgBtn so that a cast button kind indexes it. TQtDialogs::ShowMessage gives
// each button its entry as object name and finds the default button by that name.
const std::array<const char*, kMsgDlgBtnCount> DlgButtonNames = {
    "Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore", "All", "NoToAll", "YesToAll", "Help"};

namespace {

// Every button kind in enum order. Buttons are added to the box in this order, and the clicked
// button is looked up by scanning it.
constexpr std::array<TMsgDlgBtn, kMsgDlgBtnCount> kAllButtons = {
    TMsgDlgBtn::mbYes,     TMsgDlgBtn::mbNo,       TMsgDlgBtn::mbOK,     TMsgDlgBtn::mbCancel,
    TMsgDlgBtn::mbAbort,   TMsgDlgBtn::mbRetry,    TMsgDlgBtn::mbIgnore, TMsgDlgBtn::mbAll,
    TMsgDlgBtn::mbNoToAll, TMsgDlgBtn::mbYesToAll, TMsgDlgBtn::mbHelp};

// Yes-like kinds (All, YesToAll) share YesRole and Abort shares Cancel's RejectRole. OK, Retry and
// Ignore fall to AcceptRole.
QMessageBox::ButtonRole RoleOf(TMsgDlgBtn b)
{
    switch (b) {
    case TMsgDlgBtn::mbYes:
    case TMsgDlgBtn::mbAll:
    case TMsgDlgBtn::mbYesToAll: return QMessageBox::YesRole;
    case TMsgDlgBtn::mbNo:
    case TMsgDlgBtn::mbNoToAll: return QMessageBox::NoRole;
    case TMsgDlgBtn::mbCancel:
    case TMsgDlgBtn::mbAbort: return QMessageBox::RejectRole;
    case TMsgDlgBtn::mbHelp: return QMessageBox::HelpRole;
    default: return QMessageBox::AcceptRole;
    }
}

// mtCustom and anything unlisted get no icon.
QMessageBox::Icon IconOf(TMsgDlgType t)
{
    switch (t) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

// Strips one leading dot only: ".abc" gives "abc", "abc" and "" stay as they are.
std::string WithoutDot(const std::string& ext)
{
    return !ext.empty() && ext.front() == '.' ? ext.substr(1) : ext;
}

// Builds one "Description (*ext)|*ext" pair, so ext must keep its dot. With ext ".abc" the
// description already ends in "(*.abc)", and FileDialogNameFilters keeps it unchanged.
std::string FileTypeFilter(const TTextRef& description, const std::string& ext)
{
    return LoadLangString(description) + " (*" + ext + ")|*" + ext;
}

}  // namespace

// Help maps to mrNone. The return after the switch covers values outside the listed kinds.
TModalResult ModalResultOf(TMsgDlgBtn button)
{
    switch (button) {
    case TMsgDlgBtn::mbYes: return TModalResult::mrYes;
    case TMsgDlgBtn::mbNo: return TModalResult::mrNo;
    case TMsgDlgBtn::mbOK: return TModalResult::mrOk;
    case TMsgDlgBtn::mbCancel: return TModalResult::mrCancel;
    case TMsgDlgBtn::mbAbort: return TModalResult::mrAbort;
    case TMsgDlgBtn::mbRetry: return TModalResult::mrRetry;
    case TMsgDlgBtn::mbIgnore: return TModalResult::mrIgnore;
    case TMsgDlgBtn::mbAll: return TModalResult::mrAll;
    case TMsgDlgBtn::mbNoToAll: return TModalResult::mrNoToAll;
    case TMsgDlgBtn::mbYesToAll: return TModalResult::mrYesToAll;
    case TMsgDlgBtn::mbHelp: return TModalResult::mrNone;
    }
    return TModalResult::mrNone;
}

// The list order is the preference: {Yes, No, Cancel} gives Cancel, {Yes, No} gives No, and {Yes}
// alone gives none.
std::optional<TMsgDlgBtn> EscapeButton(TMsgDlgButtons buttons)
{
    for (TMsgDlgBtn b : {TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK})
        if (buttons.Contains(b))
            return b;
    return std::nullopt;
}

// mtCustom takes the application's display name instead of a translated caption.
std::string MsgDlgCaption(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return LoadLangString(sharedtext::MsgDlgWarning);
    case TMsgDlgType::mtError: return LoadLangString(sharedtext::MsgDlgError);
    case TMsgDlgType::mtInformation: return LoadLangString(sharedtext::MsgDlgInformation);
    case TMsgDlgType::mtConfirmation: return LoadLangString(sharedtext::MsgDlgConfirm);
    default: return QApplication::applicationDisplayName().toStdString();
    }
}

std::string MsgDlgButtonText(TMsgDlgBtn button)
{
    using namespace sharedtext;
    // Indexed by the cast button kind, so this order must match TMsgDlgBtn and DlgButtonNames.
    static const std::array<const TTextRef*, kMsgDlgBtnCount> kTexts = {
        &MsgDlgYes,    &MsgDlgNo,  &MsgDlgOK,      &MsgDlgCancel,   &MsgDlgAbort, &MsgDlgRetry,
        &MsgDlgIgnore, &MsgDlgAll, &MsgDlgNoToAll, &MsgDlgYesToAll, &MsgDlgHelp};
    return LoadLangString(*kTexts[static_cast<std::size_t>(button)]);
}

std::string DialogStartFolder(const std::string& fileName)
{
    // Any '/' counts as a folder part, and the dialog starts in that file's folder.
    if (fileName.find('/') != std::string::npos)
        return GetFilePath(fileName);
    // A bare name has no folder of its own: start in the data folder.
    return AddBackslash(RegMain().FileDir);
}

std::string DialogProposedName(const std::string& fileName, bool startEmpty)
{
    // startEmpty proposes nothing even when fileName has a name.
    if (startEmpty)
        return {};
    std::string name = GetFileName(fileName);
    // An empty fileName gives "" for both parts and so proposes nothing, as does a name that is
    // only an extension.
    return name == GetFileExt(fileName) ? std::string() : name;
}

std::vector<std::string> FileDialogNameFilters(const std::string& filter)
{
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const auto bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    std::vector<std::string> out;
    // Only complete pairs are used; an odd trailing description is dropped.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns = parts[i + 1];
        // Qt separates the patterns of one filter with spaces, not semicolons.
        for (char& c : patterns)
            if (c == ';')
                c = ' ';
        const std::string tail = "(" + patterns + ")";
        const std::string& desc = parts[i];
        // Descriptions usually show their patterns already; Qt reads them from the last parentheses.
        if (desc.size() >= tail.size() && desc.compare(desc.size() - tail.size(), tail.size(), tail) == 0)
            out.push_back(desc);
        else
            out.push_back(desc + " " + tail);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

TModalResult TQtDialogs::ShowMessage(const TMessageRequest& request, QWidget* owner)
{
    QMessageBox box(owner);
    box.setWindowTitle(Q(request.Caption));
    box.setIcon(IconOf(request.Type));
    // Texts may carry device or file names: never let them be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(Q(ConvertLineBreaks(request.Text, "\n")));
    // Indexed by button kind; kinds not in the request stay null. Escape and the clicked-button
    // lookup both read it.
    std::array<QPushButton*, kMsgDlgBtnCount> made{};
    for (TMsgDlgBtn b : kAllButtons) {
        if (!request.Buttons.Contains(b))
            continue;
        QPushButton* button = box.addButton(Q(MsgDlgButtonText(b)), RoleOf(b));
        button->setObjectName(DlgButtonNames[static_cast<std::size_t>(b)]);
        made[static_cast<std::size_t>(b)] = button;
    }
    // If Default is not in the button set, no object name matches, and no button becomes the
    // default.
    const QString defaultName = DlgButtonNames[static_cast<std::size_t>(request.Default)];
    for (QAbstractButton* any : box.buttons()) {
        auto* button = qobject_cast<QPushButton*>(any);
        if (!button)
            continue;
        if (button->objectName() == defaultName) {
            box.setDefaultButton(button);
        } else {
            // No other button may take Enter, not even while it has the focus.
            button->setDefault(false);
            button->setAutoDefault(false);
        }
    }
    // EscapeButton only returns kinds in the set, so the made entry it picks is never null.
    if (const auto esc = EscapeButton(request.Buttons))
        box.setEscapeButton(made[static_cast<std::size_t>(*esc)]);
    box.exec();
    // A button of ours that was clicked maps to its result. Otherwise, for example when no button
    // was clicked, the result is mrCancel.
    QAbstractButton* clicked = box.clickedButton();
    for (TMsgDlgBtn b : kAllButtons)
        if (clicked && made[static_cast<std::size_t>(b)] == clicked)
            return ModalResultOf(b);
    return TModalResult::mrCancel;
}

TFileAnswer TQtDialogs::ShowFileDialog(const TFileRequest& request, QWidget* owner)
{
    QFileDialog dlg(owner);
    if (!request.Title.empty())
        dlg.setWindowTitle(Q(request.Title));
    // The non-native dialog honours the filters, default suffix and options set below in the same
    // way on every platform.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const bool open = request.Kind == TFileDialogKind::Open;
    dlg.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Multi-select applies only to open dialogs. An open dialog with ofFileMustExist takes one
    // existing file. A save dialog always accepts any name.
    dlg.setFileMode(open && request.MultiSelect                                      ? QFileDialog::ExistingFiles
                    : open && request.Options.Contains(TOpenOption::ofFileMustExist) ? QFileDialog::ExistingFile
                                                                                     : QFileDialog::AnyFile);
    // Qt asks before overwriting unless told not to, so the prompt appears only when
    // ofOverwritePrompt is set.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !request.Options.Contains(TOpenOption::ofOverwritePrompt));
    dlg.setDefaultSuffix(Q(request.DefaultExt));
    QStringList filters;
    for (const auto& f : FileDialogNameFilters(request.Filter))
        filters << Q(f);
    // Without filters the dialog keeps its own default of showing all files.
    if (!filters.isEmpty())
        dlg.setNameFilters(filters);
    dlg.setDirectory(Q(request.StartFolder));
    if (!request.FileName.empty())
        dlg.selectFile(Q(request.FileName));
    if (dlg.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dlg.selectedFiles();
    if (files.isEmpty())
        return {};
    // FileName is the first selected file, and FileNames lists every selected file including that
    // first one.
    TFileAnswer answer{true, files.front().toStdString(), {}};
    for (const QString& f : files)
        answer.FileNames.push_back(f.toStdString());
    return answer;
}

TColorAnswer TQtDialogs::ShowColorDialog(const TColorRequest& request, QWidget* owner)
{
    QColorDialog dlg(owner);
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    // QColorDialog's custom colours are shared by all its dialogs. They are reset to white so that
    // only the preset, in slot 0, is shown.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::white);
    QColorDialog::setCustomColor(0, ColorToQColor(request.Color));
    dlg.setCurrentColor(ColorToQColor(request.Color));
    // After a cancel the preset colour is returned unchanged.
    if (dlg.exec() != QDialog::Accepted)
        return {false, request.Color};
    return {true, QColorToColor(dlg.selectedColor())};
}

TFontAnswer TQtDialogs::ShowFontDialog(const TFontRequest& request, QWidget* owner)
{
    QFontDialog dlg(request.Font, owner);
    dlg.setOption(QFontDialog::DontUseNativeDialog);
    // After a cancel the preset font is returned unchanged.
    if (dlg.exec() != QDialog::Accepted)
        return {false, request.Font};
    return {true, dlg.selectedFont()};
}

// ---------------------------------------------------------------------------------------------

TAxoDlg& AxoDlg()
{
    // Created on first use and kept until program exit.
    static TAxoDlg dlg;
    return dlg;
}

QWidget* TAxoDlg::MainWindow() const
{
    // QPointer turns null once the set window is destroyed, so a deleted window falls through to
    // the search below.
    if (mainWindow_)
        return mainWindow_.data();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    // May be null when no window is active. The dialogs then have no owner.
    return QApplication::activeWindow();
}

IAxoDialogs& TAxoDlg::Dialogs()
{
    // An installed layer is not owned here and must be removed with SetDialogs(nullptr) before it
    // is destroyed.
    return dialogs_ ? *dialogs_ : real_;
}

void TAxoDlg::SaveMousePos()
{
    // Screen coordinates, so RestoreMousePos puts the cursor back where it was, whatever the
    // dialog or an OnShow handler did to it.
    const QPoint p = QCursor::pos();
    mouseX_ = p.x();
    mouseY_ = p.y();
}

void TAxoDlg::RestoreMousePos()
{
    QCursor::setPos(mouseX_, mouseY_);
}

TModalResult TAxoDlg::MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                                 TMsgDlgBtn defaultButton)
{
    // A suppressed box reports mrOk, as if its only button had been pressed.
    if (NotShownForClose(text, type, buttons))
        return TModalResult::mrOk;
    SaveMousePos();
    const TMessageRequest request{MsgDlgCaption(type), text, type, buttons, defaultButton};
    const TModalResult result = Dialogs().ShowMessage(request, MainWindow());
    RestoreMousePos();
    return result;
}

// Cases: buttons other than exactly {OK}, or no close waiting, mean the box is shown. With a close
// waiting, an information, confirmation or custom notice is dropped silently. An error or warning
// is shown if no signal asked for the close; otherwise it is written to standard error and
// dropped.
bool TAxoDlg::NotShownForClose(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    // Only a box that tells (a question is always asked), and only while a close waits for a job.
    if (buttons != TMsgDlgButtons{TMsgDlgBtn::mbOK} || !TCloseWait::AnyWaiting())
        return false;
    if (type != TMsgDlgType::mtError && type != TMsgDlgType::mtWarning)
        return true;
    // A failure is shown to the user who closed the window, but a close asked for by the system
    // has no one to read a box.
    if (TCloseOnSignal::Received() == 0)
        return false;
    std::cerr << ConvertLineBreaks(text, "\n") << std::endl;
    return true;
}

TModalResult TAxoDlg::ShowMsg(const std::string& text, TMsgDlgType type)
{
    // Always a single OK button that is also the default, so every waiting-close rule in
    // NotShownForClose can apply.
    return MessageDlg(text, type, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
}

TModalResult TAxoDlg::ShowError(const std::string& text)
{
    return ShowMsg(text, TMsgDlgType::mtError);
}

void TAxoDlg::ShowMessage(const std::string& text)
{
    // Unlike MessageDlg this leaves the mouse cursor alone, and as an mtCustom notice it is
    // dropped whenever a close waits.
    if (NotShownForClose(text, TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK}))
        return;
    const TMessageRequest request{
        MsgDlgCaption(TMsgDlgType::mtCustom), text, TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK};
    Dialogs().ShowMessage(request, MainWindow());
}

bool TAxoDlg::RunFileDialog(TFileRequest request, std::string& fileName)
{
    // The request is taken by value so that its proposed name can be handed back after a cancel.
    SaveMousePos();
    const TFileAnswer answer = Dialogs().ShowFileDialog(request, MainWindow());
    // After a cancel the name is what the dialog held: nothing for an open, the proposal for a save.
    fileName = answer.Accepted ? answer.FileName : request.FileName;
    RestoreMousePos();
    return answer.Accepted;
}

bool TAxoDlg::OpenDialog(const std::string& title, std::string& fileName, const std::string& defaultExt,
                         const std::string& filter, TOpenOptions options)
{
    // The start folder comes from fileName, and the proposed name is empty, so a cancel empties
    // fileName.
    TFileRequest request{
        TFileDialogKind::Open, title, DialogStartFolder(fileName), {}, WithoutDot(defaultExt), filter, options};
    return RunFileDialog(std::move(request), fileName);
}

bool TAxoDlg::OpenFilesDialog(const std::string& title, const std::string& startFolder,
                              std::vector<std::string>& fileNames)
{
    // MultiSelect together with ofFileMustExist makes the Qt dialog accept only existing files,
    // several at once.
    TFileRequest request{TFileDialogKind::Open,
                         title,
                         startFolder,
                         {},
                         {},
                         {},
                         {TOpenOption::ofPathMustExist, TOpenOption::ofFileMustExist},
                         true};
    SaveMousePos();
    const TFileAnswer answer = Dialogs().ShowFileDialog(request, MainWindow());
    RestoreMousePos();
    // A dialog accepted with no files also gives an empty list and false.
    fileNames = answer.Accepted ? answer.FileNames : std::vector<std::string>{};
    return !fileNames.empty();
}

bool TAxoDlg::OpenTemplateDialog(std::string& fileName)
{
    // The template extension serves both as default suffix and as filter; it must carry its
    // leading dot for the filter, and WithoutDot strips it for the suffix.
    const std::string& ext = RegMain().TemplateExt;
    return OpenDialog({}, fileName, ext, FileTypeFilter(sharedtext::AxoTemplate, ext), kTemplateOpenOptions);
}

bool TAxoDlg::SaveDialog(const std::string& title, std::string& fileName, const std::string& defaultExt,
                         const std::string& filter, bool startEmpty)
{
    // kSaveOptions holds ofOverwritePrompt, so an existing file is confirmed before it is
    // accepted.
    TFileRequest request{TFileDialogKind::Save,
                         title,
                         DialogStartFolder(fileName),
                         DialogProposedName(fileName, startEmpty),
                         WithoutDot(defaultExt),
                         filter,
                         kSaveOptions};
    return RunFileDialog(std::move(request), fileName);
}

bool TAxoDlg::SaveDataFileDialog(std::string& fileName, bool startEmpty)
{
    const std::string& ext = RegMain().DataFileExt;
    return SaveDialog({}, fileName, ext, FileTypeFilter(sharedtext::AxoFile, ext), startEmpty);
}

bool TAxoDlg::SaveTemplateDialog(std::string& fileName, bool startEmpty)
{
    const std::string& ext = RegMain().TemplateExt;
    return SaveDialog({}, fileName, ext, FileTypeFilter(sharedtext::AxoTemplate, ext), startEmpty);
}

bool TAxoDlg::SelectColor(TColor& color)
{
    SaveMousePos();
    const TColorAnswer answer = Dialogs().ShowColorDialog(TColorRequest{color}, MainWindow());
    // The colour is changed only on acceptance, so a cancel leaves the caller's preset as it was.
    if (answer.Accepted)
        color = answer.Color;
    RestoreMousePos();
    return answer.Accepted;
}

bool TAxoDlg::SelectFont(QFont& font)
{
    SaveMousePos();
    const TFontAnswer answer = Dialogs().ShowFontDialog(TFontRequest{font}, MainWindow());
    // As with the colour, the font is written back only on acceptance.
    if (answer.Accepted)
        font = answer.Font;
    RestoreMousePos();
    return answer.Accepted;
}

}  // namespace axo
