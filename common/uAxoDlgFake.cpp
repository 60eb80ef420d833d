/*
 * Answers dialog requests from a queue of scripted answers instead of showing windows. Each Show
 * method records its request in calls_, runs OnShow, and takes the next answer from the front of
 * script_. It then checks that the answer fits that kind of dialog. A missing or unfitting answer
 * is added to problems_ and answered as Escape would answer it. Tests fill the script with the
 * chaining builders, one answer per expected dialog in order.
 */
#include "common/uAxoDlgFake.h"

#include "common/uFiles1V1.h"

#include <algorithm>

namespace axo {
namespace {

// Example: buttons {Yes, No} give mrNo; {Yes} alone gives mrCancel.
TModalResult EscapeResult(TMsgDlgButtons buttons)
{
    // Without a button for Escape the box can only be closed, which counts as Cancel.
    const auto esc = EscapeButton(buttons);
    return esc ? ModalResultOf(*esc) : TModalResult::mrCancel;
}

// With StartFolder "/d/" and DefaultExt "abc", the name "out" becomes "/d/out" and then, when
// GetFileExt finds no extension, "/d/out.abc". A name that already holds a '/' keeps its own
// folder.
std::string WithFolderAndSuffix(const TFileRequest& request, std::string name)
{
    if (name.find('/') == std::string::npos)
        name = request.StartFolder + name;
    if (!request.DefaultExt.empty() && GetFileExt(name).empty())
        name += "." + request.DefaultExt;
    return name;
}

}  // namespace

// Each builder appends one answer to the queue and returns the fake so that calls can be chained.
TAxoDlgFake& TAxoDlgFake::Press(TMsgDlgBtn button)
{
    script_.push_back(TPress{button});
    return *this;
}

TAxoDlgFake& TAxoDlgFake::PressEnter()
{
    script_.push_back(TEnter{});
    return *this;
}

TAxoDlgFake& TAxoDlgFake::ChooseFile(std::string name)
{
    script_.push_back(TFile{std::move(name)});
    return *this;
}

TAxoDlgFake& TAxoDlgFake::ChooseFiles(std::vector<std::string> names)
{
    std::string lines;
    // Names are joined by '\n'; an empty list yields "", which ShowFileDialog later reads as one
    // empty name.
    for (const auto& name : names)
        lines += (lines.empty() ? "" : "\n") + name;
    script_.push_back(TFile{lines});
    return *this;
}

TAxoDlgFake& TAxoDlgFake::ChooseColor(TColor color)
{
    script_.push_back(TColorPick{color});
    return *this;
}

TAxoDlgFake& TAxoDlgFake::ChooseFont(const QFont& font)
{
    // Kept as QFont::toString text and rebuilt with fromString when the font dialog is answered.
    script_.push_back(TFontPick{font.toString().toStdString()});
    return *this;
}

TAxoDlgFake& TAxoDlgFake::Cancel()
{
    script_.push_back(TCancel{});
    return *this;
}

void TAxoDlgFake::Clear()
{
    // OnShow is left installed; only the script, the recorded calls and the problems are emptied.
    script_.clear();
    calls_.clear();
    problems_.clear();
}

std::optional<TAxoDlgFake::TAnswer> TAxoDlgFake::Next(const TDialogCall& call, const std::string& what)
{
    // The call is recorded before the script is checked, so unscripted dialogs still appear in
    // Calls(), and OnShow sees the stored copy.
    calls_.push_back(call);
    if (OnShow)
        OnShow(calls_.back());
    if (script_.empty()) {
        Problem("unscripted " + what);
        return std::nullopt;
    }
    TAnswer answer = std::move(script_.front());
    script_.pop_front();
    return answer;
}

TModalResult TAxoDlgFake::ShowMessage(const TMessageRequest& request, QWidget* owner)
{
    TDialogCall call;
    call.Kind = TDialogCall::TKind::Message;
    call.Message = request;
    call.Owner = owner;
    const std::string what = "message box \"" + request.Text + "\"";
    const auto answer = Next(call, what);
    if (!answer)
        return EscapeResult(request.Buttons);
    if (const auto* press = std::get_if<TPress>(&*answer)) {
        // A pressed button outside the box's set is a problem and falls back to the Escape answer.
        if (request.Buttons.Contains(press->Button))
            return ModalResultOf(press->Button);
        Problem("button " + std::string(DlgButtonNames[static_cast<std::size_t>(press->Button)]) + " not in " + what);
        return EscapeResult(request.Buttons);
    }
    if (std::holds_alternative<TEnter>(*answer)) {
        // Enter works only when the default button is among the box's buttons.
        if (request.Buttons.Contains(request.Default))
            return ModalResultOf(request.Default);
        Problem("Enter on " + what + " without a default button");
        return EscapeResult(request.Buttons);
    }
    if (!std::holds_alternative<TCancel>(*answer))
        Problem("a file, colour or font answer for " + what);
    return EscapeResult(request.Buttons);
}

TFileAnswer TAxoDlgFake::ShowFileDialog(const TFileRequest& request, QWidget* owner)
{
    TDialogCall call;
    call.Kind = TDialogCall::TKind::File;
    call.File = request;
    call.Owner = owner;
    const auto answer = Next(call, "file dialog in \"" + request.StartFolder + "\"");
    if (!answer)
        return {};
    if (const auto* file = std::get_if<TFile>(&*answer)) {
        std::vector<std::string> names;
        // The bound at <= size yields one name even for "" and an empty last name after a trailing
        // '\n'. For example, "a\nb" gives "a" and "b".
        for (std::size_t at = 0; at <= file->Names.size();) {
            const std::size_t end = std::min(file->Names.find('\n', at), file->Names.size());
            names.push_back(file->Names.substr(at, end - at));
            at = end + 1;
        }
        // The loop always yields at least one name, so this only fires for several names. The
        // dialog is still accepted with all of them.
        if (names.size() != 1 && !request.MultiSelect)
            Problem("several files for a single-file dialog");
        TFileAnswer result{true, {}, {}};
        for (const auto& name : names)
            result.FileNames.push_back(WithFolderAndSuffix(request, name));
        if (!result.FileNames.empty())
            result.FileName = result.FileNames.front();
        return result;
    }
    if (!std::holds_alternative<TCancel>(*answer))
        Problem("a message, colour or font answer for a file dialog");
    return {};
}

TColorAnswer TAxoDlgFake::ShowColorDialog(const TColorRequest& request, QWidget* owner)
{
    TDialogCall call;
    call.Kind = TDialogCall::TKind::Color;
    call.Color = request;
    call.Owner = owner;
    const auto answer = Next(call, "colour dialog");
    if (!answer)
        return {false, request.Color};
    // Cancel, a missing answer and a wrong answer kind all return the preset colour as not
    // accepted.
    if (const auto* pick = std::get_if<TColorPick>(&*answer))
        return {true, pick->Color};
    if (!std::holds_alternative<TCancel>(*answer))
        Problem("a message, file or font answer for the colour dialog");
    return {false, request.Color};
}

TFontAnswer TAxoDlgFake::ShowFontDialog(const TFontRequest& request, QWidget* owner)
{
    TDialogCall call;
    call.Kind = TDialogCall::TKind::Font;
    call.Font = request;
    call.Owner = owner;
    const auto answer = Next(call, "font dialog");
    if (!answer)
        return {false, request.Font};
    if (const auto* pick = std::get_if<TFontPick>(&*answer)) {
        QFont font;
        // Rebuilds the font from the text stored by ChooseFont.
        font.fromString(QString::fromStdString(pick->Font));
        return {true, font};
    }
    if (!std::holds_alternative<TCancel>(*answer))
        Problem("a message, file or colour answer for the font dialog");
    return {false, request.Font};
}

}  // namespace axo
