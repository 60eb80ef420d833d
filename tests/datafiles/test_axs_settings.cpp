// Chart templates: defaults, the file's keys and value forms, the curve clamps and curve matching.
#include "datafiles/uAxsSettings1V2.h"
#include "tests/support/support_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace axo {
namespace {

using test::ReadText;
using test::TScratchDir;
using test::WriteText;

// Splits at '\n' and drops the separators; a final newline adds no empty last line, while an empty
// line in the middle comes out as "".
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto nl = text.find('\n', start);
        // For the last line nl is npos, so nl - start is huge and substr takes the rest of the
        // text.
        lines.push_back(text.substr(start, nl - start));
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

// "Section/Key" for every entry line, in file order.
std::vector<std::string> EntryOrder(const std::string& text)
{
    std::vector<std::string> order;
    std::string section;
    for (const std::string& l : Lines(text)) {
        // The section name is the text between '[' and the first ']'; lines before any header get
        // an empty section, so "Key=1" there yields "/Key".
        if (l.starts_with('['))
            section = l.substr(1, l.find(']') - 1);
        else if (const auto eq = l.find('='); eq != std::string::npos)
            order.push_back(section + "/" + l.substr(0, eq));
    }
    return order;
}

// Header names only, in file order, with duplicates kept.
std::vector<std::string> SectionNames(const std::string& text)
{
    std::vector<std::string> names;
    for (const std::string& l : Lines(text))
        if (l.starts_with('['))
            names.push_back(l.substr(1, l.find(']') - 1));
    return names;
}

// Sets marker values (axis 1, colour -1, width 3, format "keep") so a test can tell which fields
// Load overwrote from a matching curve section and which it left alone.
TAxsSettingsCurve Curve(std::string modul, std::string channel, std::string title = "title")
{
    TAxsSettingsCurve c;
    c.ModulName.Value = std::move(modul);
    c.ChannelName.Value = std::move(channel);
    c.Title.Value = std::move(title);
    c.Axis.Value = 1;
    c.Color.Value = -1;
    c.Width.Value = 3;
    c.Format.Value = "keep";
    return c;
}

// A template in the stored form (texts and floats in single quotes), with every section, one unknown
// section and an unknown key.
const char* const kFullTemplate =
    "[General]\n"
    "Title='  Kesselhaus  '\n"
    "ShowName=0\n"
    "Foot='Fuss'\n"
    "ShowTime=0\n"
    "OnlineRate=5000\n"
    "DispTime=3600\n"
    "DispLimits=1\n"
    "ViewCalc=1\n"
    "ViewLimit=1\n"
    "Operator='kept'\n"
    "[Font Title]\nName='Courier New'\nSize=14\nStyle=1\n"
    "[Font Axes]\nName='Tahoma'\nSize=9\nStyle=2\n"
    "[Font Legend]\nName='Verdana'\nSize=10\nStyle=4\n"
    "[Font Text]\nName='Times'\nSize=11\nStyle=8\n"
    "[Axis Bottom]\nName='Zeit'\nMin=' 1.50000000000000E+0000'\nMax=' 6.00000000000000E+0001'\n"
    "Inc=' 1.00000000000000E+0001'\nFormat='hh:nn'\nGrid=1\nAuto=0\nXType=2\n"
    "[Axis Left]\nName='Druck'\nMin='-2.50000000000000E+0000'\nMax=' 2.50000000000000E+0000'\n"
    "Inc=' 5.00000000000000E-0001'\nFormat='0.0'\nGrid=1\nAuto=0\n"
    "[Axis Right]\nName='Temperatur'\nMin=' 0.00000000000000E+0000'\nMax=' 1.00000000000000E+0002'\n"
    "Inc=' 0.00000000000000E+0000'\nFormat='#.#'\nGrid=0\nAuto=1\n"
    "[Cursor1]\nAxis=1\nWidth=2\nXFormat='0.0'\nYFormat='0.00'\n"
    "[Cursor2]\nAxis=2\nWidth=3\nXFormat='0'\nYFormat='0.0E+00'\n"
    "[Print]\nLandscape=0\nMarginTop=10\nMarginLeft=20\nMarginRight=30\nMarginBottom=40\n"
    "Proportional=1\nCheckBoxes=0\n"
    "[Text0]\nText='erste'\nX=5\nY=6\n"
    "[Text1]\nText='zweite'\nX=7\nY=8\n"
    "[Curve0]\nModulName='AXO1234'\nChannelName='Druck'\nTitle='AXO1234, Druck'\n"
    "Axis=1\nColor=255\nWidth=2\nType=1\nFormat='0.00'\n"
    "[Curve1]\nModulName='AXO1234'\nChannelName='Temperatur'\nTitle='AXO1234, Temperatur'\n"
    "Axis=2\nColor=65280\nWidth=4\nType=2\nFormat='0.0'\n"
    "[Calibration]\nOffset=3\n";

// Checks each value kFullTemplate carries, including the blanks inside the quoted Title. Curve 0
// is checked only through the count; curve 1 is checked field by field.
void ExpectFull(const TAxsSettings& s)
{
    EXPECT_EQ(s.Title.Value, "  Kesselhaus  ");
    EXPECT_TRUE(s.Title.Present);
    EXPECT_FALSE(s.ShowName.Value);
    EXPECT_EQ(s.Foot.Value, "Fuss");
    EXPECT_FALSE(s.ShowTime.Value);
    EXPECT_EQ(s.OnlineRate.Value, 5000);
    EXPECT_EQ(s.DispTime.Value, 3600);
    EXPECT_TRUE(s.DispLimits.Value && s.ViewCalc.Value && s.ViewLimit.Value);
    const std::pair<const TAxsSettingsFont*, std::tuple<const char*, int, int>> fonts[] = {
        {&s.FontTitle, {"Courier New", 14, 1}},
        {&s.FontAxes, {"Tahoma", 9, 2}},
        {&s.FontLegend, {"Verdana", 10, 4}},
        {&s.FontText, {"Times", 11, 8}},
    };
    for (const auto& [font, want] : fonts) {
        EXPECT_EQ(font->Name.Value, std::get<0>(want));
        EXPECT_EQ(font->Size.Value, std::get<1>(want));
        EXPECT_EQ(font->Style.Value, std::get<2>(want));
    }
    struct AxisRow {
        const TAxsSettingsAxis* axis;
        const char* name;
        double min, max, inc;
        const char* format;
        bool grid, automatic;
    };
    // These numbers come from the stored float texts, e.g. ' 1.50000000000000E+0000' for 1.5 and
    // '-2.50000000000000E+0000' for -2.5.
    const AxisRow axes[] = {
        {&s.BottomAxis, "Zeit", 1.5, 60, 10, "hh:nn", true, false},
        {&s.LeftAxis, "Druck", -2.5, 2.5, 0.5, "0.0", true, false},
        {&s.RightAxis, "Temperatur", 0, 100, 0, "#.#", false, true},
    };
    for (const AxisRow& r : axes) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.axis->Name.Value, r.name);
        EXPECT_DOUBLE_EQ(r.axis->Min.Value, r.min);
        EXPECT_DOUBLE_EQ(r.axis->Max.Value, r.max);
        EXPECT_DOUBLE_EQ(r.axis->Inc.Value, r.inc);
        EXPECT_TRUE(r.axis->Min.Present && r.axis->Max.Present && r.axis->Inc.Present);
        EXPECT_EQ(r.axis->Format.Value, r.format);
        EXPECT_EQ(r.axis->Grid.Value, r.grid);
        EXPECT_EQ(r.axis->Auto.Value, r.automatic);
    }
    // Only the bottom axis has an XType key.
    EXPECT_EQ(s.BottomAxis.XType.Value, 2);
    EXPECT_EQ(s.Cursor1.Axis.Value, 1);
    EXPECT_EQ(s.Cursor1.Width.Value, 2);
    EXPECT_EQ(s.Cursor1.XFormat.Value, "0.0");
    EXPECT_EQ(s.Cursor2.YFormat.Value, "0.0E+00");
    EXPECT_FALSE(s.Landscape.Value);
    EXPECT_EQ(s.Margins.Top, 10);
    EXPECT_EQ(s.Margins.Left, 20);
    EXPECT_EQ(s.Margins.Right, 30);
    EXPECT_EQ(s.Margins.Bottom, 40);
    EXPECT_TRUE(s.Margins.Present);
    EXPECT_TRUE(s.Proportional.Value);
    EXPECT_FALSE(s.CheckBoxes.Value);
    ASSERT_EQ(s.Texts.Count(), 2);
    EXPECT_EQ(s.Texts.GetText(0).Text.Value, "erste");
    EXPECT_EQ(s.Texts.GetText(1).X.Value, 7);
    EXPECT_EQ(s.Texts.GetText(1).Y.Value, 8);
    ASSERT_EQ(s.Curves.Count(), 2);
    const TAxsSettingsCurve& c1 = s.Curves.GetCurve(1);
    EXPECT_EQ(c1.Title.Value, "AXO1234, Temperatur");
    EXPECT_EQ(c1.Axis.Value, 2);
    EXPECT_EQ(c1.Color.Value, 65280);
    EXPECT_EQ(c1.Width.Value, 4);
    EXPECT_EQ(c1.Type.Value, 2);
    EXPECT_EQ(c1.Format.Value, "0.0");
}

