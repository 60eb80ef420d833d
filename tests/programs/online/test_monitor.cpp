// The viewer's Monitor page: one row per active curve, columns that grow to the values painted in
// them, and a new font (scripted) that refits the columns to the first row.
#include "tests/programs/online/support_viewer.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace axo::online::test {
namespace {

class MonitorTest : public ViewerTest {
protected:
    // Channels 0, 1 and 2 on the chart, polled, stopped.
    void ShowThreeChannels(TRig& rig)
    {
        rig.Ramp(1000, 10, 1'000'000'000);
        MakeWindow(TOnlineFamily::Axo40);
        ASSERT_NO_FATAL_FAILURE(ScanOne(kAxo40Channels));
        for (int i = 0; i < 3; ++i)
            List()->topLevelItem(i)->setCheckState(0, Qt::Checked);
        Click("btnShow");
        ASSERT_TRUE(WaitForPolls([&] { return Points(0) >= 1; }));
    }
    QTableWidget* Grid() { return Find<QTableWidget>("StringGrid1"); }
    void ShowMonitor()
    {
        Action("meViewMonitor")->trigger();
        ASSERT_EQ(W().PageIndex(), pgMonitor);
        ASSERT_TRUE(WaitForRefresh());
    }
    // Waits until the grid's refresh is done; fails at once when the idle pass that does it has run
    // (or was never asked for) and left it due.
    bool WaitForRefresh()
    {
        const auto* idle = W().findChild<QTimer*>("ApplicationEvents1");
        EXPECT_NE(idle, nullptr);
        return idle && WaitUntil([&] { return W().MonitorRefresh() == 0; },
                                 {axo::test::WrongWhen([&] { return !idle->isActive() && W().MonitorRefresh() != 0; },
                                                       "the idle pass left the grid's refresh due")});
    }
    std::string Cell(int row, int column)
    {
        const QTableWidgetItem* item = Grid()->item(row, column);
        return item ? item->text().toStdString() : std::string("<none>");
    }
    // The width a text needs in the grid: the text, 4 pixels and the grid line.
    int Needed(const QString& text) { return QFontMetrics(Grid()->font()).horizontalAdvance(text) + 4 + 1; }
    void Paint() { Grid()->viewport()->repaint(); }
};

TEST_F(MonitorTest, OneRowPerActiveCurveWithNameValueAndUnit)
{
    TRig rig(TOnlineFamily::Axo40, 401, "");
    ASSERT_NO_FATAL_FAILURE(ShowThreeChannels(rig));
    W().ChartSettings().SetCurveAxis(1, 0);  // "inaktiv"
    ShowMonitor();
    const TChannelList& sel = W().SelectedChannels();
    ASSERT_EQ(Grid()->rowCount(), 2);
    EXPECT_EQ(sel.GetChannel(0).MonitorRow, 0);
    EXPECT_EQ(sel.GetChannel(1).MonitorRow, -1);
    EXPECT_EQ(sel.GetChannel(2).MonitorRow, 1);
    EXPECT_EQ(Cell(1, 0), sel.GetChannel(2).Name + "  ");
    EXPECT_EQ(Cell(1, 2), sel.GetChannel(2).Unit + "  ");
    EXPECT_TRUE(Find<QMenu>("meMonitor")->menuAction()->isEnabled());
    EXPECT_FALSE(Find<QMenu>("meGraph")->menuAction()->isEnabled());
    // The polls go on writing the values into the rows they have.
    ASSERT_TRUE(WaitForPolls([&] { return Cell(0, 1) != "" && Cell(1, 1) != ""; }));
    EXPECT_EQ(Cell(0, 1), sel.GetChannel(0).ValueText + "  ");
    ASSERT_NO_FATAL_FAILURE(Stop());
}

TEST_F(MonitorTest, AWideValueWidensItsColumnAtTheNextPaint)
{
    TRig rig(TOnlineFamily::Axo40, 402, "");
    ASSERT_NO_FATAL_FAILURE(ShowThreeChannels(rig));
    ASSERT_NO_FATAL_FAILURE(Stop());
    ShowMonitor();
    // Entering the page fitted the columns to the first row, whose value is still empty; painting
    // then widened the name column to the widest name.
    Paint();
    EXPECT_EQ(Grid()->columnWidth(1), Needed(QString()));
    int names = 0;
    for (int r = 0; r < Grid()->rowCount(); ++r)
        names = std::max(names, Needed(QString::fromStdString(Cell(r, 0))));
    EXPECT_EQ(Grid()->columnWidth(0), names);
    const QString wide = "-12345678.901  ";
    Grid()->item(1, 1)->setText(wide);  // as a poll writes it
    Paint();
    EXPECT_EQ(Grid()->columnWidth(1), Needed(wide));
    EXPECT_NE(W().MonitorRefresh(), 2);
    ASSERT_TRUE(WaitForRefresh()) << "the grown grid is painted again";
    // A narrower value keeps the width.
    Grid()->item(1, 1)->setText("1  ");
    Paint();
    EXPECT_EQ(Grid()->columnWidth(1), Needed(wide));
}

TEST_F(MonitorTest, ANewFontRefitsTheColumnsToTheFirstRow)
{
    TRig rig(TOnlineFamily::Axo40, 403, "");
    ASSERT_NO_FATAL_FAILURE(ShowThreeChannels(rig));
    ASSERT_NO_FATAL_FAILURE(Stop());
    W().ChartSettings().SetCurveAxis(1, 0);
    W().ChartSettings().SetCurveAxis(2, 0);
    ShowMonitor();
    ASSERT_EQ(Grid()->rowCount(), 1);
    const QString wide = "-12345678.901  ";
    Grid()->item(0, 1)->setText(wide);
    Paint();
    ASSERT_EQ(Grid()->columnWidth(1), Needed(wide));
    Grid()->item(0, 1)->setText("42.0  ");
    ASSERT_TRUE(WaitForRefresh());

    QFont big = Grid()->font();
    big.setPointSize(big.pointSize() * 3);
    dialogs_->ChooseFont(big);
    Action("meMonitorFont")->trigger();
    EXPECT_EQ(dialogs_->Last().Kind, TDialogCall::TKind::Font);
    EXPECT_EQ(Grid()->font().pointSize(), big.pointSize());
    // Every column fits its first-row text in the new font, also the one a wider value had grown.
    EXPECT_EQ(W().MonitorRefresh(), 2);
    ASSERT_TRUE(WaitForRefresh());
    Paint();
    EXPECT_EQ(Grid()->columnWidth(0), Needed(QString::fromStdString(Cell(0, 0))));
    EXPECT_EQ(Grid()->columnWidth(1), Needed("42.0  "));
    EXPECT_EQ(Grid()->columnWidth(2), Needed(QString::fromStdString(Cell(0, 2))));
    EXPECT_EQ(Grid()->verticalHeader()->defaultSectionSize(), QFontMetrics(big).height() + 4 + 1);

    // A cancelled font dialog changes nothing.
    dialogs_->Cancel();
    Action("meMonitorFont")->trigger();
    EXPECT_EQ(Grid()->font().pointSize(), big.pointSize());
    EXPECT_EQ(W().MonitorRefresh(), 0);
}

}  // namespace
}  // namespace axo::online::test
