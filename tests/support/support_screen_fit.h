// Whether a window fits a small screen: its minimum size is no larger than the screen, and at the
// screen's size each of its shown buttons lies wholly in sight, on every page of its notebooks.
#pragma once

#include <QSize>

#include <string>
#include <vector>

class QWidget;

namespace axo::test {

// A 1024 x 768 screen less a panel and the window's title bar.
inline constexpr QSize kSmallScreen{1024, 700};

// The shown buttons of root that do not lie wholly in sight at the window's present size: beyond the
// edge of the window or of a widget around them that clips them (a page, a group). A button in a
// scroll area is in sight where its area is, as the user scrolls to it; the buttons outside any
// (the window's job buttons, a page's row of buttons) are in sight as they are. One line per button:
// its name, its place in the window and the widget that cuts it.
std::vector<std::string> ButtonsOutOfSight(const QWidget* root);

// One line per fault of the window at the screen's size: a minimum size larger than the screen, a
// window that does not take that size, and ButtonsOutOfSight on every page of every notebook.
// The window is left at the screen's size.
std::vector<std::string> SmallScreenFaults(QWidget* window, QSize screen = kSmallScreen);

// The scroll areas of root that show a scroll bar or less than their content wants at the window's
// present size: at the default size of a window nothing scrolls.
std::vector<std::string> ScrollingAreas(const QWidget* root);

// The controls in the shown scroll areas of root that the user cannot reach whole by scrolling: one
// that reaches beyond the right side of its area's viewport (under the vertical scroll bar, or cut
// off) where the area shows no horizontal scroll bar, and a content laid out shorter than its
// minimum height (its rows squeezed onto one another). One line per fault: the control (the
// outermost one that reaches out) or the content, with the pixels.
std::vector<std::string> ControlsCutInScrollAreas(const QWidget* root);

}  // namespace axo::test
