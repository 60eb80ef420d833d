/*
 * Reads and writes chart templates as INI files, mapping each setting to a section and key and
 * keeping whether the template supplied it. Load and Save both walk ForEachKey, so each key is
 * read and written under the same section and name. They then handle the numbered Text and Curve
 * sections separately. During either call, TOpenScope points file_.Ini at a local INI object. The
 * typed Read and Write helpers act on section_, which each step sets first, so they only work
 * inside Load and Save. A template's curve sections only update curves already in the list,
 * matched by module and channel name.
 */
#include "datafiles/uAxsSettings1V2.h"

#include "common/uAxoReg1V0.h"
#include "platform/uIniFile.h"
#include "platform/uRegHive.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace axo {

namespace {

// A print margin: four keys that share one present flag.
struct TMarginKey {
    // Points into Margins, so the visitor reads and writes one margin while Load counts how many
    // of the four were found.
    std::int32_t* Value;
};

const char* const kTextPrefix = "Text";
const char* const kCurvePrefix = "Curve";

bool StartsWithExactly(std::string_view name, std::string_view prefix)
{
    // substr clamps to the name's length, so a shorter name fails, e.g. "Tex" against "Text".
    return name.substr(0, prefix.size()) == prefix;
}

bool StartsWithAnyCase(std::string_view name, std::string_view prefix)
{
    // The length check comes first so SameRegName never compares a cut prefix against a shorter
    // name.
    return name.size() >= prefix.size() && SameRegName(name.substr(0, prefix.size()), prefix);
}

EAxsFileError FileError(const std::string& what, const std::string& fileName, int error)
{
    const std::string reason = SystemReason(error);
    // With an empty reason, the message ends at the file name; otherwise ": " and the reason
    // follow, e.g. "cannot read the chart template a.axs: reason".
    return EAxsFileError(what + fileName + (reason.empty() ? "" : ": " + reason), fileName, reason);
}

// Points the settings at the open file for the length of one Load or Save.
class TOpenScope {
public:
    // Holds a reference to the slot, so the destructor clears file_.Ini even when a read or write
    // throws, leaving no pointer to the local INI object.
    TOpenScope(TIniFile*& slot, TIniFile& ini) : slot_(slot) { slot_ = &ini; }
    ~TOpenScope() { slot_ = nullptr; }
    TOpenScope(const TOpenScope&) = delete;
    TOpenScope& operator=(const TOpenScope&) = delete;

private:
    TIniFile*& slot_;
};

void SetFont(TAxsSettingsFont& font)
{
    // Arial, size 8, style 0, none of them flagged as present.
    font = {{"Arial", false}, {8, false}, {0, false}};
}

void SetAxis(TAxsSettingsAxis& axis, const char* format)
{
    // Clears every field first, so nothing from an earlier template stays; then sets Auto on and
    // the given format, both unflagged.
    axis = {};
    axis.Format.Value = format;
    axis.Auto.Value = true;
}

void SetCursor(TAxsSettingsCursor& cursor)
{
    cursor = {};
    cursor.XFormat.Value = "0.000";
    cursor.YFormat.Value = "0.000";
}

}  // namespace

std::int32_t ClampAxisChoice(std::int32_t axis)
{
    // For example, -3 gives 0, 5 gives 2, and 1 stays 1.
    return axis < 0 ? 0 : axis > 2 ? 2 : axis;
}

std::int32_t AxisChoiceOrZero(std::int32_t value)
{
    // Unlike ClampAxisChoice, 5 gives 0 here, not 2.
    return value < 0 || value > 2 ? 0 : value;
}

std::int32_t ClampLineWidth(std::int32_t width)
{
    // For example, 0 gives 1, 12 gives 10, and 4 stays 4.
    return width <= 0 ? 1 : width > 10 ? 10 : width;
}

TAxsSettings::TAxsSettings()
{
    // A new object and a reset one hold the same defaults because both go through Reset.
    Reset();
}

TAxsSettings::~TAxsSettings() = default;

void TAxsSettings::Reset()
{
    // Load never adds curves, so the owner must fill Curves after this and before Load for curve
    // sections to take effect.
    Calcs.Clear();
    Curves.Clear();
    Texts.Clear();
    Title = {};
    // These defaults carry a value but Present false, e.g. ShowName is true until a template sets
    // it.
    ShowName = {true, false};
    Foot = {};
    ShowTime = {true, false};
    OnlineRate = {1000, false};
    DispTime = {};
    DispLimits = {};
    ViewCalc = {};
    ViewLimit = {};
    SetFont(FontTitle);
    SetFont(FontAxes);
    SetFont(FontLegend);
    SetFont(FontText);
    SetAxis(BottomAxis, "");
    SetAxis(LeftAxis, "0.000");
    SetAxis(RightAxis, "0.000");
    SetCursor(Cursor1);
    SetCursor(Cursor2);
    Landscape = {true, false};
    Margins = {};
    Proportional = {};
    CheckBoxes = {true, false};
}