// Load fills curves already in the list from the sections matching their module and channel; it
// does not add curves. So without these two, the template's Curve0 and Curve1 would have nothing
// to fill.
void AddViewerCurves(TAxsSettings& s)
{
    s.Curves.Add(Curve("AXO1234", "Druck"));
    s.Curves.Add(Curve("AXO1234", "Temperatur"));
}

// Every list and two values are changed first, so the test shows that Reset clears them and not
// merely that a fresh object starts at the defaults.
TEST(AxsSettings, ResetGivesTheDefaultsOfEveryKey)
{
    TAxsSettings s;
    s.Curves.Add(Curve("m", "c"));
    s.Texts.Add({});
    s.Calcs.Add("sum");
    s.Title = {"x", true};
    s.Margins = {1, 2, 3, 4, true};
    s.Reset();
    EXPECT_TRUE(s.Curves.Empty() && s.Texts.Empty() && s.Calcs.Empty());
    EXPECT_EQ(s.Title.Value, "");
    EXPECT_FALSE(s.Title.Present);
    // Four booleans default to true and four to false.
    EXPECT_TRUE(s.ShowName.Value && s.ShowTime.Value && s.Landscape.Value && s.CheckBoxes.Value);
    EXPECT_FALSE(s.Proportional.Value || s.DispLimits.Value || s.ViewCalc.Value || s.ViewLimit.Value);
    EXPECT_EQ(s.OnlineRate.Value, 1000);
    EXPECT_EQ(s.DispTime.Value, 0);
    for (const TAxsSettingsFont* f : {&s.FontTitle, &s.FontAxes, &s.FontLegend, &s.FontText}) {
        EXPECT_EQ(f->Name.Value, "Arial");
        EXPECT_EQ(f->Size.Value, 8);
        EXPECT_EQ(f->Style.Value, 0);
    }
    // Only the bottom axis defaults to an empty format; the left and right axes use "0.000".
    EXPECT_EQ(s.BottomAxis.Format.Value, "");
    EXPECT_EQ(s.LeftAxis.Format.Value, "0.000");
    EXPECT_EQ(s.RightAxis.Format.Value, "0.000");
    for (const TAxsSettingsAxis* a : {&s.BottomAxis, &s.LeftAxis, &s.RightAxis}) {
        EXPECT_TRUE(a->Auto.Value);
        EXPECT_FALSE(a->Grid.Value);
        EXPECT_EQ(a->Min.Value, 0);
    }
    for (const TAxsSettingsCursor* c : {&s.Cursor1, &s.Cursor2}) {
        EXPECT_EQ(c->Axis.Value, 0);
        EXPECT_EQ(c->XFormat.Value, "0.000");
        EXPECT_EQ(c->YFormat.Value, "0.000");
    }
    EXPECT_EQ(s.Margins.Top + s.Margins.Left + s.Margins.Right + s.Margins.Bottom, 0);
    EXPECT_FALSE(s.Margins.Present);
}

