// The viewer's Cfg page against a simulated AXO40: the curve table's axis, colour and width reach
// the chart, the axis tabs reach the axes, a tab with bad numbers cannot be left, the time tab ends
// the time window, legend clicks and the axis column show the vertical axes, and the Graph menu's
// toggles.
#include "tests/programs/online/support_viewer.h"

#include "common/uRegional.h"
#include "common/uValidateEdit1V0.h"
#include "programs/online/uMyOvcTCColor1V0.h"
#include "programs/online/uOnlineCfgPage.h"
#include "tests/support/support_fit.h"

#include <QHeaderView>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QValueAxis>
#include <QtCharts/QLineSeries>

#include <gtest/gtest.h>

#include <string>

namespace axo::online::test {
namespace {

class CfgPageTest : public ViewerTest {
protected:
    // Scans a logger, shows its first `curves` channels, stops polling and opens the Cfg page.
    void OpenCfg(int curves)
    {
        rig_ = std::make_unique<TRig>(TOnlineFamily::Axo40, 4711, "Halle");
        MakeWindow(TOnlineFamily::Axo40);
        ScanOne(kAxo40Channels);
        for (int k = 0; k < curves; ++k)
            List()->topLevelItem(k)->setCheckState(0, Qt::Checked);
        Click("btnShow");
        ASSERT_NO_FATAL_FAILURE(Stop());
        OpenProperties();
    }
    void OpenProperties()
    {
        Action("meGraphProperties")->trigger();
        ASSERT_EQ(W().PageIndex(), pgCfg);
    }
    void ShowActive()
    {
        W().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&W()));
    }
    TOnlineCfgPage& Page() { return W().CfgPage(); }
    QTableWidget* Table() { return Page().Table(); }
    TQtChartAdapter& Chart() { return W().Chart().Adapter(); }
    std::string CellText(int qtRow, int col) { return Table()->item(qtRow, col)->text().toStdString(); }
    // A drop-down cell as the user sets it: start the edit, pick the item.
    void ChooseItem(int qtRow, int col, int index)
    {
        Table()->setCurrentCell(qtRow, col);
        Page().EditCurrentCell();
        QComboBox* combo = nullptr;
        for (auto* c : Table()->findChildren<QComboBox*>("cbxCell"))
            if (c->isVisible())
                combo = c;
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    void Back() { Click("btnCfgOK"); }
    // Sets one axis tab's edits; automatic unticked by a click, as the user does.
    void SetAxisTab(int tab, bool automatic, const char* min, const char* max, const char* inc, const char* format)
    {
        const TCfgAxisControls& a = Page().Axis(tab);
        if (a.chkAuto->isChecked() != automatic)
            a.chkAuto->click();
        EXPECT_EQ(a.vedMin->isEnabled(), !automatic);
        EXPECT_EQ(a.vedMax->isEnabled(), !automatic);
        a.vedMin->setText(min);
        a.vedMax->setText(max);
        a.vedInc->setText(inc);
        a.cbxFormat->setCurrentText(format);
    }
    void ClickTab(int tab)
    {
        QTabBar* bar = Page().Tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    }
    QValueAxis* QtAxis(TChartAxisKind k) { return Chart().Axis(k); }

    std::unique_ptr<TRig> rig_;
};

// The table shows each curve's number, title, axis, colour and width; what is edited there is on
// the chart when the page is left.
TEST_F(CfgPageTest, CurveEditsReachTheChart)
{
    OpenCfg(3);
    Click("btnCfgOK");
    Chart().SetSeriesPenWidth(1, 0);   // a template's width below the list
    Chart().SetSeriesPenWidth(2, 15);  // and above it
    OpenProperties();
    ASSERT_EQ(Page().CurveRows(), 3);
    EXPECT_EQ(Table()->rowCount(), 3);
    EXPECT_FALSE(Table()->isRowHidden(0));
    EXPECT_EQ(CellText(0, colCfgNumber), "1");
    EXPECT_EQ(CellText(2, colCfgNumber), "3");
    EXPECT_EQ(CellText(0, colCfgDescription), "Halle, AXO4711, p1");
    EXPECT_EQ(CellText(0, colCfgAxis), "links");
    EXPECT_EQ(CellText(1, colCfgWidth), "1");
    EXPECT_EQ(CellText(2, colCfgWidth), "10");
    EXPECT_EQ(Table()->item(0, colCfgColor)->data(TMyTCColor::kColorRole).toInt(), Chart().SeriesColor(0));
    EXPECT_FALSE(Table()->item(0, colCfgDescription)->flags() & Qt::ItemIsEditable);

    ChooseItem(0, colCfgAxis, 2);   // "rechts"
    ChooseItem(1, colCfgAxis, 0);   // "inaktiv"
    ChooseItem(1, colCfgWidth, 4);  // width 5
    Page().EndEdit(true);
    Table()->setCurrentCell(0, colCfgColor);
    dialogs_->ChooseColor(clLime);
    Page().EditCurrentCell();
    TMyTCColorPanel* panel = Page().ColorCell().EditorControl();
    ASSERT_NE(panel, nullptr);
    panel->Button()->click();
    EXPECT_EQ(dialogs_->Last().Color.Color, Chart().SeriesColor(0)) << "preset with the curve's colour";
    EXPECT_FALSE(Chart().AxisVisible(TChartAxisKind::Right)) << "the axes follow only when the page is left";
    Back();  // the open colour edit is saved on the way
    ASSERT_EQ(W().PageIndex(), pgOnline);

    QLineSeries* s0 = Chart().Series(0);
    QLineSeries* s1 = Chart().Series(1);
    EXPECT_EQ(s0->color(), ColorToQColor(clLime));
    EXPECT_TRUE(s0->attachedAxes().contains(QtAxis(TChartAxisKind::Right)));
    EXPECT_FALSE(s0->attachedAxes().contains(QtAxis(TChartAxisKind::Left)));
    EXPECT_FALSE(s1->isVisible());
    EXPECT_FALSE(W().Chart().LegendCheckBox(1)->isChecked());
    EXPECT_EQ(s1->pen().width(), 5);
    EXPECT_TRUE(Chart().AxisVisible(TChartAxisKind::Right));
    EXPECT_TRUE(Chart().AxisVisible(TChartAxisKind::Left)) << "curve 3 stays on the left";

    OpenProperties();
    EXPECT_EQ(CellText(0, colCfgAxis), "rechts");
    EXPECT_EQ(CellText(1, colCfgAxis), "inaktiv");
    EXPECT_EQ(CellText(1, colCfgWidth), "5");
}

// A colour edit left without saving keeps the curve's colour, even when the dialog chose another.
TEST_F(CfgPageTest, ColourEditDroppedOrDialogCancelledKeepsTheColour)
{
    OpenCfg(1);
    const TColor before = Chart().SeriesColor(0);
    for (const bool dialogOk : {true, false}) {
        SCOPED_TRACE(dialogOk);
        if (dialogOk)
            dialogs_->ChooseColor(clYellow);
        else
            dialogs_->Cancel();
        Table()->setCurrentCell(0, colCfgColor);
        Page().EditCurrentCell();
        TMyTCColorPanel* panel = Page().ColorCell().EditorControl();
        ASSERT_NE(panel, nullptr);
        panel->Button()->click();
        if (dialogOk)
            Page().EndEdit(false);
        else
            Page().EndEdit(true);
        EXPECT_EQ(Chart().SeriesColor(0), before);
        EXPECT_EQ(Table()->item(0, colCfgColor)->data(TMyTCColor::kColorRole).toInt(), before);
    }
}

// Enter and Space start editing the current cell; the read-only columns stay as they are.
TEST_F(CfgPageTest, EnterOrSpaceStartsAnEdit)
{
    OpenCfg(2);
    struct TCase {
        int col;
        Qt::Key key;
        bool edits;
    };
    const TCase cases[] = {
        {colCfgAxis, Qt::Key_Return, true},         {colCfgColor, Qt::Key_Space, true},
        {colCfgWidth, Qt::Key_Enter, true},         {colCfgAxis, Qt::Key_Space, true},
        {colCfgDescription, Qt::Key_Return, false}, {colCfgNumber, Qt::Key_Space, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "/" << c.key);
        Table()->setCurrentCell(1, c.col);
        ASSERT_FALSE(Page().Editing());
        QTest::keyClick(Table(), c.key);
        EXPECT_EQ(Page().Editing(), c.edits);
        Page().EndEdit(false);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(dialogs_->Calls().empty()) << "starting a colour edit opens no dialog";
}

// Each tab's range, automatic flag, increment and format reach its axis; the format only as the
// digit counts of a label format.
TEST_F(CfgPageTest, AxisTabsReachTheAxes)
{
    OpenCfg(2);
    ChooseItem(1, colCfgAxis, 2);  // the right axis in use
    Page().EndEdit(true);
    SetAxisTab(tabAxisBottom, false, "0", "120", "20", "0");
    ClickTab(tabAxisLeft);
    ASSERT_EQ(Page().Tabs()->currentIndex(), tabAxisLeft);
    SetAxisTab(tabAxisLeft, false, "-5", "50.5", "5", "0.0E+00");
    ClickTab(tabAxisRight);
    ASSERT_EQ(Page().Tabs()->currentIndex(), tabAxisRight);
    SetAxisTab(tabAxisRight, true, "1", "2", "0.5", "%s%n#.0");
    Back();
    ASSERT_EQ(W().PageIndex(), pgOnline);

    struct TCase {
        TChartAxisKind axis;
        bool automatic;
        double min, max, inc;
        const char* format;
    };
    const TCase cases[] = {
        {TChartAxisKind::Bottom, false, 0, 120, 20, "0"},
        {TChartAxisKind::Left, false, -5, 50.5, 5, "0.0E+00"},
        {TChartAxisKind::Right, true, 0, 0, 0.5, "%s%n#.0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.axis));
        EXPECT_EQ(Chart().AxisAutomatic(c.axis), c.automatic);
        if (!c.automatic) {
            EXPECT_DOUBLE_EQ(Chart().AxisMinimum(c.axis), c.min);
            EXPECT_DOUBLE_EQ(Chart().AxisMaximum(c.axis), c.max);
        }
        EXPECT_DOUBLE_EQ(Chart().AxisIncrement(c.axis), c.inc);
        EXPECT_EQ(Chart().AxisValueFormat(c.axis), c.format);
        const std::string label = QtAxis(c.axis)->labelFormat().toStdString();
        EXPECT_EQ(label, LabelFormatFromNumberFormat(c.format));
        EXPECT_EQ(label.find_first_of("sn"), std::string::npos) << label;
    }
    EXPECT_EQ(W().ChartSettings().DispTime.Value, 0);

    OpenProperties();  // the tabs show what the axes took
    EXPECT_EQ(Page().Axis(tabAxisLeft).vedMin->AsFloat(), -5.0);
    EXPECT_EQ(Page().Axis(tabAxisLeft).vedMax->AsFloat(), 50.5);
    EXPECT_FALSE(Page().Axis(tabAxisLeft).chkAuto->isChecked());
    EXPECT_TRUE(Page().Axis(tabAxisLeft).vedMin->isEnabled());
    EXPECT_TRUE(Page().Axis(tabAxisRight).chkAuto->isChecked());
    EXPECT_FALSE(Page().Axis(tabAxisRight).vedMin->isEnabled());
    EXPECT_EQ(Page().Axis(tabAxisLeft).cbxFormat->currentText().toStdString(), "0.0E+00");
    const QComboBox* formats = Page().Axis(tabAxisBottom).cbxFormat;
    ASSERT_EQ(formats->count(), 5);
    EXPECT_EQ(formats->itemText(2).toStdString(), "#.#");
    EXPECT_EQ(formats->itemText(4).toStdString(), "0.0E+00");
}

// The axis ends come from values measured at single precision: the tabs show them with at most
// seven significant digits, trailing zeros dropped.
TEST_F(CfgPageTest, AxisEditsShowSevenSignificantDigits)
{
    OpenCfg(1);
    Back();
    Chart().SetAxisMinMax(TChartAxisKind::Left, static_cast<double>(1.061f), static_cast<double>(139.917f));
    Chart().SetAxisIncrement(TChartAxisKind::Left, static_cast<double>(0.1f));
    Chart().SetAxisMinMax(TChartAxisKind::Right, static_cast<double>(-1234.567f), 12345678.0);
    Chart().SetAxisIncrement(TChartAxisKind::Right, 2.5e-7);
    Chart().SetAxisMinMax(TChartAxisKind::Bottom, 0.0, 9999999.6);
    OpenProperties();
    const std::string p = FormatSettings().DecimalSeparator;
    struct TCase {
        int tab;
        std::string min, max, inc;
    };
    const TCase cases[] = {
        {tabAxisLeft, "1" + p + "061", "139" + p + "917", "0" + p + "1"},
        {tabAxisRight, "-1234" + p + "567", "12345680", "2" + p + "5E-7"},
        {tabAxisBottom, "0", "10000000", "0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.tab);
        const TCfgAxisControls& a = Page().Axis(c.tab);
        EXPECT_EQ(a.vedMin->Text(), c.min);
        EXPECT_EQ(a.vedMax->Text(), c.max);
        EXPECT_EQ(a.vedInc->Text(), c.inc);
    }
}

// Though the edits show seven digits, a tab left untouched gives back the values it was shown
// with: opening and closing the page with "automatisch" unticked keeps a fixed axis as it was. An
// edit the user changed gives what it shows, however many digits were typed.
TEST_F(CfgPageTest, UntouchedAxisEditsKeepTheirValues)
{
    struct TAxis {
        TChartAxisKind kind;
        double min, max, inc;
    };
    // In the order of the tabs.
    const TAxis fixed[] = {
        {TChartAxisKind::Bottom, 0.1234567891, 86399.99, 0.30000001192092896},
        {TChartAxisKind::Left, 1.0609999537, 9999999.6, 0},
        {TChartAxisKind::Right, -1234.5670166015625, 12345678.9, 2.5e-7},
    };
    const char* shownMax[] = {"86399.99", "10000000", "12345680"};
    struct TTyped {
        int tab;
        TAxisEdit* TCfgAxisControls::*edit;
        const char* text;
        double TAxis::*field;
        double value;
    };
    const TTyped typed[] = {
        {tabAxisLeft, &TCfgAxisControls::vedMax, "9999999.7", &TAxis::max, 9999999.7},
        {tabAxisRight, &TCfgAxisControls::vedMin, "-1234.5670166", &TAxis::min, -1234.5670166},
        {tabAxisBottom, &TCfgAxisControls::vedInc, "0.25", &TAxis::inc, 0.25},
    };

    OpenCfg(1);
    Back();
    W().ChartSettings().DispTime.Value = 0;  // a fixed time axis
    for (const TAxis& a : fixed) {
        Chart().SetAxisMinMax(a.kind, a.min, a.max);
        Chart().SetAxisIncrement(a.kind, a.inc);
    }
    const std::string p = FormatSettings().DecimalSeparator;
    const auto local = [&](std::string text) {
        if (const auto dot = text.find('.'); dot != std::string::npos)
            text.replace(dot, 1, p);
        return text;
    };
    // Every tab is taken as it is left: three by the tab bar, the last by "OK".
    const auto throughEveryTab = [&] {
        for (int tab : {tabAxisBottom, tabAxisLeft, tabAxisRight})
            ClickTab(tab);
        Back();
        ASSERT_EQ(W().PageIndex(), pgOnline);
    };
    const auto expectAxes = [&](const TAxis(&axes)[tabAxisCount], const std::string& when) {
        for (const TAxis& a : axes) {
            SCOPED_TRACE(when + ", axis " + std::to_string(static_cast<int>(a.kind)));
            EXPECT_FALSE(Chart().AxisAutomatic(a.kind));
            EXPECT_DOUBLE_EQ(Chart().AxisMinimum(a.kind), a.min);
            EXPECT_DOUBLE_EQ(Chart().AxisMaximum(a.kind), a.max);
            EXPECT_DOUBLE_EQ(Chart().AxisIncrement(a.kind), a.inc);
        }
    };
    for (const char* round : {"opened and closed once", "twice"}) {
        OpenProperties();
        for (int tab = 0; tab < tabAxisCount; ++tab) {
            EXPECT_FALSE(Page().Axis(tab).chkAuto->isChecked());
            EXPECT_EQ(Page().Axis(tab).vedMax->Text(), local(shownMax[tab])) << "seven digits";
        }
        ASSERT_NO_FATAL_FAILURE(throughEveryTab());
        expectAxes(fixed, round);
    }

    TAxis expected[] = {fixed[0], fixed[1], fixed[2]};
    OpenProperties();
    for (const TTyped& t : typed) {
        ClickTab(t.tab);
        ASSERT_EQ(Page().Tabs()->currentIndex(), t.tab);
        TAxisEdit* edit = Page().Axis(t.tab).*t.edit;
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromStdString(local(t.text)));
        EXPECT_EQ(edit->Text(), local(t.text));
        expected[t.tab].*t.field = t.value;
    }
    ASSERT_NO_FATAL_FAILURE(throughEveryTab());
    expectAxes(expected, "typed");
}

// A tab whose numbers do not fit cannot be left: the offending edit has the focus and shows its
// error colour, and what was applied before the refusal stays applied.
TEST_F(CfgPageTest, BadNumbersKeepTheTab)
{
    OpenCfg(1);
    ShowActive();
    struct TCase {
        const char* name;
        const char *min, *max, *inc;
        const char* focus;  // nullptr: the change is allowed
        bool rangeApplied;  // the axis took min and max
        bool byKey;         // the tab bar's arrow key instead of a click
    };
    const TCase cases[] = {
        {"invalid minimum", "abc", "10", "1", "vedCfgAxisLeftMin", false, false},
        {"invalid maximum", "0", "1e", "1", "vedCfgAxisLeftMax", false, true},
        {"maximum below minimum", "10", "5", "1", "vedCfgAxisLeftMin", false, false},
        {"minimum equal to maximum", "5", "5", "1", nullptr, true, false},
        {"minimum equal to maximum, by key", "-2", "-2", "1", nullptr, true, true},
        {"invalid increment", "0", "10", "1..", "vedCfgAxisLeftInc", true, false},
    };
    TQtChartAdapter& chart = Chart();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Page().Tabs()->setCurrentIndex(tabAxisLeft);
        chart.SetAxisAutomatic(TChartAxisKind::Left, true);
        chart.SetAxisIncrement(TChartAxisKind::Left, 0);
        W().ChartSettings().DispTime.Value = 30;
        const double minBefore = chart.AxisMinimum(TChartAxisKind::Left);
        SetAxisTab(tabAxisLeft, false, c.min, c.max, c.inc, "0.0");
        Page().Axis(tabAxisRight).vedInc->setFocus();  // somewhere else
        if (c.byKey)
            QTest::keyClick(Page().Tabs()->tabBar(), Qt::Key_Right);
        else
            ClickTab(tabAxisRight);
        EXPECT_FALSE(chart.AxisAutomatic(TChartAxisKind::Left)) << "applied before any check";
        EXPECT_EQ(W().ChartSettings().DispTime.Value, 30) << "only the time axis ends the time window";
        if (!c.focus) {
            EXPECT_EQ(Page().Tabs()->currentIndex(), tabAxisRight);
            EXPECT_DOUBLE_EQ(chart.AxisIncrement(TChartAxisKind::Left), 1.0);
        } else {
            EXPECT_EQ(Page().Tabs()->currentIndex(), tabAxisLeft);
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), c.focus);
            const auto* edit = static_cast<TValidateEdit*>(QApplication::focusWidget());
            EXPECT_EQ(edit->palette().color(QPalette::Base), ColorToQColor(edit->ColorError()));
            EXPECT_DOUBLE_EQ(chart.AxisIncrement(TChartAxisKind::Left), 0.0) << "nothing after the refusal";
        }
        if (c.rangeApplied) {
            EXPECT_DOUBLE_EQ(chart.AxisMinimum(TChartAxisKind::Left), std::stod(c.min));
            EXPECT_DOUBLE_EQ(chart.AxisMaximum(TChartAxisKind::Left), std::stod(c.max));
        } else {
            EXPECT_DOUBLE_EQ(chart.AxisMinimum(TChartAxisKind::Left), minBefore);
        }
    }
    // "< Zurück" runs the same check for the tab shown.
    Page().Tabs()->setCurrentIndex(tabAxisLeft);
    SetAxisTab(tabAxisLeft, false, "x", "1", "1", "0");
    Find("btnCfgOK")->setFocus();
    QTest::keyClick(Find("btnCfgOK"), Qt::Key_Return);
    EXPECT_EQ(W().PageIndex(), pgCfg);
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "vedCfgAxisLeftMin");
    EXPECT_TRUE(dialogs_->Calls().empty()) << "no message box";
    // A range of no width is taken, and the chart still draws.
    SetAxisTab(tabAxisLeft, false, "5", "5", "1", "0");
    Find("btnCfgOK")->setFocus();
    QTest::keyClick(Find("btnCfgOK"), Qt::Key_Return);  // Enter presses the focused button
    ASSERT_EQ(W().PageIndex(), pgOnline);
    EXPECT_DOUBLE_EQ(chart.AxisMinimum(TChartAxisKind::Left), 5.0);
    EXPECT_DOUBLE_EQ(chart.AxisMaximum(TChartAxisKind::Left), 5.0);
    EXPECT_FALSE(W().grab().isNull());
}

