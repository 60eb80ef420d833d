// Every program's main window fits a 1024 x 768 screen with its panel: its minimum size is no
// larger than 1024 x 700, and at that size every shown button of every page lies wholly in sight.
// The two large set-up windows give way in their page area; at their default size nothing scrolls,
// and where a page scrolls its scroll bar lies beside its controls. A page whose rows show makes
// room for them.
#include "common/uAxoDlgFake.h"
#include "common/uSettingsValues.h"
#include "common/uWinTools1V4.h"
#include "link/uAxoPortList.h"
#include "platform/uDeviceMap.h"
#include "programs/online/uOnlineMain.h"
#include "programs/online/uOnlinePages.h"
#include "programs/reader/uReaderMain.h"
#include "programs/setup/uAxo880SetupMain.h"
#include "programs/setup/uCompactMain.h"
#include "programs/setup/uSetupPageBuild.h"
#include "programs/setup_intern/uMain.h"
#include "programs/tools/axo2awd/uMain.h"
#include "programs/tools/axo7_comptest/uMain.h"
#include "programs/tools/axo7_ventrio/uMain.h"
#include "programs/tools/axo_output/uMain.h"
#include "tests/support/support_files.h"
#include "tests/support/support_fit.h"
#include "tests/support/support_program_start.h"
#include "tests/support/support_screen_fit.h"
#include "tests/programs/windows/support_any_window.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace axo::test {
namespace {

struct TWindowRow {
    const char* Name;
    std::function<std::unique_ptr<QWidget>()> Make;
    // The window's own pages that are no notebook's (a wizard's, a viewer's), shown in turn.
    std::vector<int> Pages = {};
    std::function<void(QWidget&, int)> ShowPage = {};
};

// The set-up windows show the demonstration record (every page filled, no job) and their internal page.
template <class TWindow, class... TArgs>
std::function<std::unique_ptr<QWidget>()> DemoSetUp(int internPage, TArgs... args)
{
    return [=] {
        SetCmdLineArgs({"r:d"});
        auto w = std::make_unique<TWindow>(args...);
        w->show();
        QCoreApplication::processEvents();
        w->Notebook()->setTabVisible(internPage, true);
        return std::unique_ptr<QWidget>(std::move(w));
    };
}

std::unique_ptr<QWidget> Reader(reader::TReaderFamily family)
{
    reader::TReaderServices s = reader::DefaultReaderServices(reader::ReaderConfig(family));
    s.DeviceNotify = {};
    s.Launcher = nullptr;
    return std::make_unique<reader::TfrmMain>(reader::ReaderConfig(family), std::move(s));
}

const std::vector<int> kReaderPages = {reader::pgStartIndex,    reader::pgInfoIndex,   reader::pgFinishIndex,
                                       reader::pgProgressIndex, reader::pgReportIndex, reader::pgSaveIndex,
                                       reader::pgNextIndex};
const auto kShowReaderPage = [](QWidget& w, int page) { static_cast<reader::TfrmMain&>(w).ShowPage(page); };
const auto kShowViewerPage = [](QWidget& w, int page) { static_cast<online::TForm1&>(w).SetPage(page, 0); };

const TWindowRow kWindows[] = {
    {"axo880_set_up", DemoSetUp<setup::TfrmMain>(setup::pgIntern, setup::TSetupServices{}, nullptr)},
    {"axo42_set_intern", DemoSetUp<intern::TfrmMain>(intern::pgIntern, nullptr, nullptr, false)},
    {"axo42_set_up", [] { return std::make_unique<setup::TForm4>(setup::CompactConfig(setup::TCompactFamily::Axo42)); }},
    {"axo40_set_up", [] { return std::make_unique<setup::TForm4>(setup::CompactConfig(setup::TCompactFamily::Axo40)); }},
    {"axo880_reader", [] { return Reader(reader::TReaderFamily::Axo880); }, kReaderPages, kShowReaderPage},
    {"axo42_reader", [] { return Reader(reader::TReaderFamily::Axo42); }, kReaderPages, kShowReaderPage},
    {"axo40_reader", [] { return Reader(reader::TReaderFamily::Axo40); }, kReaderPages, kShowReaderPage},
    {"axo880_online",
     [] { return std::make_unique<online::TForm1>(online::OnlineConfig(online::TOnlineFamily::Axo880)); },
     {online::pgSearch, online::pgOnline}, kShowViewerPage},
    {"axo40_online",
     [] { return std::make_unique<online::TForm1>(online::OnlineConfig(online::TOnlineFamily::Axo40)); },
     {online::pgSearch, online::pgOnline}, kShowViewerPage},
    {"axo7_ventrio", [] { return std::make_unique<ventrio::TForm1>(); }},
    {"axo7_comptest", [] { return std::make_unique<comptest::TfrmMain>(); }},
    {"axo2awd", [] { return std::make_unique<awd::TForm1>(std::vector<std::string>{}); }},
    {"axo_output", [] { return std::make_unique<output::TForm4>(std::vector<std::string>{}); }},
};

class SmallScreen : public TAnyWindowTest {
protected:
    void TearDown() override
    {
        TAnyWindowTest::TearDown();
        setup::SetDemoMode(false);
    }
    void Make(const TWindowRow& row)
    {
        if (window_)
            CloseWindow();
        window_ = row.Make();
        window_->show();
        QCoreApplication::processEvents();
    }
    // The check on each of the two large set-up windows in turn, each made anew.
    void OnEachSetUpWindow(const std::function<void()>& check)
    {
        for (const TWindowRow& row : kWindows) {
            const std::string name = row.Name;
            if (name != "axo880_set_up" && name != "axo42_set_intern")
                continue;
            SCOPED_TRACE(name);
            Make(row);
            check();
        }
    }
};

TEST_F(SmallScreen, EveryMainWindowFitsWithEveryButtonInSight)
{
    for (const TWindowRow& row : kWindows) {
        SCOPED_TRACE(row.Name);
        Make(row);
        if (row.Pages.empty()) {
            EXPECT_EQ(SmallScreenFaults(window_.get()), std::vector<std::string>{}) << JoinLines(SmallScreenFaults(window_.get()));
            continue;
        }
        for (int page : row.Pages) {
            SCOPED_TRACE("page " + std::to_string(page));
            row.ShowPage(*window_, page);
            const std::vector<std::string> faults = SmallScreenFaults(window_.get());
            EXPECT_TRUE(faults.empty()) << JoinLines(faults);
        }
    }
}

// The two large set-up windows at their default size on a screen tall enough: nothing scrolls.
TEST_F(SmallScreen, TheSetUpWindowsScrollNothingAtTheirDefaultSize)
{
    OnEachSetUpWindow([&] {
        window_->resize(window_->sizeHint());
        const std::vector<std::string> faults = OnEveryPage(window_.get(), ScrollingAreas);
        EXPECT_TRUE(faults.empty()) << JoinLines(faults);
    });
}

// The two large set-up windows on a screen shorter than their pages: they open as tall as the screen
// has room for with a title bar above them, so their bottom is in sight.
TEST_F(SmallScreen, TheSetUpWindowsOpenWithRoomForTheirTitleBar)
{
    OnEachSetUpWindow([&] {
        const int screen = window_->screen()->availableGeometry().height();
        ASSERT_LT(screen, setup::HeightWithoutGivingWay(window_.get())) << "the screen is tall enough";
        const int titleBar = setup::TitleBarHeight(window_.get());
        EXPECT_GT(titleBar, 0);
        EXPECT_EQ(window_->height(), screen - titleBar);
    });
}

// The two large set-up windows open as tall as their pages ask for before any page was shown: the
// height they ask for then is the one they ask for once every page has been shown and laid out.
TEST_F(SmallScreen, TheSetUpWindowsAskForTheHeightOfTheirPagesAsShown)
{
    OnEachSetUpWindow([&] {
        const int before = setup::HeightWithoutGivingWay(window_.get());
        QTabWidget* notebook = window_->findChild<QTabWidget*>("SetupPages");
        ASSERT_NE(notebook, nullptr);
        for (int i = 0; i < notebook->count(); ++i) {
            notebook->setCurrentIndex(i);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(before, setup::HeightWithoutGivingWay(window_.get()));
    });
}

// The two large set-up windows at their default size and at their smallest: where a page gives way,
// its scroll bar lies beside the page's controls, never over one, and no row is squeezed.
TEST_F(SmallScreen, TheSetUpWindowsKeepRoomForTheScrollBarBesideTheirPages)
{
    OnEachSetUpWindow([&] {
        for (const bool smallest : {false, true}) {
            SCOPED_TRACE(smallest ? "at the smallest size" : "at the default size");
            if (smallest)
                window_->resize(window_->minimumSizeHint());
            int bars = 0;
            const std::vector<std::string> faults = OnEveryPage(window_.get(), [&bars](const QWidget* root) {
                for (const setup::TGiveWayArea* a : root->findChildren<setup::TGiveWayArea*>())
                    bars += a->isVisible() && a->verticalScrollBar()->isVisible();
                return ControlsCutInScrollAreas(root);
            });
            if (smallest) {
                EXPECT_GT(bars, 0) << "no page gives way, so the case shows nothing";
            }
            EXPECT_TRUE(faults.empty()) << JoinLines(faults);
        }
    });
}

// A page of rows above its row of buttons, its rows giving way as the set-up pages' do; a row wider
// than the page and rows taller than the page's area wait hidden until a case shows them.
struct TRowsPage {
    std::unique_ptr<QWidget> Page = std::make_unique<QWidget>();
    QLineEdit* Wide = nullptr;
    std::vector<QWidget*> Tall;

    TRowsPage()
    {
        Page->setObjectName("pgRows");
        auto* rows = new QVBoxLayout(Page.get());
        rows->addWidget(new QLabel("Kanal 1", Page.get()));
        Wide = new QLineEdit(Page.get());
        Wide->setObjectName("Wide");
        Wide->setMinimumWidth(700);
        Wide->setVisible(false);
        rows->addWidget(Wide);
        for (int i = 0; i < 12; ++i) {
            auto* row = new QCheckBox(QString("Grenzwert %1").arg(i + 1), Page.get());
            row->setObjectName(QString("Tall%1").arg(i + 1));
            row->setVisible(false);
            rows->addWidget(row);
            Tall.push_back(row);
        }
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(new QPushButton("Schreiben", Page.get()));
        rows->addLayout(buttons);
        setup::GiveWayAboveLastRow(Page.get());
    }
};

TEST_F(SmallScreen, APageWhoseRowsShowMakesRoomForThem)
{
    struct TCase {
        const char* What;
        bool Wide;  // the row wider than the page shows
        bool Tall;  // the rows taller than the page's area show
    };
    const TCase cases[] = {
        {"a row wider than the page", true, false},
        {"rows taller than the page's area", false, true},
        {"both", true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        if (window_)
            CloseWindow();
        TRowsPage rows;
        window_ = std::move(rows.Page);
        window_->show();
        Settle(window_.get());
        window_->resize(window_->minimumSizeHint());
        Settle(window_.get());
        auto* area = window_->findChild<setup::TGiveWayArea*>();
        ASSERT_NE(area, nullptr);
        ASSERT_FALSE(area->verticalScrollBar()->isVisible()) << "before the rows show, the page's one row fits";

        rows.Wide->setVisible(c.Wide);
        for (QWidget* row : rows.Tall)
            row->setVisible(c.Tall);
        // Each layout that learns of a new size tells the one around it by an event of its own.
        for (int i = 0; i < 3; ++i)
            Settle(window_.get());
        const std::vector<std::string> faults = ControlsCutInScrollAreas(window_.get());
        EXPECT_TRUE(faults.empty()) << JoinLines(faults);
        if (c.Tall) {
            EXPECT_TRUE(area->verticalScrollBar()->isVisible())
                << "the page's area scrolls the rows it has no room for";
        }
    }
}

}  // namespace
}  // namespace axo::test