// A round trip through the same file: loading, checking, saving over it, loading again and
// checking again must give identical values.
TEST(AxsSettings, HandWrittenTemplateLoadsSavesAndLoadsAgainUnchanged)
{
    TScratchDir dir;
    const std::string file = dir.File("chart.axs");
    WriteText(file, kFullTemplate);

    TAxsSettings first;
    AddViewerCurves(first);
    first.Load(file);
    ExpectFull(first);

    // Saves over the file it loaded, so the old file's unknown section and key can be carried into
    // the new one.
    first.Save(file);
    const std::string saved = ReadText(file);
    TAxsSettings second;
    AddViewerCurves(second);
    second.Load(file);
    ExpectFull(second);

    // Written in the stored form, every line of the template is found again as it stood; what the
    // template does not know about stays where it was.
    const std::vector<std::string> savedLines = Lines(saved);
    // Verbatim lines, so this also covers the unknown key Operator='kept' and the exact padding of
    // every stored float.
    for (const std::string& line : Lines(kFullTemplate))
        EXPECT_NE(std::find(savedLines.begin(), savedLines.end(), line), savedLines.end()) << line;
    // The unknown section keeps its key directly under its header.
    EXPECT_NE(saved.find("[Calibration]\nOffset=3"), std::string::npos);
    // Save adds no key the template did not have, such as a "Unit" key.
    EXPECT_EQ(saved.find("Unit="), std::string::npos);
}

