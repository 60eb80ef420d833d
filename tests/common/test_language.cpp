// The language switch: choice of the language, the switch of a program's table and the shared rows.
#include "common/uAxoDlg1V0.h"
#include "common/uLanguage1V1.h"
#include "common/uLanguage1V2.h"
#include "common/uSharedTexts.h"
#include "link/uErrorTextRows.h"
#include "link/uExceptions1V0.h"
#include "platform/uUserLanguage.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <stdexcept>

namespace axo {
namespace {

// Windows language IDs. The low byte is the primary language that PrimaryLangId yields, for
// example 0x0807 gives 7, as de_CH does below.
constexpr int kSwissGerman = 0x0807;
constexpr int kCanadianFrench = 0x0C0C;
constexpr int kJapanese = 0x0411;
constexpr int kUsEnglish = 0x0409;
constexpr int kItalian = 0x0410;

class LanguageTest : public ::testing::Test {
protected:
    // Resets the language module, the faked user language and the chart rows so that no test leaks
    // a switched language into the next.
    void TearDown() override
    {
        ResetLanguageModule();
        SetUserDefaultLangID(std::nullopt);
        SetChartLanguageRows({});
    }
    static void OnWindows(int langId)
    {
        // The module is reset before the user language is faked, so its next choice reads the new
        // ID.
        ResetLanguageModule();
        SetUserDefaultLangID(langId);
    }
};

TEST_F(LanguageTest, SelectLanguageBySettingAndUserLanguage)
{
    struct Row {
        int setting;
        int userLang;
        int threeLanguages;
        int twoLanguages;
    };
    // The three-language SelectLanguage takes settings 0 to 2 as they are. Any other value,
    // negative or large, picks from the user language: German gives 0, French gives 2, anything
    // else gives 1. The two-language version takes only 0 and 1, and otherwise maps German to 0
    // and everything else to 1.
    const Row
        rows
            [] =
                {
                    {-1, kSwissGerman, 0, 0}, {-1, kCanadianFrench, 2, 1},
                    {-1, kJapanese, 1, 1},    {-1, kItalian, 1, 1},
                    {0, kUsEnglish, 0, 0},    {1, kSwissGerman, 1, 1},
                    {2, kSwissGerman, 2, 0},  // 2 is no setting of the two-language module: the user language decides
                    {2, kUsEnglish, 2, 1},    {3, kCanadianFrench, 2, 1},
                    {-5, kSwissGerman, 0, 0},  // negative counts as any other value
                    {1000, kUsEnglish, 1, 1},
                };
    for (const auto& r : rows) {
        OnWindows(r.userLang);
        EXPECT_EQ(SelectLanguage(r.setting), r.threeLanguages) << r.setting << " " << std::hex << r.userLang;
        EXPECT_EQ(lang1v1::SelectLanguage(r.setting), r.twoLanguages) << r.setting << " " << std::hex << r.userLang;
    }
}

TEST_F(LanguageTest, FarEastLocaleFromUserLanguage)
{
    // Japanese and three further IDs count as far east. German, English and French do not. No
    // table is applied, so GetLanguage stays -1.
    const std::pair<int, bool> rows[] = {
        {kJapanese, true},     {0x0804, true},      {0x0412, true},           {0x041E, true},
        {kSwissGerman, false}, {kUsEnglish, false}, {kCanadianFrench, false},
    };
    for (const auto& [langId, farEast] : rows) {
        OnWindows(langId);
        EXPECT_EQ(FarEastLocale(), farEast) << std::hex << langId;
        EXPECT_EQ(GetLanguage(), -1);
    }
}

TEST_F(LanguageTest, UserLanguageFromPosixLocale)
{
    // Italian and the C locale both come out as 9, the same value as en_US.
    const std::pair<const char*, int> rows[] = {
        {"de_CH", 7},  {"de_DE", 7},  {"fr_CA", 12}, {"fr_FR", 12}, {"zh_CN", 4}, {"ja_JP", 17},
        {"ko_KR", 18}, {"th_TH", 30}, {"en_US", 9},  {"it_IT", 9},  {"C", 9},
    };
    for (const auto& [name, primary] : rows)
        EXPECT_EQ(PrimaryLangId(LangIdFromLocale(QLocale(QString::fromLatin1(name)))), primary) << name;
}

TEST_F(LanguageTest, ApplyLanguageSwitchesListedTextsOnly)
{
    TTextRef listed("Datei");
    TTextRef germanReworded("Startzeit");
    TTextRef twoLines("Zeile 1\n\rZeile 2");
    TTextRef beyondLast("Ansicht");
    TTextRef unlisted("Graph");
    // The second argument of ApplyLanguage is the last row index switched. The "Ansicht" row sits
    // at index 3, beyond 2, and keeps its German text.
    const TLanguageRes rows[] = {
        {&listed, "File", "Datei", "Fichier"},
        {&germanReworded, "Start time", "Startzeit:", "Heure de début"},
        {&twoLines, "Line 1\nLine 2", "Zeile 1\nZeile 2", "Ligne 1\nLigne 2"},
        {&beyondLast, "View", "Ansicht", "Affichage"},
    };
    struct Case {
        int setting;
        TLineBreak lineBreak;
        int language;
        const char* listed;
        const char* reworded;
        const char* twoLines;
    };
    // Setting 0 also applies the German column, so "Startzeit" becomes "Startzeit:". Each "\n" in
    // a row is written in the table's line-break style: LfCr gives "\n\r" and CrLf gives "\r\n".
    const Case cases[] = {
        {0, TLineBreak::LfCr, 0, "Datei", "Startzeit:", "Zeile 1\n\rZeile 2"},
        {1, TLineBreak::CrLf, 1, "File", "Start time", "Line 1\r\nLine 2"},
        {2, TLineBreak::LfCr, 2, "Fichier", "Heure de début", "Ligne 1\n\rLigne 2"},
    };
    for (const auto& c : cases) {
        ResetLanguageModule();
        const TLanguageTable table = TLanguageTable(c.lineBreak).Add(rows);
        EXPECT_EQ(ApplyLanguage(table, 2, c.setting), c.language);
        EXPECT_EQ(GetLanguage(), c.language);
        EXPECT_EQ(LoadLangString(listed), c.listed);
        EXPECT_EQ(LoadLangString(germanReworded), c.reworded);
        EXPECT_EQ(LoadLangString(twoLines), c.twoLines);
        EXPECT_EQ(LoadLangString(beyondLast), "Ansicht") << "row after the last index";
        EXPECT_EQ(LoadLangString(unlisted), "Graph");
    }
}

// Rows are bound to their text reference and not to the German wording, so two texts worded alike
// each get their own translation.
TEST_F(LanguageTest, SecondRowsWithTheSameGermanWordingKeepTheirOwnTranslation)
{
    TTextRef first("automatisch");
    TTextRef second("automatisch");
    const TLanguageRes rows[] = {
        {&first, "automatic", "automatisch", "automatique"},
        {&second, "auto", "automatisch", "auto"},
    };
    ApplyLanguage(TLanguageTable().Add(rows), 1);
    EXPECT_EQ(LoadLangString(first), "automatic");
    EXPECT_EQ(LoadLangString(second), "auto");
}

// A second Add with the same reference throws invalid_argument and leaves the table with its one
// row, at index 0.
TEST_F(LanguageTest, TableRefusesATextListedTwice)
{
    TTextRef text("Datei");
    const TLanguageRes row{&text, "File", "Datei", "Fichier"};
    TLanguageTable table;
    table.Add(row);
    EXPECT_THROW(table.Add(row), std::invalid_argument);
    EXPECT_EQ(table.LastIndex(), 0);
}

// A last index of 500 on a one-row table switches that row, as if the whole table had been named.
TEST_F(LanguageTest, LastIndexBeyondTheTableSwitchesTheWholeTable)
{
    TTextRef text("Datei");
    const TLanguageRes row{&text, "File", "Datei", "Fichier"};
    EXPECT_EQ(ApplyLanguage(TLanguageTable().Add(row), 500, 1), 1);
    EXPECT_EQ(LoadLangString(text), "File");
}

// Two-language rows hold German and English. When German is chosen the built-in wording
// "Dateinummer" stays, not the row's "Datei-Nummer". Setting 2 with a French user chooses English.
TEST_F(LanguageTest, TwoLanguageModuleKeepsBuiltInGerman)
{
    TTextRef text("Dateinummer");
    const lang1v1::TLanguageRes rows[] = {{&text, "Datei-Nummer", "File number"}};
    struct Case {
        int setting;
        int userLang;
        const char* wording;
    };
    const Case cases[] = {
        {0, kUsEnglish, "Dateinummer"},
        {1, kSwissGerman, "File number"},
        {2, kSwissGerman, "Dateinummer"},
        {2, kCanadianFrench, "File number"},
    };
    for (const auto& c : cases) {
        OnWindows(c.userLang);
        lang1v1::ApplyLanguage(rows, 0, c.setting);
        EXPECT_EQ(LoadLangString(text), c.wording) << c.setting;
    }
}

// Chart rows are applied along with any table, even an empty one, and also by the two-language
// module. A reset restores the built-in text.
TEST_F(LanguageTest, ChartTextsFollowTheTable)
{
    TTextRef chartText("Achsen");
    const TLanguageRes chartRows[] = {{&chartText, "Axes", "Achsen", "Axes"}};
    SetChartLanguageRows(chartRows);
    ApplyLanguage(TLanguageTable(), 2);
    EXPECT_EQ(LoadLangString(chartText), "Axes");
    ResetLanguageModule();
    EXPECT_EQ(LoadLangString(chartText), "Achsen");
    lang1v1::ApplyLanguage({}, -1, 1);
    EXPECT_EQ(LoadLangString(chartText), "Axes");
}

// After line-break expansion, the German column of each shared row equals its text's built-in
// wording. The row counts are pinned, so adding or removing a shared row shows up here.
TEST_F(LanguageTest, GermanColumnOfTheSharedRowsIsTheBuiltInWording)
{
    TLanguageTable table(TLineBreak::LfCr);
    table.Add(ErrorTextRows()).Add(SharedDialogRows()).Add(AxoFileRow()).Add(AxoTemplateRow());
    EXPECT_EQ(ErrorTextRows().size(), 11u);
    EXPECT_EQ(SharedDialogRows().size(), 25u);
    for (const auto& row : table.Rows())
        EXPECT_EQ(ExpandLineBreaks(row.German, TLineBreak::LfCr), row.Ref->BuiltIn());
}

TEST_F(LanguageTest, SharedRowsSwitchDialogAndErrorTexts)
{
    struct Case {
        int setting;
        TLineBreak lineBreak;
        const char* warning;
        const char* retry;
        const char* portOpen;
        const char* recording;
        const char* other;
    };
    const Case cases[] = {
        {0, TLineBreak::LfCr, "Warnung", "&Wiederholen", "Kann seriellen Port nicht öffnen !",
         "Die Datenaufzeichnung ist aktiv !\n\rBitte stoppen Sie zuerst die Datenaufzeichnung !",
         "Es ist die Exception 99 aufgetreten !\n\rReadFile"},
        {1, TLineBreak::CrLf, "Warning", "&Retry", "Cannot open serial port!",
         "Record is active!\r\nPlease close record first.", "Fatal Exception 99 has occurred!\n\rReadFile"},
        {2, TLineBreak::CrLf, "Avertissement", "&Renouveler", "Impossible d’ouvrir le port série !",
         "L’enregistrement des données est actif !\r\nFermez d’abord l’enregistrement des données, SVP!",
         "L’exception fatale 99 s’est produite !\n\rReadFile"},
    };
    // The module is reset per case, so each setting starts from the built-in German texts.
    for (const auto& c : cases) {
        ResetLanguageModule();
        TLanguageTable table(c.lineBreak);
        table.Add(ErrorTextRows()).Add(SharedDialogRows());
        ApplyLanguage(table, table.LastIndex(), c.setting);
        EXPECT_EQ(MsgDlgCaption(TMsgDlgType::mtWarning), c.warning);
        EXPECT_EQ(MsgDlgButtonText(TMsgDlgBtn::mbRetry), c.retry);
        EXPECT_EQ(ErrorText(err::kPortOpen), c.portOpen);
        EXPECT_EQ(ErrorText(err::kRecording), c.recording);
        EXPECT_EQ(ErrorText(TJobFailure(99, "ReadFile")), c.other);
    }
    // Read after the loop, this still holds the French CrLf switch made by the last case.
    EXPECT_EQ(ErrorText(err::kUnknownModule),
              "Version de module inconnue !\r\nInstallez la nouvelle version du logiciel AXO, SVP\u00a0!");
}

// Without a table the language stays -1 and the texts stay German even for a US English user.
TEST_F(LanguageTest, ProgramWithoutTableStaysGerman)
{
    OnWindows(kUsEnglish);
    EXPECT_EQ(GetLanguage(), -1);
    EXPECT_EQ(MsgDlgCaption(TMsgDlgType::mtError), "Fehler");
    EXPECT_EQ(ErrorText(err::kFormat), "Fehler beim Formatieren !");
}

TEST_F(LanguageTest, LineBreaksInEitherStyle)
{
    struct Row {
        const char* text;
        TLineBreak style;
        const char* expected;
    };
    // Each break, whether written "\n", "\n\r" or "\r\n", becomes one pair in the chosen style.
    // "\n\n" is two breaks, and text without a break is unchanged.
    const Row rows[] = {
        {"a\nb", TLineBreak::CrLf, "a\r\nb"},       {"a\nb", TLineBreak::LfCr, "a\n\rb"},
        {"a\n\rb", TLineBreak::CrLf, "a\r\nb"},     {"a\r\nb", TLineBreak::LfCr, "a\n\rb"},
        {"a\n\nb", TLineBreak::CrLf, "a\r\n\r\nb"}, {"a\n\r\n\rb", TLineBreak::CrLf, "a\r\n\r\nb"},
        {"no break", TLineBreak::CrLf, "no break"}, {"\n", TLineBreak::LfCr, "\n\r"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ExpandLineBreaks(r.text, r.style), r.expected) << r.text;
}

}  // namespace
}  // namespace axo
