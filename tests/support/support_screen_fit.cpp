/*
 * Checks a window against a screen size by walking its widget tree for buttons clipped by a widget
 * around them, scroll areas that scroll, and controls in scroll areas that reach past the
 * viewport's right edge. Each finding is one text line that names the widget by object name and
 * class, with rectangles written as WxH+X+Y. SmallScreenFaults settles the window, checks its
 * minimum sizes against the screen, resizes it to the screen and then runs ButtonsOutOfSight
 * through OnEveryPage.
 */
#include "tests/support/support_screen_fit.h"

#include "tests/support/support_fit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <set>

namespace axo::test {
namespace {

std::string Name(const QWidget* w)
{
    // An unnamed widget gets a placeholder, so each line still names its class.
    return (w->objectName().isEmpty() ? std::string("(unnamed)") : w->objectName().toStdString()) + " (" +
           w->metaObject()->className() + ")";
}

std::string Text(const QRect& r)
{
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
           std::to_string(r.y());
}

std::string Text(const QSize& s)
{
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

bool Fits(const QSize& s, const QSize& screen)
{
    // A size equal to the screen counts as fitting.
    return s.width() <= screen.width() && s.height() <= screen.height();
}

}  // namespace

std::vector<std::string> ButtonsOutOfSight(const QWidget* root)
{
    std::vector<std::string> out;
    const QWidget* window = root->window();
    for (const QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        // A button that is hidden itself, or under a hidden widget such as another notebook page,
        // is skipped here.
        if (!b->isVisibleTo(window))
            continue;
        // Each widget clips its children to its own rectangle, up to the window.
        QRect r = b->rect();
        const QWidget* inner = b;
        // r stays in w's coordinates, because each step adds the position of the child inner in w.
        // For example, a button at 10,5 that is 80x20, in a group at 20,30, gives 80x20+10+5 in
        // the group and then 80x20+30+35 in the group's parent.
        for (const QWidget* w = b->parentWidget(); w; inner = w, w = w->parentWidget()) {
            r.translate(inner->pos());
            const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
            // From the viewport on, the viewport's own rectangle stands for the button, and the
            // next step moves it into the scroll area.
            if (area && area->viewport() == w) {
                // The user scrolls to it: from here on the area stands for it.
                r = w->rect();
                continue;
            }
            // A rectangle that touches w's edge still fits. The button is reported once, at the
            // innermost widget that cuts it.
            if (!w->rect().contains(r)) {
                out.push_back(Name(b) + " \"" + b->text().toStdString() + "\" at " +
                              Text(QRect(b->mapTo(window, QPoint(0, 0)), b->size())) + " is cut by " + Name(w) +
                              " of " + Text(w->size()));
                break;
            }
            if (w == window)
                break;
        }
    }
    return out;
}

std::vector<std::string> SmallScreenFaults(QWidget* window, QSize screen)
{
    std::vector<std::string> out;
    // Settle runs before each read, first before the size hints and again after the resize.
    Settle(window);
    if (!Fits(window->minimumSizeHint(), screen))
        out.push_back("minimum size hint " + Text(window->minimumSizeHint()) + " beyond " + Text(screen));
    if (!Fits(window->minimumSize(), screen))
        out.push_back("minimum size " + Text(window->minimumSize()) + " beyond " + Text(screen));
    // The window is resized even when its minimum is larger than the screen; one that cannot
    // shrink then shows up as a "takes" line.
    window->resize(screen);
    Settle(window);
    if (!Fits(window->size(), screen))
        out.push_back("takes " + Text(window->size()) + " for " + Text(screen));
    for (const std::string& line : OnEveryPage(window, ButtonsOutOfSight))
        out.push_back(line);
    return out;
}

std::vector<std::string> ScrollingAreas(const QWidget* root)
{
    std::vector<std::string> out;
    for (const QScrollArea* a : root->findChildren<QScrollArea*>()) {
        // Only areas actually shown count here, unlike the isVisibleTo checks of the other
        // functions.
        if (!a->isVisible() || !a->widget())
            continue;
        const QWidget* content = a->widget();
        const bool bar = a->verticalScrollBar()->isVisible() || a->horizontalScrollBar()->isVisible();
        // short_ catches a content given less height than its size hint even with no bar shown,
        // for example 300 high for a hint of 420.
        const bool short_ = content->height() < content->sizeHint().height();
        if (bar || short_)
            out.push_back(Name(a) + " shows " + Text(a->viewport()->size()) + " of " + Text(content->sizeHint()) +
                          (bar ? " with a scroll bar" : ""));
    }
    return out;
}

std::vector<std::string> ControlsCutInScrollAreas(const QWidget* root)
{
    std::vector<std::string> out;
    const QWidget* window = root->window();
    for (const QScrollArea* a : root->findChildren<QScrollArea*>()) {
        if (!a->isVisibleTo(window) || !a->widget())
            continue;
        const QWidget* viewport = a->viewport();
        const QWidget* content = a->widget();
        // The content is compared with its minimum size hint, so only a height below what its rows
        // need at the least is a fault.
        if (content->height() < content->minimumSizeHint().height())
            out.push_back(Name(content) + " of " + Name(a) + " is " + std::to_string(content->height()) +
                          " high for rows that need " + std::to_string(content->minimumSizeHint().height()));
        // With a horizontal bar the user can scroll to the right side, so the width check is
        // skipped for that area; the height check above has already run.
        if (a->horizontalScrollBar()->isVisible())
            continue;
        std::set<const QWidget*> reachingOut;
        for (const QWidget* w : content->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window))
                continue;
            // right is the widget's right edge in viewport coordinates. For example, a field at x
            // 500 that is 300 wide gives 800 in a 760-wide viewport, and so it reaches out.
            const int right = w->mapTo(viewport, QPoint(w->width(), 0)).x();
            if (right <= viewport->width())
                continue;
            reachingOut.insert(w);
            // A widget whose parent already reaches out is skipped, so that only the outermost one
            // is named; the content's direct children are always reported.
            if (w->parentWidget() != content && reachingOut.count(w->parentWidget()))
                continue;
            out.push_back(Name(w) + " in " + Name(a) + " reaches to " + std::to_string(right) + " of a view " +
                          std::to_string(viewport->width()) + " wide" +
                          (a->verticalScrollBar()->isVisible() ? ", under its scroll bar" : ", cut off"));
        }
    }
    return out;
}

}  // namespace axo::test