// One text and one curve are added so that one Text0 and one Curve0 section must appear; no calc
// is added.
TEST(AxsSettings, SaveWritesEveryKeyInTableOrder)
{
    TScratchDir dir;
    const std::string file = dir.File("fresh.axs");
    TAxsSettings s;
    // The braces are the Text, X and Y fields of one text, each as a {value, present} pair.
    s.Texts.Add({{"t", true}, {1, true}, {2, true}});
    s.Curves.Add(Curve("AXO1", "Druck"));
    s.Save(file);

    std::vector<std::string> want = {"General/Title",      "General/ShowName",   "General/Foot",
                                     "General/ShowTime",   "General/OnlineRate", "General/DispTime",
                                     "General/DispLimits", "General/ViewCalc",   "General/ViewLimit"};
    for (const char* font : {"Font Title", "Font Axes", "Font Legend", "Font Text"})
        for (const char* key : {"Name", "Size", "Style"})
            want.push_back(std::string(font) + "/" + key);
    for (const char* axis : {"Axis Bottom", "Axis Left", "Axis Right"}) {
        for (const char* key : {"Name", "Min", "Max", "Inc", "Format", "Grid", "Auto"})
            want.push_back(std::string(axis) + "/" + key);
        // XType comes after the seven common keys, and only for the bottom axis.
        if (std::string(axis) == "Axis Bottom")
            want.push_back("Axis Bottom/XType");
    }
    for (const char* cursor : {"Cursor1", "Cursor2"})
        for (const char* key : {"Axis", "Width", "XFormat", "YFormat"})
            want.push_back(std::string(cursor) + "/" + key);
    for (const char* key :
         {"Landscape", "MarginTop", "MarginLeft", "MarginRight", "MarginBottom", "Proportional", "CheckBoxes"})
        want.push_back(std::string("Print/") + key);
    for (const char* key : {"Text", "X", "Y"})
        want.push_back(std::string("Text0/") + key);
    for (const char* key : {"ModulName", "ChannelName", "Title", "Axis", "Color", "Width", "Type", "Format"})
        want.push_back(std::string("Curve0/") + key);

    const std::string text = ReadText(file);
    // The whole sequence is compared, so any extra, missing or reordered key fails.
    EXPECT_EQ(EntryOrder(text), want);
    // Defaults as written by a fresh template.
    EXPECT_NE(text.find("ShowName=1\n"), std::string::npos);
    EXPECT_NE(text.find("OnlineRate=1000\n"), std::string::npos);
    EXPECT_NE(text.find("Title=''\n"), std::string::npos);
    EXPECT_NE(text.find("Name='Arial'\n"), std::string::npos);
    EXPECT_NE(text.find("Inc=' 0.00000000000000E+0000'\n"), std::string::npos);
    EXPECT_NE(text.find("Format='0.000'\n"), std::string::npos);
}

TEST(AxsSettings, MarginsArePresentOnlyWithAllFourKeys)
{
    TScratchDir dir;
    const std::string file = dir.File("m.axs");
    TAxsSettings s;
    // The braces fill Left, Top, Right, Bottom, then Present, so {20, 10, 30, 40} reads back as
    // Top 10 and Left 20.
    s.Margins = {20, 10, 30, 40, true};
    s.Save(file);
    TAxsSettings back;
    back.Load(file);
    EXPECT_EQ(back.Margins.Top, 10);
    EXPECT_EQ(back.Margins.Left, 20);
    EXPECT_EQ(back.Margins.Right, 30);
    EXPECT_EQ(back.Margins.Bottom, 40);
    EXPECT_TRUE(back.Margins.Present);

    // With only three of the four keys, each value still loads, but Bottom stays 0 and Present is
    // false.
    WriteText(file, "[Print]\nMarginTop=1\nMarginLeft=2\nMarginRight=3\n");
    TAxsSettings three;
    three.Load(file);
    EXPECT_EQ(three.Margins.Top, 1);
    EXPECT_EQ(three.Margins.Left, 2);
    EXPECT_EQ(three.Margins.Right, 3);
    EXPECT_EQ(three.Margins.Bottom, 0);
    EXPECT_FALSE(three.Margins.Present);
}

