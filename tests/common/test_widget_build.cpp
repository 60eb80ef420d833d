// The narrowed top margin of the group boxes reaches every layout around them, also on a page that
// was measured before and is not shown yet: the page asks for the height of a twin page that was
// never measured before the margin changed.
#include "common/uWidgetBuild.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace axo::test {
namespace {

// A notebook whose second page, never shown, holds a grid of two groups of three rows each.
std::unique_ptr<QTabWidget> Notebook()
{
    auto notebook = std::make_unique<QTabWidget>();
    notebook->addTab(new QWidget, "Eins");
    auto* page = new QWidget;
    auto* grid = new QGridLayout;
    for (int g = 0; g < 2; ++g) {
        auto* box = new QGroupBox("Gruppe");
        auto* rows = new QVBoxLayout(box);
        for (int r = 0; r < 3; ++r)
            rows->addWidget(new QCheckBox("Zeile"));
        grid->addWidget(box, g, 0);
    }
    auto* v = new QVBoxLayout(page);
    v->addLayout(grid);
    notebook->addTab(page, "Zwei");
    return notebook;
}

TEST(GroupRowsAtTop, APageMeasuredBeforeAsksForTheNarrowedHeight)
{
    auto fresh = Notebook();
    KeepGroupRowsAtTop(fresh.get());
    const int wanted = fresh->widget(1)->minimumSizeHint().height();

    auto measured = Notebook();
    const int before = measured->widget(1)->minimumSizeHint().height();
    KeepGroupRowsAtTop(measured.get());
    // The margin does narrow the page (else the case shows nothing).
    ASSERT_LT(wanted, before);
    EXPECT_EQ(measured->widget(1)->minimumSizeHint().height(), wanted);
    EXPECT_EQ(measured->minimumSizeHint().height(), fresh->minimumSizeHint().height());
}

}  // namespace
}  // namespace axo::test
