/*
 * Tests the two grid-fitting helpers on a small Qt table. It checks when a column or the default
 * row height grows to fit a text and when the call only reports whether the text fits. It also
 * checks that fitting the header row sets every column to exactly its text's width.
 */
#include "common/uStringGrid.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

#include <string>

namespace axo {
namespace {

// The minimum section size of 1 keeps narrow widths from being clamped by the header. Rows start
// 60 px high and columns 40 px wide.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid_.setRowCount(2);
        grid_.setColumnCount(3);
        grid_.verticalHeader()->setMinimumSectionSize(1);
        grid_.horizontalHeader()->setMinimumSectionSize(1);
        grid_.verticalHeader()->setDefaultSectionSize(60);
        for (int c = 0; c < 3; ++c)
            grid_.setColumnWidth(c, 40);
    }
    int TextWidth(const std::string& text) const
    {
        // This is the width the helpers are expected to set: the font advance plus 5 px. The last
        // pixel drops when grid lines are hidden, as the last check of FitGridHeaderSetsExactSizes
        // shows.
        return QFontMetrics(grid_.font()).horizontalAdvance(QString::fromStdString(text)) + 4 + 1;
    }
    int RowHeight() const { return QFontMetrics(grid_.font()).height() + 4 + 1; }

    QTableWidget grid_;
};

// The return value says whether the text already fitted. Without adjust nothing changes. With
// adjust the column widens and the call still returns false, and a later short text never narrows
// it. A default row height of 5 is too low and is raised to RowHeight().
TEST_F(GridTest, FitGridCell)
{
    const std::string wide(30, 'W');
    ASSERT_GT(TextWidth(wide), 40);
    EXPECT_TRUE(FitGridCell(grid_, 1, 0, true, "a"));

    EXPECT_FALSE(FitGridCell(grid_, 1, 0, false, wide));
    EXPECT_EQ(grid_.columnWidth(1), 40);  // nothing changes without adjust

    EXPECT_FALSE(FitGridCell(grid_, 1, 1, true, wide));
    EXPECT_EQ(grid_.columnWidth(1), TextWidth(wide));
    EXPECT_TRUE(FitGridCell(grid_, 1, 0, true, wide));
    EXPECT_TRUE(FitGridCell(grid_, 1, 0, true, "a"));  // never shrinks
    EXPECT_EQ(grid_.columnWidth(1), TextWidth(wide));

    grid_.verticalHeader()->setDefaultSectionSize(5);
    EXPECT_FALSE(FitGridCell(grid_, 0, 0, true, "a"));
    EXPECT_EQ(grid_.verticalHeader()->defaultSectionSize(), RowHeight());
}

// Each column is set to its row-0 text's width even below the 40 px start, and the empty header
// gives 5 px.
TEST_F(GridTest, FitGridHeaderSetsExactSizes)
{
    const char* headers[] = {"Time", "A considerably long channel name", ""};
    for (int c = 0; c < 3; ++c)
        grid_.setItem(0, c, new QTableWidgetItem(headers[c]));
    FitGridHeader(grid_);
    EXPECT_EQ(grid_.verticalHeader()->defaultSectionSize(), RowHeight());
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(grid_.columnWidth(c), TextWidth(headers[c])) << c;  // shrinks as well

    grid_.setShowGrid(false);
    FitGridHeader(grid_);
    EXPECT_EQ(grid_.columnWidth(0), TextWidth("Time") - 1);
}

}  // namespace
}  // namespace axo