TEST(AxsSettings, FloatValueForms)
{
    struct Row {
        const char* text;
        double value;  // what Min holds afterwards (it was 7)
        bool present;
    };
    // Single or double quotes, leading blanks and plain decimals are accepted. A comma decimal, an
    // empty value, letters or text after the number are rejected and leave the old 7 with Present
    // false.
    const Row rows[] = {
        {"' 1.50000000000000E+0000'", 1.5, true},
        {"'-1.00000000000000E+0001'", -10, true},
        {"\" 1.50000000000000E+0000\"", 1.5, true},  // double quotes read too
        {"-1.00000000000000E+0001", -10, true},
        {"   2.5E+0003", 2500, true},
        {"0.25", 0.25, true},
        {"1,5", 7, false},  // the point only, whatever the locale
        {"''", 7, false},   // empty
        {"", 7, false},
        {"abc", 7, false},
        {"1.5 x", 7, false},  // nothing after the number
    };
    TScratchDir dir;
    const std::string file = dir.File("f.axs");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        WriteText(file, std::string("[Axis Left]\nMin=") + r.text + "\n");
        TAxsSettings s;
        // Starting at 7 and marked present, a rejected text shows as an unchanged value with
        // Present cleared.
        s.LeftAxis.Min = {7, true};
        s.Load(file);
        EXPECT_DOUBLE_EQ(s.LeftAxis.Min.Value, r.value);
        EXPECT_EQ(s.LeftAxis.Min.Present, r.present);
    }

    // Written form: a sign or a blank, one digit, 14 decimals, 'E', then a signed four-digit
    // exponent; 0.001 becomes " 1.00000000000000E-0003".
    const std::pair<double, const char*> written[] = {
        {1.5, " 1.50000000000000E+0000"},
        {-10, "-1.00000000000000E+0001"},
        {0, " 0.00000000000000E+0000"},
        {0.001, " 1.00000000000000E-0003"},
    };
    for (const auto& [value, text] : written) {
        SCOPED_TRACE(text);
        TAxsSettings s;
        s.LeftAxis.Max.Value = value;
        s.Save(file);
        EXPECT_NE(ReadText(file).find(std::string("Max='") + text + "'\n"), std::string::npos);
        TAxsSettings back;
        back.Load(file);
        EXPECT_DOUBLE_EQ(back.LeftAxis.Max.Value, value);
    }
}

TEST(AxsSettings, IntegerBooleanAndTextValueForms)
{
    struct Row {
        const char* line;  // in [General]
        int onlineRate;    // was 1234
        bool ratePresent;
        bool showName;      // was true
        std::string title;  // was "old"
    };
    // OnlineRate reads decimal, 0x hex and $ hex ($FF is 255). A non-number or empty value keeps
    // 1234 but still sets Present. ShowName=0 gives false, and ShowName=2 leaves it true. Title
    // loses one pair of quotes and keeps the blanks inside them.
    const Row rows[] = {
        {"OnlineRate=2000", 2000, true, true, "old"},
        {"OnlineRate=0x10", 16, true, true, "old"},
        {"OnlineRate=$FF", 255, true, true, "old"},
        {"OnlineRate=schnell", 1234, true, true, "old"},  // present, though not a number
        {"OnlineRate=", 1234, true, true, "old"},
        {"ShowName=0", 1234, false, false, "old"},
        {"ShowName=2", 1234, false, true, "old"},
        {"Title='  blanks  '", 1234, false, true, "  blanks  "},
        {"Title=\"dq\"", 1234, false, true, "dq"},
        {"Title=plain", 1234, false, true, "plain"},
        {"Title=", 1234, false, true, ""},
    };
    TScratchDir dir;
    const std::string file = dir.File("i.axs");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        WriteText(file, std::string("[General]\n") + r.line + "\n");
        TAxsSettings s;
        // OnlineRate starts not present, so rows that set other keys show that an absent key
        // leaves Present false.
        s.OnlineRate = {1234, false};
        s.Title = {"old", false};
        s.Load(file);
        EXPECT_EQ(s.OnlineRate.Value, r.onlineRate);
        EXPECT_EQ(s.OnlineRate.Present, r.ratePresent);
        EXPECT_EQ(s.ShowName.Value, r.showName);
        EXPECT_EQ(s.Title.Value, r.title);
    }
}

