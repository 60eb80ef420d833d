// Chart templates (".axs"): the look of a chart (title, fonts, axes, cursors, print page, free texts,
// one entry per curve) held value by value with a flag that tells whether a template set it, and
// read and written as an INI file.
#pragma once

#include "platform/uOutputFile.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace axo {

class TIniFile;

struct TAxsStr {
    std::string Value;
    bool Present = false;
};
struct TAxsBool {
    bool Value = false;
    bool Present = false;
};
struct TAxsInt {
    std::int32_t Value = 0;
    bool Present = false;
};
struct TAxsFloat {
    double Value = 0;
    bool Present = false;
};

struct TAxsSettingsFont {
    TAxsStr Name;
    TAxsInt Size;
    TAxsInt Style;
};

struct TAxsSettingsAxis {
    TAxsStr Name;
    TAxsBool Auto;
    TAxsFloat Min;
    TAxsFloat Max;
    TAxsFloat Inc;
    TAxsStr Format;
    TAxsBool Grid;
    TAxsInt XType;  // bottom axis only
};

struct TAxsSettingsCursor {
    TAxsInt Axis;
    TAxsInt Width;
    TAxsStr XFormat;
    TAxsStr YFormat;
};

struct TAxsText {
    TAxsStr Text;
    TAxsInt X;
    TAxsInt Y;
};

// Axis: 0 hidden, 1 left, 2 right. Width 1..10, Type 0..2. A Color of -1 set before loading and
// still there afterwards means "keep the chart's colour". Unit is never written to a template.
struct TAxsSettingsCurve {
    TAxsStr ModulName;
    TAxsStr ChannelName;
    TAxsStr Unit;
    TAxsStr Title;
    TAxsInt Axis;
    TAxsInt Color;
    TAxsInt Width;
    TAxsInt Type;
    TAxsStr Format;
};

struct TAxsMargins {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    bool Present = false;  // all four came from a template
};

template <class T>
class TAxsList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    int Add(T item)
    {
        items_.push_back(std::move(item));
        return Count() - 1;
    }
    void Clear() { items_.clear(); }
    T& Item(int i) { return items_.at(static_cast<std::size_t>(i)); }
    const T& Item(int i) const { return items_.at(static_cast<std::size_t>(i)); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<T> items_;
};

class TAxsSettingsCurveList : public TAxsList<TAxsSettingsCurve> {
public:
    TAxsSettingsCurve& GetCurve(int i) { return Item(i); }
    const TAxsSettingsCurve& GetCurve(int i) const { return Item(i); }
};

class TAxsTextList : public TAxsList<TAxsText> {
public:
    TAxsText& GetText(int i) { return Item(i); }
    const TAxsText& GetText(int i) const { return Item(i); }
};

// Calculated curves of the chart: held for the chart's owner, never stored in templates.
using TAxsCalcList = TAxsList<std::string>;

// A template file that exists but cannot be read, or cannot be written.
class EAxsFileError : public EFileError {
public:
    using EFileError::EFileError;
};

// The limits a template's curve values are held to (also the viewer's choice lists).
std::int32_t ClampAxisChoice(std::int32_t axis);    // below 0 gives 0, above 2 gives 2
std::int32_t AxisChoiceOrZero(std::int32_t value);  // outside 0..2 gives 0
std::int32_t ClampLineWidth(std::int32_t width);    // 0 or below gives 1, above 10 gives 10

class TAxsSettings {
public:
    TAxsSettings();
    virtual ~TAxsSettings();
    TAxsSettings(const TAxsSettings&) = default;
    TAxsSettings& operator=(const TAxsSettings&) = default;

    // Empties the curve, text and calculation lists and sets every value to its default.
    void Reset();
    // Reads a template over the current values; a missing file or key leaves them as they are.
    void Load(const std::string& fileName);
    // Writes every value, the texts and the curves, updating an existing file in place.
    void Save(const std::string& fileName);

    TAxsStr Title;
    TAxsBool ShowName;
    TAxsStr Foot;
    TAxsBool ShowTime;
    TAxsBool Landscape;
    TAxsBool Proportional;
    TAxsBool CheckBoxes;
    TAxsMargins Margins;
    TAxsInt OnlineRate;  // ms
    TAxsInt DispTime;    // s
    TAxsBool DispLimits;
    TAxsBool ViewCalc;
    TAxsBool ViewLimit;
    TAxsSettingsFont FontTitle;
    TAxsSettingsFont FontAxes;
    TAxsSettingsFont FontLegend;
    TAxsSettingsFont FontText;
    TAxsSettingsCurveList Curves;
    TAxsSettingsAxis BottomAxis;
    TAxsSettingsAxis LeftAxis;
    TAxsSettingsAxis RightAxis;
    TAxsSettingsCursor Cursor1;
    TAxsSettingsCursor Cursor2;
    TAxsCalcList Calcs;
    TAxsTextList Texts;

protected:
    enum class TCurveMatch { ByModule, ByChannel };

    // Typed access to the current section of the open file.
    TAxsBool ReadBool(std::string_view key, bool def) const;
    TAxsInt ReadInt(std::string_view key, std::int32_t def) const;
    TAxsFloat ReadFloat(std::string_view key, double def) const;
    TAxsStr ReadStr(std::string_view key, const std::string& def) const;
    void WriteBool(std::string_view key, const TAxsBool& value);
    void WriteInt(std::string_view key, const TAxsInt& value);
    void WriteFloat(std::string_view key, const TAxsFloat& value);
    void WriteStr(std::string_view key, const TAxsStr& value);

    void LoadTexts();
    void SaveTexts();
    void LoadCurves();
    void SaveCurves();
    // Index into the curve sections collected by LoadCurves, or -1.
    int FindCurveSection(TCurveMatch match, int curve) const;
    void ReadCurve(TAxsSettingsCurve& curve, bool withTitle);

private:
    struct TCurveSection {
        std::string Name;
        std::string ModulName;
        std::string ChannelName;
    };
    template <class Self, class Visit>
    static void ForEachKey(Self& self, Visit&& visit);
    std::vector<std::string> SectionsStartingWith(std::string_view prefix) const;  // exact case
    void EraseSectionsStartingWith(std::string_view prefix);                       // any case

    // Open only during Load and Save; copies never share it.
    struct TOpenFile {
        TIniFile* Ini = nullptr;
        TOpenFile() = default;
        TOpenFile(const TOpenFile&) {}
        TOpenFile& operator=(const TOpenFile&) { return *this; }
    };
    TOpenFile file_;
    std::string section_;
    bool writeAll_ = false;
    std::vector<TCurveSection> curveSections_;
};

}  // namespace axo
