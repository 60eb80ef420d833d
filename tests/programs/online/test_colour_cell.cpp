// The colour cell of the curve table: the swatch it paints in its cell and in its editor, the
// button that asks for a colour through the dialog layer, and the colour reaching the table only
// when the edit is saved.
#include "common/uAxoDlgFake.h"
#include "programs/online/uMyOvcTCColor1V0.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace axo::online::test {
namespace {

class ColourCellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table_ = std::make_unique<QTableWidget>(1, 1);
        table_->setShowGrid(false);  // the cell keeps its whole 70 by 20 pixels
        table_->horizontalHeader()->hide();
        table_->verticalHeader()->hide();
        table_->setColumnWidth(0, 70);
        table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        table_->setRowHeight(0, 20);
        cell_ = new TMyTCColor(table_.get());
        cell_->OnGetColorEvent = [this](QObject* sender, TColor& color) {
            senders_.push_back(sender);
            AxoDlg().SelectColor(color);
        };
        table_->setItemDelegate(cell_);
        auto* item = new QTableWidgetItem;
        item->setData(TMyTCColor::kColorRole, static_cast<int>(clRed));
        table_->setItem(0, 0, item);
        table_->resize(200, 100);
        table_->show();
    }
    void TearDown() override
    {
        table_.reset();
        EXPECT_TRUE(dialogs_->Problems().empty()) << dialogs_->Problems().front();
    }
    QModelIndex Index() const { return table_->model()->index(0, 0); }
    TColor TableColour() const { return static_cast<TColor>(Index().data(TMyTCColor::kColorRole).toInt()); }
    TMyTCColorPanel* StartEdit()
    {
        table_->edit(Index());
        QCoreApplication::processEvents();
        return cell_->EditorControl();
    }

    TScopedDialogFake dialogs_;
    std::unique_ptr<QTableWidget> table_;
    TMyTCColor* cell_ = nullptr;
    std::vector<QObject*> senders_;
};

QColor Q(TColor c)
{
    return ColorToQColor(c);
}

// A 70 by 20 cell: a black-framed swatch of 60 by 10 pixels, 5 pixels in from every edge.
TEST_F(ColourCellTest, CellPaintsTheSwatchInsetByFive)
{
    struct TPoint {
        int x, y;
        QColor expected;
    };
    const TPoint points[] = {
        {35, 10, Q(clRed)}, {6, 6, Q(clRed)},    {63, 13, Q(clRed)},                       // inside
        {5, 5, Qt::black},  {64, 5, Qt::black},  {5, 14, Qt::black}, {64, 14, Qt::black},  // frame corners
        {4, 10, Qt::white}, {65, 10, Qt::white}, {35, 4, Qt::white}, {35, 15, Qt::white},  // around it
        {0, 0, Qt::white},  {69, 19, Qt::white},
    };
    for (const bool withData : {true, false}) {
        SCOPED_TRACE(withData);
        if (!withData)
            table_->item(0, 0)->setData(TMyTCColor::kColorRole, QVariant());
        QImage image(70, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, 70, 20);
            option.palette.setColor(QPalette::Base, Qt::white);
            cell_->paint(&painter, option, Index());
        }
        for (const TPoint& p : points) {
            // A cell without data shows the frame on its own background.
            const QColor expected = !withData && p.expected == Q(clRed) ? QColor(Qt::white) : p.expected;
            EXPECT_EQ(image.pixelColor(p.x, p.y), expected) << p.x << "," << p.y;
        }
    }
    EXPECT_EQ(TMyTCColor::SwatchRect(QRect(0, 0, 70, 20)), QRect(5, 5, 60, 10));
}

// The editor covers the cell; the square button sits at its right edge and the swatch ends
// 5 pixels left of it.
TEST_F(ColourCellTest, EditorShowsTheSwatchLeftOfTheSquareButton)
{
    TMyTCColorPanel* panel = StartEdit();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), table_->visualRect(Index()));
    EXPECT_EQ(panel->size(), QSize(70, 20));
    EXPECT_EQ(panel->Button()->geometry(), QRect(50, 0, 20, 20));
    EXPECT_EQ(panel->Color, clRed) << "the editor starts with the table's colour";
    const QImage image = panel->grab().toImage();
    struct TPoint {
        int x, y;
        QColor expected;
    };
    const TPoint points[] = {
        {25, 10, Q(clRed)},  {43, 13, Q(clRed)},  {5, 5, Qt::black},  {44, 14, Qt::black},
        {45, 10, Qt::white}, {49, 10, Qt::white}, {4, 10, Qt::white}, {25, 15, Qt::white},
    };
    for (const TPoint& p : points)
        EXPECT_EQ(image.pixelColor(p.x, p.y), p.expected) << p.x << "," << p.y;
}

// The colour chosen in the dialog reaches the table only when the edit ends with saving.
TEST_F(ColourCellTest, ColourReachesTheTableOnlyWhenTheEditIsSaved)
{
    struct TCase {
        const char* name;
        bool choose;     // the dialog answers OK with blue, else it is cancelled
        Qt::Key endKey;  // Enter saves, Escape drops the edit
        TColor editorColour;
        TColor tableColour;
    };
    const TCase cases[] = {
        {"chosen and saved", true, Qt::Key_Return, clBlue, clBlue},
        {"chosen, edit cancelled", true, Qt::Key_Escape, clBlue, clRed},
        {"dialog cancelled, saved", false, Qt::Key_Return, clRed, clRed},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        table_->item(0, 0)->setData(TMyTCColor::kColorRole, static_cast<int>(clRed));
        senders_.clear();
        dialogs_->Clear();
        if (c.choose)
            dialogs_->ChooseColor(clBlue);
        else
            dialogs_->Cancel();
        QPointer<TMyTCColorPanel> panel = StartEdit();
        ASSERT_NE(panel, nullptr);
        panel->Button()->click();
        ASSERT_EQ(dialogs_->Calls().size(), 1u);
        EXPECT_EQ(dialogs_->Last().Kind, TDialogCall::TKind::Color);
        EXPECT_EQ(dialogs_->Last().Color.Color, clRed) << "the dialog is preset with the colour shown";
        EXPECT_EQ(senders_, std::vector<QObject*>{panel->Button()});
        EXPECT_EQ(panel->Color, c.editorColour);
        EXPECT_EQ(TableColour(), clRed) << "nothing reaches the table while editing";
        QTest::keyClick(panel->Button(), c.endKey);
        QCoreApplication::processEvents();  // the table saves after the editor has seen Enter
        EXPECT_EQ(cell_->EditorControl(), nullptr);
        EXPECT_EQ(TableColour(), c.tableColour);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(panel.isNull()) << "the editor frees itself after the edit";
    }
}

// The button also answers the keyboard; the keys that end or move the edit go to the table.
TEST_F(ColourCellTest, SpaceOnTheButtonAsksForAColour)
{
    dialogs_->ChooseColor(clLime);
    TMyTCColorPanel* panel = StartEdit();
    ASSERT_NE(panel, nullptr);
    QTest::keyClick(panel->Button(), Qt::Key_Space);
    ASSERT_EQ(dialogs_->Calls().size(), 1u);
    EXPECT_EQ(panel->Color, clLime);
    EXPECT_NE(cell_->EditorControl(), nullptr) << "space does not end the edit";
    QTest::keyClick(panel->Button(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(TableColour(), clLime) << "leaving the cell with Tab saves";
}

}  // namespace
}  // namespace axo::online::test