TEST(AxsSettings, TextsSurviveSaveAndLoad)
{
    // Blanks, both quote kinds, '=' and ';', and the empty text must all survive unchanged.
    const char* const titles[] = {"  leading", "trailing  ", "'quoted'", "\"dq\"", "a=b;c", ""};
    TScratchDir dir;
    const std::string file = dir.File("t.axs");
    for (const char* title : titles) {
        SCOPED_TRACE(title);
        TAxsSettings s;
        s.Title.Value = title;
        s.Save(file);
        // Save writes the text inside single quotes without escaping, e.g. Title=''quoted'', and
        // loading still returns 'quoted', so only the outer pair is stripped.
        EXPECT_NE(ReadText(file).find(std::string("Title='") + title + "'\n"), std::string::npos);
        TAxsSettings back;
        back.Load(file);
        EXPECT_EQ(back.Title.Value, title);
        EXPECT_TRUE(back.Title.Present);
    }
}

TEST(AxsSettings, CurveValuesAreClampedOnLoad)
{
    struct Row {
        const char* key;
        const char* text;
        int want;
    };
    // Width is clamped into 1..10 and Axis into 0..2. Type outside 0..2 becomes 0 (7 and -1 both
    // give 0) rather than being clamped.
    const Row rows[] = {
        {"Width", "25", 10}, {"Width", "10", 10}, {"Width", "0", 1}, {"Width", "-4", 1}, {"Width", "1", 1},
        {"Axis", "-3", 0},   {"Axis", "5", 2},    {"Axis", "2", 2},  {"Axis", "0", 0},   {"Type", "7", 0},
        {"Type", "-1", 0},   {"Type", "2", 2},    {"Type", "1", 1},
    };
    TScratchDir dir;
    const std::string file = dir.File("c.axs");
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.key) + "=" + r.text);
        // ModulName and ChannelName match the curve added below, so this section applies to it.
        WriteText(file, std::string("[Curve0]\nModulName=M\nChannelName=C\n") + r.key + "=" + r.text + "\n");
        TAxsSettings s;
        s.Curves.Add(Curve("M", "C"));
        s.Load(file);
        const TAxsSettingsCurve& c = s.Curves.GetCurve(0);
        const int got = std::string(r.key) == "Width"  ? c.Width.Value
                        : std::string(r.key) == "Axis" ? c.Axis.Value
                                                       : c.Type.Value;
        EXPECT_EQ(got, r.want);
    }
}

TEST(AxsSettings, ChoiceClamps)
{
    // Example for value 3: ClampAxisChoice gives 2, AxisChoiceOrZero gives 0 because anything
    // outside 0..2 maps to 0, and ClampLineWidth keeps 3 within 1..10.
    const std::tuple<int, int, int, int> rows[] = {
        // value, ClampAxisChoice, AxisChoiceOrZero, ClampLineWidth
        {-5, 0, 0, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 2, 0, 3}, {10, 2, 0, 10}, {11, 2, 0, 10},
    };
    for (const auto& [v, axis, orZero, width] : rows) {
        EXPECT_EQ(ClampAxisChoice(v), axis) << v;
        EXPECT_EQ(AxisChoiceOrZero(v), orZero) << v;
        EXPECT_EQ(ClampLineWidth(v), width) << v;
    }
}

