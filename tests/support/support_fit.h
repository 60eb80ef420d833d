// Texts a window shows that do not fit their widgets at the window's present size: labels, push,
// check and radio buttons, combo boxes (every item), group-box titles, notebook tab captions, the
// status bar's message, the captions of table and list headers and the texts of their cells. Only
// widgets that are shown are looked at.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace axo::test {

// One line per cut text: the widget's name and class, the text, the pixels it needs and has.
std::vector<std::string> CutTexts(const QWidget* root);

// CutTexts with every page of every notebook in root shown in turn (nested notebooks too), so the
// texts of every reachable page are looked at; each notebook is back on its page afterwards.
std::vector<std::string> CutTextsOnEveryPage(QWidget* root);

// The lines one to a line, for a test's failure message.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace axo::test
