// Texts that every three-language table lists: the captions and button texts of the platform's
// dialogs, and the file types of the common file dialogs.
#pragma once

#include "common/uLanguage1V2.h"

#include <span>

class QDialogButtonBox;

namespace axo {

namespace sharedtext {
// Message boxes.
extern TTextRef MsgDlgAll;
extern TTextRef MsgDlgNoToAll;
extern TTextRef MsgDlgYesToAll;
extern TTextRef MsgDlgWarning;
extern TTextRef MsgDlgError;
extern TTextRef MsgDlgInformation;
extern TTextRef MsgDlgConfirm;
extern TTextRef MsgDlgYes;
extern TTextRef MsgDlgNo;
extern TTextRef MsgDlgOK;
extern TTextRef MsgDlgCancel;
extern TTextRef MsgDlgHelp;
extern TTextRef MsgDlgAbort;
extern TTextRef MsgDlgRetry;
extern TTextRef MsgDlgIgnore;
// Standard buttons of the windows' own dialogs.
extern TTextRef OKButton;
extern TTextRef CancelButton;
extern TTextRef YesButton;
extern TTextRef NoButton;
extern TTextRef HelpButton;
extern TTextRef CloseButton;
extern TTextRef IgnoreButton;
extern TTextRef RetryButton;
extern TTextRef AbortButton;
extern TTextRef AllButton;
// File types of the file dialogs; each program lists the ones it uses among its window texts.
extern TTextRef AxoFile;      // "AXO Datei"
extern TTextRef AxoTemplate;  // "AXO Vorlage"
}  // namespace sharedtext

// The 25 rows of the platform's dialog texts, for every three-language table.
std::span<const TLanguageRes> SharedDialogRows();
const TLanguageRes& AxoFileRow();
const TLanguageRes& AxoTemplateRow();

// Gives the standard buttons of a button box the texts of the chosen language.
void ApplyStandardButtonTexts(QDialogButtonBox& box);

}  // namespace axo
