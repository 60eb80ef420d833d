// The AXO880 set-up window's display page: the start-up view or channel and the sixteen display
// lines of the four groups, each as a channel and a value.
#pragma once

#include "common/uKeptValue.h"
#include "loggers/axo880/uAXO880.h"

#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace axo::setup {

// The display set-up, read by job 6.
class TDisplayPage : public QWidget {
public:
    static constexpr int kLines = 16;  // groups 1 to 4, lines 1 to 4 each
    static constexpr uint8_t kEmptyLine = 0xFE;

    explicit TDisplayPage(QWidget* parent);
    QLabel* Label2 = nullptr;
    QTabWidget* DisplayPages = nullptr;
    QRadioButton* rbnDispView = nullptr;
    QComboBox* cbxDMV_VIEW = nullptr;
    QRadioButton* rbnDispChannel = nullptr;
    QComboBox* cbxDMC_CHANNEL = nullptr;
    std::array<QComboBox*, kLines> cbxDispA{};
    std::array<QComboBox*, kLines> cbxDispB{};
    QPushButton* btnDispRead = nullptr;
    QPushButton* btnDispWrite = nullptr;

    void FillDisplayCombos(const axo880::TAXO& rec);
    void ShowDisplay(const axo880::TAXO& rec);
    void CollectDisplay(axo880::TAXO& rec) const;
    static uint8_t LineCode(const QComboBox* channel, const QComboBox* value);
    static void SelectLineCode(QComboBox* channel, QComboBox* value, uint8_t code);
    void rbnDispViewClick();
    void rbnDispChannelClick();
    void SetRead(bool read);

private:
    // What ShowDisplay showed, written back until the user chooses in its combos.
    uint8_t keptModeBits_ = 0;  // the mode bits beside the start-up view
    TKeptValue<uint8_t> keptView_;
    TKeptValue<uint8_t> keptChannel_;
    std::array<TKeptValue<uint8_t>, kLines> keptLines_{};
};

}  // namespace axo::setup