TEST(AxsSettings, CurvesFindTheirSection)
{
    // Curve0 and Curve2 share channel Druck under different modules; "curve3" is lower case and
    // Curve4 has empty names, giving the edge cases below.
    const char* const file_text =
        "[Curve0]\nModulName=AXO1\nChannelName=Druck\nTitle=T-Druck\nAxis=2\nColor=255\nWidth=5\nType=1\nFormat=0.0\n"
        "[Curve1]\nModulName=AXO2\nChannelName=Temp\nTitle=T-Temp\nAxis=0\nColor=16711680\nWidth=7\nType=2\n"
        "Format=0.00\n"
        "[Curve2]\nModulName=AXO9\nChannelName=Druck\nTitle=T-Druck9\nAxis=1\nColor=1\nWidth=9\nType=0\n"
        "[curve3]\nModulName=AXO3\nChannelName=Feuchte\nAxis=2\n"
        "[Curve4]\nModulName=\nChannelName=\nAxis=2\n";
    struct Row {
        const char* modul;
        const char* channel;
        const char* title;
        int axis, color, width, type;
        const char* format;
    };
    // Unmatched curves keep title "title", axis 1, colour -1, width 3, type 0, format "keep".
    const Row rows[] = {
        {"AXO1", "Druck", "T-Druck", 2, 255, 5, 1, "0.0"},     // module and channel
        {"AXO9", "Druck", "T-Druck9", 1, 1, 9, 0, "keep"},     // the later section with the module
        {"AXO7", "Temp", "title", 0, 16711680, 7, 2, "0.00"},  // channel of another logger: no title
        {"AXO1", "Druck", "T-Druck", 2, 255, 5, 1, "0.0"},     // one section serves two curves
        {"AXO1", "Frequenz", "title", 1, -1, 3, 0, "keep"},    // no section
        {"AXO3", "Feuchte", "title", 1, -1, 3, 0, "keep"},     // "curve3" is not a curve section
        {"", "Druck", "title", 1, -1, 3, 0, "keep"},           // empty module matches nothing
        {"AXO1", "", "title", 1, -1, 3, 0, "keep"},            // empty channel matches nothing
        {"axo1", "Druck", "title", 2, 255, 5, 1, "0.0"},       // module names compare exactly
    };
    TScratchDir dir;
    const std::string file = dir.File("curves.axs");
    WriteText(file, file_text);
    TAxsSettings s;
    // All nine curves are added before a single Load, so each is matched on its own and one
    // section may serve several curves.
    for (const Row& r : rows)
        s.Curves.Add(Curve(r.modul, r.channel));
    // A section matching module and channel wins over one matching only the channel: AXO1/Druck
    // takes Curve0, AXO9/Druck takes Curve2. A channel-only match fills axis, colour, width, type
    // and format but not the title, as AXO7/Temp and axo1/Druck show. Keys missing from the
    // section, like Curve2's Format, keep the curve's value.
    s.Load(file);
    // The count is unchanged, so Load neither added curves for the file's sections nor dropped
    // any.
    ASSERT_EQ(s.Curves.Count(), static_cast<int>(std::size(rows)));
    for (int i = 0; i < s.Curves.Count(); ++i) {
        const Row& r = rows[i];
        const TAxsSettingsCurve& c = s.Curves.GetCurve(i);
        SCOPED_TRACE(std::to_string(i) + ": " + r.modul + "/" + r.channel);
        EXPECT_EQ(c.Title.Value, r.title);
        EXPECT_EQ(c.Axis.Value, r.axis);
        EXPECT_EQ(c.Color.Value, r.color);
        EXPECT_EQ(c.Width.Value, r.width);
        EXPECT_EQ(c.Type.Value, r.type);
        EXPECT_EQ(c.Format.Value, r.format);
    }
}

TEST(AxsSettings, SaveReplacesEveryCurveAndTextSection)
{
    TScratchDir dir;
    const std::string file = dir.File("many.axs");
    // Six Curve and six Text sections, plus a lower-case curve9, an upper-case TEXT7 and an
    // unrelated Keep section.
    std::string text = "[Keep]\nA=1\n";
    for (int i = 0; i < 6; ++i)
        text += "[Curve" + std::to_string(i) + "]\nModulName=M\nChannelName=C" + std::to_string(i) + "\n" + "[Text" +
                std::to_string(i) + "]\nText=t\n";
    text += "[curve9]\nAxis=1\n[TEXT7]\nText=x\n";
    WriteText(file, text);

    TAxsSettings s;
    s.Curves.Add(Curve("M", "A"));
    s.Curves.Add(Curve("M", "B"));
    s.Texts.Add({{"only", true}, {1, true}, {1, true}});
    s.Save(file);

    std::vector<std::string> curves, texts;
    bool keep = false;
    // Both spellings of each prefix are collected, so any old section left behind in either case
    // would show up.
    for (const std::string& name : SectionNames(ReadText(file))) {
        keep = keep || name == "Keep";
        if (name.size() >= 5 && (name.substr(0, 5) == "Curve" || name.substr(0, 5) == "curve"))
            curves.push_back(name);
        if (name.size() >= 4 && (name.substr(0, 4) == "Text" || name.substr(0, 4) == "TEXT"))
            texts.push_back(name);
    }
    EXPECT_TRUE(keep);
    // Only the two current curves and the one current text remain: Curve2..5, Text1..5, curve9 and
    // TEXT7 are all gone, while Keep survives.
    EXPECT_EQ(curves, (std::vector<std::string>{"Curve0", "Curve1"}));
    EXPECT_EQ(texts, (std::vector<std::string>{"Text0"}));

    TAxsSettings back;
    back.Load(file);
    ASSERT_EQ(back.Texts.Count(), 1);
    EXPECT_EQ(back.Texts.GetText(0).Text.Value, "only");
}

