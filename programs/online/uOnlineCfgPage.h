// The viewer's Cfg page: the curve table (number, name, axis, colour and line width of each curve)
// and three axis tabs (range, automatic range, increment and value format of the bottom, left and
// right axis). The page shows and edits; the window answers its hooks from the chart settings.
#pragma once

#include "common/uColor.h"
#include "common/uKeptValue.h"
#include "common/uValidateEdit1V0.h"
#include "datafiles/uChartAdapter.h"

#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace axo::online {

class TMyTCColor;
class TCurveTable;
class TCurveListCell;

// Columns of the curve table.
enum TCfgColumn : int { colCfgNumber = 0, colCfgDescription, colCfgAxis, colCfgColor, colCfgWidth, colCfgCount };
// Tabs of the axis notebook.
enum TCfgAxisTab : int { tabAxisBottom = 0, tabAxisLeft = 1, tabAxisRight = 2, tabAxisCount };

// The data of one curve-table cell: text (number, name), item index (axis, width) or colour.
struct TCurveCellData {
    std::string Text;
    int Index = 0;
    TColor Color = clBlack;
};

// Line widths 1..10; others are clamped to the nearest end.
int ClampLineWidth(int width);

// An axis end or increment. It shows at most 7 significant digits, and until the user types into it
// it gives back the value it was shown with: an untouched tab does not round its axis.
class TAxisEdit : public TValidateEdit {
public:
    explicit TAxisEdit(QWidget* parent = nullptr);

    void Show(double value);
    // The value shown while it is kept, else the value of the text (0 when it is none).
    double Value() const;

private:
    TKeptValue<double, QString> shown_;
};

struct TCfgAxisControls {
    TChartAxisKind Kind = TChartAxisKind::Bottom;
    QWidget* TabSheet = nullptr;
    QLabel* lblMin = nullptr;
    TAxisEdit* vedMin = nullptr;
    QLabel* lblMax = nullptr;
    TAxisEdit* vedMax = nullptr;
    QCheckBox* chkAuto = nullptr;
    QLabel* lblInc = nullptr;
    TAxisEdit* vedInc = nullptr;
    QLabel* lblFormat = nullptr;
    QComboBox* cbxFormat = nullptr;
};

class TOnlineCfgPage : public QWidget {
public:
    explicit TOnlineCfgPage(QWidget* parent);
    ~TOnlineCfgPage() override;

    // The window's answers. row counts the table's rows from 1 (row 0 is the header); GetCellData
    // returns false for a cell without data.
    std::function<bool(int row, int col, TCurveCellData& data)> OnGetCellData;
    std::function<void(int row, int col, const TCurveCellData& data)> OnDoneEdit;
    // handled := true swallows the key.
    std::function<void(QKeyEvent& key, bool& handled)> OnKeyDown;
    // An axis tab is about to be left; allowChange := false keeps it.
    std::function<void(bool& allowChange)> OnChanging;

    QTableWidget* Table() const;
    TMyTCColor& ColorCell() const { return *colorCell_; }
    QTabWidget* Tabs() const { return PageControl1; }
    const TCfgAxisControls& Axis(int tab) const { return axes_[static_cast<std::size_t>(tab)]; }
    QPushButton* OKButton() const { return btnCfgOK; }

    // Captions, headings and the axis item list in the current language.
    void SetTexts();
    // The value formats of the three format boxes.
    void FillFormatLists();
    // One row per curve; with none, the header only. Fills the rows through OnGetCellData.
    void SizeCurveTable(int seriesCount);
    int CurveRows() const { return curveRows_; }
    void RefreshRow(int row);
    // The axis tabs from the chart; the time axis counts as automatic while a time window runs.
    void FillAxes(const IChartAdapter& chart, int dispTime);
    // The range edits are usable only while "automatisch" is not ticked.
    void AutoClick(int tab);
    // Takes the tab's settings into its axis; false (focus on the offending edit) when an edit
    // does not hold a fitting number. What was applied before the refusal stays applied.
    bool ApplyAxis(int tab, IChartAdapter& chart, int& dispTime);

    bool Editing() const;
    void EditCurrentCell();
    // Ends a running cell edit, saving the edited value or dropping it.
    void EndEdit(bool save);
    // Shows another axis tab unless OnChanging refuses; true when the tab is shown.
    bool RequestTab(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildAxisTab(int tab, const char* axisName);
    void CellChanged(int qtRow, int col);
    void FillRow(int qtRow);
    // Every column at least its design width and its heading's; the names' column also its widest name.
    void FitColumns();

    TCurveTable* otbCurveCfg = nullptr;
    TMyTCColor* colorCell_ = nullptr;
    TCurveListCell* axisCell_ = nullptr;
    TCurveListCell* widthCell_ = nullptr;
    QTabWidget* PageControl1 = nullptr;
    std::array<TCfgAxisControls, tabAxisCount> axes_{};
    QPushButton* btnCfgOK = nullptr;
    std::vector<std::string> axisItems_;
    std::vector<std::string> widthItems_;
    int curveRows_ = 0;
    bool filling_ = false;
};

}  // namespace axo::online
