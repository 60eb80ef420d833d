// The online viewers' channels and the binding of a chart template to their chart: curve i of the
// template, series i of the chart and selected channel i belong together.
#pragma once

#include "common/uLangText.h"
#include "datafiles/uAxsSettings1V2.h"
#include "datafiles/uChartAdapter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QTimer;

namespace axo {

// One logger channel offered by the viewer.
struct TChannel {
    std::int32_t Number = 0;  // 0..14
    std::string Title;        // module label + ", " + name
    std::string ModulName;    // module label
    std::string Name;
    std::string Unit;
    bool Active = true;
    std::int32_t MonitorRow = -1;  // negative: no row in the value table
    std::string ValueText;
    std::int32_t Cursor = 0;  // the save thread's position in the channel's series
    std::int32_t SerialNumber = 0;
    std::uint16_t DeviceClass = 0;
    std::uint16_t FirmwareVersion = 0;

    // "AXO" and the serial number in decimal, after the trimmed logger name and ", " when it has one.
    static std::string ModuleLabel(std::uint32_t serialNumber, std::string_view loggerName);
    static std::string MakeTitle(std::string_view moduleLabel, std::string_view name);
};

// A list of channels that either owns them (a removed channel is freed) or only refers to channels
// owned elsewhere (a removed channel is only forgotten).
class TChannelList {
public:
    explicit TChannelList(bool ownsItems);
    ~TChannelList();
    TChannelList(const TChannelList&) = delete;
    TChannelList& operator=(const TChannelList&) = delete;

    bool OwnsItems() const { return ownsItems_; }
    int Count() const { return static_cast<int>(items_.size()); }
    // An owning list takes the channel over; a non-owning list refuses it (std::logic_error).
    int Add(std::unique_ptr<TChannel> channel);
    // A non-owning list refers to the channel; an owning list refuses it (std::logic_error).
    int Add(TChannel& channel);
    TChannel& GetChannel(int i) const;  // std::out_of_range outside 0..Count()-1
    int IndexOf(const TChannel* channel) const;
    void Delete(int i);
    int Remove(const TChannel* channel);  // index it had, or -1
    void Clear();

private:
    struct TEntry {
        TChannel* Channel;
        std::unique_ptr<TChannel> Owned;
    };
    void Notify(TEntry& removed);  // frees the channel of an owning list

    bool ownsItems_;
    std::vector<TEntry> items_;
};

// Choice lists of the viewer's configuration page.
extern const char* const kAxisValueFormats;  // "0, 0.0, #.#, #.0, 0.0E+00"
extern const char* const kLineWidths;        // "1,2,3,4,5,6,7,8,9,10"
namespace settingstext {
extern TTextRef AxisChoices;  // "inaktiv,links,rechts": 0 hidden, 1 left, 2 right
}
// The items of a comma text: separated by commas or blanks, an item in double quotes may hold
// both ("" stands for one quote).
std::vector<std::string> CommaTextItems(std::string_view text);

class TSettings : public TAxsSettings {
public:
    // None of the three is owned; all must outlive the settings.
    TSettings(IChartAdapter& chart, QTimer& timer, TChannelList& selected);

    IChartAdapter& Chart() const { return chart_; }
    TChannelList& Selected() const { return selected_; }
    QTimer& Timer() const { return timer_; }
    double StartTime = -1;  // start of the shown recording; -1 none

    int CurveCount() const;  // the larger of the series count and the selected channel count
    bool ValidCurve(int i) const;
    int GetCurveAxis(int i) const;  // 0 hidden (or no such series), 1 left, 2 right
    void SetCurveAxis(int i, int axis);
    TColor GetCurveColor(int i) const;
    void SetCurveColor(int i, TColor color);
    std::string GetValueFormat(int i) const;
    void SetValueFormat(int i, const std::string& format);
    int GetLineWidth(int i) const;
    void SetLineWidth(int i, int width);
    std::string GetCurveTitle(int i) const;

    // Applies a template: to the channels' active flags only, or to the chart's series and axes.
    void LoadTemplate(const std::string& fileName, bool activeOnly);
    // Takes the curves and axes from the chart into the template values (window thread only).
    void CaptureTemplate();
    // CaptureTemplate, then writes the template.
    void SaveTemplate(const std::string& fileName);
    // Shows the vertical axes that curves use, sets their grids from the template and lets the
    // poll timer pick up a changed rate at its next tick.
    void UpdateAxes();
    // OnlineRate when it is one of the rates the viewer offers, else 1000 ms.
    int ValidRate() const;

private:
    bool HasSeries(int i) const { return i >= 0 && i < chart_.SeriesCount(); }
    bool HasChannel(int i) const { return i >= 0 && i < selected_.Count(); }

    IChartAdapter& chart_;
    TChannelList& selected_;
    QTimer& timer_;
};

}  // namespace axo
