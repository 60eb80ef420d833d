// The common dialogs of the suite: message boxes, open and save dialogs, the colour and font dialogs, with
// the captions and button texts of the chosen language. Every window shows them through AxoDlg();
// window tests install the scripted fake of uAxoDlgFake.h instead of the real dialogs.
#pragma once

#include "common/uColor.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace axo {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The platform's button kinds, in their order.
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
inline constexpr int kMsgDlgBtnCount = 11;

// Component names of the message box buttons, indexed by button kind.
extern const std::array<const char*, kMsgDlgBtnCount> DlgButtonNames;

// A set of button kinds.
class TMsgDlgButtons {
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons)
    {
        for (TMsgDlgBtn b : buttons)
            bits_ |= Bit(b);
    }
    constexpr bool Contains(TMsgDlgBtn b) const { return (bits_ & Bit(b)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr bool operator==(const TMsgDlgButtons&) const = default;

private:
    static constexpr std::uint16_t Bit(TMsgDlgBtn b) { return static_cast<std::uint16_t>(1u << static_cast<int>(b)); }
    std::uint16_t bits_ = 0;
};

// The platform's modal results.
enum class TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10
};
// The result a button gives (Help gives none: it asks for help and closes nothing).
TModalResult ModalResultOf(TMsgDlgBtn button);
// The button that Escape presses: Cancel, else No, else OK, when the set has it.
std::optional<TMsgDlgBtn> EscapeButton(TMsgDlgButtons buttons);

// Options of the open and save dialogs.
enum class TOpenOption { ofHideReadOnly, ofPathMustExist, ofFileMustExist, ofEnableSizing, ofOverwritePrompt };
class TOpenOptions {
public:
    constexpr TOpenOptions() = default;
    constexpr TOpenOptions(std::initializer_list<TOpenOption> options)
    {
        for (TOpenOption o : options)
            bits_ |= static_cast<std::uint8_t>(1u << static_cast<int>(o));
    }
    constexpr bool Contains(TOpenOption o) const { return (bits_ & (1u << static_cast<int>(o))) != 0; }
    constexpr bool operator==(const TOpenOptions&) const = default;

private:
    std::uint8_t bits_ = 0;
};
inline constexpr TOpenOptions kTemplateOpenOptions{TOpenOption::ofHideReadOnly, TOpenOption::ofPathMustExist,
                                                   TOpenOption::ofFileMustExist, TOpenOption::ofEnableSizing};
inline constexpr TOpenOptions kSaveOptions{TOpenOption::ofOverwritePrompt, TOpenOption::ofHideReadOnly,
                                           TOpenOption::ofPathMustExist, TOpenOption::ofEnableSizing};

// What a dialog is asked to show, as the dialog layer gets it.
struct TMessageRequest {
    std::string Caption;  // already in the chosen language
    std::string Text;
    TMsgDlgType Type = TMsgDlgType::mtInformation;
    TMsgDlgButtons Buttons;
    TMsgDlgBtn Default = TMsgDlgBtn::mbOK;
};

enum class TFileDialogKind { Open, Save };
struct TFileRequest {
    TFileDialogKind Kind = TFileDialogKind::Open;
    std::string Title;        // empty: the dialog's own title
    std::string StartFolder;  // with a trailing "/"
    std::string FileName;     // proposed name (no folder); empty for an open dialog
    std::string DefaultExt;   // without the leading "."
    std::string Filter;       // "Description|pattern|Description|pattern"; empty shows all files
    TOpenOptions Options;
    bool MultiSelect = false;  // an open dialog that returns several existing files
};
struct TFileAnswer {
    bool Accepted = false;
    std::string FileName;                // the chosen file, with its folder
    std::vector<std::string> FileNames;  // every chosen file in the dialog's order (multi-select)
};

struct TColorRequest {
    TColor Color = clBlack;  // preset, also the first custom colour
};
struct TColorAnswer {
    bool Accepted = false;
    TColor Color = clBlack;
};

struct TFontRequest {
    QFont Font;  // preset
};
struct TFontAnswer {
    bool Accepted = false;
    QFont Font;
};

