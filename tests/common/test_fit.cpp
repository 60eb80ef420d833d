// The window tests' layout checker on a small window with one group of each kind: it names the
// groups whose rows sit at the bottom or far apart (also apart from a label's text in a taller
// label) and the label that reaches out of its parent, and nothing of the group that is laid out well.
#include "tests/support/support_fit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace axo::test {
namespace {

class LayoutChecker : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = std::make_unique<QWidget>();
        auto* row = new QHBoxLayout(window_.get());
        row->addWidget(Group("gGood", [](QVBoxLayout* l) {
            AddRow(l, "good1");
            AddRow(l, "good2");
            l->addStretch();
        }));
        // What a stretch in front of the rows does: they sit at the group's bottom.
        row->addWidget(Group("gBottom", [](QVBoxLayout* l) {
            l->addStretch();
            AddRow(l, "bottom1");
            AddRow(l, "bottom2");
        }));
        // The row with its gap on a page that is not shown at first.
        notebook_ = new QTabWidget;
        notebook_->addTab(new QWidget, "Eins");
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->addWidget(Group("gGap", [](QVBoxLayout* l) {
            AddRow(l, "gap1");
            l->addSpacing(80);
            AddRow(l, "gap2");
            l->addStretch();
        }));
        notebook_->addTab(page, "Zwei");
        row->addWidget(notebook_);
        // A label taller than its text, which it draws at its bottom: the gap lies above the text.
        row->addWidget(Group("gTall", [](QVBoxLayout* l) {
            AddRow(l, "tall1");
            auto* tall = new QLabel("hoch");
            tall->setObjectName("lTall");
            tall->setMinimumHeight(100);
            tall->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
            l->addWidget(tall);
            AddRow(l, "tall2");
            l->addStretch();
        }));
        // A label that fits its own text, 200 px wide from 10 px into a frame of 120 px: 90 px out.
        auto* frame = new QWidget;
        frame->setObjectName("frame");
        frame->setFixedSize(120, 60);
        auto* out = new QLabel("kurz", frame);
        out->setObjectName("lOut");
        out->setGeometry(10, 10, 200, 20);
        row->addWidget(frame);
        window_->resize(1100, 260);
        window_->show();
        window_->layout()->activate();
        QApplication::processEvents();
    }

    static QGroupBox* Group(const char* name, const std::function<void(QVBoxLayout*)>& fill)
    {
        auto* g = new QGroupBox(QString(name) + " Gruppe");
        g->setObjectName(name);
        g->setMinimumHeight(220);
        auto* l = new QVBoxLayout(g);
        // The small top margin the windows give their groups: only the rows' own places differ.
        const QMargins m = l->contentsMargins();
        l->setContentsMargins(m.left(), 3, m.right(), m.bottom());
        fill(l);
        return g;
    }

    static void AddRow(QVBoxLayout* l, const char* name)
    {
        auto* e = new QLineEdit;
        e->setObjectName(name);
        l->addWidget(e);
    }

    static std::vector<std::string> Naming(const std::vector<std::string>& lines, const std::string& name)
    {
        std::vector<std::string> out;
        for (const std::string& line : lines)
            if (line.find(name) != std::string::npos)
                out.push_back(line);
        return out;
    }

    std::unique_ptr<QWidget> window_;
    QTabWidget* notebook_ = nullptr;
};

TEST_F(LayoutChecker, ReportsTheBadGroupsAndTheLabelOutsideNotTheGoodGroup)
{
    const std::vector<std::string> gaps = LayoutGapsOnEveryPage(window_.get());
    const std::vector<std::string> cut = CutTextsOnEveryPage(window_.get());
    SCOPED_TRACE("gaps:" + JoinLines(gaps) + "\ncut:" + JoinLines(cut));
    struct Case {
        const std::vector<std::string>& lines;
        const char* name;
        const char* says;  // empty: no line names it
    };
    const Case cases[] = {
        {gaps, "gBottom", "first row (bottom1 (QLineEdit)) starts"},
        {gaps, "gGap", "px between the rows of gap1 (QLineEdit) and gap2 (QLineEdit), taller than a row"},
        {gaps, "gTall", "px between the rows of tall1 (QLineEdit) and lTall (QLabel), taller than a row"},
        {cut, "lOut", "reaches 90 px out of frame (QWidget)"},
        {gaps, "gGood", ""},
        {cut, "gGood", ""},
        {cut, "good", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = Naming(c.lines, c.name);
        if (!*c.says) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.says), std::string::npos);
    }
    EXPECT_EQ(gaps.size(), 3u);
    EXPECT_EQ(cut.size(), 1u);
    EXPECT_EQ(notebook_->currentIndex(), 0) << "the notebook is back on its page";
}

// A check of the present page alone sees only what is shown: the group on the hidden page is not
// looked at.
TEST_F(LayoutChecker, OnePageSeesOnlyItsOwnGroups)
{
    const std::vector<std::string> gaps = LayoutGaps(window_.get());
    EXPECT_EQ(Naming(gaps, "gBottom").size(), 1u) << JoinLines(gaps);
    EXPECT_TRUE(Naming(gaps, "gGap").empty()) << JoinLines(gaps);
    notebook_->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(Naming(LayoutGaps(window_.get()), "gGap").size(), 1u);
}

}  // namespace
}  // namespace axo::test
