// The forecast of how long a planned recording set-up fills the logger's memory and empties its
// battery, in the model of the internal set-up program (the reference) or of the AXO880, and the
// small always-on-top window that shows it.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace axo::setup {

enum class TForecastBuild { Reference, Axo880 };

// 13 signed words: intervals of groups 0 to 5 in 1/512 s (0 = not recorded), memory entries per
// sample of each group, and a flag (light input in the reference, fast peak of group 1 in the AXO880).
struct TForecastInput {
    std::array<int32_t, 6> Interval{};
    std::array<int32_t, 6> Entries{};
    int32_t Flag = 0;

    bool FlagSet() const { return (Flag & 0xFF) != 0; }
};

// Memory entries per sample that the forecast counts for the intervals i0 to i5 of each family.
inline constexpr std::array<int32_t, 6> kAxo880ForecastEntries{2, 3, 4, 1, 4, 0};
inline constexpr std::array<int32_t, 6> kAxo42ForecastEntries{2, 6, 2, 1, 0, 0};

// A capacity of this value means the logger reported none.
inline constexpr uint16_t kNoCapacity = 0xFFFF;

// The model's computations; durations in seconds.
struct TForecastModel {
    TForecastBuild Build = TForecastBuild::Reference;

    // x × 512 / interval; 0 for interval 0.
    static double EntryRate(int32_t interval, double x);
    double MemoryUse(const TForecastInput& in) const;
    double MemoryDuration(const TForecastInput& in) const;
    // capacity in mAs.
    double BatteryLife(const TForecastInput& in, double capacityMAs) const;
    // Built-in battery capacities in mAh; 0 ends the list.
    int CapacityOf(int k) const;
};

// "n Tage" above two days, "n h" above two hours, else "n min" (in the chosen language).
std::string FormatDuration(double seconds);

class TfrmForecast : public QWidget {
public:
    explicit TfrmForecast(TForecastBuild build, QWidget* parent = nullptr);

    const TForecastModel& Model() const { return model_; }
    double MemoryDuration(const TForecastInput& in) const { return model_.MemoryDuration(in); }

    // Takes the input, rebuilds the capacity list when the capacity changed, shows the window.
    void ShowForecast(const TForecastInput& in, uint16_t capacityMah);
    void UpdateForecast();
    // The chosen capacity in mAs.
    double BatteryCapacity() const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void FormActivate();
    void FormClose();
    void FillCapacities();

    TForecastModel model_;
    TForecastInput input_{};
    int remembered_ = 0;  // mAh, 0 none; -1 after a close: the next forecast rebuilds the list
    bool recalc_ = false;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
};

}  // namespace axo::setup
