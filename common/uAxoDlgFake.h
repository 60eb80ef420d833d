// Scripted stand-in for the common dialogs in window tests: answers come from a queue, and every
// dialog asked for is recorded so that tests can check type, text, buttons, default and file names.
#pragma once

#include "common/uAxoDlg1V0.h"

#include <deque>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace axo {

struct TDialogCall {
    enum class TKind { Message, File, Color, Font };
    TKind Kind = TKind::Message;
    TMessageRequest Message;  // Kind Message
    TFileRequest File;        // Kind File
    TColorRequest Color;      // Kind Color
    TFontRequest Font;        // Kind Font
    QWidget* Owner = nullptr;
};

class TAxoDlgFake final : public IAxoDialogs {
public:
    // The script, one answer per dialog in the order the dialogs come.
    TAxoDlgFake& Press(TMsgDlgBtn button);      // a message box: that button
    TAxoDlgFake& PressEnter();                  // a message box: its default button
    TAxoDlgFake& ChooseFile(std::string name);  // a file dialog: OK with that file (relative to its folder)
    TAxoDlgFake& ChooseFiles(std::vector<std::string> names);  // a multi-select dialog: OK with these
    TAxoDlgFake& ChooseColor(TColor color);                    // the colour dialog: OK with that colour
    TAxoDlgFake& ChooseFont(const QFont& font);                // the font dialog: OK with that font
    TAxoDlgFake& Cancel();                                     // any dialog: Escape

    const std::vector<TDialogCall>& Calls() const { return calls_; }
    const TDialogCall& Last() const { return calls_.back(); }
    std::size_t Pending() const { return script_.size(); }
    // Dialogs that came without a fitting answer (each was answered as Escape would answer it).
    const std::vector<std::string>& Problems() const { return problems_; }
    void Clear();

    // Runs while a dialog is "shown" (a test may move the mouse here).
    std::function<void(const TDialogCall&)> OnShow;

    TModalResult ShowMessage(const TMessageRequest& request, QWidget* owner) override;
    TFileAnswer ShowFileDialog(const TFileRequest& request, QWidget* owner) override;
    TColorAnswer ShowColorDialog(const TColorRequest& request, QWidget* owner) override;
    TFontAnswer ShowFontDialog(const TFontRequest& request, QWidget* owner) override;

private:
    struct TPress {
        TMsgDlgBtn Button;
    };
    struct TEnter {};
    // The names one per line: GCC 12 misreads a container inside the optional answer as uninitialised.
    struct TFile {
        std::string Names;
    };
    struct TColorPick {
        TColor Color;
    };
    struct TFontPick {
        std::string Font;
    };  // QFont::toString, for the same reason
    struct TCancel {};
    using TAnswer = std::variant<TPress, TEnter, TFile, TColorPick, TFontPick, TCancel>;

    std::optional<TAnswer> Next(const TDialogCall& call, const std::string& what);
    void Problem(const std::string& text) { problems_.push_back(text); }

    std::deque<TAnswer> script_;
    std::vector<TDialogCall> calls_;
    std::vector<std::string> problems_;
};

// Installs a fake into AxoDlg() for its lifetime.
class TScopedDialogFake {
public:
    TScopedDialogFake() { AxoDlg().SetDialogs(&fake_); }
    ~TScopedDialogFake() { AxoDlg().SetDialogs(nullptr); }
    TScopedDialogFake(const TScopedDialogFake&) = delete;
    TScopedDialogFake& operator=(const TScopedDialogFake&) = delete;

    TAxoDlgFake& operator*() { return fake_; }
    TAxoDlgFake* operator->() { return &fake_; }

private:
    TAxoDlgFake fake_;
};

}  // namespace axo