// The keys of a template from "General" to "Print" in the order they are written.
template <class Self, class Visit>
void TAxsSettings::ForEachKey(Self& s, Visit&& visit)
{
    // Self may be const or not; this one list drives both Load and Save.
    visit("General", "Title", s.Title);
    visit("General", "ShowName", s.ShowName);
    visit("General", "Foot", s.Foot);
    visit("General", "ShowTime", s.ShowTime);
    visit("General", "OnlineRate", s.OnlineRate);
    visit("General", "DispTime", s.DispTime);
    visit("General", "DispLimits", s.DispLimits);
    visit("General", "ViewCalc", s.ViewCalc);
    visit("General", "ViewLimit", s.ViewLimit);
    const auto font = [&](const char* section, auto& f) {
        visit(section, "Name", f.Name);
        visit(section, "Size", f.Size);
        visit(section, "Style", f.Style);
    };
    font("Font Title", s.FontTitle);
    font("Font Axes", s.FontAxes);
    font("Font Legend", s.FontLegend);
    font("Font Text", s.FontText);
    const auto axis = [&](const char* section, auto& a, bool bottom) {
        visit(section, "Name", a.Name);
        visit(section, "Min", a.Min);
        visit(section, "Max", a.Max);
        visit(section, "Inc", a.Inc);
        visit(section, "Format", a.Format);
        visit(section, "Grid", a.Grid);
        visit(section, "Auto", a.Auto);
        // Only the bottom axis passes true, so the left and right sections never get an XType key.
        if (bottom)
            visit(section, "XType", a.XType);
    };
    axis("Axis Bottom", s.BottomAxis, true);
    axis("Axis Left", s.LeftAxis, false);
    axis("Axis Right", s.RightAxis, false);
    const auto cursor = [&](const char* section, auto& c) {
        visit(section, "Axis", c.Axis);
        visit(section, "Width", c.Width);
        visit(section, "XFormat", c.XFormat);
        visit(section, "YFormat", c.YFormat);
    };
    cursor("Cursor1", s.Cursor1);
    cursor("Cursor2", s.Cursor2);
    visit("Print", "Landscape", s.Landscape);
    // Margins go in as TMarginKey temporaries rather than TAxsInt, since the four share the single
    // Present flag in TAxsMargins.
    visit("Print", "MarginTop", TMarginKey{&s.Margins.Top});
    visit("Print", "MarginLeft", TMarginKey{&s.Margins.Left});
    visit("Print", "MarginRight", TMarginKey{&s.Margins.Right});
    visit("Print", "MarginBottom", TMarginKey{&s.Margins.Bottom});
    visit("Print", "Proportional", s.Proportional);
    visit("Print", "CheckBoxes", s.CheckBoxes);
}

void TAxsSettings::Load(const std::string& fileName)
{
    TIniFile ini(fileName);
    if (ini.ReadFailed())
        throw FileError("cannot read the chart template ", fileName, ini.ReadError());
    TOpenScope open(file_.Ini, ini);
    int margins = 0;
    // The field type picks the reader at compile time. The current value is the default, so a
    // missing key keeps the value but sets Present to false.
    ForEachKey(*this, [&](const char* section, const char* key, auto&& field) {
        // Must be set before each read, because the Read helpers look keys up in section_.
        section_ = section;
        using F = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<F, TAxsStr>)
            field = ReadStr(key, field.Value);
        else if constexpr (std::is_same_v<F, TAxsBool>)
            field = ReadBool(key, field.Value);
        else if constexpr (std::is_same_v<F, TAxsInt>)
            field = ReadInt(key, field.Value);
        else if constexpr (std::is_same_v<F, TAxsFloat>)
            field = ReadFloat(key, field.Value);
        else {
            // Any other type must be a margin; the static_assert stops a new field type from
            // compiling unread.
            static_assert(std::is_same_v<F, TMarginKey>);
            const TAxsInt v = ReadInt(key, *field.Value);
            *field.Value = v.Value;
            margins += v.Present ? 1 : 0;
        }
    });
    // If MarginTop, MarginLeft and MarginRight are found but not MarginBottom, the three values
    // are taken and margins is 3, so Present stays false.
    Margins.Present = margins == 4;
    // Texts and curves come after the fixed keys and set section_ themselves.
    LoadTexts();
    LoadCurves();
}