TEST(AxsSettings, TextsLoadInFileOrderWithDefaultPosition)
{
    TScratchDir dir;
    const std::string file = dir.File("texts.axs");
    // The sections are Text5 then Text1, an empty Other between them, and a lower-case text2,
    // which must be ignored.
    WriteText(file, "[Text5]\nText='b'\nX=3\n[Other]\n[Text1]\nText=a\nY=9\n[text2]\nText=ignored\n");
    TAxsSettings s;
    // This text is not in the file, and its absence afterwards shows that Load replaces the text
    // list.
    s.Texts.Add({{"old", true}, {1, true}, {1, true}});
    s.Load(file);
    // Texts come in file order, not by number; a missing X or Y becomes 1 with Present false.
    ASSERT_EQ(s.Texts.Count(), 2);
    EXPECT_EQ(s.Texts.GetText(0).Text.Value, "b");
    EXPECT_EQ(s.Texts.GetText(0).X.Value, 3);
    EXPECT_EQ(s.Texts.GetText(0).Y.Value, 1);
    EXPECT_FALSE(s.Texts.GetText(0).Y.Present);
    EXPECT_EQ(s.Texts.GetText(1).Text.Value, "a");
    EXPECT_EQ(s.Texts.GetText(1).X.Value, 1);
    EXPECT_EQ(s.Texts.GetText(1).Y.Value, 9);
}

TEST(AxsSettings, MissingFileKeepsValuesAndUnusableFilesRaise)
{
    TScratchDir dir;
    TAxsSettings s;
    s.Title = {"mine", true};
    s.Curves.Add(Curve("M", "C"));
    // A missing file is not an error: values stay, every Present is cleared, and the curves keep
    // their marker width 3.
    s.Load(dir.File("missing.axs"));
    EXPECT_EQ(s.Title.Value, "mine");
    EXPECT_FALSE(s.Title.Present);  // no key: the current value with present False
    EXPECT_EQ(s.Curves.GetCurve(0).Width.Value, 3);

    // A folder cannot be read as a template, a file in a missing folder cannot be written.
    EXPECT_THROW(s.Load(dir.Path()), EAxsFileError);
    EXPECT_THROW(s.Save(dir.File("no/such/folder.axs")), EAxsFileError);
    // The failed save must not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(dir.File("no")));
}

// Saving reads the old file first, whatever name points to it; a FIFO or a device starts empty
// and is written into; a folder is refused with its name and the system's reason.
TEST(AxsSettings, SaveKeepsTheKindOfItsTarget)
{
    namespace fs = std::filesystem;
    TScratchDir dir;
    TAxsSettings s;
    s.Title = {"mine", true};

    WriteText(dir.File("real.axs"), "[Own]\nkept=1\n");
    fs::create_symlink("real.axs", dir.File("link.axs"));
    // The save goes through the link: the link stays a link, and the target keeps its own section
    // at the start with the title added.
    s.Save(dir.File("link.axs"));
    EXPECT_TRUE(fs::is_symlink(dir.File("link.axs")));
    const std::string real = ReadText(dir.File("real.axs"));
    EXPECT_EQ(real.rfind("[Own]\nkept=1\n", 0), 0u) << real;
    EXPECT_NE(real.find("Title='mine'"), std::string::npos) << real;

    const std::string fifo = dir.File("fifo.axs");
    // The read end is opened non-blocking first so that the FIFO has a reader when Save opens it
    // for writing; the output is read back once Save returns.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    s.Save(fifo);
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<std::size_t>(n));
    ::close(reader);
    EXPECT_EQ(got.rfind("[General]\nTitle='mine'\n", 0), 0u) << got;
    // The FIFO is still a FIFO afterwards, not replaced by a regular file.
    EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo);

    s.Save(test::SafeDevice("/dev/null"));

    // Saving to a folder must throw EAxsFileError with the path and the system's reason text, and
    // must leave the folder empty.
    fs::create_directory(dir.File("folder.axs"));
    try {
        s.Save(dir.File("folder.axs"));
        ADD_FAILURE() << "a folder took the template";
    } catch (const EAxsFileError& e) {
        EXPECT_EQ(e.FileName(), dir.File("folder.axs"));
        EXPECT_EQ(e.Reason(), "Is a directory");
    }
    EXPECT_TRUE(fs::is_empty(dir.File("folder.axs")));
}

}  // namespace
}  // namespace axo
