/*
 * Defines the shared text references, each constructed with its German text, and three-language
 * rows that pair each reference with its English, German and French texts. SharedDialogRows,
 * AxoFileRow and AxoTemplateRow hand these rows to the language tables. ApplyStandardButtonTexts
 * maps the standard buttons of a button box to their references and sets each present button's
 * text through LoadLangString.
 */
#include "common/uSharedTexts.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include <array>
#include <utility>

namespace axo {

namespace sharedtext {
// Each starting text equals the German column of the reference's row below.
TTextRef MsgDlgAll("&Alle");
TTextRef MsgDlgNoToAll("&Alle Nein");
TTextRef MsgDlgYesToAll("A&lle Ja");
TTextRef MsgDlgWarning("Warnung");
TTextRef MsgDlgError("Fehler");
TTextRef MsgDlgInformation("Informationen");
TTextRef MsgDlgConfirm("Bestätigung");
TTextRef MsgDlgYes("&Ja");
TTextRef MsgDlgNo("&Nein");
TTextRef MsgDlgOK("OK");
TTextRef MsgDlgCancel("Abbrechen");
TTextRef MsgDlgHelp("&Hilfe");
TTextRef MsgDlgAbort("&Abbrechen");
TTextRef MsgDlgRetry("&Wiederholen");
TTextRef MsgDlgIgnore("&Ignorieren");
TTextRef OKButton("OK");
TTextRef CancelButton("Abbrechen");
TTextRef YesButton("&Ja");
TTextRef NoButton("&Nein");
TTextRef HelpButton("&Hilfe");
TTextRef CloseButton("&Schließen");
TTextRef IgnoreButton("&Ignorieren");
TTextRef RetryButton("&Wiederholen");
TTextRef AbortButton("&Abbrechen");
TTextRef AllButton("&Alle");
TTextRef AxoFile("AXO Datei");
TTextRef AxoTemplate("AXO Vorlage");
}  // namespace sharedtext

namespace {
using namespace sharedtext;

// Message box texts and button texts are separate references even where their words match, so each
// row can carry its own translation; the 15 message box rows and 10 button rows make the 25 the
// header states.
const TLanguageRes kDialogRows[] = {
    {&MsgDlgAll, "&All", "&Alle", "&Tout"},
    {&MsgDlgNoToAll, "N&o to All", "&Alle Nein", "N&on pour tout"},
    {&MsgDlgYesToAll, "Yes to &All", "A&lle Ja", "Oui pour &tout"},
    {&MsgDlgWarning, "Warning", "Warnung", "Avertissement"},
    {&MsgDlgError, "Error", "Fehler", "Erreur"},
    {&MsgDlgInformation, "Information", "Informationen", "Information"},
    {&MsgDlgConfirm, "Confirm", "Bestätigung", "Confirmer"},
    {&MsgDlgYes, "&Yes", "&Ja", "&Oui"},
    {&MsgDlgNo, "&No", "&Nein", "&Non"},
    {&MsgDlgOK, "OK", "OK", "OK"},
    {&MsgDlgCancel, "Cancel", "Abbrechen", "Annuler"},
    {&MsgDlgHelp, "&Help", "&Hilfe", "&Aide"},
    {&MsgDlgAbort, "&Abort", "&Abbrechen", "&Annuler"},
    {&MsgDlgRetry, "&Retry", "&Wiederholen", "&Renouveler"},
    {&MsgDlgIgnore, "&Ignore", "&Ignorieren", "&Ignorer"},
    {&OKButton, "OK", "OK", "OK"},
    {&CancelButton, "Cancel", "Abbrechen", "Annuler"},
    {&YesButton, "&Yes", "&Ja", "&Oui"},
    {&NoButton, "&No", "&Nein", "&Non"},
    {&HelpButton, "&Help", "&Hilfe", "&Aide"},
    {&CloseButton, "&Close", "&Schließen", "&Fermer"},
    {&IgnoreButton, "&Ignore", "&Ignorieren", "&Ignorer"},
    {&RetryButton, "&Retry", "&Wiederholen", "&Renouveler"},
    {&AbortButton, "&Abort", "&Abbrechen", "&Annuler"},
    {&AllButton, "&All", "&Alle", "&Tout"},
};

// Kept out of kDialogRows, so a program adds the file type rows only when it uses them.
const TLanguageRes kAxoFileRow{&AxoFile, "AXO file", "AXO Datei", "Fichier AXO"};
const TLanguageRes kAxoTemplateRow{&AxoTemplate, "AXO template", "AXO Vorlage", "Modèle AXO"};

}  // namespace

std::span<const TLanguageRes> SharedDialogRows()
{
    // The span views a static array, so it stays valid for the program's whole run.
    return kDialogRows;
}

const TLanguageRes& AxoFileRow()
{
    return kAxoFileRow;
}

const TLanguageRes& AxoTemplateRow()
{
    return kAxoTemplateRow;
}

void ApplyStandardButtonTexts(QDialogButtonBox& box)
{
    // Built once on first call; AllButton has no entry here, so no standard button gets its text.
    static const std::array<std::pair<QDialogButtonBox::StandardButton, const TTextRef*>, 9> kButtons{{
        {QDialogButtonBox::Ok, &OKButton},
        {QDialogButtonBox::Cancel, &CancelButton},
        {QDialogButtonBox::Yes, &YesButton},
        {QDialogButtonBox::No, &NoButton},
        {QDialogButtonBox::Help, &HelpButton},
        {QDialogButtonBox::Close, &CloseButton},
        {QDialogButtonBox::Ignore, &IgnoreButton},
        {QDialogButtonBox::Retry, &RetryButton},
        {QDialogButtonBox::Abort, &AbortButton},
    }};
    // button(kind) gives nullptr for a button the box lacks, so only present buttons change; the
    // text is looked up at each call, so calling again after a language change updates the
    // buttons.
    for (const auto& [kind, text] : kButtons)
        if (QPushButton* b = box.button(kind))
            b->setText(QString::fromStdString(LoadLangString(*text)));
}

}  // namespace axo