void TAxsSettings::Save(const std::string& fileName)
{
    // With writeAll_ set, every Write helper writes whatever the Present flag says, so defaults
    // reach the file as well.
    writeAll_ = true;
    // The old file is read first, so that what it holds beyond the template's keys stays.
    TIniFile ini(fileName, TIniMode::Update);
    if (ini.ReadFailed())
        throw FileError("cannot read the chart template ", fileName, ini.ReadError());
    {
        // A failing step still leaves the file flushed: the INI object writes when it goes.
        TOpenScope open(file_.Ini, ini);
        ForEachKey(*this, [&](const char* section, const char* key, auto&& field) {
            section_ = section;
            using F = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<F, TAxsStr>)
                WriteStr(key, field);
            else if constexpr (std::is_same_v<F, TAxsBool>)
                WriteBool(key, field);
            else if constexpr (std::is_same_v<F, TAxsInt>)
                WriteInt(key, field);
            else if constexpr (std::is_same_v<F, TAxsFloat>)
                WriteFloat(key, field);
            else {
                static_assert(std::is_same_v<F, TMarginKey>);
                // The shared margin flag goes with each margin; with writeAll_ set, the margin is
                // written anyway.
                WriteInt(key, {*field.Value, Margins.Present});
            }
        });
        SaveTexts();
        SaveCurves();
    }
    // Runs only after the inner scope has cleared file_.Ini; a failed write throws with the INI
    // object's write error.
    if (!ini.UpdateFile())
        throw FileError("cannot write the chart template ", fileName, ini.WriteError());
}

TAxsBool TAxsSettings::ReadBool(std::string_view key, bool def) const
{
    if (!file_.Ini->ValueExists(section_, key))
        return {def, false};
    // The default also goes to the INI reader for a value it cannot take as a bool.
    return {file_.Ini->ReadBool(section_, key, def), true};
}

TAxsInt TAxsSettings::ReadInt(std::string_view key, std::int32_t def) const
{
    // A value that is there but no number still counts as set by the template.
    if (!file_.Ini->ValueExists(section_, key))
        return {def, false};
    return {file_.Ini->ReadInteger(section_, key, def), true};
}

TAxsFloat TAxsSettings::ReadFloat(std::string_view key, double def) const
{
    if (!file_.Ini->ValueExists(section_, key))
        return {def, false};
    const std::string text = file_.Ini->ReadString(section_, key, "");
    // A NaN default tells a text that is not one number from any number it could hold.
    const double v = text.empty() ? std::nan("") : RegStrToFloat(text, std::nan(""));
    // "" and "abc" give NaN, and "inf" is not finite either, so all return the default with
    // Present false; "2.5" gives {2.5, true}. Unlike ReadInt, a float that is no number counts as
    // absent.
    if (!std::isfinite(v))
        return {def, false};
    return {v, true};
}

TAxsStr TAxsSettings::ReadStr(std::string_view key, const std::string& def) const
{
    // The INI layer already removes one pair of enclosing quotes.
    if (!file_.Ini->ValueExists(section_, key))
        return {def, false};
    return {file_.Ini->ReadString(section_, key, def), true};
}

void TAxsSettings::WriteBool(std::string_view key, const TAxsBool& value)
{
    // Writes only a value the template had, or every value when writeAll_ is set.
    if (writeAll_ || value.Present)
        file_.Ini->WriteBool(section_, key, value.Value);
}

void TAxsSettings::WriteInt(std::string_view key, const TAxsInt& value)
{
    if (writeAll_ || value.Present)
        file_.Ini->WriteInteger(section_, key, value.Value);
}

void TAxsSettings::WriteFloat(std::string_view key, const TAxsFloat& value)
{
    // Floats pass through WriteStr, so they are stored quoted like texts and read back as text by
    // ReadFloat; the Present flag is carried over.
    WriteStr(key, {FloatToRegStr(value.Value, "0"), value.Present});
}

void TAxsSettings::WriteStr(std::string_view key, const TAxsStr& value)
{
    // Templates store texts in single quotes, so blanks and quotes at the ends survive reading.
    if (writeAll_ || value.Present)
        file_.Ini->WriteQuotedString(section_, key, value.Value);
}

std::vector<std::string> TAxsSettings::SectionsStartingWith(std::string_view prefix) const
{
    std::vector<std::string> names;
    // Any section whose name begins with the prefix counts, e.g. "Text7" but also "Texts"; each
    // kept name is moved out of the returned list.
    for (std::string& name : file_.Ini->ReadSections())
        if (StartsWithExactly(name, prefix))
            names.push_back(std::move(name));
    return names;
}

