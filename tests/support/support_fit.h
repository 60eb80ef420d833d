// Texts a window shows that do not fit their widgets at the window's present size: labels, push,
// check and radio buttons, combo boxes (every item), group-box titles, notebook tab captions, the
// status bar's message, the captions of table and list headers and the texts of their cells; and
// widgets with a text that reach out of a widget around them; a status bar that wraps its message (TStatusBar)
// has room for all of its lines. Only widgets that are shown are looked at.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

class QWidget;

namespace axo::test {

// Every layout in root takes its present sizes, and the events that follow are handled.
void Settle(QWidget* root);

// One line per cut text: the widget's name and class, the text, the pixels it needs and has.
std::vector<std::string> CutTexts(const QWidget* root);

// CutTexts of a status area (a status bar or a status box) once its window's layouts have taken its
// text, and a line when its tooltip is not its whole text.
std::vector<std::string> CutStatusTexts(QWidget* area);

// CutTexts with every page of every notebook in root shown in turn (nested notebooks too), so the
// texts of every reachable page are looked at; each notebook is back on its page afterwards.
std::vector<std::string> CutTextsOnEveryPage(QWidget* root);

// Group boxes whose controls do not sit together under their caption at the window's present size:
// in every shown group box the first row of controls starts at most 8 pixels below the caption,
// and no gap between two rows is taller than the lower of the two rows. Controls side by side that
// overlap vertically form one row. One line per fault: the group, the rows and the pixels.
std::vector<std::string> LayoutGaps(const QWidget* root);

// For every shown group box (named as in the other checks), the pixels between the bottom of its last
// row of controls and the bottom of its frame's inside at the window's present size; negative when the
// last row reaches below it. A window whose spare room lies outside its groups keeps these the same at
// every size.
std::map<std::string, int> RoomBelowLastRows(const QWidget* root);

// A check of the window with every page of every notebook in root shown in turn (nested notebooks
// too), each line reported once; each notebook is back on its page afterwards.
std::vector<std::string> OnEveryPage(QWidget* root,
                                     const std::function<std::vector<std::string>(const QWidget*)>& check);
std::vector<std::string> LayoutGapsOnEveryPage(QWidget* root);

// The lines one to a line, for a test's failure message.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace axo::test
