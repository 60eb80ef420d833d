/*
 * Builds the viewer's channel labels, keeps channel lists that either own their channels or only
 * refer to them, splits comma texts, and ties a chart template to the chart. TSettings pairs curve
 * i of the template with chart series i and selected channel i. LoadTemplate fills Curves from the
 * selected channels, lets Load overwrite them, then pushes them and the three axis records into
 * the chart through IChartAdapter. CaptureTemplate reads the chart back into the same records for
 * Save. Per-curve setters ignore an index with no series, so a chart with fewer series than
 * channels is tolerated both ways.
 */
#include "datafiles/uChannelSettings.h"

#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace axo {

namespace {

constexpr int kDefaultRate = 1000;
// The rates the viewer offers, in milliseconds; ValidRate accepts OnlineRate only when it equals
// one of them exactly.
constexpr int kValidRates[] = {1000, 2000, 5000, 10000, 20000, 30000, 60000};

bool IsBlankOrControl(char c)
{
    // Every byte at or below the space counts, control characters included; the unsigned cast
    // keeps bytes above 127, such as those of UTF-8 letters, from counting as blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view TrimBlanks(std::string_view s)
{
    // Only the view is narrowed, so the result points into the caller's text and must not outlive
    // it.
    while (!s.empty() && IsBlankOrControl(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlankOrControl(s.back()))
        s.remove_suffix(1);
    return s;
}

struct TAxisBinding {
    TChartAxisKind Kind;
    TAxsSettingsAxis TAxsSettings::*Record;
    bool HasGrid;
};

// Each chart axis is bound to its record in TAxsSettings through a member pointer, so LoadTemplate
// and CaptureTemplate walk all three axes in one loop; the bottom axis has no grid, so its Grid
// value is neither applied nor captured.
constexpr TAxisBinding kAxes[] = {
    {TChartAxisKind::Bottom, &TAxsSettings::BottomAxis, false},
    {TChartAxisKind::Left, &TAxsSettings::LeftAxis, true},
    {TChartAxisKind::Right, &TAxsSettings::RightAxis, true},
};

}  // namespace

std::string TChannel::ModuleLabel(std::uint32_t serialNumber, std::string_view loggerName)
{
    // Example: serial 123 with logger name " Hall 1 " gives "Hall 1, AXO123"; an all-blank name
    // gives just "AXO123".
    const std::string_view name = TrimBlanks(loggerName);
    std::string label = "AXO" + std::to_string(serialNumber);
    return name.empty() ? label : std::string(name) + ", " + label;
}

std::string TChannel::MakeTitle(std::string_view moduleLabel, std::string_view name)
{
    return std::string(moduleLabel) + ", " + std::string(name);
}

TChannelList::TChannelList(bool ownsItems) : ownsItems_(ownsItems) {}

TChannelList::~TChannelList()
{
    Clear();
}

int TChannelList::Add(std::unique_ptr<TChannel> channel)
{
    if (!ownsItems_)
        throw std::logic_error("a channel list that does not own its channels cannot take one over");
    if (!channel)
        throw std::invalid_argument("no channel to add");
    // The raw pointer is taken before the move empties channel; each entry keeps a pointer, so
    // lookups work alike for owning and non-owning lists.
    TChannel* p = channel.get();
    items_.push_back({p, std::move(channel)});
    return Count() - 1;
}

int TChannelList::Add(TChannel& channel)
{
    if (ownsItems_)
        throw std::logic_error("a channel list that owns its channels only takes them over");
    items_.push_back({&channel, nullptr});
    return Count() - 1;
}

TChannel& TChannelList::GetChannel(int i) const
{
    if (i < 0 || i >= Count())
        throw std::out_of_range("channel index " + std::to_string(i) + " out of bounds");
    return *items_[static_cast<std::size_t>(i)].Channel;
}

int TChannelList::IndexOf(const TChannel* channel) const
{
    // Returns the first match; no entry ever holds a null pointer, so a null argument gives -1.
    for (std::size_t k = 0; k < items_.size(); ++k)
        if (items_[k].Channel == channel)
            return static_cast<int>(k);
    return -1;
}

void TChannelList::Delete(int i)
{
    if (i < 0 || i >= Count())
        throw std::out_of_range("channel index " + std::to_string(i) + " out of bounds");
    // The entry is moved out before erasing, so the channel is freed only once the list no longer
    // holds it; entries behind i shift down by one.
    TEntry removed = std::move(items_[static_cast<std::size_t>(i)]);
    items_.erase(items_.begin() + i);
    Notify(removed);
}

int TChannelList::Remove(const TChannel* channel)
{
    const int i = IndexOf(channel);
    if (i >= 0)
        Delete(i);
    return i;
}

void TChannelList::Clear()
{
    // Swapping first leaves the list empty before any channel is freed.
    std::vector<TEntry> removed;
    removed.swap(items_);
    for (TEntry& e : removed)
        Notify(e);
}

void TChannelList::Notify(TEntry& removed)
{
    if (ownsItems_)
        removed.Owned.reset();
    removed.Channel = nullptr;
}

const char* const kAxisValueFormats = "0, 0.0, #.#, #.0, 0.0E+00";
const char* const kLineWidths = "1,2,3,4,5,6,7,8,9,10";
namespace settingstext {
TTextRef AxisChoices("inaktiv,links,rechts");
}

std::vector<std::string> CommaTextItems(std::string_view text)
{
    std::vector<std::string> items;
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < text.size() && IsBlankOrControl(text[i]))
            ++i;
    };
    // Example: a,,b gives "a", "", "b"; x "y""z" w gives "x", y"z, "w"; a trailing comma adds no
    // item, and an empty text gives none.
    skipBlanks();
    while (i < text.size()) {
        std::string item;
        // A quoted item runs to its closing quote, commas and blanks included; an unclosed quote
        // takes the rest of the text.
        if (text[i] == '"') {
            for (++i; i < text.size(); ++i) {
                if (text[i] == '"') {
                    // A doubled quote stands for one quote; the extra ++i skips its second half.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        item += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i];
            }
        } else {
            while (i < text.size() && text[i] != ',' && !IsBlankOrControl(text[i]))
                item += text[i++];
        }
        items.push_back(std::move(item));
        skipBlanks();
        // At most one comma is consumed here, so a second comma in a row starts an empty item.
        if (i < text.size() && text[i] == ',') {
            ++i;
            skipBlanks();
        }
    }
    return items;
}

TSettings::TSettings(IChartAdapter& chart, QTimer& timer, TChannelList& selected)
    : chart_(chart), selected_(selected), timer_(timer)
{
}

int TSettings::CurveCount() const
{
    // The larger count is used, so loops over curves reach every series and every channel even
    // when one side is shorter.
    return std::max(chart_.SeriesCount(), selected_.Count());
}

bool TSettings::ValidCurve(int i) const
{
    return i >= 0 && i < CurveCount();
}

int TSettings::GetCurveAxis(int i) const
{
    if (!HasSeries(i) || !chart_.SeriesActive(i))
        return 0;
    // Hidden and missing series both read as 0; any vertical axis other than Right reads as 1.
    return chart_.SeriesVertAxis(i) == TVertAxis::Right ? 2 : 1;
}

void TSettings::SetCurveAxis(int i, int axis)
{
    if (!HasSeries(i))
        return;
    // 0 only deactivates and keeps the series' axis; 1 and 2 set the axis and then activate; other
    // values change nothing.
    switch (axis) {
    case 0: chart_.SetSeriesActive(i, false); break;
    case 1:
    case 2:
        chart_.SetSeriesVertAxis(i, axis == 1 ? TVertAxis::Left : TVertAxis::Right);
        chart_.SetSeriesActive(i, true);
        break;
    default: break;
    }
}

TColor TSettings::GetCurveColor(int i) const
{
    return HasSeries(i) ? chart_.SeriesColor(i) : 0;
}

void TSettings::SetCurveColor(int i, TColor color)
{
    if (HasSeries(i))
        chart_.SetSeriesColor(i, color);
}

std::string TSettings::GetValueFormat(int i) const
{
    return HasSeries(i) ? chart_.SeriesValueFormat(i) : std::string();
}

void TSettings::SetValueFormat(int i, const std::string& format)
{
    if (HasSeries(i))
        chart_.SetSeriesValueFormat(i, format);
}

int TSettings::GetLineWidth(int i) const
{
    return HasSeries(i) ? chart_.SeriesPenWidth(i) : 0;
}

void TSettings::SetLineWidth(int i, int width)
{
    if (HasSeries(i))
        chart_.SetSeriesPenWidth(i, width);
}

std::string TSettings::GetCurveTitle(int i) const
{
    // The title comes from the channel, so an index past the selected channels reads as empty even
    // when a series exists.
    return HasChannel(i) ? selected_.GetChannel(i).Title : std::string();
}

void TSettings::LoadTemplate(const std::string& fileName, bool activeOnly)
{
    // The curves are filled from the selected channels first, so any curve the template leaves
    // alone keeps these defaults after Load.
    Curves.Clear();
    for (int i = 0; i < selected_.Count(); ++i) {
        const TChannel& ch = selected_.GetChannel(i);
        TAxsSettingsCurve c;
        c.ModulName.Value = ch.ModulName;
        c.ChannelName.Value = ch.Name;
        c.Title.Value = ch.Title;
        // An active channel defaults to the left axis, an inactive one to hidden.
        c.Axis.Value = ch.Active ? 1 : 0;
        // -1 marks a colour the template left unset; it is skipped below, so the chart keeps its
        // own colour.
        c.Color.Value = -1;
        // A curve the template does not name keeps the chart's width and format.
        c.Width.Value = GetLineWidth(i);
        c.Format.Value = GetValueFormat(i);
        Curves.Add(std::move(c));
    }
    Load(fileName);
    // Curves are applied only when Load leaves exactly one per selected channel; otherwise no
    // series or active flag changes, though the axes below are still applied.
    if (Curves.Count() == selected_.Count()) {
        for (int i = 0; i < Curves.Count(); ++i) {
            const TAxsSettingsCurve& c = Curves.GetCurve(i);
            if (activeOnly) {
                selected_.GetChannel(i).Active = c.Axis.Value != 0;
                continue;
            }
            SetCurveAxis(i, c.Axis.Value);
            if (c.Color.Value != -1)
                SetCurveColor(i, c.Color.Value);
            SetLineWidth(i, c.Width.Value);
            SetValueFormat(i, c.Format.Value);
        }
    }
    if (activeOnly)
        return;
    for (const TAxisBinding& b : kAxes) {
        const TAxsSettingsAxis& a = this->*b.Record;
        // Automatic is set before the range, and the range is set only for a fixed axis, because
        // SetAxisMinMax switches automatic off.
        chart_.SetAxisAutomatic(b.Kind, a.Auto.Value);
        if (!a.Auto.Value)
            chart_.SetAxisMinMax(b.Kind, a.Min.Value, a.Max.Value);
        chart_.SetAxisIncrement(b.Kind, a.Inc.Value);
        chart_.SetAxisValueFormat(b.Kind, a.Format.Value);
        if (b.HasGrid)
            chart_.SetAxisGridVisible(b.Kind, a.Grid.Value);
    }
}

void TSettings::CaptureTemplate()
{
    Curves.Clear();
    // Curves beyond the selected channels get empty names, unit and title; curves beyond the
    // series read axis 0, colour 0, width 0 and an empty format.
    for (int i = 0; i < CurveCount(); ++i) {
        TAxsSettingsCurve c;
        if (HasChannel(i)) {
            const TChannel& ch = selected_.GetChannel(i);
            c.ModulName.Value = ch.ModulName;
            c.ChannelName.Value = ch.Name;
            c.Unit.Value = ch.Unit;
        }
        c.Title.Value = GetCurveTitle(i);
        c.Axis.Value = GetCurveAxis(i);
        c.Color.Value = GetCurveColor(i);
        c.Width.Value = GetLineWidth(i);
        c.Format.Value = GetValueFormat(i);
        Curves.Add(std::move(c));
    }
    ShowName.Value = true;
    ShowTime.Value = true;
    for (const TAxisBinding& b : kAxes) {
        TAxsSettingsAxis& a = this->*b.Record;
        a.Auto.Value = chart_.AxisAutomatic(b.Kind);
        // A sliding time window fixes the minimum itself: applied later, a fixed axis would hide new points.
        if (b.Kind == TChartAxisKind::Bottom && DispTime.Value > 0)
            a.Auto.Value = true;
        // Min and Max are stored even for an automatic axis; LoadTemplate applies them only when
        // Auto is off.
        a.Min.Value = chart_.AxisMinimum(b.Kind);
        a.Max.Value = chart_.AxisMaximum(b.Kind);
        a.Inc.Value = chart_.AxisIncrement(b.Kind);
        a.Format.Value = chart_.AxisValueFormat(b.Kind);
        if (b.HasGrid)
            a.Grid.Value = chart_.AxisGridVisible(b.Kind);
    }
}

void TSettings::SaveTemplate(const std::string& fileName)
{
    CaptureTemplate();
    Save(fileName);
}

void TSettings::UpdateAxes()
{
    bool left = false;
    bool right = false;
    // A vertical axis is shown when at least one curve uses it; with no curves, both are hidden.
    for (int i = 0; i < CurveCount(); ++i) {
        const int axis = GetCurveAxis(i);
        left = left || axis == 1;
        right = right || axis == 2;
    }
    chart_.SetAxisVisible(TChartAxisKind::Left, left);
    chart_.SetAxisVisible(TChartAxisKind::Right, right);
    chart_.SetAxisGridVisible(TChartAxisKind::Left, LeftAxis.Grid.Value);
    chart_.SetAxisGridVisible(TChartAxisKind::Right, RightAxis.Grid.Value);
    // The poll handler sets the interval to OnlineRate at its next tick.
    if (OnlineRate.Value != timer_.interval())
        timer_.setInterval(kDefaultRate);
}

int TSettings::ValidRate() const
{
    // Example: 5000 is returned as it is, while 1500 or 0 fall back to 1000.
    for (const int rate : kValidRates)
        if (OnlineRate.Value == rate)
            return rate;
    return kDefaultRate;
}

}  // namespace axo