void TAxsSettings::EraseSectionsStartingWith(std::string_view prefix)
{
    // Without regard to case, so a stale "text0" cannot take in the keys of "Text0".
    for (const std::string& name : file_.Ini->ReadSections())
        if (StartsWithAnyCase(name, prefix))
            file_.Ini->EraseSection(name);
}

void TAxsSettings::LoadTexts()
{
    // Unlike Curves, the text list is rebuilt from the file in section order. A missing key gives
    // "" or 1, flagged absent.
    Texts.Clear();
    for (const std::string& name : SectionsStartingWith(kTextPrefix)) {
        section_ = name;
        Texts.Add({ReadStr("Text", ""), ReadInt("X", 1), ReadInt("Y", 1)});
    }
}

void TAxsSettings::SaveTexts()
{
    // Erases all old text sections first, so a template that held five texts and now saves two
    // keeps no Text2 to Text4; the rest are renumbered from Text0.
    EraseSectionsStartingWith(kTextPrefix);
    for (int i = 0; i < Texts.Count(); ++i) {
        const TAxsText& t = Texts.GetText(i);
        section_ = kTextPrefix + std::to_string(i);
        WriteStr("Text", t.Text);
        WriteInt("X", t.X);
        WriteInt("Y", t.Y);
    }
}

void TAxsSettings::LoadCurves()
{
    // Sections are collected once for all curves and dropped at the end, so FindCurveSection never
    // sees a list from an earlier load.
    curveSections_.clear();
    for (const std::string& name : SectionsStartingWith(kCurvePrefix)) {
        section_ = name;
        curveSections_.push_back({name, ReadStr("ModulName", "").Value, ReadStr("ChannelName", "").Value});
    }
    for (int i = 0; i < Curves.Count(); ++i) {
        TAxsSettingsCurve& curve = Curves.GetCurve(i);
        // A curve with module "M1" and channel "T1" takes section {M1, T1} with its title. Failing
        // that, the first section with channel "T1" and any module is used, without the title.
        if (const int k = FindCurveSection(TCurveMatch::ByModule, i); k >= 0) {
            section_ = curveSections_[static_cast<std::size_t>(k)].Name;
            ReadCurve(curve, true);
        } else if (const int c = FindCurveSection(TCurveMatch::ByChannel, i); c >= 0) {
            section_ = curveSections_[static_cast<std::size_t>(c)].Name;
            ReadCurve(curve, false);
        }
    }
    curveSections_.clear();
}

int TAxsSettings::FindCurveSection(TCurveMatch match, int curve) const
{
    const TAxsSettingsCurve& c = Curves.GetCurve(curve);
    // A curve that lacks either name matches no section.
    if (c.ModulName.Value.empty() || c.ChannelName.Value.empty())
        return -1;
    for (std::size_t k = 0; k < curveSections_.size(); ++k) {
        const TCurveSection& s = curveSections_[k];
        // The first match in file order wins, so a later section with the same names is ignored.
        if (s.ChannelName == c.ChannelName.Value &&
            (match == TCurveMatch::ByChannel || s.ModulName == c.ModulName.Value))
            return static_cast<int>(k);
    }
    return -1;
}

void TAxsSettings::ReadCurve(TAxsSettingsCurve& curve, bool withTitle)
{
    if (withTitle)
        curve.Title = ReadStr("Title", curve.Title.Value);
    curve.Axis = ReadInt("Axis", curve.Axis.Value);
    curve.Color = ReadInt("Color", curve.Color.Value);
    curve.Width = ReadInt("Width", curve.Width.Value);
    curve.Type = ReadInt("Type", curve.Type.Value);
    curve.Format = ReadStr("Format", curve.Format.Value);
    // Clamping after the read keeps the Present flag; e.g. a stored Width of 0 becomes 1 and a
    // Type of 5 becomes 0.
    curve.Axis.Value = ClampAxisChoice(curve.Axis.Value);
    curve.Width.Value = ClampLineWidth(curve.Width.Value);
    curve.Type.Value = AxisChoiceOrZero(curve.Type.Value);
}

void TAxsSettings::SaveCurves()
{
    // Old curve sections of any case go first, then Curve0 onwards is written per list entry; Unit
    // is never written.
    EraseSectionsStartingWith(kCurvePrefix);
    for (int i = 0; i < Curves.Count(); ++i) {
        const TAxsSettingsCurve& c = Curves.GetCurve(i);
        section_ = kCurvePrefix + std::to_string(i);
        WriteStr("ModulName", c.ModulName);
        WriteStr("ChannelName", c.ChannelName);
        WriteStr("Title", c.Title);
        WriteInt("Axis", c.Axis);
        WriteInt("Color", c.Color);
        WriteInt("Width", c.Width);
        WriteInt("Type", c.Type);
        WriteStr("Format", c.Format);
    }
}

}  // namespace axo