// Unticking "automatisch" on the time tab ends the time window; the menu then shows "manuell".
TEST_F(CfgPageTest, FixedTimeAxisEndsTheTimeWindow)
{
    OpenCfg(1);
    struct TCase {
        bool untick;
        int dispTime;      // afterwards
        const char* item;  // checked in the time-window menu
    };
    for (const TCase& c : {TCase{false, 30, "meDT30"}, TCase{true, 0, "meDTManual"}}) {
        SCOPED_TRACE(c.untick);
        W().ChartSettings().DispTime.Value = 30;
        Chart().SetAxisAutomatic(TChartAxisKind::Bottom, false);
        OpenProperties();
        EXPECT_TRUE(Page().Axis(tabAxisBottom).chkAuto->isChecked()) << "a running time window counts as automatic";
        SetAxisTab(tabAxisBottom, !c.untick, "0", "60", "10", "0");
        Back();
        ASSERT_EQ(W().PageIndex(), pgOnline);
        EXPECT_EQ(W().ChartSettings().DispTime.Value, c.dispTime);
        emit Find<QMenu>("meGraphDisptime")->aboutToShow();
        EXPECT_TRUE(Action(c.item)->isChecked());
    }
}

// A legend check box shows and hides the vertical axes at once; the table's axis column does so
// only when the page is left.
TEST_F(CfgPageTest, LegendClickShowsTheAxesAtOnce)
{
    OpenCfg(2);
    ChooseItem(1, colCfgAxis, 2);
    Page().EndEdit(true);
    EXPECT_FALSE(Chart().AxisVisible(TChartAxisKind::Right));
    Back();
    EXPECT_TRUE(Chart().AxisVisible(TChartAxisKind::Right));

    struct TStep {
        int box;
        bool left, right;  // visible after the click
    };
    const TStep steps[] = {{1, true, false}, {0, false, false}, {1, false, true}, {0, true, true}};
    for (const TStep& s : steps) {
        W().Chart().LegendCheckBox(s.box)->click();
        EXPECT_EQ(Chart().AxisVisible(TChartAxisKind::Left), s.left) << s.box;
        EXPECT_EQ(Chart().AxisVisible(TChartAxisKind::Right), s.right) << s.box;
    }
}