// The layer that really shows the dialogs: Qt widgets in the programs, a scripted fake in tests.
class IAxoDialogs {
public:
    virtual ~IAxoDialogs() = default;
    virtual TModalResult ShowMessage(const TMessageRequest& request, QWidget* owner) = 0;
    virtual TFileAnswer ShowFileDialog(const TFileRequest& request, QWidget* owner) = 0;
    virtual TColorAnswer ShowColorDialog(const TColorRequest& request, QWidget* owner) = 0;
    virtual TFontAnswer ShowFontDialog(const TFontRequest& request, QWidget* owner) = 0;
};

// QMessageBox, non-native QFileDialog, QColorDialog and QFontDialog.
class TQtDialogs final : public IAxoDialogs {
public:
    TModalResult ShowMessage(const TMessageRequest& request, QWidget* owner) override;
    TFileAnswer ShowFileDialog(const TFileRequest& request, QWidget* owner) override;
    TColorAnswer ShowColorDialog(const TColorRequest& request, QWidget* owner) override;
    TFontAnswer ShowFontDialog(const TFontRequest& request, QWidget* owner) override;
};

class TAxoDlg {
public:
    TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                            TMsgDlgBtn defaultButton);
    TModalResult ShowMsg(const std::string& text, TMsgDlgType type);
    TModalResult ShowError(const std::string& text);
    // The platform's simple notice: the application title as caption, no icon, one OK button.
    void ShowMessage(const std::string& text);

    // fileName: in, the file whose folder the dialog starts in; out, the chosen file (empty after a cancel).
    bool OpenDialog(const std::string& title, std::string& fileName, const std::string& defaultExt,
                    const std::string& filter, TOpenOptions options);
    bool OpenTemplateDialog(std::string& fileName);
    // Several existing files starting in the folder (with a trailing "/"); no filter. False after a
    // cancel or when nothing was chosen.
    bool OpenFilesDialog(const std::string& title, const std::string& startFolder, std::vector<std::string>& fileNames);
    // fileName: in, the file whose folder and name are proposed; out, the chosen file (after a cancel
    // the proposed name).
    bool SaveDialog(const std::string& title, std::string& fileName, const std::string& defaultExt,
                    const std::string& filter, bool startEmpty);
    bool SaveDataFileDialog(std::string& fileName, bool startEmpty);
    bool SaveTemplateDialog(std::string& fileName, bool startEmpty);
    // color: in, the preset; out, the chosen colour (the preset after a cancel).
    bool SelectColor(TColor& color);
    // font: in, the preset; out, the chosen font (the preset after a cancel).
    bool SelectFont(QFont& font);

    void SaveMousePos();
    void RestoreMousePos();

    // The window the dialogs belong to and are centred on; without one, the first main window.
    void SetMainWindow(QWidget* window) { mainWindow_ = window; }
    QWidget* MainWindow() const;

    // The dialog layer; nullptr goes back to the real dialogs.
    void SetDialogs(IAxoDialogs* dialogs) { dialogs_ = dialogs; }
    IAxoDialogs& Dialogs();

private:
    bool RunFileDialog(TFileRequest request, std::string& fileName);
    // While a close waits for a job, the box that tells of the job's end would hold it: a success
    // is not shown, a failure is written to the error output when the system asked for the close.
    static bool NotShownForClose(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons);

    std::int32_t mouseX_ = 0;
    std::int32_t mouseY_ = 0;
    QPointer<QWidget> mainWindow_;
    IAxoDialogs* dialogs_ = nullptr;
    TQtDialogs real_;
};

// The single program-wide instance.
TAxoDlg& AxoDlg();

// Caption of a message box of the type, in the chosen language.
std::string MsgDlgCaption(TMsgDlgType type);
// Text of a message box button, in the chosen language.
std::string MsgDlgButtonText(TMsgDlgBtn button);

// Start folder and proposed name of a file dialog for a given file (the folder part with a trailing
// "/", else the data folder; the name part unless it is only an extension).
std::string DialogStartFolder(const std::string& fileName);
std::string DialogProposedName(const std::string& fileName, bool startEmpty);
// The file-dialog filter ("Description|pattern|...") as Qt name filters ("Description (pattern)").
std::vector<std::string> FileDialogNameFilters(const std::string& filter);

}  // namespace axo