// Without curves the table shows its header only, and nothing there reaches a curve.
TEST_F(CfgPageTest, NoCurvesShowTheHeaderOnly)
{
    MakeWindow(TOnlineFamily::Axo40);
    W().SetPage(pgCfg, 0);
    EXPECT_EQ(Page().CurveRows(), 0);
    EXPECT_EQ(Table()->rowCount(), 1);
    EXPECT_TRUE(Table()->isRowHidden(0));
    EXPECT_FALSE(Table()->horizontalHeader()->isHidden());
    Table()->setCurrentCell(0, colCfgAxis);
    QTest::keyClick(Table(), Qt::Key_Return);
    EXPECT_FALSE(Page().Editing());
    TCurveCellData data;
    EXPECT_FALSE(W().Cfg_OnGetCellData(1, colCfgAxis, data));
    W().Cfg_OnDoneEdit(1, colCfgAxis, data);
    Back();
    EXPECT_EQ(W().PageIndex(), pgOnline);
}

// The Graph menu's toggles: grid lines of the left and right axis, legend and start time.
TEST_F(CfgPageTest, GraphMenuToggles)
{
    MakeWindow(TOnlineFamily::Axo40);
    TSettings& settings = W().ChartSettings();
    auto* grid = Find<QMenu>("meGraphGrid");
    emit grid->aboutToShow();
    EXPECT_FALSE(Action("meGraphGridLeft")->isChecked());
    Action("meGraphGridLeft")->trigger();
    EXPECT_TRUE(settings.LeftAxis.Grid.Value);
    EXPECT_TRUE(Chart().AxisGridVisible(TChartAxisKind::Left));
    EXPECT_FALSE(Chart().AxisGridVisible(TChartAxisKind::Right));
    settings.RightAxis.Grid.Value = true;  // as a template brings it
    emit grid->aboutToShow();
    EXPECT_TRUE(Action("meGraphGridRight")->isChecked());
    Action("meGraphGridRight")->trigger();
    EXPECT_FALSE(settings.RightAxis.Grid.Value);
    EXPECT_FALSE(Chart().AxisGridVisible(TChartAxisKind::Right));
    Action("meGraphGridLeft")->trigger();
    EXPECT_FALSE(settings.LeftAxis.Grid.Value);
    EXPECT_FALSE(Chart().AxisGridVisible(TChartAxisKind::Left));

    auto* graph = Find<QMenu>("meGraph");
    emit graph->aboutToShow();
    EXPECT_TRUE(Action("meGraphLegend")->isChecked());
    EXPECT_TRUE(Action("meGraphStarttime")->isChecked());
    Action("meGraphLegend")->trigger();
    Action("meGraphStarttime")->trigger();
    EXPECT_FALSE(W().Chart().LegendVisible());
    EXPECT_FALSE(W().Chart().FootVisible());
    emit graph->aboutToShow();
    EXPECT_FALSE(Action("meGraphLegend")->isChecked());
    EXPECT_FALSE(Action("meGraphStarttime")->isChecked());
    Action("meGraphLegend")->trigger();
    Action("meGraphStarttime")->trigger();
    EXPECT_TRUE(W().Chart().LegendVisible());
    EXPECT_TRUE(W().Chart().FootVisible());
}

TEST_F(CfgPageTest, CaptionsSwitchLanguage)
{
    struct TCase {
        int language;
        const char* back;
        const char* number;
        const char* width;
        const char* timeTab;
        const char* rightTab;
        const char* automatic;
        const char* increment;
    };
    const TCase cases[] = {
        {0, "< &Zurück", "Nummer", "Strichstärke", "Zeitachse X", "rechte Y-Achse", "automatisch", "Inkrement"},
        {1, "< &Back", "Number", "Line width", "Time axis X", "right Y axis", "automatic", "Increment"},
        {2, "< &Retour", "Numéro", "Épaisseur de ligne", "Base de temps X", "Axe Y de droite", "automatique",
         "Incrément"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.language);
        ApplyLanguage(OnlineLanguageTable(), c.language);
        MakeWindow(TOnlineFamily::Axo40);
        W().SetPage(pgCfg, 0);
        EXPECT_EQ(Find("btnCfgOK")->text().toStdString(), c.back);
        EXPECT_EQ(Table()->horizontalHeaderItem(colCfgNumber)->text().toStdString(), c.number);
        EXPECT_EQ(Table()->horizontalHeaderItem(colCfgWidth)->text().toStdString(), c.width);
        EXPECT_EQ(Page().Tabs()->tabText(tabAxisBottom).toStdString(), c.timeTab);
        EXPECT_EQ(Page().Tabs()->tabText(tabAxisRight).toStdString(), c.rightTab);
        EXPECT_EQ(Page().Axis(tabAxisLeft).chkAuto->text().toStdString(), c.automatic);
        EXPECT_EQ(Page().Axis(tabAxisRight).lblInc->text().toStdString(), c.increment);
        const QFontMetrics fm(Table()->horizontalHeader()->font());
        for (int col = 0; col < colCfgCount; ++col)
            EXPECT_LE(fm.horizontalAdvance(Table()->horizontalHeaderItem(col)->text()), Table()->columnWidth(col))
                << col;
        EXPECT_GE(Table()->columnWidth(colCfgNumber), 60);
        EXPECT_GE(Table()->columnWidth(colCfgDescription), 150);
        CloseWindow();
        ResetLanguageModule();
    }
}

// A logger with a long name gives the channel list and the curve table long curve names: at the
// default size every text of the channel list and of the Cfg page is whole, in each language.
TEST_F(CfgPageTest, LongCurveNamesFitInEachLanguage)
{
    for (int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        ApplyLanguage(OnlineLanguageTable(), language);
        rig_.reset();
        rig_ = std::make_unique<TRig>(TOnlineFamily::Axo40, 4711, "Lagerhalle 1");
        MakeWindow(TOnlineFamily::Axo40);
        ASSERT_NO_FATAL_FAILURE(ScanOne(kAxo40Channels));
        EXPECT_EQ(axo::test::JoinLines(axo::test::CutTexts(&W())), "");
        for (int k = 0; k < kAxo40Channels; ++k)
            List()->topLevelItem(k)->setCheckState(0, Qt::Checked);
        Click("btnShow");
        ASSERT_NO_FATAL_FAILURE(Stop());
        ASSERT_NO_FATAL_FAILURE(OpenProperties());
        EXPECT_EQ(axo::test::JoinLines(axo::test::CutTexts(&W())), "");
        CloseWindow();
        ResetLanguageModule();
    }
}

}  // namespace
}  // namespace axo::online::test
